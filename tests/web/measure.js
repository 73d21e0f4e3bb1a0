// Figures of the web build, printed and written to build/web-test/measure.json (no pass or
// fail): what a phone downloads (raw and compressed), the time from navigation to the first
// interactive frame (locally and over a throttled 4G link), the frames drawn and the main
// thread's busy share on a still title screen, and the frames a second while the reels roll in
// auto-spin at pixel ratio 3, with the processor as it is and slowed four times.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const L = require('./lib.js');

const OUT = process.env.SLOTS_WEB_TEST_OUT || path.resolve(__dirname, '../../build/web-test');

const kind = (url) => {
  if (url.endsWith('.wasm')) return 'wasm';
  if (url.endsWith('.js')) return 'script';
  if (url.endsWith('.png') || url.endsWith('.webp')) return 'images';
  if (url.endsWith('.ttf') || url.endsWith('.woff2')) return 'font';
  return 'page';
};

async function load(browser, network) {
  const p = await L.phone(browser);
  const sizes = {};
  p.page.on('response', async (r) => {
    try {
      const body = await r.body();
      const k = kind(new URL(r.url()).pathname);
      const s = (sizes[k] ||= { files: 0, raw: 0, gzip: 0, brotli: 0 });
      s.files++;
      s.raw += body.length;
      s.gzip += zlib.gzipSync(body, { level: 9 }).length;
      s.brotli += zlib.brotliCompressSync(body).length;
    } catch (e) { /* a response without a body */ }
  });
  if (network) {
    const cdp = await p.context.newCDPSession(p.page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', network);
  }
  await L.open(p.page, '?seed=1');
  const firstFrameMs = await p.page.evaluate(() => slotsTest.stats().firstFrameMs);
  return { p, sizes, firstFrameMs };
}

const summary = (a) => {
  const s = [...a].sort((x, y) => x - y);
  const at = (q) => s[Math.min(s.length - 1, Math.floor(q * s.length))];
  return { frames: s.length, mean: +(s.reduce((x, y) => x + y, 0) / Math.max(1, s.length)).toFixed(2),
           p50: +(at(0.5) || 0).toFixed(2), p95: +(at(0.95) || 0).toFixed(2), p99: +(at(0.99) || 0).toFixed(2),
           max: +(s[s.length - 1] || 0).toFixed(2) };
};

// Over ms milliseconds: the frames the game drew and the share of the time the main thread
// was busy with tasks (Chrome's own TaskDuration).
async function busy(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const frames0 = await page.evaluate(() => slotsTest.stats().frames);
  const t0 = await task();
  await page.waitForTimeout(ms);
  const t1 = await task();
  const frames1 = await page.evaluate(() => slotsTest.stats().frames);
  await cdp.detach();
  return { seconds: ms / 1000, framesDrawn: frames1 - frames0, mainThreadBusyPercent: +((t1 - t0) * 100000 / ms).toFixed(2) };
}

// Auto-spin for 6 s with the processor slowed `rate` times: the game's frames a second, the
// work of each and the period between animation frames.
async function rolling(page, rate) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => { slotsTest.stats().frameMs.length = 0; });
  const frames0 = await page.evaluate(() => slotsTest.stats().frames);
  const periods = await page.evaluate(() => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const end = performance.now() + 6000;
    const step = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t < end) requestAnimationFrame(step); else resolve(out);
    };
    requestAnimationFrame(step);
  }));
  const frames1 = await page.evaluate(() => slotsTest.stats().frames);
  const work = await page.evaluate(() => slotsTest.stats().frameMs.slice());
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await cdp.detach();
  const seconds = periods.reduce((x, y) => x + y, 0) / 1000;
  return { cpuSlowdown: rate, fps: +((frames1 - frames0) / seconds).toFixed(1), gameFrameMs: summary(work),
           framePeriodMs: summary(periods) };
}

(async () => {
  const browser = await L.launch();
  const report = {};
  const local = await load(browser, null);
  report.transferred = local.sizes;
  report.firstInteractiveFrameMs = { local: Math.round(local.firstFrameMs) };

  // A still screen: the title after its slide, for 10 s: the frames the game drew and how busy
  // the page's main thread was.
  const still = local.p.page;
  await still.waitForTimeout(2000);
  report.stillTitle = await busy(still, 10000);

  // Frame time while the reels roll: auto-spin in the Evening machine, at the phone's pixel
  // ratio of 3, with the processor as it is and slowed four times (a low-end phone).
  const page = local.p.page;
  await L.tap(page, 'Play');
  await L.waitScene(page, 'GameSelect');
  await L.tap(page, 'Evening');
  await L.waitScene(page, 'Evening');
  await L.hold(page, 'Spin', 1700);
  report.reelsRolling = await rolling(page, 1);
  report.reelsRolling4xSlower = await rolling(page, 4);
  await local.p.context.close();

  // A phone on a throttled 4G link: 9 Mbit/s down, 1.5 Mbit/s up, 150 ms round trip.
  const g4 = await load(browser, { offline: false, latency: 150, downloadThroughput: 9e6 / 8,
                                   uploadThroughput: 1.5e6 / 8 });
  report.firstInteractiveFrameMs.throttled4G = Math.round(g4.firstFrameMs);
  await g4.p.context.close();
  await browser.close();

  fs.mkdirSync(OUT, { recursive: true });
  fs.writeFileSync(path.join(OUT, 'measure.json'), JSON.stringify(report, null, 2) + '\n');
  const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KiB';
  console.log('transferred (raw, gzip -9, brotli):');
  let total = { raw: 0, gzip: 0, brotli: 0 };
  for (const [k, s] of Object.entries(report.transferred)) {
    console.log(`  ${k.padEnd(7)} ${String(s.files).padStart(3)} files ${kb(s.raw)} ${kb(s.gzip)} ${kb(s.brotli)}`);
    for (const f of Object.keys(total)) total[f] += s[f];
  }
  console.log(`  total             ${kb(total.raw)} ${kb(total.gzip)} ${kb(total.brotli)}`);
  console.log('first interactive frame after navigation:', JSON.stringify(report.firstInteractiveFrameMs), 'ms');
  console.log('still title, 10 s:', JSON.stringify(report.stillTitle));
  for (const r of [report.reelsRolling, report.reelsRolling4xSlower])
    console.log(`reels rolling, CPU ${r.cpuSlowdown}x slower: ${r.fps} fps; game frame`, JSON.stringify(r.gameFrameMs),
                'ms; frame period', JSON.stringify(r.framePeriodMs), 'ms');
})().catch((e) => { console.error(e); process.exit(1); });

// Each scene in the browser on a phone upright (390x844) and on its side (844x390): the canvas
// covers the whole viewport (no bars), every control lies inside it and is at least 44x44 CSS
// pixels, no text is drawn under 12 CSS pixels, the safe-area insets keep the controls clear of a
// notch; and each scene looks as the native headless game draws it at the same size, seed and
// game time. The figures go to build/web-test/screens.json with the pictures (web-*.png,
// native-*.png, diff-*.png); text and resampled pictures may differ by their anti-aliasing,
// nothing may move.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const L = require('./lib.js');

const ROOT = path.resolve(__dirname, '../..');
const NATIVE = process.env.SLOTS_NATIVE || path.join(ROOT, 'build/debug/src/app/slots');
const OUT = process.env.SLOTS_WEB_TEST_OUT || path.join(ROOT, 'build/web-test');
const AT = 1.0;  // seconds of game time into the scene
const SCENES = ['Start', 'GameSelect', 'About', 'Evening', 'Night', 'DayRPG'];
const ORIENTATIONS = [
  { name: 'portrait', viewport: { width: 390, height: 844 } },
  { name: 'landscape', viewport: { width: 844, height: 390 } },
];

let browser;
const report = {};
before(async () => {
  fs.mkdirSync(OUT, { recursive: true });
  browser = await L.launch();
});
after(async () => {
  await browser.close();
  fs.writeFileSync(path.join(OUT, 'screens.json'), JSON.stringify(report, null, 2) + '\n');
  console.log('screenshot differences (mean per channel 0-255, share of pixels off by more than 64):');
  for (const [s, r] of Object.entries(report))
    console.log(`  ${s.padEnd(20)} mean ${r.mean.toFixed(2)}  off ${(100 * r.off).toFixed(2)}%`);
});

function nativeShot(scene, o) {
  const dir = fs.mkdtempSync(path.join(OUT, 'native-data-'));
  const script = path.join(dir, 'shot.txt');
  const file = path.join(OUT, `native-${scene}-${o.name}.png`);
  fs.writeFileSync(script, `${AT} screenshot ${file}\n${AT + 0.1} quit\n`);
  execFileSync(NATIVE, ['--headless', '--seed', '1', '--scene', scene, '--data-dir', dir, '--locale', 'en_US',
                        '--size', `${o.viewport.width}x${o.viewport.height}`, '--script', script],
               { stdio: 'ignore', env: { ...process.env, SLOTS_AD_VIDEO_SECONDS: '5' } });
  fs.rmSync(dir, { recursive: true, force: true });
  return file;
}

// Every control the keyboard reaches (the screen reader's buttons name them), with its rectangle.
async function controls(page) {
  await page.waitForFunction(() => document.querySelectorAll('#controls button').length > 0);
  const names = await page.$$eval('#controls button', (bs) => bs.map((b) => b.dataset.control));
  const out = [];
  for (const n of names) out.push({ name: n, r: await L.rect(page, n) });
  return out;
}

// What must hold of the scene as it is: no bars, controls inside and large enough, text large enough.
async function checkLayout(page, where, viewport) {
  const canvas = await page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height };
  });
  assert.deepEqual(canvas, { x: 0, y: 0, width: viewport.width, height: viewport.height },
                   `${where}: the canvas covers the viewport`);
  for (const { name, r } of await controls(page)) {
    assert.ok(r, `${where}: ${name} has a rectangle`);
    assert.ok(r.x >= -0.5 && r.y >= -0.5 && r.x + r.width <= viewport.width + 0.5 &&
              r.y + r.height <= viewport.height + 0.5, `${where}: ${name} at ${JSON.stringify(r)} is off screen`);
    assert.ok(r.width >= 44 && r.height >= 44, `${where}: ${name} is ${r.width.toFixed(1)}x${r.height.toFixed(1)}`);
  }
  await page.evaluate(() => slotsTest.smallestText());
  await page.evaluate(() => Slots.fit());  // a fit draws the whole scene again
  await L.drawn(page);
  const small = await page.evaluate(() => slotsTest.smallestText());
  assert.ok(small.px >= 12, `${where}: "${small.text}" is drawn at ${small.px.toFixed(2)} CSS px`);
}

for (const o of ORIENTATIONS) {
  for (const scene of SCENES) {
    test(`${scene} ${o.name}: fills the screen, keeps the floors and looks as it does natively`, async () => {
      const native = fs.readFileSync(nativeShot(scene, o)).toString('base64');
      const p = await L.phone(browser, { viewport: o.viewport });
      try {
        await L.open(p.page, `?seed=1&scene=${scene}`);
        await p.page.waitForFunction((t) => slotsTest.time() >= t && slotsTest.idle(), AT, { timeout: 20000 });
        const r = await p.page.evaluate(async (nativePng) => {
          const img = new Image();
          img.src = 'data:image/png;base64,' + nativePng;
          await img.decode();
          const W = img.width, H = img.height;
          const shot = document.createElement('canvas');
          shot.width = W;
          shot.height = H;
          const c = shot.getContext('2d');
          c.imageSmoothingQuality = 'high';
          c.drawImage(document.getElementById('screen'), 0, 0, W, H);
          const web = c.getImageData(0, 0, W, H).data;
          const n = document.createElement('canvas');
          n.width = W;
          n.height = H;
          const nc = n.getContext('2d');
          nc.drawImage(img, 0, 0);
          const nat = nc.getImageData(0, 0, W, H).data;
          const diff = nc.createImageData(W, H);
          let sum = 0, off = 0;
          for (let i = 0; i < web.length; i += 4) {
            let worst = 0;
            for (let k = 0; k < 3; k++) {
              const d = Math.abs(web[i + k] - nat[i + k]);
              sum += d;
              worst = Math.max(worst, d);
            }
            if (worst > 64) off++;
            diff.data[i] = diff.data[i + 1] = diff.data[i + 2] = Math.min(255, worst * 3);
            diff.data[i + 3] = 255;
          }
          nc.putImageData(diff, 0, 0);
          return { mean: sum / (W * H * 3), off: off / (W * H), web: shot.toDataURL('image/png').split(',')[1],
                   diff: n.toDataURL('image/png').split(',')[1], size: [W, H],
                   canvas: slotsTest.canvasSize() };
        }, native);
        const key = `${scene}-${o.name}`;
        fs.writeFileSync(path.join(OUT, `web-${key}.png`), Buffer.from(r.web, 'base64'));
        fs.writeFileSync(path.join(OUT, `diff-${key}.png`), Buffer.from(r.diff, 'base64'));
        report[key] = { mean: r.mean, off: r.off };
        assert.deepEqual([r.canvas.w, r.canvas.h], r.size, 'the web canvas has the native one\'s units');
        await checkLayout(p.page, key, o.viewport);
        assert.deepEqual(p.problems, []);
        // Anti-aliased text and resampled pictures differ a little; a missing picture, a shifted
        // layout or another font differs a lot.
        assert.ok(r.mean < 6, `${key}: mean difference ${r.mean}`);
        assert.ok(r.off < 0.04, `${key}: ${(100 * r.off).toFixed(2)}% of the pixels differ`);
      } finally {
        await p.context.close();
      }
    });
  }
}

test('turning the phone re-arranges the machine in place, and the safe areas keep the controls clear', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=1&scene=Evening');
    await L.waitScene(p.page, 'Evening');
    await L.editBet(p.page);
    await p.page.keyboard.press('Control+A');
    await p.page.keyboard.type('7');
    await L.waitText(p.page, 'Bet', (t) => t === '7');
    await p.page.setViewportSize({ width: 844, height: 390 });
    await p.page.waitForFunction(() => slotsTest.canvasSize().w > slotsTest.canvasSize().h);
    await L.drawn(p.page);
    const spin = await L.rect(p.page, 'Spin'), reel = await L.rect(p.page, 'Reel5_1');
    assert.ok(reel.x + reel.width < spin.x, 'the reels beside the controls');
    assert.equal(await L.text(p.page, 'Bet'), '7', 'the scene was kept, not built again');
    await checkLayout(p.page, 'turned', { width: 844, height: 390 });

    // A notch on the left and a home bar below, as the browser reports them.
    await p.page.addStyleTag({ content: '#safe { padding: 0 47px 21px 47px !important; }' });
    await p.page.evaluate(() => Slots.fit());
    await L.drawn(p.page);
    for (const { name, r } of await controls(p.page)) {
      assert.ok(r.x >= 47 - 0.5 && r.x + r.width <= 844 - 47 + 0.5, `${name} at ${JSON.stringify(r)} is under the notch`);
      assert.ok(r.y + r.height <= 390 - 21 + 0.5, `${name} at ${JSON.stringify(r)} is over the home bar`);
    }
    await L.tap(p.page, 'Spin');
    await L.waitText(p.page, 'Balance', (t) => L.chips(t) !== 10000000);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

for (const o of ORIENTATIONS) {
  test(`the panels of a machine ${o.name}: settings, pay table and history keep the floors`, async () => {
    const p = await L.phone(browser, { viewport: o.viewport });
    try {
      await L.open(p.page, '?seed=1&scene=Night');
      await L.waitScene(p.page, 'Night');
      await L.spinOnce(p.page);  // the spin has settled and is in the history
      for (const [open, close] of [['Settings', 'SettingsDone'], ['Paytable', 'PaytableOverlay'],
                                   ['History', 'HistoryOverlay']]) {
        await L.tap(p.page, open);
        await p.page.waitForFunction((c) => slotsTest.rect(c) !== null, close);
        await checkLayout(p.page, `${open} ${o.name}`, o.viewport);
        await L.tap(p.page, close);
        await p.page.waitForFunction((c) => slotsTest.rect(c) === null, close);
      }
      assert.deepEqual(p.problems, []);
    } finally {
      await p.context.close();
    }
  });
}

// Each scene in the browser against the native headless game's screenshot of the same scene and
// seed at the same game time. The figures go to build/web-test/screens.json with the pictures
// (web-*.png, native-*.png, diff-*.png); text and resampled pictures may differ by their
// anti-aliasing, nothing may move.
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
    console.log(`  ${s.padEnd(10)} mean ${r.mean.toFixed(2)}  off ${(100 * r.off).toFixed(2)}%`);
});

function nativeShot(scene) {
  const dir = fs.mkdtempSync(path.join(OUT, 'native-data-'));
  const script = path.join(dir, 'shot.txt');
  const file = path.join(OUT, `native-${scene}.png`);
  fs.writeFileSync(script, `${AT} screenshot ${file}\n${AT + 0.1} quit\n`);
  execFileSync(NATIVE, ['--headless', '--seed', '1', '--scene', scene, '--data-dir', dir, '--locale', 'en_US',
                        '--script', script], { stdio: 'ignore', env: { ...process.env, SLOTS_AD_VIDEO_SECONDS: '5' } });
  fs.rmSync(dir, { recursive: true, force: true });
  return file;
}

for (const scene of ['Start', 'GameSelect', 'About', 'Evening', 'Night', 'DayRPG']) {
  test(`${scene} looks as it does natively`, async () => {
    const native = fs.readFileSync(nativeShot(scene)).toString('base64');
    const p = await L.phone(browser);
    try {
      await L.open(p.page, `?seed=1&scene=${scene}`);
      await p.page.waitForFunction((t) => slotsTest.time() >= t && slotsTest.idle(), AT, { timeout: 20000 });
      const r = await p.page.evaluate(async (nativePng) => {
        const W = 720, H = 1280;
        const shot = document.createElement('canvas');
        shot.width = W;
        shot.height = H;
        const c = shot.getContext('2d');
        c.imageSmoothingQuality = 'high';
        c.drawImage(document.getElementById('screen'), 0, 0, W, H);
        const web = c.getImageData(0, 0, W, H).data;
        const img = new Image();
        img.src = 'data:image/png;base64,' + nativePng;
        await img.decode();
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
                 diff: n.toDataURL('image/png').split(',')[1] };
      }, native);
      fs.writeFileSync(path.join(OUT, `web-${scene}.png`), Buffer.from(r.web, 'base64'));
      fs.writeFileSync(path.join(OUT, `diff-${scene}.png`), Buffer.from(r.diff, 'base64'));
      report[scene] = { mean: r.mean, off: r.off };
      assert.deepEqual(p.problems, []);
      // Anti-aliased text and resampled pictures differ a little; a missing picture, a shifted
      // layout or another font differs a lot.
      assert.ok(r.mean < 6, `${scene}: mean difference ${r.mean}`);
      assert.ok(r.off < 0.04, `${scene}: ${(100 * r.off).toFixed(2)}% of the pixels differ`);
    } finally {
      await p.context.close();
    }
  });
}

// The page draws only what changed: the damaged rectangles of a frame, over a base layer of the
// still bottom layers, with pictures copied from copies scaled once. Whatever it drew in parts
// must be what the same screen drawn whole shows: after the title's slide and after a spin, the
// canvas is read, drawn again whole (as after a resize) and read again.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const L = require('./lib.js');

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

// Until the game has drawn no frame for half a second: the screen is still.
async function still(page) {
  let frames = -1;
  for (let i = 0; i < 100; i++) {
    const now = await page.evaluate(() => slotsTest.stats().frames);
    if (now === frames) return;
    frames = now;
    await page.waitForTimeout(500);
  }
  assert.fail('the screen never came to rest');
}

// The canvas as it is, then drawn whole: the pixels that differ and by how much at most.
async function partsAgainstWhole(page) {
  return page.evaluate(async () => {
    const screen = document.getElementById('screen');
    const read = () => screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const parts = read();
    const frames = slotsTest.stats().frames;
    Slots.fit();  // a resized canvas is drawn whole
    while (slotsTest.stats().frames === frames) await new Promise((r) => requestAnimationFrame(r));
    await new Promise((r) => requestAnimationFrame(r));
    const whole = read();
    let differ = 0, most = 0;
    for (let i = 0; i < parts.length; i += 4) {
      let d = 0;
      for (let k = 0; k < 3; k++) d = Math.max(d, Math.abs(parts[i + k] - whole[i + k]));
      if (d) differ++;
      most = Math.max(most, d);
    }
    return { share: differ / (parts.length / 4), most };
  });
}

const CASES = [
  { name: 'the title after its slide', scene: 'Start', spin: false },
  { name: 'Evening after a spin', scene: 'Evening', spin: true },
  { name: 'Night after a spin', scene: 'Night', spin: true },
];

for (const c of CASES) {
  test(`${c.name}: drawn in parts it shows what it shows drawn whole`, async () => {
    const p = await L.phone(browser);
    try {
      await L.open(p.page, `?seed=1&scene=${c.scene}`);
      await L.waitScene(p.page, c.scene);
      if (c.spin) {
        await L.waitText(p.page, 'Balance', (t) => t !== '');
        await L.tap(p.page, 'Spin');
        await L.waitText(p.page, 'Balance', (t) => L.chips(t) !== 10000000);
      }
      await still(p.page);
      const r = await partsAgainstWhole(p.page);
      // A picture copied from its scaled copy may round a channel by some levels at a sharp edge
      // where it was first drawn straight from the picture (up to 9 seen on a loaded machine,
      // whose skipped frames leave other pictures drawn straight); a stale or shifted layer
      // differs by far more, and over far more pixels.
      assert.ok(r.most <= 16, `${c.name}: a pixel differs by ${r.most}`);
      assert.ok(r.share < 0.002, `${c.name}: ${(100 * r.share).toFixed(3)}% of the pixels differ`);
      assert.deepEqual(p.problems, []);
    } finally {
      await p.context.close();
    }
  });
}

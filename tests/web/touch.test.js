// Touch and the bet field on a phone: a press acts only if the finger comes up on the control it
// went down on; the browser taking the gesture (touchcancel) or a slide off cancels it, and a hold
// that leaves SPIN early starts no auto-spin. While the bet field is edited every key is its own;
// what is typed is a bet or is refused whole with the hint, in any script's digits.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const L = require('./lib.js');

const HINT = 'Bet must be a whole number from 1 to 85,899,345.';

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

async function withMachine(fn) {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=1&scene=Evening');
    await L.waitScene(p.page, 'Evening');
    await L.waitText(p.page, 'Balance', (t) => t !== '');  // the machine's first frame has shown the account
    await fn(p.page);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
}

// One finger through the browser's own touch events: a list of steps, each a touch at an
// object's centre or at a point, a wait (of milliseconds, or until a label reads a text), a
// cancel or the end.
async function finger(page, steps) {
  const cdp = await page.context().newCDPSession(page);
  const at = async (where) => (typeof where === 'string' ? L.centre(page, where) : where);
  for (const s of steps) {
    if (s.wait) {
      await page.waitForTimeout(s.wait);
      continue;
    }
    if (s.until) {
      await L.waitText(page, s.until[0], (t) => t === s.until[1]);
      continue;
    }
    const p = s.at ? await at(s.at) : null;
    const touchPoints = p ? [{ x: p.x, y: p.y, id: 3, radiusX: 4, radiusY: 4, force: 1 }] : [];
    await cdp.send('Input.dispatchTouchEvent', { type: s.type, touchPoints });
  }
  await cdp.detach();
}

// What the machine did over `ms` after a gesture: whether the balance shown before it was
// charged and whether the button ever said AUTO.
async function watch(page, start, ms) {
  let charged = false, auto = false;
  const end = Date.now() + ms;
  while (Date.now() < end) {
    charged = charged || (await L.text(page, 'Balance')) !== start;
    auto = auto || (await L.text(page, 'SpinCaption')) === 'AUTO';
    await page.waitForTimeout(50);
  }
  return { charged, auto };
}

test('a finger acts on SPIN only if it comes up there: slid off, cancelled or leaving a hold early, it spins nothing', async () => {
  await withMachine(async (page) => {
    const off = async () => { const r = await L.rect(page, 'Bet'); return { x: r.x + 4, y: r.y + 4 }; };
    const cases = [
      { name: 'a tap spins', steps: [{ type: 'touchStart', at: 'Spin' }, { type: 'touchEnd' }], charged: true },
      { name: 'slid off SPIN, lifted elsewhere',
        steps: [{ type: 'touchStart', at: 'Spin' }, { wait: 100 }, { type: 'touchMove', at: await off() },
                { wait: 100 }, { type: 'touchEnd' }], charged: false },
      { name: 'slid off SPIN and back, lifted on it',
        steps: [{ type: 'touchStart', at: 'Spin' }, { type: 'touchMove', at: await off() }, { wait: 100 },
                { type: 'touchMove', at: 'Spin' }, { type: 'touchEnd' }], charged: false },
      { name: 'the browser cancels the touch',
        steps: [{ type: 'touchStart', at: 'Spin' }, { wait: 150 }, { type: 'touchCancel' }], charged: false },
      { name: 'a hold that leaves SPIN after 1 s and is lifted at 2 s',
        steps: [{ type: 'touchStart', at: 'Spin' }, { wait: 1000 }, { type: 'touchMove', at: await off() },
                { wait: 1000 }, { type: 'touchEnd' }], charged: false },
      { name: 'a hold cancelled after 1 s',
        steps: [{ type: 'touchStart', at: 'Spin' }, { wait: 1000 }, { type: 'touchCancel' }], charged: false },
    ];
    for (const c of cases) {
      await L.waitText(page, 'SpinCaption', (t) => t === 'SPIN');
      const before = await L.text(page, 'Balance');
      await finger(page, c.steps);
      // A spin is charged within a frame or two of the tap, which a busy machine may draw late.
      if (c.charged) await L.waitText(page, 'Balance', (t) => t !== before);
      const seen = await watch(page, before, 1200);
      assert.equal(seen.charged, c.charged, `${c.name}: charged`);
      assert.equal(seen.auto, false, `${c.name}: no auto-spin`);
      if (c.charged) await L.atRest(page);  // the spin settles before the next case
      assert.equal(await L.scene(page), 'Evening', `${c.name}: still in the machine`);
    }
  });
});

test('a hold that leaves SPIN after auto-spin began keeps auto-spin going', async () => {
  await withMachine(async (page) => {
    const r = await L.rect(page, 'Bet');
    await finger(page, [{ type: 'touchStart', at: 'Spin' }, { wait: 1800 }, { until: ['SpinCaption', 'AUTO'] },
                        { type: 'touchMove', at: { x: r.x + 4, y: r.y + 4 } }, { type: 'touchEnd' }]);
    const start = L.chips(await L.text(page, 'Balance'));
    await L.waitText(page, 'Balance', (t) => L.chips(t) !== start, 8000);
  });
});

const betFocused = (page) => page.evaluate(() => document.activeElement && document.activeElement.id === 'bet');

test('in the bet field a tap selects the bet, Space spins nothing, Escape puts the bet back and stays', async () => {
  await withMachine(async (page) => {
    const bet = await L.text(page, 'Bet');
    const balance = await L.text(page, 'Balance');
    await L.editBet(page);
    await page.keyboard.type('7');
    await L.waitText(page, 'Bet', (t) => t === '7');  // the tap selected the whole bet
    await page.keyboard.press('Space');
    await page.keyboard.type('3');
    await L.waitText(page, 'Bet', (t) => t === '73');
    await page.waitForTimeout(800);
    assert.equal(await L.text(page, 'Balance'), balance, 'Space in the field spins nothing');
    await page.keyboard.press('Escape');
    await L.waitText(page, 'Bet', (t) => t === bet);
    await page.waitForTimeout(500);
    assert.equal(await L.scene(page), 'Evening', 'Escape in the field does not leave the machine');
    assert.equal(await betFocused(page), false, 'Escape ended the editing');
    await page.keyboard.press('Escape');  // now Escape is the game's again
    await L.waitScene(page, 'GameSelect');
  });
});

test('Enter keeps the typed bet, and the next spin charges the bet on show', async () => {
  await withMachine(async (page) => {
    await L.editBet(page);
    await page.keyboard.type('40');
    await page.keyboard.press('Enter');
    // The game ends the editing in its next frame.
    await page.waitForFunction(() => document.activeElement.id !== 'bet');
    assert.equal(await L.text(page, 'Bet'), '40');
    const before = L.chips(await L.text(page, 'Balance'));
    await L.tap(page, 'Spin');
    await L.waitText(page, 'BetInfo', (t) => t === 'Total bets on 25-Line:  1,000');
    await L.waitText(page, 'Balance', (t) => L.chips(t) === before - 1000);
  });
});

test('full-width and Arabic-Indic digits are the digits they are; other text is refused whole with the hint', async () => {
  await withMachine(async (page) => {
    await L.editBet(page);
    await page.keyboard.insertText('\uFF11\uFF12\uFF13');  // full-width 123
    await L.waitText(page, 'Bet', (t) => t === '123');
    assert.equal(await page.evaluate(() => document.getElementById('bet').value), '123');
    await page.fill('#bet', '\u0662\u0665\u0660');  // Arabic-Indic 250
    await L.waitText(page, 'Bet', (t) => t === '250');
    for (const bad of ['1.5', '5e3', '-250', 'abc', '0', '85899346', '\uFF11.\uFF15']) {
      await page.fill('#bet', bad);
      await L.waitText(page, 'BetInfo', (t) => t === HINT);
      assert.equal(await L.text(page, 'Bet'), '250', `"${bad}" is refused and the bet stays`);
      assert.equal(await page.evaluate(() => document.getElementById('bet').value), '250',
                   `"${bad}" does not stay in the page's field`);
    }
    await page.keyboard.press('Enter');
    await L.tap(page, 'Spin');
    await L.waitText(page, 'BetInfo', (t) => t === 'Total bets on 25-Line:  6,250');
  });
});

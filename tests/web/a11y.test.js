// The web build for a player who cannot see the screen or use a pointer: the polite live region
// says what changes (the scene, each spin's result and the balance, a refused spin and why, a
// reward credited), every control has a named button for the screen reader, Tab and Enter play
// the game, and the browser's reduced-motion preference reaches it. Every test also fails on any
// page error, console error or failed request.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const L = require('./lib.js');

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

const withPhone = (fn, query, options) => L.withPhone(browser, fn, query, options);

const spoken = (page) => page.evaluate(() => slotsTest.spoken());
// What the live region holds now, oldest first.
const liveRegion = (page) => page.evaluate(() => [...document.getElementById('live').children].map((e) => e.textContent));

// Waits for the next text said after the `seen` first ones that passes the test.
async function nextSaid(page, seen, check, timeout = 15000) {
  const start = Date.now();
  while (Date.now() - start < timeout) {
    const all = await spoken(page);
    const found = all.slice(seen).find(check);
    if (found) return found;
    await page.waitForTimeout(50);
  }
  assert.fail(`nothing like that was said; the last texts: ${JSON.stringify((await spoken(page)).slice(-5))}`);
}

const spinResult = /^(free spin \d+ of \d+\. )?(won [\d,]+( on \d+ lines?)?|no win)(\. \w+ jackpot)?\. Your Chips: [\d,]+$/;

test('the live region says the machine, a win, a loss, a refusal and a reward', async () => {
  await withPhone(async (page) => {
    await L.waitScene(page, 'Evening');
    assert.equal(await page.getAttribute('#live', 'aria-live'), 'polite');
    await nextSaid(page, 0, (t) => t === 'Evening machine. Your Chips: 10,000,000');
    await L.editBet(page);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('1');
    await L.waitText(page, 'Bet', (t) => t === '1');
    // Spins until one has won and one has not: each said as it settles, with the balance shown.
    const results = { won: null, lost: null };
    for (let i = 0; i < 20 && !(results.won && results.lost); i++) {
      const seen = (await spoken(page)).length;
      await L.tap(page, 'Spin');
      const said = await nextSaid(page, seen, (t) => spinResult.test(t));
      assert.equal(said.split('Your Chips: ')[1], (await L.text(page, 'Balance')).split('Your Chips: ')[1]);
      results[said.includes('no win') ? 'lost' : 'won'] = said;
      await L.atRest(page);  // the run ended as the spin settled
    }
    assert.match(results.won, /^won [\d,]+/);
    assert.match(results.lost, /^no win\. /);

    let seen = (await spoken(page)).length;
    await L.editBet(page);
    await page.keyboard.press('Control+A');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('85899345');
    await L.waitText(page, 'Bet', (t) => t === '85899345');
    await L.tap(page, 'Spin');
    await nextSaid(page, seen, (t) => t === 'Spin refused: Not enough. Tap below and get free chips!');

    seen = (await spoken(page)).length;
    await L.tap(page, 'Video');
    const reward = await nextSaid(page, seen, (t) => /^Reward credited: [\d,]+ chips$/.test(t), 20000);
    const region = await liveRegion(page);
    assert.ok(region.includes(reward), JSON.stringify(region));
    assert.ok(region.includes('Spin refused: Not enough. Tap below and get free chips!'), JSON.stringify(region));
  }, '?seed=1&scene=Evening&SLOTS_AD_VIDEO_SECONDS=2');
});

test('every control of the machine has a named button, and Tab and Enter play it', async () => {
  await withPhone(async (page) => {
    await L.waitScene(page, 'Night');
    await page.waitForFunction(() => document.querySelectorAll('#controls button').length > 0);
    const buttons = await page.$$eval('#controls button', (bs) => bs.map((b) => [b.dataset.control, b.textContent]));
    assert.deepEqual(buttons.map((b) => b[0]),
                     ['Back', 'Settings', 'History', 'Paytable', 'Sound', 'Bet', 'Spin', 'Video', 'Export', 'ClearLog']);
    for (const [name, label] of buttons) assert.ok(label.length > 0, `${name} has no accessible name`);
    assert.equal(buttons.find((b) => b[0] === 'Spin')[1], 'Spin');
    assert.equal(buttons.find((b) => b[0] === 'Bet')[1], 'Bet per line, 10000');

    // The keyboard alone: Tab onto SPIN (the focused control is said), Enter spins.
    const seen = (await spoken(page)).length;
    for (let i = 0; i < 7; i++) await page.keyboard.press('Tab');
    await nextSaid(page, seen, (t) => t === 'Spin');
    const before = L.chips(await L.text(page, 'Balance'));
    await page.keyboard.press('Enter');
    await L.waitText(page, 'Balance', (t) => L.chips(t) !== before);
    // The screen reader's own button presses the control as a tap would.
    await page.$eval('#controls button[data-control="Paytable"]', (b) => b.click());
    await page.waitForFunction(() => slotsTest.rect('PaytableOverlay') !== null);
  }, '?seed=2&scene=Night');
});

test('the browser\'s reduced-motion preference reduces the game\'s motion', async () => {
  for (const [preference, shown] of [['reduce', 'Reduced motion: On'], ['no-preference', 'Reduced motion: Off']]) {
    await withPhone(async (page) => {
      await L.waitScene(page, 'Start');
      await L.tap(page, 'Settings');
      await page.waitForFunction(() => slotsTest.rect('SettingsMotion') !== null);
      assert.equal(await page.evaluate(() => slotsTest.accessible('SettingsMotion')), shown);
    }, '?seed=1', { reducedMotion: preference });
  }
});

test('the pay table and the history are text in the page while open', async () => {
  await withPhone(async (page) => {
    await L.waitScene(page, 'Evening');
    const panel = () => page.evaluate(() => {
      const p = document.getElementById('panel');
      const style = getComputedStyle(p);
      return { hidden: p.hidden, role: p.getAttribute('role'), shownToReaders: style.display !== 'none' &&
               style.visibility !== 'hidden' && !p.closest('[aria-hidden="true"]'),
               title: document.getElementById('panel-title').textContent,
               lines: [...p.querySelectorAll('li')].map((li) => li.textContent) };
    });
    assert.equal((await panel()).hidden, true);
    await L.tap(page, 'Paytable');
    await page.waitForFunction(() => !document.getElementById('panel').hidden);
    let p = await panel();
    assert.equal(p.role, 'dialog');
    assert.ok(p.shownToReaders, 'out of sight but not out of the screen reader\'s reach');
    assert.equal(p.title, 'Pay table');
    assert.equal(p.lines[0], 'Wild: stands for every symbol');
    assert.match(p.lines[1], /^Collosal symbol: 5x [\d,]+ {3}4x [\d,]+ {3}3x [\d,]+$/);
    await L.tap(page, 'PaytableOverlay');
    await page.waitForFunction(() => document.getElementById('panel').hidden);

    await L.spinOnce(page);
    await L.tap(page, 'History');
    await page.waitForFunction(() => !document.getElementById('panel').hidden);
    p = await panel();
    assert.equal(p.title, 'History');
    assert.equal(p.lines.length, 1);
    assert.match(p.lines[0], /Paid spin\. Bet 10,000 per line {3}(No win|Won [\d,]+.*)\. Balance after [\d,]+$/);
  }, '?seed=4&scene=Evening');
});

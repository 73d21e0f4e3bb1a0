// The web build played the way a player on a phone plays it: taps and holds on the touch
// screen, the numeric keyboard, the rewarded video, a reload, an export. Every test also
// fails on any page error, console error or failed request.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const L = require('./lib.js');

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

// One phone per test, closed after it, with its problems checked.
async function withPhone(fn, query = '?seed=1') {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, query);
    await fn(p.page, p);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
}

async function enterMachine(page, machine) {
  await L.tap(page, 'Play');
  await L.waitScene(page, 'GameSelect');
  await L.tap(page, machine);
  await L.waitScene(page, machine);
}

// Taps SPIN and waits until the spin has settled: the controller is back to "SPIN" and the
// balance has been charged.
async function spinOnce(page) {
  const before = L.chips(await L.text(page, 'Balance'));
  await L.tap(page, 'Spin');
  await L.waitText(page, 'Balance', (t) => L.chips(t) !== before);
  await page.waitForTimeout(4200);  // the reels stop and the spin settles
  return before;
}

async function typeBet(page, value) {
  await L.tap(page, 'Bet');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'bet');
  const mode = await page.evaluate(() => document.activeElement.getAttribute('inputmode'));
  assert.equal(mode, 'numeric');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
  await page.keyboard.type(value);
  await L.waitText(page, 'Bet', (t) => t === value.replace(/[^0-9]/g, ''));
}

test('title, selection, each machine, a tap spin and back, with the balance on every step', async () => {
  await withPhone(async (page) => {
    assert.equal(await L.scene(page), 'Start');
    await L.tap(page, 'Play');
    await L.waitScene(page, 'GameSelect');
    let balance = await L.text(page, 'Balance');
    assert.equal(balance, 'Your Chips: 10,000,000');
    for (const machine of ['Evening', 'Night', 'DayRPG']) {
      await L.tap(page, machine);
      await L.waitScene(page, machine);
      assert.equal(await L.text(page, 'Balance'), balance);
      const stake = 25 * Number(await L.text(page, 'Bet'));
      const before = await spinOnce(page);
      const after = L.chips(await L.text(page, 'Balance'));
      const won = L.chips(await L.text(page, 'WonTotal'));
      assert.equal(after, before - stake + won, `${machine}: balance after one spin`);
      balance = await L.text(page, 'Balance');
      await L.tap(page, 'Back');
      await L.waitScene(page, 'GameSelect');
      assert.equal(await L.text(page, 'Balance'), balance, `${machine}: the selection shows the saved balance`);
    }
    await L.tap(page, 'Back');
    await L.waitScene(page, 'Start');
  });
});

test('a finger held on SPIN starts auto-spin and a tap stops it', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'Evening');
    const start = L.chips(await L.text(page, 'Balance'));
    await L.hold(page, 'Spin', 1800);
    await L.waitText(page, 'SpinCaption', (t) => t === 'AUTO');
    // Spins follow one another without another touch: the balance is charged again and again.
    const seen = new Set([start]);
    const deadline = Date.now() + 15000;
    while (seen.size < 3 && Date.now() < deadline) {
      seen.add(L.chips(await L.text(page, 'Balance')));
      await page.waitForTimeout(100);
    }
    assert.ok(seen.size >= 3, `balances seen during auto-spin: ${[...seen]}`);
    await L.tap(page, 'Spin');
    await L.waitText(page, 'SpinCaption', (t) => t === 'SPIN', 15000);
    await page.waitForTimeout(5000);  // the running spin settles
    const settled = await L.text(page, 'Balance');
    await page.waitForTimeout(5000);
    assert.equal(await L.text(page, 'Balance'), settled, 'no spin after the stopping tap');
  });
});

test('a spin the player cannot pay is refused and charges nothing', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'Night');
    const before = await L.text(page, 'Balance');
    await typeBet(page, '85899345');
    await L.tap(page, 'Spin');
    await L.waitText(page, 'BetInfo', (t) => t === 'Not enough. Tap below and get free chips!');
    await page.waitForTimeout(500);
    assert.equal(await L.text(page, 'Balance'), before);
  });
});

test('a bet typed badly is refused with the rule; letters never reach the field', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'DayRPG');
    const before = await L.text(page, 'Balance');
    await typeBet(page, '0');
    await L.tap(page, 'Spin');
    await L.waitText(page, 'BetInfo', (t) => t === 'Bet must be a whole number from 1 to 85,899,345.');
    assert.equal(await L.text(page, 'Balance'), before);
    await typeBet(page, '12ab3');
    assert.equal(await L.text(page, 'Bet'), '123');
  });
});

test('the rewarded video covers the controls and credits its chips once', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'Evening');
    const before = L.chips(await L.text(page, 'Balance'));
    await page.waitForTimeout(1500);  // the demo video loads
    await L.tap(page, 'Video');
    await page.waitForFunction(() => slotsTest.rect('CloseVideo') !== null);
    // Every control beneath the overlay is blocked.
    const beneath = [];
    for (const name of ['Spin', 'Back', 'Export', 'Bet']) beneath.push([name, await L.rect(page, name)]);
    for (const [name, r] of beneath) {
      assert.ok(r, name);
      await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    await page.waitForTimeout(300);
    assert.equal(await L.scene(page), 'Evening');
    assert.equal(L.chips(await L.text(page, 'Balance')), before);
    await page.waitForFunction(() => slotsTest.rect('CloseVideo') === null, null, { timeout: 15000 });
    await L.waitText(page, 'Balance', (t) => L.chips(t) === before + 50000, 10000);
    await page.waitForTimeout(3000);
    assert.equal(L.chips(await L.text(page, 'Balance')), before + 50000, 'the credit lands once');
  }, '?seed=1&SLOTS_AD_VIDEO_SECONDS=2');
});

test('a reload keeps the account', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'Evening');
    await spinOnce(page);
    const balance = await L.text(page, 'Balance');
    await L.tap(page, 'Back');  // writes the save file
    await L.waitScene(page, 'GameSelect');
    await page.waitForFunction(() => slotsTest.idle() && slotsTest.flushes() > 0);
    await page.reload();
    await page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    await enterMachine(page, 'Evening');
    assert.equal(await L.text(page, 'Balance'), balance);
  });
});

test('a page sent to the background saves at once, so a closed tab loses no settled spin', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'DayRPG');
    await spinOnce(page);
    const balance = await L.text(page, 'Balance');
    const flushes = await page.evaluate(() => slotsTest.flushes());
    // The phone switches to another app: the page is hidden.
    await page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await page.waitForFunction((n) => slotsTest.idle() && slotsTest.flushes() > n, flushes);
    await page.reload();
    await page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    await enterMachine(page, 'DayRPG');
    assert.equal(await L.text(page, 'Balance'), balance);
  });
});

test('export hands over the spin log as a CSV download with one row per spin', async () => {
  await withPhone(async (page) => {
    await enterMachine(page, 'Night');
    await spinOnce(page);
    await spinOnce(page);
    const [download] = await Promise.all([page.waitForEvent('download'), L.tap(page, 'Export')]);
    assert.equal(download.suggestedFilename(), 'Saved_CSV.csv');
    const csv = fs.readFileSync(await download.path(), 'utf8').trim().split(/\r?\n/);
    assert.equal(csv.length, 3, csv.join('\n'));
    for (const row of csv.slice(1)) assert.equal(row.split(',').length, 7, row);
  });
});

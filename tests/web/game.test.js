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

const withPhone = (fn, query) => L.withPhone(browser, fn, query);

// Taps the video button until the video covers the controls: the demo video is ready only a
// second of game time after the machine opened (a busy machine's second may take longer), and a
// tap before that does nothing.
async function openVideo(page) {
  const deadline = Date.now() + 15000;
  for (;;) {
    await L.tap(page, 'Video');
    try {
      await page.waitForFunction(() => slotsTest.rect('CloseVideo') !== null, null, { timeout: 1000 });
      return;
    } catch (e) {
      if (Date.now() > deadline) throw e;
    }
  }
}

async function typeBet(page, value) {
  await L.editBet(page);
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
    let balance = await L.waitText(page, 'Balance', (t) => t !== '');  // the selection's first frame
    assert.equal(balance, 'Your Chips: 10,000,000');
    for (const machine of ['Evening', 'Night', 'DayRPG']) {
      await L.tap(page, machine);
      await L.waitScene(page, machine);
      await L.waitText(page, 'Balance', (t) => t !== '');  // the machine's first frame has shown the account
      assert.equal(await L.text(page, 'Balance'), balance);
      const stake = 25 * Number(await L.text(page, 'Bet'));
      const wonBefore = L.chips(await L.text(page, 'WonTotal'));
      const before = L.chips(await L.text(page, 'Balance'));
      const after = L.chips(await L.spinOnce(page));
      const won = L.chips(await L.text(page, 'WonTotal')) - wonBefore;
      assert.equal(after, before - stake + won, `${machine}: balance after one spin`);
      balance = await L.text(page, 'Balance');
      await L.tap(page, 'Back');
      await L.waitScene(page, 'GameSelect');
      assert.equal(await L.waitText(page, 'Balance', (t) => t !== ''), balance,
                   `${machine}: the selection shows the saved balance`);
    }
    await L.tap(page, 'Back');
    await L.waitScene(page, 'Start');
  });
});

test('a finger held on SPIN starts auto-spin and a tap stops it', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Evening');
    const start = L.chips(await L.text(page, 'Balance'));
    await L.hold(page, 'Spin', 1800, async () => (await L.text(page, 'SpinCaption')) === 'AUTO');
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
    await L.atRest(page);  // the running spin settles
    const settled = await L.text(page, 'Balance');
    await page.waitForTimeout(5000);
    assert.equal(await L.text(page, 'Balance'), settled, 'no spin after the stopping tap');
    assert.equal(await page.evaluate(() => slotsTest.atRest()), true, 'no spin under way');
  });
});

test('a spin the player cannot pay is refused and charges nothing', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Night');
    const before = await L.text(page, 'Balance');
    await typeBet(page, '85899345');
    await L.tap(page, 'Spin');
    await L.waitText(page, 'BetInfo', (t) => t === 'Not enough. Tap below and get free chips!');
    await page.waitForTimeout(500);
    assert.equal(await L.text(page, 'Balance'), before);
  });
});

test('a bet typed badly is refused with the rule and the bet on show stays; letters never reach the field', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'DayRPG');
    await typeBet(page, '40');
    await page.keyboard.type('0');
    await L.waitText(page, 'Bet', (t) => t === '400');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('0');  // a bet of 0 is refused as it is typed
    await L.waitText(page, 'BetInfo', (t) => t === 'Bet must be a whole number from 1 to 85,899,345.');
    assert.equal(await L.text(page, 'Bet'), '');
    await typeBet(page, '12ab3');
    assert.equal(await L.text(page, 'Bet'), '123');
  });
});

test('the rewarded video covers the controls and credits its chips once', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Evening');
    const before = L.chips(await L.text(page, 'Balance'));
    const beneath = [];
    for (const name of ['Spin', 'Back', 'Export', 'Bet']) beneath.push([name, await L.rect(page, name)]);
    await openVideo(page);
    // Every control beneath the overlay is blocked.
    for (const [name, r] of beneath) {
      assert.ok(r, name);
      await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
    }
    await page.waitForTimeout(300);
    assert.equal(await L.scene(page), 'Evening');
    // A busy machine may end the short video meanwhile, and the reward then counts up; a spin
    // would have taken far more than the reward gives.
    const during = L.chips(await L.text(page, 'Balance'));
    assert.ok(during >= before && during <= before + 50000, `no spin was charged: ${before} -> ${during}`);
    assert.equal(await page.evaluate(() => document.activeElement.id === 'bet'), false, 'the bet field was not opened');
    await page.waitForFunction(() => slotsTest.rect('CloseVideo') === null, null, { timeout: 15000 });
    await L.waitText(page, 'Balance', (t) => L.chips(t) === before + 50000, 10000);
    await page.waitForTimeout(3000);
    assert.equal(L.chips(await L.text(page, 'Balance')), before + 50000, 'the credit lands once');
  }, '?seed=1&SLOTS_AD_VIDEO_SECONDS=2');
});

test('a reload keeps the account', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Evening');
    await L.spinOnce(page);
    const balance = await L.text(page, 'Balance');
    const flushes = await page.evaluate(() => slotsTest.flushes());
    await L.tap(page, 'Back');  // writes the save file
    await L.waitScene(page, 'GameSelect');
    await page.waitForFunction((n) => slotsTest.idle() && slotsTest.flushes() > n, flushes);
    await page.reload();
    await page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    await L.enterMachine(page, 'Evening');
    assert.equal(await L.text(page, 'Balance'), balance);
  });
});

test('a page sent to the background saves at once, so a closed tab loses no settled spin', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'DayRPG');
    await L.spinOnce(page);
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
    await L.enterMachine(page, 'DayRPG');
    assert.equal(await L.text(page, 'Balance'), balance);
  });
});

test('F12 offers the screen as a PNG download, and M and the sound button mute everything', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Night');
    const [png] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('F12')]);
    assert.match(png.suggestedFilename(), /^Screenshot_\d{14}\.png$/);
    const bytes = fs.readFileSync(await png.path());
    assert.equal(bytes.subarray(1, 4).toString(), 'PNG');
    const level = () => page.evaluate(() => Slots.audio.level);
    assert.equal(await level(), 1);
    await L.tap(page, 'Sound');
    await page.waitForFunction(() => Slots.audio.level === 0);
    await page.keyboard.press('M');
    await page.waitForFunction(() => Slots.audio.level === 1);
  });
});

test("sound starts with the first touch and plays the game's own clips and music", async () => {
  await withPhone(async (page) => {
    assert.equal(await page.evaluate(() => Slots.audio.ctx), null, 'no sound before the player touches');
    await L.tap(page, 'Play');
    await page.waitForFunction(() => Slots.audio.ctx && Slots.audio.buffers.size === 7);
    await L.waitScene(page, 'GameSelect');
    await L.tap(page, 'Evening');
    await L.waitScene(page, 'Evening');
    const playing = () => page.evaluate(() => [...Slots.audio.channels.values()]
      .filter((c) => c.source).map((c) => c.name).sort());
    await page.waitForFunction(() => [...Slots.audio.channels.values()].some((c) => c.name === 'bgm_Evening' && c.source));
    await L.tap(page, 'Spin');
    await page.waitForFunction(() => [...Slots.audio.channels.values()].some((c) => c.name === 'spin' && c.source));
    assert.ok((await playing()).includes('bgm_Evening'));
  });
});

test('a long press opens no menu and selects no text', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Evening');
    const c = await L.rect(page, 'Spin');
    const prevented = await page.evaluate(([x, y]) => {
      const e = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: x, clientY: y });
      return !document.elementFromPoint(x, y).dispatchEvent(e);
    }, [c.x + c.width / 2, c.y + c.height / 2]);
    assert.ok(prevented, 'the context menu is suppressed');
    await L.hold(page, 'Back', 900);
    assert.equal(await page.evaluate(() => String(document.getSelection())), '');
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('screen')).touchAction), 'none');
  });
});

test('in landscape the whole screen stays on view and playable', async () => {
  const p = await L.phone(browser, { viewport: { width: 844, height: 390 } });
  try {
    await L.open(p.page, '?seed=1');
    const box = await p.page.evaluate(() => document.getElementById('screen').getBoundingClientRect().toJSON());
    assert.ok(box.top >= 0 && box.left >= 0 && box.bottom <= 390 && box.right <= 844, JSON.stringify(box));
    assert.ok(Math.abs(box.height - 390) <= 1, 'the screen uses the full height');
    const scroll = await p.page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(scroll, [844, 390]);
    await L.tap(p.page, 'Play');
    await L.waitScene(p.page, 'GameSelect');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test("numbers read in the player's culture as the native build writes them", async () => {
  const cases = [
    ['en_US', 10000000, '10,000,000', '1,000,000,000.00%', '10000000.000'],
    ['en_US', 0.9512, '1', '95.12%', '0.951'],
    ['en_US', 12.5, '13', '1,250.00%', '12.500'],
    ['en_US', -2.5, '-3', '-250.00%', '-2.500'],
    ['de_DE', 1234567.5, '1.234.568', '123.456.750,00\u00a0%', '1234567,500'],
    ['de_DE', 0.5, '1', '50,00\u00a0%', '0,500'],
    ['fr_FR', 2468, '2\u202f468', '246\u202f800,00\u00a0%', '2468,000'],
  ];
  const p = await L.phone(browser, { locale: 'de-DE' });
  try {
    await L.open(p.page, '?seed=1');
    for (const [locale, v, n0, p2, f3] of cases) {
      const got = await p.page.evaluate(([l, x]) => ['N0', 'P2', 'F3'].map((f) => slotsTest.format(l, f, x)), [locale, v]);
      assert.deepEqual(got, [n0, p2, f3], `${locale} ${v}`);
    }
    const general = await p.page.evaluate(() => [slotsTest.format('de_DE', 'G', 2.5), slotsTest.format('en_US', 'G', 0.1),
                                                 slotsTest.format('en_US', 'G', 1e20), slotsTest.format('en_US', '0', 1234567)]);
    assert.deepEqual(general, ['2,5', '0.1', '1e+20', '1234567']);
    // The page follows the phone's language.
    await L.tap(p.page, 'Play');
    await L.waitScene(p.page, 'GameSelect');
    assert.equal(await L.waitText(p.page, 'Balance', (t) => t !== ''), 'Your Chips: 10.000.000');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('export hands over the spin log as a CSV download with one row per spin', async () => {
  await withPhone(async (page) => {
    await L.enterMachine(page, 'Night');
    await L.spinOnce(page);
    await L.spinOnce(page);
    const [download] = await Promise.all([page.waitForEvent('download'), L.tap(page, 'Export')]);
    assert.equal(download.suggestedFilename(), 'Saved_CSV.csv');
    const csv = fs.readFileSync(await download.path(), 'utf8').trim().split(/\r?\n/);
    assert.equal(csv.length, 3, csv.join('\n'));
    for (const row of csv.slice(1)) assert.equal(row.split(',').length, 7, row);
  });
});

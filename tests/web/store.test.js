// The account kept in the browser: a storage that fails (and recovers on "Retry") while play goes
// on, one tab playing at a time with the account handed over, no older account written over a
// newer one, a reload while the reels roll, and the exported log checked by the native tools.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { execFileSync, spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const L = require('./lib.js');

const ROOT = path.resolve(__dirname, '../..');
const CLI = process.env.SLOTS_CLI || path.join(ROOT, 'build/debug/src/cli/slots-cli');
const SAVE_FAILED = 'Progress cannot be saved in this browser.';
const OTHER_TAB = 'The game is open in another tab.';

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

// Faults the page's IndexedDB can be given before the game starts: window.__storeFault set to
// 'quota' makes every put throw as a full disk does; 'hang' holds the put (and its transaction)
// until the fault is cleared. Persistent storage requests are counted.
function faults() {
  window.__persistAsked = 0;
  if (navigator.storage) navigator.storage.persist = async () => { window.__persistAsked++; return true; };
  if (typeof IDBObjectStore === 'undefined') return;
  const put = IDBObjectStore.prototype.put;
  IDBObjectStore.prototype.put = function (value, key) {
    if (window.__storeFault === 'quota') throw new DOMException('the quota of this site is used up', 'QuotaExceededError');
    if (window.__storeFault === 'hang') {
      const store = this;
      const wait = () => {
        if (window.__storeFault === 'hang') store.count().onsuccess = wait;
        else put.call(store, value, key);
      };
      wait();
      return {};
    }
    return put.call(this, value, key);
  };
}
const noIndexedDb = () => { Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true }); };
const noLocks = () => { Object.defineProperty(navigator, 'locks', { value: undefined, configurable: true }); };

const notice = (page, id) => page.evaluate((i) => {
  const e = document.getElementById(i);
  return e ? { role: e.getAttribute('role'), text: e.querySelector('.slots-notice-text').textContent,
               reason: e.querySelector('.slots-notice-reason').textContent,
               button: e.querySelector('button').textContent } : null;
}, id);
async function press(page, id) {
  const r = await page.evaluate((i) => document.querySelector('#' + i + ' button').getBoundingClientRect().toJSON(), id);
  assert.ok(r.width >= 44 && r.height >= 44, `the button of ${id} is ${r.width}x${r.height}`);
  await page.touchscreen.tap(r.x + r.width / 2, r.y + r.height / 2);
}
const flushed = (page) => page.evaluate(() => Slots.flush());

// What IndexedDB holds of the data folder: file name -> bytes.
const stored = (page) => page.evaluate(() => new Promise((resolve, reject) => {
  const req = indexedDB.open('/data');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const out = {};
    const tx = req.result.transaction(['FILE_DATA'], 'readonly');
    tx.objectStore('FILE_DATA').openCursor().onsuccess = (e) => {
      const c = e.target.result;
      if (!c) return;
      if (c.value.contents) out[String(c.key).replace('/data/', '')] = Array.from(c.value.contents);
      c.continue();
    };
    tx.oncomplete = () => { req.result.close(); resolve(out); };
  };
}));
// Puts files (name -> bytes) into IndexedDB as the page keeps them, behind the game's back.
const store = (page, files) => page.evaluate((f) => new Promise((resolve, reject) => {
  const req = indexedDB.open('/data');
  req.onerror = () => reject(req.error);
  req.onsuccess = () => {
    const tx = req.result.transaction(['FILE_DATA'], 'readwrite');
    for (const [name, bytes] of Object.entries(f))
      tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, '/data/' + name);
    tx.oncomplete = () => { req.result.close(); resolve(); };
    tx.onerror = () => reject(tx.error);
  };
}), files);
function folderOf(files) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slots-web-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), Buffer.from(bytes));
  return dir;
}

// The machine's recalled spins, newest first, as slots-cli reads them from the stored files.
function recalled(files, machine) {
  const out = execFileSync(CLI, ['recall', folderOf(files), '--machine', machine, '--json'], { encoding: 'utf8' });
  return out.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

test('a storage that fails shows why while play goes on, and Retry writes everything', async (t) => {
  const cases = [
    // A full disk fails at once, so Retry is pressed once the disk has room again. A held write
    // finishes by itself once released (and with it the save queued behind it), taking the notice
    // away, so there Retry is pressed while the write is still held.
    { fault: 'quota', reason: /QuotaExceededError/, retryWhileFaulty: false },
    { fault: 'hang', reason: /did not finish within 5 s/, retryWhileFaulty: true },
  ];
  for (const c of cases) {
    await t.test(c.fault, async () => {
      const p = await L.phone(browser);
      try {
        await p.page.addInitScript(faults);
        await L.open(p.page, '?seed=3');
        await L.enterMachine(p.page, 'Evening');
        assert.equal(await p.page.evaluate(() => window.__persistAsked), 0, 'nothing to lose yet');
        await L.spinOnce(p.page);
        assert.equal(await flushed(p.page), true);
        assert.equal(await p.page.evaluate(() => window.__persistAsked), 1, 'persistence asked at the first save');
        assert.equal(await notice(p.page, 'storage-notice'), null);

        await p.page.evaluate((f) => { window.__storeFault = f; }, c.fault);
        const first = await L.spinOnce(p.page);
        await p.page.waitForFunction(() => document.getElementById('storage-notice'), null, { timeout: 12000 });
        const shown = await notice(p.page, 'storage-notice');
        assert.equal(shown.role, 'alert');
        assert.equal(shown.text, SAVE_FAILED);
        assert.match(shown.reason, c.reason);
        assert.equal(shown.button, 'Retry');
        // Play goes on.
        const second = await L.spinOnce(p.page);
        assert.notEqual(second, first);

        // Every flush so far has ended (failed): none of the game's own can stand in for Retry.
        await p.page.waitForFunction(() => slotsTest.idle(), null, { timeout: 12000 });
        assert.ok(await notice(p.page, 'storage-notice'), 'the notice stays while saving fails');
        const clear = () => p.page.evaluate(() => { window.__storeFault = null; });
        if (!c.retryWhileFaulty) await clear();
        await press(p.page, 'storage-notice');
        if (c.retryWhileFaulty) await clear();
        await p.page.waitForFunction(() => !document.getElementById('storage-notice') && slotsTest.idle(), null,
                                     { timeout: 12000 });
        assert.equal(await p.page.evaluate(() => window.__persistAsked), 1, 'persistence asked once');
        await p.page.reload();
        await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
        await L.enterMachine(p.page, 'Evening');
        assert.equal(await L.text(p.page, 'Balance'), second, 'the spins played while saving failed were kept');
        assert.deepEqual(p.problems, []);
      } finally {
        await p.context.close();
      }
    });
  }
});

test('without IndexedDB the game says so and still plays', async () => {
  const p = await L.phone(browser);
  try {
    await p.page.addInitScript(noIndexedDb);
    await L.open(p.page, '?seed=4');
    const shown = await notice(p.page, 'storage-notice');
    assert.equal(shown && shown.text, SAVE_FAILED);
    assert.match(shown.reason, /IndexedDB is not available/);
    await L.enterMachine(p.page, 'Night');
    const before = await L.text(p.page, 'Balance');
    assert.notEqual(await L.spinOnce(p.page), before);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test("the page's notices stack: the storage's, a failed file's and the new version's never cover one another", async () => {
  // Without the offline worker every request meets the route below.
  const p = await L.phone(browser, { serviceWorkers: 'block' });
  try {
    await p.page.addInitScript(noIndexedDb);
    // A first picture that never arrives: the start offers Retry for it once its tries are used up.
    await p.page.route('**/art/Menu/background.webp', (route) => route.abort('connectionreset'));
    await p.page.goto(L.BASE + 'index.html?seed=1');
    await p.page.locator('#trouble').waitFor({ state: 'visible', timeout: 30000 });
    await p.page.waitForFunction(() => document.getElementById('storage-notice'), null, { timeout: 15000 });
    // The offer of a new version, as the offline worker makes it.
    await p.page.evaluate(() => { document.getElementById('update').hidden = false; });
    const ids = ['storage-notice', 'trouble', 'update'];
    // Upright, then turned on its side.
    for (const viewport of [{ width: 390, height: 844 }, { width: 844, height: 390 }]) {
      await p.page.setViewportSize(viewport);
      const where = `${viewport.width}x${viewport.height}`;
      const boxes = await p.page.evaluate((all) => all.map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { id, x: r.x, y: r.y, right: r.right, bottom: r.bottom };
      }), ids);
      for (const b of boxes) {
        assert.ok(b.x >= 0 && b.y >= 0 && b.right <= viewport.width && b.bottom <= viewport.height,
                  `${where}: ${b.id} at ${JSON.stringify(b)} is off screen`);
      }
      for (let i = 0; i < boxes.length; i++) {
        for (let j = i + 1; j < boxes.length; j++) {
          const [a, b] = [boxes[i], boxes[j]];
          const apart = a.right <= b.x || b.right <= a.x || a.bottom <= b.y || b.bottom <= a.y;
          assert.ok(apart, `${where}: ${a.id} ${JSON.stringify(a)} covers ${b.id} ${JSON.stringify(b)}`);
        }
      }
      // Each button is what a finger on it meets.
      const reached = await p.page.evaluate((all) => all.map((id) => {
        const r = document.querySelector('#' + id + ' button').getBoundingClientRect();
        const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
        return !!hit && hit.closest('#' + id) !== null;
      }), ids);
      assert.deepEqual(reached, [true, true, true], `${where}: the buttons of ${ids.join(', ')} take a finger`);
    }
  } finally {
    await p.context.close();
  }
});

test('a stored account the start could not read is never replaced; Retry reloads it', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=10');
    await L.enterMachine(p.page, 'Night');
    const saved = await L.spinOnce(p.page);
    assert.equal(await flushed(p.page), true);
    const files = await stored(p.page);
    // The next start finds IndexedDB failing once, as a browser busy elsewhere may.
    await p.page.addInitScript(() => {
      if (sessionStorage.getItem('failed')) return;
      sessionStorage.setItem('failed', '1');
      const open = IDBFactory.prototype.open;
      let first = true;
      IDBFactory.prototype.open = function (...args) {
        if (first) { first = false; throw new DOMException('the database is busy', 'UnknownError'); }
        return open.apply(this, args);
      };
    });
    await p.page.reload();
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    assert.match((await notice(p.page, 'storage-notice')).reason, /the database is busy/);
    await L.enterMachine(p.page, 'Night');
    assert.equal(await L.text(p.page, 'Balance'), 'Your Chips: 10,000,000', 'play goes on from a new account');
    await L.spinOnce(p.page);
    await flushed(p.page);
    assert.match((await notice(p.page, 'storage-notice')).reason, /Retry reloads the page/);
    assert.deepEqual(await stored(p.page), files, "the player's account was not replaced");
    await Promise.all([p.page.waitForEvent('load'), press(p.page, 'storage-notice')]);
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    assert.equal(await notice(p.page, 'storage-notice'), null);
    await L.enterMachine(p.page, 'Night');
    assert.equal(await L.text(p.page, 'Balance'), saved);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('one tab plays at a time: "Play here" hands the account over, both ways', async (t) => {
  for (const [name, setup] of [['Web Locks', null], ['BroadcastChannel', noLocks]]) {
    await t.test(name, async () => {
      const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                                 isMobile: true, hasTouch: true, locale: 'en-US' });
      try {
        if (setup) await context.addInitScript(setup);
        const a = await context.newPage();
        const problems = [];
        a.on('pageerror', (e) => problems.push('page error: ' + e.message));
        await L.open(a, '?seed=5');
        await L.enterMachine(a, 'Evening');
        await L.spinOnce(a);
        await L.startSpin(a);  // the second tab takes over while the reels roll

        const b = await context.newPage();  // in front from now on
        b.on('pageerror', (e) => problems.push('page error: ' + e.message));
        await b.goto(L.BASE + 'index.html?seed=6');
        await b.waitForFunction(() => document.getElementById('tab-notice'), null, { timeout: 15000 });
        const waiting = await notice(b, 'tab-notice');
        assert.equal(waiting.role, 'alert');
        assert.equal(waiting.text, OTHER_TAB);
        assert.equal(waiting.button, 'Play here');
        assert.equal(await b.evaluate(() => slotsTest.ready()), false, 'the waiting tab plays nothing');

        await press(b, 'tab-notice');
        await a.waitForFunction(() => document.getElementById('tab-notice'), null, { timeout: 15000 });
        assert.equal((await notice(a, 'tab-notice')).text, OTHER_TAB);
        await b.waitForFunction(() => slotsTest.ready() && !document.getElementById('tab-notice'), null, { timeout: 30000 });
        // The first tab stands still and writes nothing more.
        const time = await a.evaluate(() => slotsTest.time());
        await L.enterMachine(b, 'Evening');
        const rows = recalled(await stored(b), 'Evening');
        assert.equal(rows.length, 2, 'both spins of the first tab are in the history');
        assert.equal(L.chips(await L.text(b, 'Balance')), rows[0].balance, 'the account carried over');
        assert.equal(await a.evaluate(() => slotsTest.time()), time);
        const inB = await L.spinOnce(b);

        // And back: the first tab reloads and continues from what the second wrote.
        await a.bringToFront();  // the player looks at the first tab again
        await press(a, 'tab-notice');
        await b.waitForFunction(() => document.getElementById('tab-notice'), null, { timeout: 15000 });
        await a.waitForFunction(() => window.slotsTest && slotsTest.ready() && !document.getElementById('tab-notice'),
                                null, { timeout: 30000 });
        await L.enterMachine(a, 'Evening');
        assert.equal(await L.text(a, 'Balance'), inB);
        assert.deepEqual(problems, []);
      } finally {
        await context.close();
      }
    });
  }
});

test('a tab never writes its account over a newer one', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=7');
    await L.enterMachine(p.page, 'DayRPG');
    await L.spinOnce(p.page);
    assert.equal(await flushed(p.page), true);
    // Another writer commits a later generation of the account behind this tab's back.
    const files = await stored(p.page);
    const side = files['savedGame.side'];
    side[6] = (side[6] + 100) & 255;
    side[7] = (side[7] + 1) & 255;
    await store(p.page, { 'savedGame.side': side });
    const newer = await stored(p.page);
    await L.startSpin(p.page);
    await p.page.waitForFunction(() => document.getElementById('tab-notice'), null, { timeout: 15000 });
    assert.equal((await notice(p.page, 'tab-notice')).reason, 'A newer game was saved in this browser meanwhile.');
    assert.deepEqual(await stored(p.page), newer, 'nothing was written over the newer account');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('a reload while the reels roll: the history and the balance agree', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=8');
    await L.enterMachine(p.page, 'Evening');
    await L.spinOnce(p.page);
    await L.startSpin(p.page);
    await p.page.reload();  // the reels are still rolling
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    await L.enterMachine(p.page, 'Evening');
    const balance = L.chips(await L.text(p.page, 'Balance'));
    const rows = recalled(await stored(p.page), 'Evening');
    assert.equal(rows.length, 2, 'both charged spins are in the history');
    assert.equal(rows[0].balance, balance, 'the balance is the one after the newest spin of the history');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('the exported log is the native one: past 1000 % RTP it passes slots-cli audit', async () => {
  // An account that has won far more than it bet.
  const seed = fs.mkdtempSync(path.join(os.tmpdir(), 'slots-save-'));
  execFileSync(CLI, ['save', 'write', path.join(seed, 'savedGame.gd'), 'balance=10000000', 'totalWon=9000000',
                     'betsCount=100000']);
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=9');
    const files = {};
    for (const f of fs.readdirSync(seed)) files[f] = Array.from(fs.readFileSync(path.join(seed, f)));
    await store(p.page, files);
    await p.page.reload();
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    await L.enterMachine(p.page, 'Night');
    await L.spinOnce(p.page);
    await L.spinOnce(p.page);
    const [download] = await Promise.all([p.page.waitForEvent('download'), L.tap(p.page, 'Export')]);
    assert.equal(download.suggestedFilename(), 'Saved_CSV.csv');
    await L.waitText(p.page, 'Notice', (t) => t === 'Spin log written: Saved_CSV.csv');
    const csv = fs.readFileSync(await download.path(), 'utf8');
    const rows = csv.trim().split('\n').slice(1).map((l) => l.split(','));
    assert.equal(rows.length, 2);
    for (const r of rows) {
      assert.equal(r.length, 7, r.join(','));
      assert.match(r[3], /^\d{4,}\.\d\d%$/, 'an RTP past 1000 % without grouping');
    }
    assert.equal(await flushed(p.page), true);
    const dir = folderOf(await stored(p.page));
    const log = path.join(dir, 'downloaded.csv');
    fs.writeFileSync(log, csv);
    const audit = spawnSync(CLI, ['audit', log, '--machine', 'Night', '--save', path.join(dir, 'savedGame.gd')],
                            { encoding: 'utf8' });
    assert.equal(audit.status, 0, audit.stdout + audit.stderr);

    // CLEAR LOG says what it cleared, on the screen and to a screen reader.
    await L.tap(p.page, 'ClearLog');
    const cleared = 'Spin log cleared: Saved_CSV.csv holds the header line only';
    await L.waitText(p.page, 'Notice', (t) => t === cleared);
    await p.page.waitForFunction((s) => slotsTest.spoken().includes(s), cleared);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('the invariant culture writes numbers as ICU does natively', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=1');
    const got = await p.page.evaluate(() => [
      slotsTest.format('en_US_POSIX', 'P2', 49.56), slotsTest.format('en_US_POSIX', 'N0', 12345678.9),
      slotsTest.format('en_US_POSIX', 'F3', 18000), slotsTest.format('en_US_POSIX', 'P2', Infinity),
      slotsTest.format('en_US', 'P2', 49.56)]);
    assert.deepEqual(got, ['4956.00%', '12345679', '18000.000', 'INF', '4,956.00%']);
  } finally {
    await p.context.close();
  }
});

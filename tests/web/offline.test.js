// The web build as an installed phone game: its manifest and icons, a reload with the server gone
// and the network off that still reaches the title and plays, the offer of a new version that
// takes over only once the spin has settled, a failed file tried again and then offered with
// "Retry", and a clean session that writes no warning to the console. Each test that stops or
// changes a server starts its own (scripts/serve.py) on a folder of its own.
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const L = require('./lib.js');

const SITE = path.resolve(__dirname, '../../build/web');
const SERVE = process.env.SLOTS_SERVE || path.resolve(__dirname, '../../scripts/serve.py');

let browser;
before(async () => { browser = await L.launch(); });
after(async () => { await browser.close(); });

// scripts/serve.py on a free port over dir; resolves to {url, stop()}.
function serve(dir) {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', [SERVE, '--port', '0', '--dir', dir, '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error('serve.py ended with ' + code)));  // before it listened
    const ended = new Promise((r) => child.on('exit', r));
    child.stdout.on('data', (d) => {
      out += d;
      const m = /on (http:\/\/[^ ]+\/)/.exec(out);
      if (m) resolve({ url: m[1], stop: () => { child.kill(); return ended; } });
    });
  });
}

// A copy of the built site that a test may change.
function siteCopy() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'slots-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  return dir;
}

async function openAt(page, url, query = '?seed=1') {
  await page.goto(url + 'index.html' + query);
  await page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
}

// The offline worker controls the page once it has stored every file.
const whenOffline = (page) => page.waitForFunction(() => slotsTest.offline(), null, { timeout: 30000 });

// Every console message at warning or error level, and every page error.
function faults(page) {
  const seen = [];
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'error') seen.push(m.type() + ': ' + m.text()); });
  page.on('pageerror', (e) => seen.push('page error: ' + e.message));
  return seen;
}

test('the manifest, its icons and the apple touch icon are there, of their sizes, one maskable', async () => {
  const p = await L.phone(browser);
  try {
    await L.open(p.page, '?seed=1');
    await whenOffline(p.page);
    const got = await p.page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const manifest = await (await fetch(link.href)).json();
      const size = async (href) => {
        const r = await fetch(new URL(href, link.href));
        const bitmap = await createImageBitmap(await r.blob());
        return { type: r.headers.get('Content-Type'), size: bitmap.width + 'x' + bitmap.height };
      };
      const icons = [];
      for (const i of manifest.icons) icons.push({ ...i, got: await size(i.src) });
      const touch = await size(document.querySelector('link[rel="apple-touch-icon"]').href);
      return { manifest, icons, touch, themeColor: document.querySelector('meta[name="theme-color"]').content };
    });
    const m = got.manifest;
    assert.ok(m.name && m.short_name, 'a name and a short name');
    assert.equal(m.display, 'standalone');
    assert.equal(m.orientation, 'portrait');
    assert.ok(m.start_url, 'a start address');
    assert.match(m.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(m.background_color, /^#[0-9a-f]{6}$/);
    assert.equal(got.themeColor, m.theme_color, 'the address bar takes the manifest\'s colour');
    assert.notEqual(m.theme_color, '#000000', 'the colour comes from the title\'s artwork');
    for (const i of got.icons) {
      assert.equal(i.got.size, i.sizes, i.src);
      assert.equal(i.got.type, 'image/png', i.src);
    }
    const sizes = got.icons.map((i) => i.sizes);
    assert.ok(sizes.includes('192x192') && sizes.includes('512x512'), sizes.join(' '));
    assert.ok(got.icons.some((i) => (i.purpose || '').split(' ').includes('maskable')), 'a maskable icon');
    assert.equal(got.touch.size, '180x180');
    // The browser's own reading of the manifest and its installability.
    const cdp = await p.context.newCDPSession(p.page);
    const app = await cdp.send('Page.getAppManifest');
    assert.deepEqual(app.errors, []);
    // A test's browser context is a private window, where nothing is installed; that is the
    // only reason allowed.
    const installable = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installable.installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
});

test('with the server stopped and the phone offline a reload reaches the title and plays a spin', async () => {
  const server = await serve(SITE);
  const p = await L.phone(browser);
  const seen = faults(p.page);
  try {
    await openAt(p.page, server.url);
    await whenOffline(p.page);
    await server.stop();
    await p.context.setOffline(true);
    await p.page.reload();
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    assert.equal(await L.scene(p.page), 'Start');
    await L.enterMachine(p.page, 'Evening');
    const before = await L.text(p.page, 'Balance');
    assert.notEqual(await L.spinOnce(p.page), before);
    assert.deepEqual(await p.page.evaluate(() => slotsTest.loadFailures()), []);
    assert.deepEqual(p.problems, []);
    assert.deepEqual(seen, []);
  } finally {
    await p.context.close();
    await server.stop();
  }
});

test('a new version is offered and takes over only after the spin under way has settled', async () => {
  const dir = siteCopy();
  const server = await serve(dir);
  const p = await L.phone(browser);
  try {
    await openAt(p.page, server.url);
    await whenOffline(p.page);
    const version = (s) => /const VERSION = '([0-9a-f]+)'/.exec(s)[1];
    const sw = path.join(dir, 'sw.js');
    const old = version(fs.readFileSync(sw, 'utf8'));
    // A new build: the worker's version changes (its compressed copies would be the old one).
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(old, 'fedcba9876543210'));
    for (const c of ['.br', '.gz']) fs.rmSync(sw + c, { force: true });

    await L.enterMachine(p.page, 'Evening');
    assert.equal(await p.page.evaluate(() => slotsTest.updateOffered()), false);
    assert.equal(await p.page.evaluate(() => slotsTest.checkUpdate()), true);
    // Chromium driven by its debugging protocol looks at the new worker only about a minute
    // after the first one was installed, whenever update() is called: the slow part of the test.
    await p.page.waitForFunction(() => slotsTest.updateOffered(), null, { timeout: 120000 });
    const notice = p.page.locator('#update');
    assert.equal((await notice.locator('p').textContent()).trim(), 'A new version is ready.');
    assert.equal((await notice.locator('button').textContent()).trim(), 'Restart');

    // Restart pressed while the reels roll: the page stays until the spin has settled.
    await p.page.evaluate(() => { window.oldPage = true; });
    const start = L.chips(await L.text(p.page, 'Balance'));
    await L.tap(p.page, 'Spin');
    await L.waitText(p.page, 'Balance', (t) => L.chips(t) !== start);
    assert.equal(await p.page.evaluate(() => slotsTest.atRest()), false, 'the spin is under way');
    // The old page notes, as it goes, whether a spin was under way.
    await p.page.evaluate(() => addEventListener('pagehide', () => {
      sessionStorage.setItem('left at rest', String(slotsTest.atRest()));
    }));
    const reloaded = p.page.waitForEvent('load', { timeout: 30000 });
    await notice.locator('button').tap();
    await reloaded;
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    assert.equal(await p.page.evaluate(() => window.oldPage), undefined, 'the page was reloaded');
    assert.equal(await p.page.evaluate(() => sessionStorage.getItem('left at rest')), 'true',
                 'the old page is left only at rest');
    const caches = await p.page.evaluate(() => caches.keys());
    assert.deepEqual(caches, ['slots-fedcba9876543210'], 'the new version took over, the old one is gone');
    // The settled spin was kept: the account is not the new player's.
    await L.tap(p.page, 'Play');
    await L.waitScene(p.page, 'GameSelect');
    const kept = await L.waitText(p.page, 'Balance', (t) => t !== '');  // the selection's first frame
    assert.notEqual(L.chips(kept), start);
    assert.notEqual(kept, 'Your Chips: 10,000,000');
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
    await server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

test('a file that fails is tried again; one that keeps failing is named with Retry, which loads it', async () => {
  // Without the offline worker every request meets the routes below.
  const p = await L.phone(browser, { serviceWorkers: 'block' });
  const seen = faults(p.page);
  try {
    // The title's background fails twice, then arrives: no notice, the game starts.
    let backgroundTries = 0;
    await p.page.route('**/art/Menu/background.webp', (route) =>
      ++backgroundTries <= 2 ? route.abort('connectionreset') : route.continue());
    // The game module fails until the network comes back.
    let moduleDown = true;
    await p.page.route('**/slots-game.wasm*', (route) => moduleDown ? route.abort('internetdisconnected') : route.continue());
    await p.page.goto(L.BASE + 'index.html?seed=1');
    const notice = p.page.locator('#trouble');
    await notice.waitFor({ state: 'visible', timeout: 20000 });
    assert.match(await notice.locator('p').textContent(), /Could not load the game module \(slots-game\.wasm\)/);
    assert.equal((await notice.locator('button').textContent()).trim(), 'Retry');
    assert.equal(await p.page.locator('#status-text').textContent(), 'Loading…', 'still before the start');
    moduleDown = false;
    await notice.locator('button').tap();
    await p.page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
    assert.equal(await notice.isVisible(), false);
    assert.equal(await L.scene(p.page), 'Start');
    assert.equal(backgroundTries, 3);
    // What was reported: the module's failure once it had used up its tries, nothing else
    // (beside the browser's own line for each failed request and the test's blocked worker).
    const ours = seen.filter((s) => !/^error: Failed to load resource: net::|^warning: Service Worker registration blocked/.test(s));
    assert.deepEqual(ours, ['warning: the game module (slots-game.wasm) could not be loaded: Failed to fetch']);
  } finally {
    await p.context.close();
  }
});

test('a clean session writes no warning or error to the console', async () => {
  const p = await L.phone(browser);
  const seen = faults(p.page);
  const lines = [];
  p.page.on('console', (m) => lines.push(m.type()));
  try {
    await L.open(p.page, '?seed=1');
    await whenOffline(p.page);
    await L.enterMachine(p.page, 'Evening');
    await L.spinOnce(p.page);
    await L.tap(p.page, 'Back');
    await L.waitScene(p.page, 'GameSelect');
    assert.deepEqual(seen, []);
    assert.deepEqual(p.problems, []);
    assert.ok(lines.includes('debug'), 'the game\'s own lines are at the debug level');
  } finally {
    await p.context.close();
  }
});

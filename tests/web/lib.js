// Helpers of the browser tests: Debian's chromium driven headless by playwright-core as a phone
// (390x844 CSS pixels, touch, device scale factor 3), taps aimed at the objects' own rectangles
// as the page reports them through window.slotsTest.
'use strict';
const assert = require('node:assert/strict');
const { chromium } = require('playwright-core');

const BASE = process.env.SLOTS_WEB_URL || 'http://127.0.0.1:8080/';
const CHROMIUM = process.env.SLOTS_CHROMIUM || '/usr/bin/chromium';

async function launch() {
  return chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--autoplay-policy=no-user-gesture-required'] });
}

// A fresh phone (its own storage) with a page that records every error.
async function phone(browser, options = {}) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    locale: 'en-US', acceptDownloads: true, ...options,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push('page error: ' + e.message));
  page.on('console', (m) => { if (m.type() === 'error') problems.push('console error: ' + m.text()); });
  // A picture's own object URL whose decoding a reload cut off is no fault of the page.
  page.on('requestfailed', (r) => {
    if (r.url().startsWith('blob:') && /ERR_ABORTED/.test((r.failure() || {}).errorText || '')) return;
    problems.push('request failed: ' + r.url());
  });
  return { context, page, problems };
}

async function open(page, query = '') {
  await page.goto(BASE + 'index.html' + query);
  await page.waitForFunction(() => window.slotsTest && slotsTest.ready(), null, { timeout: 30000 });
}

// fn(page, phone) on a fresh phone with the page open at query; fails on any problem the page
// recorded, and closes the phone whatever happened.
async function withPhone(browser, fn, query = '?seed=1', options = {}) {
  const p = await phone(browser, options);
  try {
    await open(p.page, query);
    await fn(p.page, p);
    assert.deepEqual(p.problems, []);
  } finally {
    await p.context.close();
  }
}

const scene = (page) => page.evaluate(() => slotsTest.scene());
const text = (page, name) => page.evaluate((n) => slotsTest.text(n), name);
const rect = (page, name) => page.evaluate((n) => slotsTest.rect(n), name);

async function waitScene(page, name, timeout = 10000) {
  await page.waitForFunction((n) => slotsTest.scene() === n, name, { timeout });
  // The scene's first frames: its pictures requested and loaded.
  await page.waitForFunction(() => slotsTest.idle(), null, { timeout });
}

async function centre(page, name) {
  const r = await rect(page, name);
  assert.ok(r, `no object "${name}" in scene ${await scene(page)}`);
  assert.ok(r.width > 0 && r.height > 0, `object "${name}" has no size`);
  return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
}

async function tap(page, name) {
  const c = await centre(page, name);
  await page.touchscreen.tap(c.x, c.y);
}

// A finger held on the object for ms milliseconds, through the browser's touch events; with
// `until`, held on after that until until() resolves true (the game sees a long hold only in a
// frame drawn while the finger is still down, which a busy machine may draw late).
async function hold(page, name, ms, until = null, timeout = 15000) {
  const c = await centre(page, name);
  const cdp = await page.context().newCDPSession(page);
  const point = [{ x: c.x, y: c.y, id: 7, radiusX: 4, radiusY: 4, force: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point });
  await page.waitForTimeout(ms);
  const start = Date.now();
  while (until && !(await until())) {
    assert.ok(Date.now() - start < timeout, `the hold on "${name}" still shows nothing after ${timeout} ms`);
    await page.waitForTimeout(50);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Waits until the label's text satisfies the test.
async function waitText(page, name, test, timeout = 15000) {
  const start = Date.now();
  let last;
  while (Date.now() - start < timeout) {
    last = await text(page, name);
    if (test(last)) return last;
    await page.waitForTimeout(50);
  }
  assert.fail(`"${name}" still reads "${last}" after ${timeout} ms`);
}

// Chips as the page shows them with "{0:N0}" in en-US.
const chips = (s) => Number(String(s).replace(/[^0-9.-]/g, ''));

// From the title into a machine, through the selection.
async function enterMachine(page, machine) {
  await tap(page, 'Play');
  await waitScene(page, 'GameSelect');
  await tap(page, machine);
  await waitScene(page, machine);
  await waitText(page, 'Balance', (t) => t !== '');  // the machine's first frame has shown the account
}

// Until no spin is under way: the reels have stopped, the win is paid and the spin recorded.
async function atRest(page, timeout = 20000) {
  await page.waitForFunction(() => slotsTest.atRest(), null, { timeout });
}

// A tap on SPIN; resolves, with the chips shown before, once the spin is charged (its reels then
// roll for a few seconds).
async function startSpin(page) {
  const before = chips(await waitText(page, 'Balance', (t) => t !== ''));  // not before the scene's first frame
  await tap(page, 'Spin');
  await waitText(page, 'Balance', (t) => chips(t) !== before);
  return before;
}

// A tap spin played to its end; resolves to the balance shown once it has settled.
async function spinOnce(page) {
  await startSpin(page);
  await atRest(page);
  return text(page, 'Balance');
}

// Taps the bet field and waits until the page's input has the focus, so keys go to it.
async function editBet(page) {
  await tap(page, 'Bet');
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'bet');
}

// Resolves once the frame the game has asked for is drawn: it runs at the next animation frame,
// ahead of any callback asked for after it.
async function drawn(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

module.exports = { launch, phone, open, withPhone, scene, text, rect, centre, waitScene, tap, hold, waitText, chips,
                   enterMachine, atRest, startSpin, spinOnce, editBet, drawn, BASE };

// The installed game: the offline worker (sw.js) is registered once the title is on screen, so
// its download of every file never competes with the first one. When a new version has been
// fetched the page offers "A new version is ready." with "Restart"; the new version takes over
// only at a safe moment: no spin under way and the storage flushed. Otherwise it waits for the
// next launch (a waiting worker takes over once every page of the game is closed).
'use strict';

const Pwa = (() => {
  const notice = document.getElementById('update');
  const button = notice.querySelector('button');
  let registration = null;
  let restarting = false;
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  function offer() {
    if (notice.hidden) console.info('a new version of the game is ready');
    notice.hidden = false;
  }

  function watch(reg) {
    if (reg.waiting && navigator.serviceWorker.controller) offer();
    reg.addEventListener('updatefound', () => {
      const w = reg.installing;
      if (!w) return;
      w.addEventListener('statechange', () => {
        // The first install has no page to update: it only makes the next visits work offline.
        if (w.state === 'installed' && navigator.serviceWorker.controller) offer();
      });
    });
  }

  async function register() {
    if (!('serviceWorker' in navigator)) return;
    try {
      registration = await navigator.serviceWorker.register('sw.js');
      if (!registration) return;  // a browser that refuses workers without an error
    } catch (e) {
      console.warn('the game cannot be kept for offline play: ' + e.message);
      return;
    }
    watch(registration);
    // A phone keeps an installed game open for days: look for a new version when it comes back.
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') check();
    });
  }

  // Asks the server for a new worker; offline or unreachable, the game goes on as it is.
  async function check() {
    if (!registration) return false;
    try {
      await registration.update();
      return true;
    } catch (e) {
      console.info('no new version looked for: ' + e.message);
      return false;
    }
  }

  // The first moment no spin is under way.
  async function atRest() {
    while (!Module._slots_at_rest || !Module._slots_at_rest()) await sleep(100);
  }

  async function restart() {
    if (restarting) return;
    restarting = true;
    button.disabled = true;
    try {
      await atRest();
      // The store's flush resolves false when it failed (and says so in the page).
      const flushed = await Promise.race([Slots.flush().then((ok) => ok !== false), sleep(5000).then(() => false)]);
      if (!flushed) {
        console.warn('the game was not restarted: its progress could not be saved');
        return;
      }
      const waiting = registration && registration.waiting;
      if (!waiting) {
        location.reload();
        return;
      }
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), {once: true});
      waiting.postMessage({type: 'take-over'});
    } finally {
      restarting = false;
      button.disabled = false;
    }
  }
  button.addEventListener('click', restart);

  // Registered once the first screen is complete.
  (function whenShown() {
    if (Slots.stats.firstFrameMs !== null) register();
    else setTimeout(whenShown, 250);
  })();

  return {check, restart, registration: () => registration};
})();

// What the browser tests read of the offline worker.
Object.assign(window.slotsTest, {
  offline: () => !!navigator.serviceWorker && !!navigator.serviceWorker.controller,
  checkUpdate: () => Pwa.check(),
  updateOffered: () => !document.getElementById('update').hidden,
  atRest: () => !!Module._slots_at_rest && Module._slots_at_rest() === 1,
  loadFailures: () => Net.failures(),
});

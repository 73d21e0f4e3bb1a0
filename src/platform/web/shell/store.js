// The game's data folder in the browser. The game reads and writes /data in memory; flush()
// writes what changed to IndexedDB in one transaction, and open() reads it back at start. The
// entries keep the layout earlier builds wrote (database "/data", store "FILE_DATA", one entry a
// path with its time, mode and bytes), so a player's account carries over.
//
// What this adds to a plain copy:
// - a failure (no IndexedDB, blocked, quota exceeded, a write error, a flush still running after
//   5 s) is shown in the page with the browser's reason and "Retry"; play goes on, and what
//   was not written stays marked and goes with the next flush that works;
// - one tab plays at a time (Web Locks, a BroadcastChannel where they are missing); another tab
//   waits behind "The game is open in another tab." until the player presses "Play here";
// - no flush writes an account older than the stored one: the generation in the side file
//   beside the save is compared inside the writing transaction;
// - a page hidden or left while a write is under way keeps what is unconfirmed in a journal in
//   localStorage, which the next start takes;
// - persistent storage is asked for once there is a save to lose.
'use strict';

const SlotsStore = (() => {
  const DIR = '/data';
  const DB_NAME = '/data', DB_VERSION = 21, FILES = 'FILE_DATA';
  const SAVE = DIR + '/savedGame.gd', SIDE = DIR + '/savedGame.side';
  const KEEP_OUT = new Set([DIR + '/game.lock']);  // the running game's own lock, never stored
  const TIMEOUT_MS = 5000;
  const LOCK = 'slots-play';
  const SAVE_FAILED = 'Progress cannot be saved in this browser.';
  const OTHER_TAB = 'The game is open in another tab.';

  // ---- the notices: elements of the page a screen reader announces ----
  const notices = {
    storage: null, tab: null,
    element(id, text, button, onPress, overlay) {
      const box = document.createElement('div');
      box.id = id;
      box.setAttribute('role', 'alert');
      box.className = overlay ? 'slots-notice slots-overlay' : 'slots-notice';
      const line = document.createElement('p');
      line.className = 'slots-notice-text';
      line.textContent = text;
      const reason = document.createElement('p');
      reason.className = 'slots-notice-reason';
      const b = document.createElement('button');
      b.type = 'button';
      b.textContent = button;
      b.addEventListener('click', onPress);
      box.append(line, reason, b);
      return box;
    },
    showStorage(reason) {
      if (!this.storage) {
        this.storage = this.element('storage-notice', SAVE_FAILED, 'Retry', () => retry(), false);
        // First in the page's column of notices, so it stacks with the others.
        const column = document.getElementById('notices');
        if (column) column.prepend(this.storage);
        else document.body.appendChild(this.storage);
      }
      this.storage.querySelector('.slots-notice-reason').textContent = reason;
    },
    hideStorage() {
      if (this.storage) this.storage.remove();
      this.storage = null;
    },
    showTab(onPlayHere) {
      if (this.tab) return;
      this.tab = this.element('tab-notice', OTHER_TAB, 'Play here', () => onPlayHere(), true);
      document.body.appendChild(this.tab);
    },
    hideTab() {
      if (this.tab) this.tab.remove();
      this.tab = null;
    },
  };
  const style = document.createElement('style');
  style.textContent = `
    .slots-notice { position: fixed; left: env(safe-area-inset-left, 0); right: env(safe-area-inset-right, 0);
      top: env(safe-area-inset-top, 0); z-index: 10; margin: 4px; padding: 4px 4px 4px 10px; border-radius: 8px;
      background: rgba(20, 20, 28, 0.94); color: #fff; font: 13px/1.25 "DejaVu Sans", sans-serif;
      display: grid; grid-template-columns: 1fr auto; align-items: center; column-gap: 8px; }
    #notices > .slots-notice { position: static; align-self: stretch; margin: 0 4px; }
    .slots-notice p { margin: 0; grid-column: 1; }
    .slots-notice-text { font-weight: bold; }
    .slots-notice-reason { font-size: 12px; color: #ddd; }
    .slots-notice button { grid-column: 2; grid-row: 1 / span 2; min-width: 76px; min-height: 44px;
      font: bold 15px "DejaVu Sans", sans-serif; border: 0; border-radius: 8px; background: #ffc83c; color: #000; }
    .slots-overlay { inset: 0; margin: 0; padding: 24px; border-radius: 0; z-index: 20; display: flex;
      flex-direction: column; align-items: center; justify-content: center; gap: 16px; text-align: center;
      background: rgba(0, 0, 0, 0.9); font-size: 18px; }
    .slots-overlay .slots-notice-reason:empty { display: none; }
    .slots-overlay button { min-width: 140px; min-height: 48px; font-size: 18px; }`;
  document.head.appendChild(style);

  // ---- IndexedDB ----
  let db = null;
  const reasonOf = (e) => (e && (e.message || e.name)) ? (e.name && e.message && !e.message.startsWith(e.name)
      ? e.name + ': ' + e.message : (e.message || e.name)) : String(e || 'unknown error');
  function timed(promise, what) {
    let timer;
    const late = new Promise((_, reject) => {
      timer = setTimeout(() => reject(new Error(`${what} did not finish within ${TIMEOUT_MS / 1000} s`)), TIMEOUT_MS);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }
  function openDb() {
    if (db) return Promise.resolve(db);
    return new Promise((resolve, reject) => {
      let req;
      try {
        if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('IndexedDB is not available');
        req = indexedDB.open(DB_NAME, DB_VERSION);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = () => {
        const d = req.result;
        const files = d.objectStoreNames.contains(FILES) ? req.transaction.objectStore(FILES)
                                                          : d.createObjectStore(FILES);
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', {unique: false});
      };
      req.onblocked = () => reject(new Error('the storage is blocked by another page of this site'));
      req.onerror = (e) => { e.preventDefault(); reject(req.error || new Error('IndexedDB could not be opened')); };
      req.onsuccess = () => {
        const d = req.result;
        d.onversionchange = () => { d.close(); if (db === d) db = null; };
        d.onclose = () => { if (db === d) db = null; };
        db = d;
        resolve(d);
      };
    });
  }
  // Runs fill(store, tx) in one transaction; resolves when it has committed.
  function transact(d, mode, fill) {
    return new Promise((resolve, reject) => {
      let tx;
      try {
        tx = d.transaction([FILES], mode);
      } catch (e) {
        if (db === d) db = null;  // a closed connection: the next attempt opens a new one
        reject(e);
        return;
      }
      let failure = null;
      const fail = (e) => { if (!failure) failure = e; try { tx.abort(); } catch (x) {} };
      tx.oncomplete = () => resolve();
      tx.onerror = (e) => { e.preventDefault(); if (!failure) failure = tx.error || e.target.error; };
      tx.onabort = () => reject(failure || tx.error || new Error('the write was aborted'));
      try {
        fill(tx.objectStore(FILES), fail);
      } catch (e) {
        fail(e);
      }
    });
  }

  // ---- what the folder holds and what is stored of it ----
  const stored = new Map();  // path -> signature of the version IndexedDB holds
  // A file's size and time, and for all but large files a hash of its bytes: the save is
  // rewritten at the same size, and two writes may fall in one millisecond.
  const HASHED_MAX = 256 * 1024;
  function hash(bytes) {
    let h = 0x811c9dc5;
    for (let i = 0; i < bytes.length; i++) h = Math.imul(h ^ bytes[i], 0x01000193);
    return (h >>> 0).toString(16);
  }
  function signature(path, st) {
    const time = '@' + new Date(st.mtime).getTime();
    if (FS.isDir(st.mode)) return 'd' + time;
    return 'f' + st.size + time + (st.size <= HASHED_MAX ? '#' + hash(FS.readFile(path)) : '');
  }
  function local() {
    const out = new Map();
    const walk = (dir) => {
      for (const name of FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        if (KEEP_OUT.has(path)) continue;
        const st = FS.stat(path);
        out.set(path, {st, sig: signature(path, st)});
        if (FS.isDir(st.mode)) walk(path);
      }
    };
    walk(DIR);
    return out;
  }
  // The generation of a side file's commit (a little-endian u64 after "SLAC" and the version);
  // 0 for none.
  function generation(bytes) {
    if (!bytes || bytes.length < 14 || String.fromCharCode(...bytes.subarray(0, 4)) !== 'SLAC') return 0n;
    let g = 0n;
    for (let i = 13; i >= 6; i--) g = (g << 8n) | BigInt(bytes[i]);
    return g;
  }
  const localSide = () => (FS.analyzePath(SIDE).exists ? FS.readFile(SIDE) : null);

  // Reads every stored entry into the folder.
  async function readAll() {
    const d = await timed(openDb(), 'opening the storage');
    const entries = [];
    await timed(transact(d, 'readonly', (files) => {
      files.openCursor().onsuccess = (e) => {
        const c = e.target.result;
        if (!c) return;
        entries.push([String(c.key), c.value]);
        c.continue();
      };
    }), 'reading the storage');
    entries.sort((a, b) => (a[0] < b[0] ? -1 : 1));  // folders before what is in them
    for (const [path, v] of entries) {
      if (!path.startsWith(DIR + '/') || KEEP_OUT.has(path) || !v) continue;
      const t = new Date(v.timestamp).getTime();
      if (FS.isDir(v.mode)) {
        FS.mkdirTree(path);
      } else {
        FS.writeFile(path, v.contents);
      }
      FS.chmod(path, v.mode);
      FS.utime(path, t, t);
      stored.set(path, signature(path, FS.stat(path)));
    }
    return entries.length;
  }

  // ---- the journal: what was not yet stored when the page went away ----
  // IndexedDB writes are asynchronous, and a page reloaded or closed a moment after a spin was
  // committed can lose the write still under way. When the page is hidden or left, whatever
  // IndexedDB has not confirmed also goes, synchronously, to localStorage; the next start takes
  // it unless the stored account is newer, and the next flush that works clears it.
  const JOURNAL = 'slots-data-journal';
  const JOURNAL_MAX_FILE = 256 * 1024;  // an exported log of many spins is no part of the account
  const toBase64 = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  const fromBase64 = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  function writeJournal() {
    // Only a tab that plays on what was stored may: a blank account must not come back later.
    if (!state.playing || state.standing || !state.read) return;
    try {
      const now = local();
      const files = {};
      let any = false;
      for (const [p, e] of now) {
        if (stored.get(p) === e.sig || (!FS.isDir(e.st.mode) && e.st.size > JOURNAL_MAX_FILE)) continue;
        files[p] = {mode: e.st.mode, time: new Date(e.st.mtime).getTime(),
                    data: FS.isDir(e.st.mode) ? null : toBase64(FS.readFile(p))};
        any = true;
      }
      const removed = [...stored.keys()].filter((p) => !now.has(p));
      if (!any && !removed.length) return;
      localStorage.setItem(JOURNAL, JSON.stringify({generation: String(generation(localSide())), files, removed}));
      state.journal = true;
    } catch (e) {
      console.warn('the journal of unsaved files could not be written: ' + reasonOf(e));
    }
  }
  // Puts a journal's files into the folder read at start; true when it held any.
  function takeJournal() {
    let j = null;
    try {
      j = JSON.parse(localStorage.getItem(JOURNAL) || 'null');
    } catch (e) {
      return false;
    }
    if (!j) return false;
    state.journal = true;
    if (BigInt(j.generation) < generation(localSide())) return false;  // the stored account is newer
    for (const p of Object.keys(j.files).sort()) {
      const f = j.files[p];
      if (!p.startsWith(DIR + '/')) continue;
      if (f.data === null) FS.mkdirTree(p);
      else FS.writeFile(p, fromBase64(f.data));
      FS.chmod(p, f.mode);
      FS.utime(p, f.time, f.time);
    }
    for (const p of j.removed) if (p.startsWith(DIR + '/') && FS.analyzePath(p).exists && !FS.isDir(FS.stat(p).mode)) FS.unlink(p);
    return true;
  }
  function dropJournal() {
    if (!state.journal) return;
    try {
      localStorage.removeItem(JOURNAL);
      state.journal = false;
    } catch (e) {}
  }

  // ---- state ----
  const state = {
    read: false,          // the stored folder was read at start (else nothing may be written)
    storedOnStart: 0,     // entries found when the folder could first be read
    playing: false,       // this tab holds the game
    leaving: false,       // this tab is giving the game up
    standing: false,      // this tab gave the game to another
    failure: '',          // why the last flush failed; '' when it worked
    persistAsked: false, persisted: null,
    journal: false,       // a journal may be in localStorage
  };
  let running = null, queued = null;
  let flushes = 0;

  function failed(reason) {
    state.failure = reason;
    notices.showStorage(reason);
    console.warn('the game could not be saved in this browser: ' + reason);
  }
  function worked() {
    state.failure = '';
    notices.hideStorage();
  }
  function askPersist() {
    if (state.persistAsked || !stored.has(SAVE)) return;
    state.persistAsked = true;
    const s = navigator.storage;
    if (!s || !s.persist) return;
    Promise.resolve(s.persisted ? s.persisted() : false)
        .then((already) => already || s.persist())
        .then((granted) => { state.persisted = granted; }, () => { state.persisted = false; });
  }

  // One flush: true when IndexedDB holds the folder as it is now.
  async function attempt() {
    if (state.standing || !state.playing) return false;
    if (!state.read) {
      // The start could not read the stored folder: only an empty store may be written to, or a
      // blank account would replace the player's.
      try {
        const found = await readStoredCount();
        if (found > 0) {
          failed('a saved game is stored in this browser but could not be read when the game started; ' +
                 'Retry reloads the page to play it');
          state.storedOnStart = found;
          return false;
        }
        state.read = true;
      } catch (e) {
        failed(reasonOf(e));
        return false;
      }
    }
    const now = local();
    const changed = [...now].filter(([p, e]) => stored.get(p) !== e.sig);
    const removed = [...stored.keys()].filter((p) => !now.has(p));
    if (!changed.length && !removed.length) {
      worked();
      dropJournal();
      return true;
    }
    // The bytes as they are now: what was written is then exactly what the signatures say.
    const puts = changed.map(([p, e]) => [p, {timestamp: new Date(e.st.mtime), mode: e.st.mode,
        ...(FS.isDir(e.st.mode) ? {} : {contents: FS.readFile(p)})}, e.sig]);
    const ours = generation(localSide());
    let stale = false;
    const write = (async () => {
      const d = await openDb();
      await transact(d, 'readwrite', (files, fail) => {
        // The generation check and the writes in one transaction: no other page writes between.
        files.get(SIDE).onsuccess = (ev) => {
          const theirs = generation(ev.target.result && ev.target.result.contents);
          if (theirs > ours) {
            stale = true;
            fail(new Error(`a newer game (commit ${theirs}, this page has ${ours}) is stored`));
            return;
          }
          try {
            for (const [p, v] of puts) files.put(v, p);
            for (const p of removed) files.delete(p);
          } catch (e) {
            fail(e);  // a put refused at once (quota, a value it cannot store)
          }
        };
      });
      for (const [p, , sig] of puts) stored.set(p, sig);
      for (const p of removed) stored.delete(p);
      return true;
    })();
    try {
      await timed(write, 'saving');
    } catch (e) {
      if (stale) {
        // Another tab played on and saved: this one must not go on with an older account.
        standDown(false, 'A newer game was saved in this browser meanwhile.');
        return false;
      }
      failed(reasonOf(e));
      // A write that finishes after all is taken into account: the next flush looks again.
      write.then(() => { if (state.failure) flush(); }, () => {});
      return false;
    }
    worked();
    askPersist();
    if (![...local()].some(([p, e]) => stored.get(p) !== e.sig)) dropJournal();
    return true;
  }
  async function readStoredCount() {
    const d = await timed(openDb(), 'opening the storage');
    let n = 0;
    await timed(transact(d, 'readonly', (files) => { files.count().onsuccess = (e) => { n = e.target.result; }; }),
                'reading the storage');
    return n;
  }

  // Writes everything not yet stored. The promise resolves true when it is all in IndexedDB,
  // false when it failed (the page then shows why); it never rejects. A flush asked for while one
  // runs follows it, so the answer covers everything written before the call.
  function flush() {
    if (!running) {
      running = attempt().catch((e) => { failed(reasonOf(e)); return false; })
          .finally(() => { flushes++; running = null; });
      return running;
    }
    if (!queued) {
      queued = running.then(() => { queued = null; return flush(); });
    }
    return queued;
  }
  function retry() {
    if (!state.read && state.storedOnStart > 0) {
      location.reload();
      return;
    }
    flush();
  }

  // ---- one tab at a time ----
  const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('slots-tabs') : null;
  const locks = navigator.locks && navigator.locks.request ? navigator.locks : null;
  let releaseLock = null;  // ends the held lock
  let onStandDown = null;  // the game's part: pause and write what it holds

  // Resolves true once this tab holds the game; with wait false, false at once when another does.
  function acquire(wait) {
    if (locks) {
      return new Promise((resolve) => {
        locks.request(LOCK, wait ? {} : {ifAvailable: true}, (lock) => {
          if (!lock) { resolve(false); return undefined; }
          resolve(true);
          return new Promise((r) => { releaseLock = r; });
        }).catch(() => resolve(true));  // a page the locks refuse (an opaque origin) plays alone
      });
    }
    if (!channel) return Promise.resolve(true);
    // Without locks: a playing tab answers the question within a moment.
    return new Promise((resolve) => {
      let answered = false;
      const listen = (e) => {
        if (e.data && e.data.type === 'playing') answered = true;
        if (e.data && e.data.type === 'released' && wait) finish(true);
      };
      const finish = (v) => { channel.removeEventListener('message', listen); resolve(v); };
      channel.addEventListener('message', listen);
      if (!wait) channel.postMessage({type: 'who-plays'});
      setTimeout(() => { if (!wait) finish(!answered); }, 300);
      if (wait) setTimeout(() => finish(true), TIMEOUT_MS + 1000);  // the other tab is gone
    });
  }
  if (channel) {
    channel.addEventListener('message', (e) => {
      const m = e.data || {};
      if (m.type === 'who-plays' && state.playing) channel.postMessage({type: 'playing'});
      if (m.type === 'take' && state.playing) standDown();
    });
  }
  // This tab gives up the game: the game writes what it holds, the folder is flushed, and only
  // then is the lock released, so the next tab reads the account as last written.
  async function standDown(flushFirst = true, why = '') {
    if (state.leaving) return;
    state.leaving = true;
    if (onStandDown) { try { onStandDown(); } catch (e) { console.warn(e); } }
    if (flushFirst && state.playing) await flush();
    state.playing = false;
    state.standing = true;
    if (releaseLock) { releaseLock(); releaseLock = null; }
    if (channel) channel.postMessage({type: 'released'});
    const stage = document.getElementById('stage'), controls = document.getElementById('controls');
    if (stage) stage.inert = true;
    if (controls) controls.inert = true;
    if (document.activeElement && document.activeElement.blur) document.activeElement.blur();
    notices.showTab(() => playHere(true));
    notices.tab.querySelector('.slots-notice-reason').textContent = why;
  }
  // Asks the playing tab to stand down and waits until it has; a tab that already played reloads
  // to start from what the other wrote.
  let taking = false;
  async function playHere(reload) {
    if (taking) return false;  // one request for the game at a time
    taking = true;
    if (notices.tab) notices.tab.querySelector('.slots-notice-reason').textContent = 'Waiting for the other tab…';
    const waited = acquire(true);
    if (channel) channel.postMessage({type: 'take'});
    await waited;
    if (reload) {
      if (releaseLock) { releaseLock(); releaseLock = null; }
      location.reload();
      return false;
    }
    taking = false;
    notices.hideTab();
    return true;
  }
  // Keys reach no game that stood down.
  window.addEventListener('keydown', (e) => { if (state.standing) e.stopImmediatePropagation(); }, true);
  window.addEventListener('keyup', (e) => { if (state.standing) e.stopImmediatePropagation(); }, true);

  // Mounts the folder once this tab holds the game, reads what is stored into it and starts
  // flushing when the page is hidden or closed. standDown: the game's pause, called before the
  // last flush of a tab that gives the game to another.
  async function open(standDownHook) {
    onStandDown = standDownHook;
    FS.mkdir(DIR);
    if (!(await acquire(false))) {
      await new Promise((resolve) => notices.showTab(() => playHere(false).then((ok) => ok && resolve())));
    }
    state.playing = true;
    try {
      state.storedOnStart = await readAll();
      state.read = true;
      if (takeJournal()) setTimeout(flush, 0);
    } catch (e) {
      failed(reasonOf(e));
    }
    const away = () => {
      flush();
      writeJournal();
    };
    document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') away(); });
    window.addEventListener('pagehide', away);
  }

  return {
    open, flush, retry,
    idle: () => !running && !queued,
    get flushes() { return flushes; },
    status: () => ({playing: state.playing, standing: state.standing, failure: state.failure,
                    read: state.read, persistAsked: state.persistAsked, persisted: state.persisted}),
  };
})();

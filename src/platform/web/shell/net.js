// The game's files over a network that may fail: every file is tried again with growing pauses
// before it counts as failed; a file the game cannot start without (the module, the font, the
// title's pictures) that still fails is named in the page with a "Retry" button, and loading
// goes on once it arrives. A bar shows the first download. The module is compiled while it
// streams in, started before the module's script has even arrived.
'use strict';

const Net = (() => {
  const PAUSES = [250, 500, 1000, 2000, 4000];  // ms before each new try: about 8 s in all
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

  // ---- the first download's progress: bytes read of the files the start needs ----
  let sizes = null;  // file -> bytes, from the build's site.json
  const wanted = new Map();  // file -> bytes read so far
  const bar = document.querySelector('#progress');
  const sizesRead = fetch('site.json').then((r) => r.ok ? r.json() : null)
      .then((site) => { sizes = site && site.sizes; }, () => {});
  function showProgress() {
    if (!bar || !bar.isConnected || !sizes) return;
    let done = 0, total = 0;
    for (const [file, read] of wanted) {
      const size = sizes[file] || read;
      total += size;
      done += Math.min(read, size);
    }
    const percent = total ? Math.round(100 * done / total) : 0;
    bar.firstElementChild.style.width = percent + '%';
    bar.setAttribute('aria-valuenow', String(percent));
  }
  sizesRead.then(showProgress);

  // ---- files that failed: named in the page until Retry brings them ----
  const trouble = document.getElementById('trouble');
  const troubleText = document.getElementById('trouble-text');
  const failed = new Map();  // what -> the reason
  const warned = new Set();  // what has been reported on the console
  let retry = null;          // resolves every failed file's wait
  let retried = new Promise((resolve) => { retry = resolve; });
  trouble.querySelector('button').addEventListener('click', () => {
    failed.clear();
    trouble.hidden = true;
    const go = retry;
    retried = new Promise((resolve) => { retry = resolve; });
    go();
  });
  function showFailed() {
    trouble.hidden = failed.size === 0;
    troubleText.textContent = [...failed].map(([what, why]) => `Could not load ${what} (${why}).`).join(' ');
  }

  // attempt() until it works: after the pauses, a file the game needs waits for Retry and starts
  // over; one it can do without (needed false) rejects.
  async function persist(what, attempt, needed) {
    for (let round = 0; ; round++) {
      let reason;
      for (let k = 0; ; k++) {
        try {
          const result = await attempt(round > 0 || k > 0);
          if (failed.delete(what)) showFailed();
          return result;
        } catch (e) {
          reason = e && e.message ? e.message : String(e);
          if (k >= PAUSES.length) break;
          console.info(`${what}: ${reason}; trying again in ${PAUSES[k]} ms`);
          await sleep(PAUSES[k]);
        }
      }
      // Once a file: a picture asked for again at every draw would repeat it.
      if (!warned.has(what)) console.warn(`${what} could not be loaded: ${reason}`);
      warned.add(what);
      if (!needed) throw new Error(reason);
      failed.set(what, reason);
      showFailed();
      await retried;
    }
  }

  // A file's response, its body counted into the progress bar. A try after a failure asks past
  // the browser's HTTP cache.
  async function get(file, again) {
    const response = await fetch(file, again ? {cache: 'reload'} : {});
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!response.body || !bar || !bar.isConnected) return response;
    wanted.set(file, 0);
    const reader = response.body.getReader();
    const counted = new ReadableStream({
      async pull(controller) {
        const {done, value} = await reader.read();
        if (done) { controller.close(); return; }
        wanted.set(file, wanted.get(file) + value.byteLength);
        showProgress();
        controller.enqueue(value);
      },
      cancel(why) { return reader.cancel(why); },
    });
    return new Response(counted, {status: response.status, headers: response.headers});
  }

  // ---- the module: compiled while it streams, from the moment this script runs ----
  const WASM = 'slots-game.wasm';
  async function compile(again) {
    const response = await get(WASM, again);
    if (WebAssembly.compileStreaming && response.headers.get('Content-Type') === 'application/wasm')
      return WebAssembly.compileStreaming(response);
    return WebAssembly.compile(await response.arrayBuffer());  // a server without the wasm type
  }
  const compiled = persist('the game module (' + WASM + ')', compile, true);
  Module.instantiateWasm = (imports, receive) => {
    compiled.then((module) => WebAssembly.instantiate(module, imports))
        .then((instance) => receive(instance), (e) => console.error('the game module cannot start: ' + e));
    return {};
  };

  // The module's script: a <script> element again for every try.
  function script(src, again) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = again ? src + '?try=' + Date.now() : src;
      s.onload = resolve;
      s.onerror = () => { s.remove(); reject(new Error('not loaded')); };
      document.body.appendChild(s);
    });
  }
  wanted.set('slots-game.js', 0);
  persist('the game (slots-game.js)', (again) => script('slots-game.js', again), true)
      .then(() => { wanted.set('slots-game.js', sizes ? sizes['slots-game.js'] || 0 : 0); showProgress(); });

  // ---- the font: both faces, as bytes, then handed to the page's fonts ----
  function fonts() {
    const faces = [['DejaVuSans.woff2', 'normal'], ['DejaVuSans-Bold.woff2', 'bold']];
    return Promise.all(faces.map(([file, weight]) => persist('the font (' + file + ')', async (again) => {
      const bytes = await (await get('fonts/' + file, again)).arrayBuffer();
      const face = await new FontFace('DejaVu Sans', bytes, {weight}).load();
      document.fonts.add(face);
    }, true)));
  }

  // ---- pictures: fetched and decoded; needed: the game waits for it (the title's) ----
  // An <img>, even after decode(), is decoded again on the main thread the first time a canvas
  // draws it, and a frame that draws several new pictures became one long task (45 ms for the
  // title's on a fast computer). Each picture is drawn once into a one-pixel canvas as it
  // arrives, a short task of its own, so the frame finds it decoded. (An ImageBitmap would hold
  // its pixels decoded, but the canvas resamples it to other pixels than the <img>.)
  const warm = document.createElement('canvas');
  warm.width = warm.height = 1;
  const warmCtx = warm.getContext('2d', {willReadFrequently: true});
  async function picture(file, needed) {
    return persist('the picture ' + file, async (again) => {
      const blob = await (await get(file, again)).blob();
      const img = new Image();
      const url = URL.createObjectURL(blob);
      img.src = url;
      try {
        await img.decode();
      } catch (e) {
        throw new Error('not a picture');
      } finally {
        URL.revokeObjectURL(url);
      }
      warmCtx.drawImage(img, 0, 0);
      warmCtx.getImageData(0, 0, 1, 1);  // draws it now
      return img;
    }, needed);
  }

  return {fonts, picture, failures: () => [...failed.keys()]};
})();

// The page around the game: the canvas fitted to the screen, the pictures and the font, the
// browser's events handed to the game, Web Audio, downloads (the persistent storage is store.js), and
// window.slotsTest for the browser tests. The game (slots-game.js) calls Slots.main() at start.
'use strict';

let W = 720, H = 1280;  // the game's logical canvas: the screen's shape, 720 units on its short side
const params = new URLSearchParams(location.search);

var Module = {
  print: (t) => console.info(t),
  printErr: (t) => console.warn(t),
  canvas: document.getElementById('screen'),
  // Settings the game reads from its environment (SLOTS_AD_VIDEO_SECONDS, ...) may come in the
  // page's address.
  preRun: [() => {
    for (const [k, v] of params)
      if (/^SLOTS_[A-Z_]+$/.test(k)) ENV[k] = v;
  }],
};

const Slots = (() => {
  const screen = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const bet = document.getElementById('bet');
  const screenCtx = screen.getContext('2d', {alpha: false});
  let ctx = screenCtx;  // the screen's, or the base layer's while it is drawn
  let scale = 1;      // device pixels per canvas unit
  let cssScale = 1;   // CSS pixels per canvas unit
  let cssLeft = 0, cssTop = 0;

  // ---- layout: the canvas covers the whole viewport, sharp at any pixel ratio; the game arranges
  // its scenes for the viewport's shape and keeps controls inside the safe area ----
  const safe = document.getElementById('safe');
  function insets() {
    const cs = getComputedStyle(safe);
    return ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft'].map((k) => parseFloat(cs[k]) || 0);
  }
  function fit() {
    const vw = window.innerWidth, vh = window.innerHeight;
    const out = Module._malloc(8);
    try {
      Module.ccall('slots_screen', null, ['number', 'number', 'number', 'number', 'number', 'number', 'number'],
                   [vw, vh, ...insets(), out]);
      W = Module.HEAPF32[out >> 2];
      H = Module.HEAPF32[(out >> 2) + 1];
    } finally {
      Module._free(out);
    }
    cssScale = vw / W;
    const cw = vw, ch = vh;
    cssLeft = 0;
    cssTop = 0;
    Object.assign(stage.style, {left: cssLeft + 'px', top: cssTop + 'px', width: cw + 'px', height: ch + 'px'});
    Object.assign(screen.style, {width: cw + 'px', height: ch + 'px'});
    const dpr = window.devicePixelRatio || 1;
    screen.width = Math.round(cw * dpr);
    screen.height = Math.round(ch * dpr);
    scale = screen.width / W;
    field.reposition();
    wake(true);  // a resized canvas lost its pixels
  }

  // ---- drawing ----
  const images = new Map();  // sprite name -> {img, ready}
  let pending = 0;
  function image(name) {
    let e = images.get(name);
    if (!e) {
      e = {img: null, ready: false, scaled: new Map()};
      pending++;
      // Until the first screen is complete a picture is needed (its failure offers Retry); a
      // later one that fails is asked for again when it is next drawn. A picture drawn before it
      // arrived was left out: the frame is drawn again with it.
      Net.picture('art/' + name + '.webp', stats.firstFrameMs === null).then(
          (img) => { e.img = img; e.ready = true; pending--; wake(true); },
          () => { pending--; images.delete(name); });
      images.set(name, e);
    }
    return e;
  }
  const css = (rgba) =>
      `rgba(${rgba >>> 24},${(rgba >>> 16) & 255},${(rgba >>> 8) & 255},${(rgba & 255) / 255})`;
  const font = (size, bold) => `${bold ? 'bold ' : ''}${size}px "DejaVu Sans"`;
  function roundedRect(x, y, w, h, r) {
    r = Math.max(0, Math.min(r, Math.min(w, h) / 2));
    ctx.beginPath();
    if (r <= 0) { ctx.rect(x, y, w, h); return; }
    ctx.arc(x + w - r, y + r, r, -Math.PI / 2, 0);
    ctx.arc(x + w - r, y + h - r, r, 0, Math.PI / 2);
    ctx.arc(x + r, y + h - r, r, Math.PI / 2, Math.PI);
    ctx.arc(x + r, y + r, r, Math.PI, 3 * Math.PI / 2);
    ctx.closePath();
  }
  const smallest = {px: Infinity, text: ''};  // the smallest text drawn, in CSS pixels, for the tests
  const metricsCache = new Map();
  const advances = new Map();  // font and character -> whole-unit advance
  function advance(ch, size, bold) {
    const key = font(size, bold) + '|' + ch;
    let a = advances.get(key);
    if (a === undefined) {
      ctx.font = font(size, bold);
      ctx.fontKerning = 'none';
      a = Math.round(ctx.measureText(ch).width);
      if (advances.size > 20000) advances.clear();
      advances.set(key, a);
    }
    return a;
  }
  let clipped = false;  // a frame of regions clips the context until its end
  // A canvas of w x h pixels off the page.
  function offscreen(w, h) {
    const c = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(w, h) : document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  // A w x h canvas holding the picture scaled smoothly to dw x dh at (dx, dy).
  function smoothCopy(img, w, h, dx, dy, dw, dh) {
    const c = offscreen(w, h);
    const g = c.getContext('2d');
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'high';
    g.drawImage(img, dx, dy, dw, dh);
    return c;
  }
  function scaledCopy(e, w, h) {
    const key = w + 'x' + h;
    let c = e.scaled.get(key);
    if (!c) {
      if (e.scaled.size >= 4) e.scaled.clear();  // sizes of an old canvas size
      c = smoothCopy(e.img, w, h, 0, 0, w, h);
      e.scaled.set(key, c);
    }
    return c;
  }
  // The base layer: the frame's bottom layers (backgrounds, frames, still labels) drawn once, at
  // the screen's size, and copied pixel for pixel wherever a later frame redraws.
  let base = null, baseCtx = null;
  let uncleared = false;  // a frame's rectangles are still to be cleared
  function clearRegions() {
    if (!uncleared || ctx !== screenCtx) return;
    uncleared = false;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.fillStyle = '#000';
    ctx.fillRect(0, 0, screen.width, screen.height);
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
  }
  // A picture drawn between device pixels, again and again at the same size and the same fraction
  // of a pixel (a reel's symbols in their cells): a copy scaled once with that fraction's offset,
  // then only copied, on whole pixels. A picture that moves (a new fraction every frame) is
  // scaled as it is drawn; a copy is made at the second draw in the same place. A background
  // (more than a quarter of the screen) lies in the base layer and is drawn whole only rarely:
  // no copy of its size is kept for it.
  function placedCopy(e, dx, dy, dw, dh) {
    if (dw * dh > screen.width * screen.height / 4) return false;
    const x0 = Math.floor(dx), y0 = Math.floor(dy);
    const fx = dx - x0, fy = dy - y0;
    const key = `${dw.toFixed(3)} ${dh.toFixed(3)} ${fx.toFixed(3)} ${fy.toFixed(3)}`;
    const placed = e.placed || (e.placed = new Map());
    let c = placed.get(key);
    if (c === undefined) {
      if (placed.size >= 16) placed.clear();
      placed.set(key, null);  // seen once
      return false;
    }
    if (c === null) {
      c = smoothCopy(e.img, Math.ceil(fx + dw), Math.ceil(fy + dh), fx, fy, dw, dh);
      placed.set(key, c);
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(c, x0, y0);
    ctx.setTransform(scale, 0, 0, scale, 0, 0);
    return true;
  }
  const canvas = {
    begin() {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.fillStyle = '#000';
      ctx.fillRect(0, 0, screen.width, screen.height);
      ctx.setTransform(scale, 0, 0, scale, 0, 0);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
    },
    beginBase() {
      if (!base || base.width !== screen.width || base.height !== screen.height) {
        base = offscreen(screen.width, screen.height);
        baseCtx = base.getContext('2d', {alpha: false});
      }
      ctx = baseCtx;
      canvas.begin();
    },
    endBase() { ctx = screenCtx; },
    drawBase() {
      if (!base) return;
      if (ctx === screenCtx) uncleared = false;  // the base is opaque: it covers the rectangles
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.drawImage(base, 0, 0);  // within the frame's rectangles
      ctx.setTransform(scale, 0, 0, scale, 0, 0);
    },
    // A frame that redraws only these rectangles (x, y, w, h in canvas units, four numbers
    // each); the rest of the canvas keeps the last frame. Each is rounded out to whole device
    // pixels, so the clip has no soft edge and what is drawn inside is what a whole frame draws.
    regions(xywh) {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.globalAlpha = 1;
      ctx.save();
      clipped = true;
      ctx.beginPath();
      for (let i = 0; i + 3 < xywh.length; i += 4) {
        const x0 = Math.max(0, Math.floor(xywh[i] * scale)), y0 = Math.max(0, Math.floor(xywh[i + 1] * scale));
        const x1 = Math.min(screen.width, Math.ceil((xywh[i] + xywh[i + 2]) * scale));
        const y1 = Math.min(screen.height, Math.ceil((xywh[i + 1] + xywh[i + 3]) * scale));
        if (x1 > x0 && y1 > y0) ctx.rect(x0, y0, x1 - x0, y1 - y0);
      }
      ctx.clip();
      uncleared = true;  // cleared to black by the first call that draws, unless the base covers it
      ctx.setTransform(scale, 0, 0, scale, 0, 0);
      ctx.imageSmoothingEnabled = true;
      ctx.imageSmoothingQuality = 'high';
    },
    end() {
      clearRegions();
      if (clipped) ctx.restore();
      clipped = false;
    },
    // A picture drawn on whole device pixels comes from a copy scaled once to that size, so a
    // frame only copies pixels; elsewhere it is scaled as it is drawn.
    sprite(name, x, y, w, h, alpha) {
      clearRegions();
      const e = image(name);
      if (!e.ready) return;
      ctx.globalAlpha = alpha;
      const dx = x * scale, dy = y * scale, dw = w * scale, dh = h * scale;
      const ix = Math.round(dx), iy = Math.round(dy), iw = Math.round(dw), ih = Math.round(dh);
      const whole = (v, i) => Math.abs(v - i) < 1e-3;
      if (iw > 0 && ih > 0 && whole(dx, ix) && whole(dy, iy) && whole(dw, iw) && whole(dh, ih)) {
        ctx.setTransform(1, 0, 0, 1, 0, 0);
        ctx.drawImage(scaledCopy(e, iw, ih), ix, iy);
        ctx.setTransform(scale, 0, 0, scale, 0, 0);
      } else if (!placedCopy(e, dx, dy, dw, dh)) {
        ctx.drawImage(e.img, x, y, w, h);
      }
      ctx.globalAlpha = 1;
    },
    rect(x, y, w, h, rgba, radius, lineWidth) {
      clearRegions();
      if (lineWidth > 0) {
        const half = lineWidth / 2;
        roundedRect(x + half, y + half, w - lineWidth, h - lineWidth, radius - half);
        ctx.strokeStyle = css(rgba);
        ctx.lineWidth = lineWidth;
        ctx.stroke();
      } else {
        roundedRect(x, y, w, h, radius);
        ctx.fillStyle = css(rgba);
        ctx.fill();
      }
    },
    clip(x, y, w, h) {
      clearRegions();
      ctx.save();
      ctx.beginPath();
      ctx.rect(x, y, w, h);
      ctx.clip();
    },
    unclip() { ctx.restore(); },
    // Glyph by glyph at whole-unit advances: the native canvas lays text out with hinted
    // metrics, each glyph's advance rounded, so lines break and end at the same places.
    text(s, x, y, size, bold, rgba) {
      clearRegions();
      if (s.trim() && size * cssScale < smallest.px) Object.assign(smallest, {px: size * cssScale, text: s});
      ctx.font = font(size, bold);
      ctx.fontKerning = 'none';
      ctx.textBaseline = 'alphabetic';
      ctx.textAlign = 'left';
      ctx.fillStyle = css(rgba);
      for (const ch of s) {
        if (ch !== ' ') ctx.fillText(ch, x, y);
        x += advance(ch, size, bold);
      }
    },
    line(ax, ay, bx, by, width, rgba) {
      clearRegions();
      ctx.beginPath();
      ctx.moveTo(ax, ay);
      ctx.lineTo(bx, by);
      ctx.lineCap = 'round';
      ctx.lineWidth = width;
      ctx.strokeStyle = css(rgba);
      ctx.stroke();
      ctx.lineCap = 'butt';
    },
    arc(cx, cy, r, a0, a1, width, rgba) {
      clearRegions();
      // The game's angles start at twelve o'clock, the canvas's at three; both turn clockwise.
      ctx.beginPath();
      ctx.arc(cx, cy, r, a0 - Math.PI / 2, a1 - Math.PI / 2);
      ctx.lineWidth = width;
      ctx.strokeStyle = css(rgba);
      ctx.stroke();
    },
    measure(s, size, bold) {
      let w = 0;
      for (const ch of s) w += advance(ch, size, bold);
      return w;
    },
    // The font's ascent, descent and line height at this size, as the font file gives them.
    metrics(size, bold) {
      const key = size + (bold ? 'b' : '');
      let m = metricsCache.get(key);
      if (!m) {
        ctx.font = font(size, bold);
        const t = ctx.measureText('Hg');
        const ascent = t.fontBoundingBoxAscent, descent = t.fontBoundingBoxDescent;
        // Rounded to whole units, as hinted font metrics are.
        m = {ascent: Math.round(ascent), descent: Math.round(descent), height: Math.round(ascent + descent)};
        if (metricsCache.size > 4096) metricsCache.clear();
        metricsCache.set(key, m);
      }
      return m;
    },
    downloadPng(file) {
      screen.toBlob((blob) => { if (blob) download(file, 'image/png', blob); }, 'image/png');
    },
  };

  // ---- downloads ----
  const downloads = [];
  function download(file, type, bytes) {
    const blob = bytes instanceof Blob ? bytes : new Blob([bytes], {type});
    const url = URL.createObjectURL(blob);
    const a = document.createElement('a');
    a.href = url;
    a.download = file;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
    downloads.push(file);
  }

  // ---- the bet field: a real numeric input over the game's field ----
  const field = {
    shown: false, rect: [0, 0, 0, 0],
    place(shown, x, y, w, h, text) {
      if (shown !== this.shown || x !== this.rect[0] || y !== this.rect[1] || w !== this.rect[2] ||
          h !== this.rect[3]) {
        this.shown = shown;
        this.rect = [x, y, w, h];
        this.reposition();
      }
      if (bet.value !== text) bet.value = text;
    },
    reposition() {
      if (!this.shown) {
        bet.style.display = 'none';
        if (document.activeElement === bet) bet.blur();
        return;
      }
      const [x, y, w, h] = this.rect;
      Object.assign(bet.style, {display: 'block', left: x * cssScale + 'px', top: y * cssScale + 'px',
                                width: w * cssScale + 'px', height: h * cssScale + 'px'});
    },
    editing: false,  // the game's field has the focus: every key is the field's
    focus(on) {
      this.editing = on;
      if (on && this.shown && document.activeElement !== bet) bet.focus({preventScroll: true});
      if (on) bet.select();  // a tap selects the whole bet, as Tab does
      if (!on && document.activeElement === bet) bet.blur();
    },
  };
  // What was typed goes to the game, which keeps it or refuses it whole; the input shows at
  // once what the game's field holds, so a refused text never stays on screen.
  const typed = () => {
    game.fieldText(bet.value);
    const held = Module.ccall('slots_label', 'string', ['string'], ['Bet']);
    if (bet.value !== held) bet.value = held;
  };
  // A text still being composed (an input method's digits) goes once it is complete.
  bet.addEventListener('input', (e) => { if (!e.isComposing) typed(); });
  bet.addEventListener('compositionend', typed);
  bet.addEventListener('click', () => { if (field.editing) bet.select(); });
  bet.addEventListener('blur', () => { if (field.editing) Module._slots_field_blur(); });

  // ---- screen readers: a polite live region and a button for every control ----
  const live = document.getElementById('live');
  const controlList = document.getElementById('controls');
  const spoken = [];  // everything said, for the tests
  function say(text) {
    spoken.push(text);
    if (spoken.length > 200) spoken.shift();
    const line = document.createElement('div');
    line.textContent = text;
    live.appendChild(line);
    while (live.childElementCount > 8) live.firstElementChild.remove();
  }
  // The panel open now (the pay table, the history) as a list a screen reader moves through;
  // hidden when none is open.
  const panel = document.getElementById('panel');
  function readable(title, lines) {
    document.getElementById('panel-title').textContent = title;
    const list = document.getElementById('panel-lines');
    list.replaceChildren(...lines.split('\n').filter((l) => l).map((l) => {
      const li = document.createElement('li');
      li.textContent = l;
      return li;
    }));
    panel.hidden = !title;
  }
  // "name<TAB>accessible name" lines: one button each, out of sight and out of the Tab order
  // (Tab is the game's), for a screen reader's own browsing.
  function controls(list) {
    controlList.replaceChildren();
    for (const line of list.split('\n')) {
      if (!line) continue;
      const [name, label] = line.split('\t');
      const b = document.createElement('button');
      b.type = 'button';
      b.tabIndex = -1;
      b.dataset.control = name;
      b.textContent = label;
      b.addEventListener('click', () => {
        audio.unlock();
        Module.ccall('slots_press', null, ['string'], [name]);
        wake(false);
      });
      controlList.appendChild(b);
    }
  }

  // ---- sound ----
  const audio = {
    ctx: null, gain: null, level: 1, clips: new Map(), buffers: new Map(), channels: new Map(),
    wanted: [],
    clip(name, bytes) {
      this.clips.set(name, bytes);
      if (this.ctx) this.decode(name, bytes);
    },
    // Browsers allow sound only from a user's gesture: the first touch, click or key.
    unlock() {
      if (this.ctx) {
        if (this.ctx.state === 'suspended') this.ctx.resume();
        return;
      }
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return;
      this.ctx = new AC();
      this.gain = this.ctx.createGain();
      this.gain.gain.value = this.level;
      this.gain.connect(this.ctx.destination);
      // One clip a task, those asked for already first.
      const order = [...new Set([...[...this.channels.values()].map((c) => c.name), ...this.wanted])];
      const next = () => {
        const name = order.shift();
        if (name === undefined) return;
        if (!this.clips.has(name)) Module.ccall('slots_audio_synthesize', null, ['string'], [name]);
        setTimeout(next, 0);
      };
      for (const [name, bytes] of this.clips) this.decode(name, bytes);
      next();
    },
    names(list) { this.wanted = list.split('\n').filter((n) => n); },
    decode(name, bytes) {
      this.ctx.decodeAudioData(bytes.slice(0)).then((buf) => {
        this.buffers.set(name, buf);
        // A loop asked for before the clip was ready starts now.
        for (const [ch, c] of this.channels)
          if (c.name === name && c.loop && !c.source) this.start(ch, c);
      }, () => console.warn('cannot decode ' + name));
    },
    start(channel, c) {
      const buf = this.buffers.get(c.name);
      if (!this.ctx || !buf) return;
      const src = this.ctx.createBufferSource();
      src.buffer = buf;
      src.loop = c.loop;
      src.connect(this.gain);
      src.onended = () => { if (c.source === src) c.source = null; };
      c.source = src;
      src.start();
    },
    play(name, loop, channel) {
      this.stop(channel);
      const c = {name, loop, source: null};
      this.channels.set(channel, c);
      this.start(channel, c);
    },
    stop(channel) {
      const c = this.channels.get(channel);
      if (!c) return;
      this.channels.delete(channel);
      if (c.source) { try { c.source.stop(); } catch (e) {} }
    },
    volume(v) {
      this.level = v;
      if (this.gain) this.gain.gain.value = v;
    },
  };

  // ---- persistent storage: the /data folder kept in IndexedDB (store.js) ----
  const storage = SlotsStore;

  // ---- the game's calls ----
  const game = {
    pointer: (kind, id, x, y) => { Module._slots_pointer(kind, id, x, y); wake(false); },
    key(name, down, e) {
      const used = Module.ccall('slots_key', 'number', ['string', 'number', 'number', 'number', 'number', 'number'],
          [name, down ? 1 : 0, e.repeat ? 1 : 0, e.shiftKey ? 1 : 0, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0]);
      wake(false);
      return used;
    },
    fieldText: (v) => { Module.ccall('slots_field_text', null, ['string'], [v]); wake(false); },
    lifecycle: (k) => { Module._slots_lifecycle(k); wake(false); },
  };

  // ---- events ----
  function canvasPoint(e) {
    const r = screen.getBoundingClientRect();
    return [(e.clientX - r.left) * W / r.width, (e.clientY - r.top) * H / r.height];
  }
  const pointerId = (e) => e.pointerType === 'mouse' ? -1 : e.pointerId;
  function listen() {
    stage.addEventListener('pointerdown', (e) => {
      audio.unlock();
      if (e.target !== bet) e.preventDefault();
      if (e.pointerType === 'mouse' && e.button !== 0) return;
      const [x, y] = canvasPoint(e);
      try { stage.setPointerCapture(e.pointerId); } catch (err) {}
      game.pointer(0, pointerId(e), x, y);
    });
    stage.addEventListener('pointermove', (e) => {
      const [x, y] = canvasPoint(e);
      game.pointer(1, pointerId(e), x, y);
    });
    stage.addEventListener('pointerup', (e) => {
      const [x, y] = canvasPoint(e);
      game.pointer(2, pointerId(e), x, y);
    });
    // The browser took the gesture: the press is taken away, it never acts.
    stage.addEventListener('pointercancel', (e) => game.pointer(3, pointerId(e), 0, 0));
    for (const t of [window, stage])
      t.addEventListener('contextmenu', (e) => e.preventDefault());
    document.addEventListener('selectstart', (e) => { if (e.target !== bet) e.preventDefault(); });
    document.addEventListener('gesturestart', (e) => e.preventDefault());
    document.addEventListener('touchmove', (e) => { if (e.touches.length > 1) e.preventDefault(); },
                              {passive: false});
    document.addEventListener('dblclick', (e) => e.preventDefault());

    const keyName = (e) => {
      const c = e.code || '';
      if (c.startsWith('Digit')) return c.slice(5);
      if (c.startsWith('Numpad') && /^[0-9]$/.test(c.slice(6))) return c.slice(6);
      if (c.startsWith('Key')) return c.slice(3);
      if (c.startsWith('Arrow')) return c.slice(5);
      if (c === 'Enter' || c === 'NumpadEnter') return 'Return';
      if (/^(Space|Escape|Backspace|Tab|Delete|Home|End|PageUp|PageDown|F[0-9]+)$/.test(c)) return c;
      return '';
    };
    const key = (down) => (e) => {
      if (down) audio.unlock();
      const name = keyName(e);
      if (!name) return;
      // While the bet input has the focus every key is its own: it types what the browser
      // types, and only Enter and Escape (ending the editing, Escape putting the bet back) and
      // Tab reach the game, as the field's keys.
      if (e.target === bet) {
        if (!['Return', 'Escape', 'Tab'].includes(name) || !down) return;
        e.preventDefault();
        if (field.editing || name === 'Tab') game.key(name, down, e);
        else bet.blur();
        return;
      }
      const used = game.key(name, down, e);
      if (used || name === 'Space' || name === 'F12' || name === 'Backspace') e.preventDefault();
    };
    window.addEventListener('keydown', key(true));
    window.addEventListener('keyup', key(false));

    document.addEventListener('visibilitychange', () => {
      game.lifecycle(document.visibilityState === 'hidden' ? 0 : 1);
    });
    window.addEventListener('pagehide', () => game.lifecycle(2));
    window.addEventListener('resize', fit);
    window.addEventListener('orientationchange', fit);
  }

  // ---- frames: asked for only while the game wants them ----
  // The game says after each frame when it wants the next: at the next animation frame, after a
  // timed wait, or not until something happens (an event, a picture arriving), which wakes it.
  const stats = {firstFrameMs: null, frameMs: [], frames: 0};
  let last = 0, started = false, asked = 0, timer = 0;
  let restingSince = null;  // when the last frame ended wanting no next one at once
  function ask() {
    if (!asked) asked = requestAnimationFrame(frame);
  }
  function wake(lost) {
    if (!started) return;
    Module._slots_wake(lost ? 1 : 0);
    ask();
  }
  function frame(now) {
    asked = 0;
    if (timer) clearTimeout(timer);
    timer = 0;
    const dt = last ? (now - last) / 1000 : 1 / 60;
    last = now;
    const t0 = performance.now();
    const next = Module._slots_frame(dt);
    const spent = performance.now() - t0;
    stats.frames++;
    stats.frameMs.push(spent);
    if (stats.frameMs.length > 600) stats.frameMs.shift();
    if (stats.firstFrameMs === null && pending === 0 && images.size > 0) stats.firstFrameMs = performance.now();
    restingSince = next === 0 || next === -2 ? null : performance.now();
    if (next === 0) ask();
    else if (next > 0) timer = setTimeout(() => { timer = 0; ask(); }, Math.max(1, next * 1000));
  }

  async function main() {
    fit();
    listen();
    // Another tab giving the game to this one: the game pauses and writes what it holds.
    const mounted = storage.open(() => {
      Module._slots_stand_down();
      restingSince = null;  // the game's clock stops with it
      if (audio.ctx) audio.ctx.suspend();
    });
    await Promise.all([mounted, Net.fonts()]);
    const seed = params.has('seed') ? Number(params.get('seed')) : -1;
    Module.ccall('slots_start', 'number', ['number', 'string'], [seed, params.get('scene') || 'Start']);
    const motion = window.matchMedia('(prefers-reduced-motion: reduce)');
    Module._slots_reduced_motion(motion.matches ? 1 : 0);
    motion.addEventListener('change', () => {
      Module._slots_reduced_motion(motion.matches ? 1 : 0);
      wake(false);
    });
    document.getElementById('status').remove();
    started = true;
    ask();
  }

  // ---- numbers in the player's culture, as ICU's patterns in native builds ----
  const numberOptions = [
    {maximumFractionDigits: 0},                                                // N0
    {style: 'percent', minimumFractionDigits: 2, maximumFractionDigits: 2},     // P2
    {minimumFractionDigits: 3, maximumFractionDigits: 3, useGrouping: false},  // F3
    {maximumFractionDigits: 0, useGrouping: false},                            // "0"
    {minimumFractionDigits: 1},                                                // symbols
  ];
  const formats = new Map();
  function intl(locale, kind, v) {
    const key = locale + '/' + kind;
    let f = formats.get(key);
    if (!f) {
      // Latin digits everywhere; midpoints away from zero. The invariant culture (files the tools
      // read back) groups no digits, as ICU's en_US_POSIX.
      const invariant = locale === 'en_US_POSIX';
      const options = Object.assign({roundingMode: 'halfExpand', numberingSystem: 'latn'}, numberOptions[kind],
                                    invariant ? {useGrouping: false} : {});
      try {
        f = new Intl.NumberFormat(invariant ? 'en-US' : locale.replace(/_/g, '-'), options);
      } catch (e) {
        f = new Intl.NumberFormat('en-US', options);
      }
      formats.set(key, f);
    }
    if (kind !== 4) return f.format(v);
    const part = (n, type, fallback) => {
      const p = f.formatToParts(n).find((x) => x.type === type);
      return p ? p.value : fallback;
    };
    return [part(1.5, 'decimal', '.'), part(-1, 'minusSign', '-'), part(NaN, 'nan', 'NaN'),
            locale === 'en_US_POSIX' ? 'INF' : part(Infinity, 'infinity', '\u221E')].join('\n');
  }

  // Game time now: while the game rests its clock runs on, and the next frame takes the pause.
  const clock = () => Module._slots_time() + (restingSince === null ? 0 : (performance.now() - restingSince) / 1000);

  return {canvas, audio, storage, field, download, downloads, main, stats, intl, say, controls, readable, spoken,
          smallest, fit, clock,
          pendingImages: () => pending, flush: () => storage.flush()};
})();

// What the browser tests read: the scene, objects' rectangles in CSS pixels and labels' texts.
window.slotsTest = {
  scene: () => Module.ccall('slots_scene', 'string', [], []),
  rect(name) {
    const out = Module._malloc(16);
    try {
      if (!Module.ccall('slots_rect', 'number', ['string', 'number'], [name, out])) return null;
      const f = Module.HEAPF32.subarray(out >> 2, (out >> 2) + 4);
      const r = document.getElementById('screen').getBoundingClientRect();
      const k = r.width / W;
      return {x: r.left + f[0] * k, y: r.top + f[1] * k, width: f[2] * k, height: f[3] * k};
    } finally {
      Module._free(out);
    }
  },
  text: (name) => Module.ccall('slots_label', 'string', ['string'], [name]),
  time: () => Slots.clock(),
  format: (locale, form, v) => Module.ccall('slots_format', 'string', ['string', 'string', 'number'],
                                            [locale, form, v]),
  ready: () => Slots.stats.firstFrameMs !== null,
  idle: () => Slots.pendingImages() === 0 && Slots.storage.idle(),
  stats: () => Slots.stats,
  downloads: () => Slots.downloads.slice(),
  flushes: () => Slots.storage.flushes,
  spoken: () => Slots.spoken.slice(),
  accessible: (name) => Module.ccall('slots_accessible', 'string', ['string'], [name]),
  // The smallest text drawn since the last call, in CSS pixels, and the text.
  smallestText() {
    const s = {px: Slots.smallest.px, text: Slots.smallest.text};
    Object.assign(Slots.smallest, {px: Infinity, text: ''});
    return s;
  },
  // The canvas in units and the safe area the game keeps to, in CSS pixels.
  canvasSize: () => ({w: W, h: H}),
};

// The page's side of the web platform (web_platform.cpp and web_page.cpp
// call it as Module.orbitweavePage): it paints what changed of the program's
// 640 x 480 screen of colour numbers into the canvas, wakes the sleeping
// program, plays the tones in Web Audio, keeps the console's text in a live
// region, offers a link to each stopped picture and keeps a log for the
// browser tests (window.orbitweaveTestLog). Load it after web_input.js and
// before the module's script.
(function () {
  'use strict';

  var width = 640, height = 480;
  var root = document.documentElement;
  var program = root.getAttribute('data-program');  // "orbitweave" or "baanweving"
  var language = root.lang === 'nl' ? 'nl' : 'en';
  var words = JSON.parse(document.getElementById('page-words').textContent);
  var input = window.orbitweaveInput;

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(width, height);
  var image32 = new Uint32Array(image.data.buffer);
  var shown = new Uint8Array(width * height);  // the colour numbers in the canvas
  var shown32 = new Uint32Array(shown.buffer);
  var ended = document.getElementById('ended');
  var endedReport = document.getElementById('ended-report');

  // The VGA's default palette (6-bit DAC levels widened as v * 4 + v / 16),
  // as ImageData's bytes R, G, B, A read on a little-endian machine.
  var levels = [0, 21, 42, 63];
  var dac = [[0, 0, 0], [0, 0, 2], [0, 2, 0], [0, 2, 2], [2, 0, 0], [2, 0, 2], [2, 1, 0], [2, 2, 2],
             [1, 1, 1], [1, 1, 3], [1, 3, 1], [1, 3, 3], [3, 1, 1], [3, 1, 3], [3, 3, 1], [3, 3, 3]];
  var palette = new Uint32Array(16);
  for (var i = 0; i < 16; ++i) {
    var c = dac[i].map(function (l) { var v = levels[l]; return v * 4 + (v >> 4); });
    palette[i] = (255 << 24 | c[2] << 16 | c[1] << 8 | c[0]) >>> 0;
  }
  for (i = 0; i < image32.length; ++i) image32[i] = palette[0];

  var log = { tones: [], stops: [], ends: [], runs: [], firstFrameMs: null, refreshHz: 60, paints: 0 };
  window.orbitweaveTestLog = log;

  // --- The screen -------------------------------------------------------------
  // Painted at an animation frame after the program ran, and only the rows
  // that changed: at a prompt the page does next to nothing.
  var pixels = 0, screenOpen = false, framePending = false, changed = false;

  function paint() {
    if (!screenOpen || !changed) return;
    changed = false;
    var heap32 = new Uint32Array(Module.HEAPU8.buffer, pixels, width * height / 4);
    var rowWords = width / 4, first = -1, last = -1;
    for (var y = 0; y < height; ++y) {
      for (var w = y * rowWords, end = w + rowWords; w < end; ++w) {
        if (heap32[w] !== shown32[w]) {
          if (first < 0) first = y;
          last = y;
          break;
        }
      }
    }
    if (first < 0) return;
    var heap = Module.HEAPU8;
    for (var p = first * width, stop = (last + 1) * width; p < stop; ++p) {
      var colour = heap[pixels + p] & 15;
      shown[p] = colour;
      image32[p] = palette[colour];
    }
    context.putImageData(image, 0, 0, 0, first, width, last - first + 1);
    log.paints += 1;
    if (log.firstFrameMs === null) log.firstFrameMs = performance.now();
    consoleTextChanged();
  }

  function requestFrame() {
    if (framePending) return;
    framePending = true;
    requestAnimationFrame(frame);
  }

  // --- Sleeping and waking -----------------------------------------------------
  var wakeUp = null, timer = null, wakeAfterPaint = false;

  function wake() {
    if (wakeUp === null) return;
    var w = wakeUp;
    wakeUp = null;
    wakeAfterPaint = false;
    if (timer !== null) { clearTimeout(timer); timer = null; }
    w();
    changed = true;  // the program ran: its screen may differ
    requestFrame();
  }

  var lastFrame = 0, intervals = [], measuredHz = false;
  function frame(now) {
    framePending = false;
    // The display's rate from its quickest frames while frames follow each
    // other, and the highest rate seen: a frame the program overran must not
    // make the next ones longer.
    if (lastFrame > 0 && now - lastFrame < 100) {
      intervals.push(now - lastFrame);
      if (intervals.length === 30) {
        intervals.sort(function (a, b) { return a - b; });
        var hz = Math.round(1000 / intervals[3]);
        log.refreshHz = measuredHz ? Math.max(log.refreshHz, hz) : hz;
        measuredHz = true;
        intervals = [];
      }
    }
    lastFrame = now;
    paint();
    if (wakeAfterPaint) wake();
  }

  // --- The screen's size ----------------------------------------------------------
  // The largest whole number of device pixels per screen pixel; the page's
  // side beside the screen when that costs no scale, else below it. Where
  // fewer than two device pixels fit (a phone), the screen is fitted to the
  // width, smoothly.
  var layout = document.getElementById('layout');
  var frameElement = document.getElementById('frame');
  var side = document.getElementById('side');
  var touchKeys = document.getElementById('touch-keys');
  var sideWidth = 300, gap = 16, padding = 8;
  function fit() {
    var dpr = window.devicePixelRatio || 1;
    var full = document.fullscreenElement !== null && document.fullscreenElement !== undefined;
    var roomW = full ? screen.width : document.documentElement.clientWidth - 2 * padding;
    var roomH = full ? screen.height : document.documentElement.clientHeight - 2 * padding;
    var scale = function (w, h) { return Math.min(w / width, h / height); };
    var below = Math.floor(scale(roomW, roomH) * dpr);
    var beside = Math.floor(scale(roomW - sideWidth - gap, roomH) * dpr);
    var sideBelow = !full && beside < below;
    layout.classList.toggle('below', sideBelow);
    // The key row right under the screen when the side is below it.
    if (sideBelow && touchKeys.parentNode !== layout) layout.insertBefore(touchKeys, side);
    if (!sideBelow && touchKeys.parentNode !== side) side.insertBefore(touchKeys, document.getElementById('keys'));
    var k = sideBelow ? below : beside;
    var sharp = k >= 2 || (k === 1 && dpr === 1);
    var cssScale = sharp ? k / dpr : scale(sideBelow ? roomW : roomW - sideWidth - gap, roomH);
    canvas.classList.toggle('smooth', !sharp);
    canvas.style.width = width * cssScale + 'px';
    canvas.style.height = height * cssScale + 'px';
    log.scale = { deviceScale: sharp ? k : cssScale * dpr, sharp: sharp, below: sideBelow };
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (frameElement.requestFullscreen) frameElement.requestFullscreen().catch(function () {});
  }

  // --- Sound ---------------------------------------------------------------------
  // Tones are scheduled this long after their units, so that a unit run a
  // little late (the drawing loop catches up once a frame) still sounds on time.
  var latencySeconds = 0.1, volume = 0.08;
  var audio = null, oscillator = null, gain = null, audioOffset = 0;

  function startAudio() {
    if (audio !== null || typeof AudioContext === 'undefined') return;
    audio = new AudioContext();
    oscillator = audio.createOscillator();
    oscillator.type = 'square';
    gain = audio.createGain();
    gain.gain.value = 0;
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start();
    audioOffset = audio.currentTime - performance.now() / 1000;
  }
  window.addEventListener('keydown', startAudio);
  window.addEventListener('pointerdown', startAudio);

  function tone(kind, timeMs, periods, divisor) {
    log.tones.push({ kind: ['tone', 'off', 'units on', 'units off'][kind], periods: periods, divisor: divisor });
    if (audio === null || kind > 1) return;
    var at = Math.max(audio.currentTime, timeMs / 1000 + audioOffset + latencySeconds);
    var hz = kind === 0 ? 1193182 / divisor : 0;
    // The rest divisor is above hearing: silence, not a sampled whistle.
    if (hz >= 20 && hz <= 20000) {
      oscillator.frequency.setValueAtTime(hz, at);
      gain.gain.setValueAtTime(volume, at);
    } else {
      gain.gain.setValueAtTime(0, at);
    }
  }

  // --- Where the program is ----------------------------------------------------------
  // 'intro', 'answer' (a question waits), 'drawing', 'stopped' (the key after
  // the stop tone) or 'ended': what a tap on the screen means.
  var stage = 'intro', run = null;

  input.onKey(function (action) {
    if (action === 'toggle_full_screen') toggleFullScreen();
    if (action === 'print_screen') saveScreen();
    if (stage === 'intro' || stage === 'stopped') stage = 'answer';
    wake();
  });

  canvas.addEventListener('pointerup', function (e) {
    if (e.pointerType === 'mouse') return;
    input.showTouchKeys();
    canvas.focus();
    if (stage !== 'answer') input.sendKey({ code: 'Space', key: ' ' });
  });
  canvas.addEventListener('contextmenu', function (e) { if (e.pointerType !== 'mouse') e.preventDefault(); });

  // --- What the screen shows, for screen readers ---------------------------------------
  // One line for each of the screen's 30 rows, then the page's own line (the
  // stopped picture, the end).
  var consoleText = document.getElementById('console-text');
  var consoleRows = [];
  for (i = 0; i < 30; ++i) consoleRows.push(consoleText.appendChild(document.createElement('p')));
  var consoleStatus = consoleText.appendChild(document.createElement('p'));
  var textTimer = null;
  function consoleTextChanged() {
    if (stage === 'drawing' || textTimer !== null) return;
    textTimer = setTimeout(readConsoleText, 150);
  }
  function readConsoleText() {
    textTimer = null;
    if (!screenOpen) return;
    // The answer's cursor is no text to read out.
    var rows = Module.UTF8ToString(Module._orbitweave_screen_text()).split('\n').map(function (row) {
      return row.replace(/\u2588$/, '').replace(/\s+$/, '');
    });
    consoleRows.forEach(function (p, r) {
      if (p.textContent !== rows[r]) p.textContent = rows[r];
    });
    log.consoleText = rows.slice(0, 30);
  }
  function setConsoleLine(text) { consoleStatus.textContent = text; }

  function describe(r) {
    var n = function (x) { return Number(x).toLocaleString(language); };
    var parts = [n(r.increment) + ' ' + words.degrees, r.linked ? words.linked : words.dots];
    parts.push(r.points === null ? words.drawing : n(r.points) + ' ' + words.points);
    return parts.join(', ');
  }

  // --- A link to the picture ----------------------------------------------------------
  var share = document.getElementById('share');
  var shareLink = document.getElementById('share-link');
  var copied = document.getElementById('copied');
  function offerLink(r) {
    var query = new URLSearchParams({ increment: r.increment, link: r.linked ? '1' : '0', points: String(r.points) });
    var address = location.href.split(/[?#]/)[0] + '?' + query.toString();
    shareLink.value = address;
    document.getElementById('render-command').textContent = 'orbitweave-render --increment ' + r.increment +
      (r.linked ? ' --link' : '') + ' --points ' + r.points + (language === 'nl' ? ' --language nl' : '') +
      ' --output ' + program + '.png';
    copied.textContent = '';
    share.hidden = false;
  }
  document.getElementById('copy-link').addEventListener('click', function () {
    var done = function () { copied.textContent = words.copied; };
    var fallback = function () {
      shareLink.select();
      if (document.execCommand('copy')) done();
      else copied.textContent = words.copyByHand;
    };
    if (navigator.clipboard && navigator.clipboard.writeText) navigator.clipboard.writeText(shareLink.value).then(done, fallback);
    else fallback();
  });

  // --- The screen as a PNG ------------------------------------------------------------
  function twoDigits(n) { return (n < 10 ? '0' : '') + n; }

  function screenPng() {
    var sizePointer = Module._malloc(4);
    var data = Module._orbitweave_screen_png(sizePointer);
    var bytes = Module.HEAPU8.slice(data, data + Module.HEAP32[sizePointer >> 2]);
    Module._free(sizePointer);
    return bytes;
  }

  function saveScreen() {
    if (!Module.calledRun) return;
    var d = new Date();
    var link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([screenPng()], { type: 'image/png' }));
    link.download = program + '-' + d.getFullYear() + twoDigits(d.getMonth() + 1) + twoDigits(d.getDate()) + '-' +
                    twoDigits(d.getHours()) + twoDigits(d.getMinutes()) + twoDigits(d.getSeconds()) + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
  }
  document.getElementById('save').addEventListener('click', function (e) {
    e.preventDefault();
    saveScreen();
  });

  // --- The program's start and end ---------------------------------------------------------
  // The query goes to the program as its command line, "--name=value" each,
  // which reads it as the window programs read theirs.
  var query = [];
  new URLSearchParams(window.location.search).forEach(function (value, name) { query.push('--' + name + '=' + value); });
  var notes = document.getElementById('notes');

  // ?point-engine=exact draws every point with the exact code, for the tests
  // that hold the vector path against it.
  var pointEngine = new URLSearchParams(window.location.search).get('point-engine');

  var Module = window.Module = {
    arguments: [language].concat(query),
    preRun: [function () { if (pointEngine !== null) Module.ENV.ORBITWEAVE_POINT_ENGINE = pointEngine; }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    orbitweavePage: {
      sleep: function (ms, untilPaint, w) {
        wakeUp = w;
        if (untilPaint) {
          wakeAfterPaint = true;
          requestFrame();
        } else if (ms >= 0) {  // below 0: until a key
          timer = setTimeout(wake, ms);
        }
      },
      screen: function (pointer, open) {
        pixels = pointer;
        screenOpen = open;
        shown.fill(0);
        for (var p = 0; p < image32.length; ++p) image32[p] = palette[0];
        context.putImageData(image, 0, 0);
        if (open) {
          ended.hidden = true;
          stage = 'intro';
          setConsoleLine('');
          canvas.setAttribute('aria-label', words.textScreen);
          changed = true;
          requestFrame();
        }
      },
      tone: tone,
      refreshHz: function () { return log.refreshHz; },
      ended: function (status, report) {
        log.ends.push({ status: status, report: report });
        stage = 'ended';
        endedReport.textContent = report;
        ended.hidden = false;
        canvas.setAttribute('aria-label', ended.textContent);
        setConsoleLine(ended.textContent);
      },
      stopped: function (polls, deadlineWaits, ms) {
        var points = polls - deadlineWaits + 1;
        log.stops.push({ points: points, polls: polls, ms: ms, pointsPerSecond: ms > 0 ? (points - 1) / (ms / 1000) : 0 });
        if (stage !== 'drawing') return;
        stage = 'stopped';
        run.points = points;
        canvas.setAttribute('aria-label', describe(run));
        setConsoleLine(describe(run));
        offerLink(run);
      },
      runStarted: function (increment, linked) {
        stage = 'drawing';
        run = { increment: increment, linked: linked, points: null };
        log.runs.push(run);
        share.hidden = true;
        canvas.setAttribute('aria-label', describe(run));
      },
      note: function (text) {
        var p = document.createElement('p');
        p.textContent = text;
        notes.appendChild(p);
      },
    },
  };
  input.setModule(Module);
  window.orbitweaveScreenPng = screenPng;
  canvas.focus();

  // Installable, and there offline after a first visit; a page opened as a
  // file has no service worker and needs none.
  if ((location.protocol === 'http:' || location.protocol === 'https:') && 'serviceWorker' in navigator) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('service_worker.js').catch(function () {}); });
  }
})();

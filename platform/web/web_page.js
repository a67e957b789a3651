// The page's side of the web platform (web_platform.cpp calls it as
// Module.orbitweavePage): it paints the program's 640 x 480 screen of colour
// numbers into the canvas at every animation frame, wakes the sleeping
// program, turns keydown events into the keyboard's calls, plays the tones in
// Web Audio and keeps a log for the browser tests (window.orbitweaveTestLog).
// Load it before the module's script.
(function () {
  'use strict';

  var width = 640, height = 480;
  var root = document.documentElement;
  var program = root.getAttribute('data-program');  // "orbitweave" or "baanweving"
  var language = root.lang === 'nl' ? 'nl' : 'en';

  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d', { alpha: false });
  var image = context.createImageData(width, height);
  var image32 = new Uint32Array(image.data.buffer);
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

  var log = { tones: [], stops: [], ends: [], firstFrameMs: null, refreshHz: 60 };
  window.orbitweaveTestLog = log;

  // --- The screen -------------------------------------------------------------
  var pixels = 0, screenOpen = false;

  function paint() {
    if (!screenOpen) return;
    var heap = Module.HEAPU8;
    for (var p = 0; p < width * height; ++p) image32[p] = palette[heap[pixels + p] & 15];
    context.putImageData(image, 0, 0);
    if (log.firstFrameMs === null) log.firstFrameMs = performance.now();
  }

  // Whole-number scales only, the largest that fits beside the page's lines
  // (in full screen, the largest that fits the screen).
  var frameElement = document.getElementById('frame');
  function fit() {
    var room = document.fullscreenElement ? 0 : document.getElementById('below').offsetHeight + 16;
    var scale = Math.max(1, Math.floor(Math.min(window.innerWidth / width, (window.innerHeight - room) / height)));
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  // --- Sleeping and waking -----------------------------------------------------
  var wakeUp = null, timer = null, wakeAfterPaint = false;

  function wake() {
    if (wakeUp === null) return;
    var w = wakeUp;
    wakeUp = null;
    wakeAfterPaint = false;
    if (timer !== null) { clearTimeout(timer); timer = null; }
    w();
  }

  var lastFrame = 0, intervals = [], measuredHz = false;
  function frame(now) {
    if (lastFrame > 0) {
      intervals.push(now - lastFrame);
      // The display's rate from its quickest frames, and the highest rate
      // seen: a frame the program overran must not make the next ones longer.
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
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);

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

  // --- Keys -------------------------------------------------------------------------
  // KeyboardEvent.code to USB HID usages.
  var usages = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72, Insert: 73,
    Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
    ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
    NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100, ControlLeft: 224, ShiftLeft: 225,
    AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231 };
  for (i = 0; i < 26; ++i) usages['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; ++i) { usages['Digit' + i] = 29 + i; usages['Numpad' + i] = 88 + i; }
  usages.Digit0 = 39;
  for (i = 1; i <= 12; ++i) usages['F' + i] = 57 + i;

  // The browser's own keys stay the browser's.
  function browserKey(e) {
    if (e.metaKey || e.code === 'F5' || e.code === 'F12') return true;
    return e.ctrlKey && /^(Key[LNQRTW]|Tab|Equal|Minus|Digit0)$/.test(e.code);
  }

  var textBuffer = 0;
  var queue_actions = ['none', 'queue', 'ctrl_break', 'toggle_full_screen', 'print_screen'];

  window.addEventListener('keydown', function (e) {
    startAudio();
    if (browserKey(e) || !Module.calledRun) return;
    e.preventDefault();
    var text = Array.from(e.key).length === 1 ? e.key : '';
    var keycode = text !== '' ? text.toLowerCase().codePointAt(0) : 0;
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    var modifiers = (e.shiftKey ? 1 : 0) | (e.ctrlKey && !altGraph ? 2 : 0) | (e.altKey && !altGraph ? 4 : 0) |
                    (altGraph ? 8 : 0) | (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
    if (textBuffer === 0) textBuffer = Module._malloc(16);
    Module.stringToUTF8(text, textBuffer, 16);
    var action = queue_actions[Module._orbitweave_key_down(usages[e.code] || 0, keycode, modifiers,
                                                          e.repeat ? 1 : 0, textBuffer)];
    if (action === 'toggle_full_screen') toggleFullScreen();
    if (action === 'print_screen') saveScreen();
    wake();
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (frameElement.requestFullscreen) frameElement.requestFullscreen();
  }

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
  // ?points-per-second=N as the desktop's option: a whole number from 1 to 100000000.
  var pointsPerSecond = '0';
  var asked = new URLSearchParams(window.location.search).get('points-per-second');
  if (asked !== null) {
    if (/^[0-9]+$/.test(asked) && Number(asked) >= 1 && Number(asked) <= 100000000) {
      pointsPerSecond = String(Number(asked));
    } else {
      document.getElementById('bad-speed').hidden = false;
    }
  }

  // ?point-engine=exact draws every point with the exact code, for the tests
  // that hold the vector path against it.
  var pointEngine = new URLSearchParams(window.location.search).get('point-engine');

  window.Module = {
    arguments: [language, pointsPerSecond],
    preRun: [function () { if (pointEngine !== null) Module.ENV.ORBITWEAVE_POINT_ENGINE = pointEngine; }],
    print: function (text) { console.log(text); },
    printErr: function (text) { console.error(text); },
    orbitweavePage: {
      sleep: function (ms, untilPaint, w) {
        wakeUp = w;
        if (untilPaint) wakeAfterPaint = true;
        else timer = setTimeout(wake, ms);
      },
      screen: function (pointer, open) {
        pixels = pointer;
        screenOpen = open;
        if (open) {
          ended.hidden = true;
          paint();
        } else {
          context.fillStyle = '#000';
          context.fillRect(0, 0, width, height);
        }
      },
      tone: tone,
      refreshHz: function () { return log.refreshHz; },
      ended: function (status, report) {
        log.ends.push({ status: status, report: report });
        endedReport.textContent = report;
        ended.hidden = false;
      },
      stopped: function (polls, deadlineWaits, ms) {
        var points = polls - deadlineWaits + 1;
        log.stops.push({ points: points, polls: polls, ms: ms, pointsPerSecond: ms > 0 ? (points - 1) / (ms / 1000) : 0 });
      },
    },
  };
  window.orbitweaveScreenPng = screenPng;
})();

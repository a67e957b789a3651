// The explorer page's script: it hands the page's events to the explorer's
// core in explore.js (explore/web/explore_page.cpp) and asks it for the
// picture at the canvas's size each animation frame while there is more to
// show, then shows the status line, the controls' state and the share link
// the core reports. Load it before explore.js. The browser tests read
// window.orbitweaveExplore.
(function () {
  'use strict';

  var words = JSON.parse(document.getElementById('page-words').textContent);
  var dutch = document.documentElement.lang === 'nl';
  var viewNames = ['screen', 'smooth', 'density'];
  var palettes = ['cyan', 'fire', 'ice', 'grey'];
  // ExplorerKey's numbers, and ExplorerReply's actions (held by explore_page.cpp's static_asserts).
  var keys = { character: 0, ArrowUp: 1, ArrowDown: 2, ArrowLeft: 3, ArrowRight: 4, PageUp: 5, PageDown: 6,
               Enter: 8, Escape: 9, Backspace: 10, F1: 11 };
  var action = { save: 1, svg: 2, copy: 3, fullscreen: 4 };
  var shift = 1, ctrl = 2, alt = 4;

  var byId = function (id) { return document.getElementById(id); };
  var canvas = byId('picture'), context = canvas.getContext('2d', { alpha: false });
  var statusLine = byId('status'), notes = byId('notes');
  var slider = byId('increment-slider'), field = byId('increment-field'), fieldNote = byId('field-note');
  var gammaField = byId('gamma'), palette = byId('palette'), shareLink = byId('share-link');
  var copied = byId('copied');

  var log = { ready: false, idle: false, pictures: 0, frames: 0, workMs: 0, latencies: [], changedAt: null, saved: null };
  var core = null, sizes = 0, shown = { status: '', state: '' }, state = null;
  window.orbitweaveExplore = { log: log, words: words, state: function () { return JSON.parse(core.state()); } };

  window.Module = { onRuntimeInitialized: start };

  function start() {
    var wrap = Module.cwrap;
    core = {
      start: wrap('explore_start', null, ['number', 'string']),
      notes: wrap('explore_notes', 'string', []),
      key: wrap('explore_key', 'number', ['number', 'number', 'number']),
      wheel: wrap('explore_wheel', 'number', ['number', 'number']),
      tick: wrap('explore_tick', 'number', ['number']),
      setIncrement: wrap('explore_set_increment', 'number', ['string']),
      setView: wrap('explore_set_view', null, ['number']),
      setTone: wrap('explore_set_tone', null, ['number', 'number']),
      setMessage: wrap('explore_set_message', null, ['string']),
      paint: wrap('explore_paint', 'number', ['number', 'number']),
      rgba: wrap('explore_rgba', 'number', ['number', 'number']),
      status: wrap('explore_status', 'string', []),
      help: wrap('explore_help', 'string', []),
      state: wrap('explore_state', 'string', []),
      command: wrap('explore_command', 'string', ['string']),
      svgCommand: wrap('explore_svg_command', 'string', ['string']),
      png: wrap('explore_png', 'number', ['number'])
    };
    sizes = Module._malloc(8);
    // The query pair by pair, as text only: the core reads each value with
    // the explorer's own command-line reader and says what it does not take.
    var pairs = [];
    new URLSearchParams(location.search).forEach(function (value, name) {
      pairs.push((name + '=' + value).replace(/[\r\n]/g, ' '));
    });
    core.start(dutch ? 1 : 0, pairs.join('\n'));
    var said = core.notes();
    notes.textContent = said ? words.queryNotes + '\n' + said : '';
    byId('help-lines').textContent = core.help();
    fitCanvas();
    log.ready = true;
    schedule();
  }

  // --- Frames ------------------------------------------------------------------
  var pending = false, lastFrame = 0, lastStatusAt = 0;

  function schedule() {
    if (pending || !core) return;
    pending = true;
    log.idle = false;
    requestAnimationFrame(frame);
  }

  function frame(now) {
    pending = false;
    var begun = performance.now();
    if (lastFrame > 0) core.tick((now - lastFrame) * 1000);
    var complete = core.paint(canvas.width, canvas.height) !== 0;
    showPicture();
    log.frames += 1;
    log.workMs += performance.now() - begun;
    state = JSON.parse(core.state());
    if (complete && log.changedAt !== null) {
      log.latencies.push(performance.now() - log.changedAt);
      log.changedAt = null;
    }
    // While the pace fills the figure its count changes every frame: the
    // live region hears of it a few times a second.
    if (!state.filling || now - lastStatusAt > 250) {
      showStatus();
      lastStatusAt = now;
    }
    showState();
    if (!complete || state.filling) {
      lastFrame = now;
      schedule();
    } else {
      lastFrame = 0;
      log.idle = true;
    }
  }

  function showPicture() {
    var at = core.rgba(sizes, sizes + 4);
    if (at === 0) return;
    var width = Module.HEAP32[sizes >> 2], height = Module.HEAP32[(sizes >> 2) + 1];
    if (width !== canvas.width || height !== canvas.height) return;  // a size the canvas no longer has
    var bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, at, width * height * 4);
    context.putImageData(new ImageData(bytes, width, height), 0, 0);
    log.pictures += 1;
  }

  function showStatus() {
    var line = core.status();
    if (line !== shown.status) statusLine.textContent = shown.status = line;
  }

  // --- What the controls show ----------------------------------------------------
  function shareQuery() {
    var query = new URLSearchParams();
    query.set('increment', state.increment);
    if (state.link) query.set('link', '1');
    query.set('points', String(state.points));
    query.set('view', viewNames[state.view]);
    if (state.palette !== 'cyan') query.set('palette', state.palette);
    if (state.gamma) query.set('gamma', state.gamma);
    return '?' + query.toString();
  }

  function showState() {
    // The render command names the canvas's size too.
    var text = JSON.stringify(state) + canvas.width + 'x' + canvas.height;
    if (text === shown.state) return;
    shown.state = text;
    var degrees = Number(state.increment);
    if (document.activeElement !== slider && isFinite(degrees)) slider.value = String(Math.min(3600, Math.max(0, degrees)));
    if (document.activeElement !== field) field.value = state.increment;
    byId('link').setAttribute('aria-pressed', String(state.link));
    byId('watch').setAttribute('aria-pressed', String(state.watching));
    byId('back').setAttribute('aria-disabled', String(!state.back));
    byId('forward').setAttribute('aria-disabled', String(!state.forward));
    // One stop of Tab for the views; the arrows go from one to the next.
    document.querySelectorAll('[data-view]').forEach(function (b) {
      var checked = Number(b.getAttribute('data-view')) === state.view;
      b.setAttribute('aria-checked', String(checked));
      b.tabIndex = checked ? 0 : -1;
    });
    palette.value = state.palette;
    if (document.activeElement !== gammaField) gammaField.value = state.gamma;
    byId('help').hidden = !state.help;
    byId('help-button').setAttribute('aria-expanded', String(state.help));
    var query = shareQuery();
    if (location.search !== query) {
      try { history.replaceState(null, '', query); } catch (e) { /* an address the browser keeps */ }
    }
    shareLink.value = location.href.split('?')[0] + query;
    byId('other-language').search = query;
    byId('render-command').textContent = core.command(state.file);
  }

  // --- Acting on what the core replies ------------------------------------------------
  function act(reply) {
    if (reply & 256) log.changedAt = log.changedAt === null ? performance.now() : log.changedAt;
    switch (reply & 255) {
      case action.save: save(); break;
      case action.svg: copy(core.svgCommand(svgName()), true); break;
      case action.copy: copy(core.command(state ? state.file : 'orbitweave.png'), true); break;
      case action.fullscreen: fullscreen(); break;
      default: break;  // quit: a page stays
    }
    schedule();
  }

  // V's file: the smooth view's picture name, as an SVG.
  function svgName() {
    var file = JSON.parse(core.state()).file;
    return file.replace(/-(screen|smooth|density)\.png$/, '-smooth.svg');
  }

  function modifiersOf(e) { return (e.shiftKey ? shift : 0) | (e.ctrlKey ? ctrl : 0) | (e.altKey ? alt : 0); }

  function save() {
    var at = core.png(sizes);
    var size = Module.HEAP32[sizes >> 2];
    if (at === 0 || size === 0) {
      schedule();  // the status line says why
      return;
    }
    var bytes = Module.HEAPU8.slice(at, at + size);
    var file = JSON.parse(core.state()).file;
    var url = URL.createObjectURL(new Blob([bytes], { type: 'image/png' }));
    var link = document.createElement('a');
    link.href = url;
    link.download = file;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 60000);
    log.saved = file;
    core.setMessage(words.saved + ' ' + file);
    schedule();
  }

  function copy(text, command) {
    var done = function (ok) {
      copied.textContent = ok ? words.copied : words.copyByHand;
      if (command) core.setMessage(ok ? words.commandCopied : text);
      schedule();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(function () { done(true); }, function () { done(false); });
    } else {
      done(false);
    }
  }

  function fullscreen() {
    var stage = byId('stage');
    if (document.fullscreenElement) document.exitFullscreen().catch(function () {});
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(function () {});
  }

  // --- The canvas's size: the frame's, in device pixels ---------------------------------
  function fitCanvas() {
    var frameBox = byId('frame');
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(frameBox.clientWidth * ratio));
    var height = Math.max(1, Math.round(frameBox.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      log.changedAt = performance.now();
      schedule();
    }
  }
  if (window.ResizeObserver) new ResizeObserver(fitCanvas).observe(byId('frame'));
  window.addEventListener('resize', fitCanvas);

  // --- Keys, the wheel and drags on the canvas -----------------------------------------
  canvas.addEventListener('keydown', function (e) {
    if (!core || e.metaKey) return;
    var key = Object.prototype.hasOwnProperty.call(keys, e.key) ? keys[e.key] : undefined;
    var character = 0;
    if (key === undefined) {
      // Typed characters; with Ctrl or Alt a letter is the browser's.
      if (e.key.length !== 1 || e.key.charCodeAt(0) >= 128 || e.ctrlKey || e.altKey) return;
      key = keys.character;
      character = e.key.charCodeAt(0);
    }
    e.preventDefault();
    act(core.key(key, character, modifiersOf(e)));
  });

  var wheelRest = 0;
  canvas.addEventListener('wheel', function (e) {
    if (!core) return;
    e.preventDefault();
    // Shift turns a wheel sideways in some browsers.
    var delta = e.deltaY !== 0 ? e.deltaY : e.deltaX;
    var perNotch = e.deltaMode === 1 ? 1 : e.deltaMode === 2 ? 1 / 3 : 100;
    if ((delta < 0) !== (wheelRest > 0)) wheelRest = 0;
    wheelRest -= delta / perNotch;
    var notches = Math.trunc(wheelRest);
    if (notches === 0) return;
    wheelRest -= notches;
    act(core.wheel(notches, modifiersOf(e)));
  }, { passive: false });

  // A horizontal drag nudges by 0.1 for every 4 CSS pixels: the figure follows the finger.
  var drag = null, dragStep = 4;
  canvas.addEventListener('pointerdown', function (e) {
    if (!core || (e.pointerType === 'mouse' && e.button !== 0)) return;
    drag = { id: e.pointerId, x: e.clientX, steps: 0 };
    canvas.setPointerCapture(e.pointerId);
  });
  canvas.addEventListener('pointermove', function (e) {
    if (!drag || e.pointerId !== drag.id) return;
    var steps = Math.trunc((e.clientX - drag.x) / dragStep);
    if (steps === drag.steps) return;
    var reply = core.wheel(steps - drag.steps, shift);
    drag.steps = steps;
    act(reply);
  });
  var endDrag = function (e) { if (drag && e.pointerId === drag.id) drag = null; };
  canvas.addEventListener('pointerup', endDrag);
  canvas.addEventListener('pointercancel', endDrag);

  // --- The controls ------------------------------------------------------------------------
  function takeIncrement(text) {
    var bad = core.setIncrement(text.trim()) !== 0;
    field.setAttribute('aria-invalid', String(bad));
    fieldNote.textContent = bad ? words.notNumber : '';
    if (!bad) log.changedAt = performance.now();
    schedule();
    return !bad;
  }
  byId('increment-form').addEventListener('submit', function (e) {
    e.preventDefault();
    if (core && takeIncrement(field.value)) field.value = JSON.parse(core.state()).increment;
  });
  slider.addEventListener('input', function () { if (core) takeIncrement(slider.value); });

  // Each nudge button is its key: the arrows with their modifiers, PageUp and PageDown.
  var nudgeKeys = { '10': [keys.PageUp, 0], '1': [keys.ArrowUp, 0], '0.1': [keys.ArrowUp, shift],
                    '0.01': [keys.ArrowUp, ctrl], '0.001': [keys.ArrowUp, ctrl | shift] };
  document.querySelectorAll('[data-nudge]').forEach(function (button) {
    var value = button.getAttribute('data-nudge'), down = value.charAt(0) === '-';
    var press = nudgeKeys[down ? value.slice(1) : value];
    var key = press[0] === keys.PageUp ? (down ? keys.PageDown : keys.PageUp) : (down ? keys.ArrowDown : keys.ArrowUp);
    button.addEventListener('click', function () { if (core) act(core.key(key, 0, press[1])); });
  });
  var characterButton = function (id, character) {
    byId(id).addEventListener('click', function () { if (core) act(core.key(keys.character, character.charCodeAt(0), 0)); });
  };
  characterButton('link', 'l');
  characterButton('watch', ' ');
  document.querySelectorAll('[data-character]').forEach(function (button) {
    var character = button.getAttribute('data-character');
    button.addEventListener('click', function () { if (core) act(core.key(keys.character, character.charCodeAt(0), 0)); });
  });
  // The pace doubles or halves as Alt with a notch of the wheel does.
  document.querySelectorAll('[data-pace]').forEach(function (button) {
    var notches = Number(button.getAttribute('data-pace'));
    button.addEventListener('click', function () { if (core) act(core.wheel(notches, alt)); });
  });
  byId('back').addEventListener('click', function () { if (core) act(core.key(keys.Backspace, 0, 0)); });
  byId('forward').addEventListener('click', function () { if (core) act(core.key(keys.ArrowRight, 0, alt)); });
  byId('help-button').addEventListener('click', function () { if (core) act(core.key(keys.F1, 0, 0)); });
  byId('help').addEventListener('keydown', function (e) {
    if (e.key === 'Escape' && core && state && state.help) act(core.key(keys.F1, 0, 0));
  });
  document.querySelectorAll('[data-view]').forEach(function (button) {
    button.addEventListener('click', function () {
      if (!core) return;
      core.setView(Number(button.getAttribute('data-view')));
      log.changedAt = performance.now();
      schedule();
    });
  });
  document.querySelector('[role="radiogroup"]').addEventListener('keydown', function (e) {
    var step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[e.key];
    if (!core || !state || step === undefined) return;
    e.preventDefault();
    var view = (state.view + step + viewNames.length) % viewNames.length;
    core.setView(view);
    log.changedAt = performance.now();
    document.querySelector('[data-view="' + view + '"]').focus();
    schedule();
  });
  function takeTone() {
    var text = gammaField.value.trim(), gamma = text === '' ? 0 : Number(text);
    var bad = text !== '' && !(/^[0-9.eE+-]+$/.test(text) && gamma >= 0.1 && gamma <= 10);
    gammaField.setAttribute('aria-invalid', String(bad));
    fieldNote.textContent = bad ? words.badGamma : '';
    if (bad) return;
    core.setTone(palettes.indexOf(palette.value), gamma);
    log.changedAt = performance.now();
    schedule();
  }
  palette.addEventListener('change', function () { if (core) takeTone(); });
  gammaField.addEventListener('change', function () { if (core) takeTone(); });
  byId('save').addEventListener('click', function () { if (core) save(); });
  byId('copy-command').addEventListener('click', function () {
    if (core && state) copy(core.command(state.file), true);
  });
  byId('copy-link').addEventListener('click', function () {
    shareLink.select();
    copy(shareLink.value, false);
  });

  if ((location.protocol === 'http:' || location.protocol === 'https:') && 'serviceWorker' in navigator) {
    window.addEventListener('load', function () { navigator.serviceWorker.register('service_worker.js').catch(function () {}); });
  }
})();

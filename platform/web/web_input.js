// The page's keys: what goes to the program and what stays the browser's.
// Keyboard events, paste, taps on the screen, the on-screen key row and the
// system keyboard all reach the program as the key a keyboard gives: its
// KeyboardEvent.code as a HID usage, the character and the modifiers.
// Load it before web_page.js, which gives it the module (setModule).
(function () {
  'use strict';

  var Module = null;
  var canvas = document.getElementById('screen');
  var listeners = [];  // function (action) after each key the program took

  // KeyboardEvent.code to USB HID usages.
  var usages = { Enter: 40, Escape: 41, Backspace: 42, Tab: 43, Space: 44, Minus: 45, Equal: 46,
    BracketLeft: 47, BracketRight: 48, Backslash: 49, IntlHash: 50, Semicolon: 51, Quote: 52, Backquote: 53,
    Comma: 54, Period: 55, Slash: 56, CapsLock: 57, PrintScreen: 70, ScrollLock: 71, Pause: 72, Insert: 73,
    Home: 74, PageUp: 75, Delete: 76, End: 77, PageDown: 78, ArrowRight: 79, ArrowLeft: 80, ArrowDown: 81,
    ArrowUp: 82, NumLock: 83, NumpadDivide: 84, NumpadMultiply: 85, NumpadSubtract: 86, NumpadAdd: 87,
    NumpadEnter: 88, Numpad0: 98, NumpadDecimal: 99, IntlBackslash: 100, ControlLeft: 224, ShiftLeft: 225,
    AltLeft: 226, MetaLeft: 227, ControlRight: 228, ShiftRight: 229, AltRight: 230, MetaRight: 231 };
  var i;
  for (i = 0; i < 26; ++i) usages['Key' + String.fromCharCode(65 + i)] = 4 + i;
  for (i = 1; i <= 9; ++i) { usages['Digit' + i] = 29 + i; usages['Numpad' + i] = 88 + i; }
  usages.Digit0 = 39;
  for (i = 1; i <= 12; ++i) usages['F' + i] = 57 + i;

  // The key of a US keyboard that types a character, for text that comes
  // without keys (paste, the system keyboard, the key row).
  var unshifted = { ' ': 'Space', '-': 'Minus', '=': 'Equal', '[': 'BracketLeft', ']': 'BracketRight',
    '\\': 'Backslash', ';': 'Semicolon', "'": 'Quote', '`': 'Backquote', ',': 'Comma', '.': 'Period', '/': 'Slash' };
  var shifted = { '_': 'Minus', '+': 'Equal', '{': 'BracketLeft', '}': 'BracketRight', '|': 'Backslash',
    ':': 'Semicolon', '"': 'Quote', '~': 'Backquote', '<': 'Comma', '>': 'Period', '?': 'Slash',
    '!': 'Digit1', '@': 'Digit2', '#': 'Digit3', '$': 'Digit4', '%': 'Digit5', '^': 'Digit6', '&': 'Digit7',
    '*': 'Digit8', '(': 'Digit9', ')': 'Digit0' };
  function keyOfCharacter(c) {
    if (/^[0-9]$/.test(c)) return { code: 'Digit' + c, key: c };
    if (/^[a-z]$/.test(c)) return { code: 'Key' + c.toUpperCase(), key: c };
    if (/^[A-Z]$/.test(c)) return { code: 'Key' + c, key: c, shiftKey: true };
    if (unshifted[c]) return { code: unshifted[c], key: c };
    if (shifted[c]) return { code: shifted[c], key: c, shiftKey: true };
    return { code: '', key: c };  // a character of another layout: its text only
  }

  var textBuffer = 0;
  var queueActions = ['none', 'queue', 'ctrl_break', 'toggle_full_screen', 'print_screen'];

  // Sends one key down to the program; false before the program runs.
  function sendKey(k) {
    if (Module === null || !Module.calledRun) return false;
    var text = Array.from(k.key).length === 1 ? k.key : '';
    var keycode = text !== '' ? text.toLowerCase().codePointAt(0) : 0;
    var modifiers = (k.shiftKey ? 1 : 0) | (k.ctrlKey && !k.altGraph ? 2 : 0) | (k.altKey && !k.altGraph ? 4 : 0) |
                    (k.altGraph ? 8 : 0) | (k.numLock ? 16 : 0);
    if (textBuffer === 0) textBuffer = Module._malloc(16);
    Module.stringToUTF8(text, textBuffer, 16);
    var action = queueActions[Module._orbitweave_key_down(usages[k.code] || 0, keycode, modifiers,
                                                          k.repeat ? 1 : 0, textBuffer)];
    listeners.forEach(function (f) { f(action); });
    return true;
  }

  function typeText(text) {
    // One line: a line break pasted is no Enter the user pressed.
    Array.from(text.split(/\r?\n/)[0]).forEach(function (c) { sendKey(keyOfCharacter(c)); });
  }

  // The browser's own keys: focus, its shortcuts, reload, full screen, its tools.
  function browserKey(e) {
    var code = e.code;
    if (code === 'Tab' && !e.ctrlKey && !e.altKey) return true;
    if (e.metaKey || code === 'F5' || code === 'F6' || code === 'F11' || code === 'F12') return true;
    if (e.ctrlKey && (code === 'Pause' || code === 'ScrollLock' || code === 'BracketLeft')) return false;
    if (e.ctrlKey && /^(Key[A-Z]|Tab|PageUp|PageDown|Equal|Minus|Digit[0-9]|Numpad(Add|Subtract|0))$/.test(code)) return true;
    if (e.altKey && !(e.getModifierState && e.getModifierState('AltGraph')) &&
        /^(Key[A-Z]|Arrow(Left|Right|Up|Down)|Home)$/.test(code)) return true;
    return false;
  }

  // Keys go to the program while the screen, or nothing else, has the focus.
  function forProgram(target) {
    return target === canvas || target === document.body || target === document.documentElement || target === window;
  }

  window.addEventListener('keydown', function (e) {
    if (!forProgram(e.target) || browserKey(e) || e.key === 'Unidentified' || e.isComposing) return;
    if (Module === null || !Module.calledRun) return;
    e.preventDefault();
    var altGraph = e.getModifierState && e.getModifierState('AltGraph');
    sendKey({ code: e.code, key: e.key, shiftKey: e.shiftKey, ctrlKey: e.ctrlKey, altKey: e.altKey, altGraph: altGraph,
              numLock: e.getModifierState && e.getModifierState('NumLock'), repeat: e.repeat });
  });

  window.addEventListener('paste', function (e) {
    if (!forProgram(e.target) || !e.clipboardData) return;
    e.preventDefault();
    typeText(e.clipboardData.getData('text/plain'));
  });

  // --- Touch ---------------------------------------------------------------------
  var touchKeys = document.getElementById('touch-keys');
  var systemKeyboard = document.getElementById('system-keyboard');
  var rowKeys = { Backspace: { code: 'Backspace', key: 'Backspace' }, Escape: { code: 'Escape', key: 'Escape' },
                  Enter: { code: 'Enter', key: 'Enter' }, E: { code: 'KeyE', key: 'E', shiftKey: true } };
  function showTouchKeys() { touchKeys.hidden = false; }
  if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) showTouchKeys();

  touchKeys.addEventListener('pointerdown', function (e) { e.preventDefault(); });  // the focus stays
  touchKeys.addEventListener('click', function (e) {
    var button = e.target.closest('button');
    if (!button) return;
    if (button.id === 'keyboard-button') {
      systemKeyboard.focus();
      return;
    }
    var name = button.getAttribute('data-key');
    sendKey(rowKeys[name] || keyOfCharacter(name));
  });

  systemKeyboard.addEventListener('keydown', function (e) {
    if (e.key === 'Enter' || e.key === 'Backspace' || e.key === 'Escape') {
      e.preventDefault();
      sendKey(rowKeys[e.key]);
    }
  });
  systemKeyboard.addEventListener('beforeinput', function (e) {
    e.preventDefault();
    if (e.inputType === 'deleteContentBackward') sendKey(rowKeys.Backspace);
    else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') sendKey(rowKeys.Enter);
    else if (e.data) typeText(e.data);
  });

  window.orbitweaveInput = {
    setModule: function (m) { Module = m; },
    sendKey: sendKey,
    keyOfCharacter: keyOfCharacter,
    onKey: function (f) { listeners.push(f); },
    showTouchKeys: showTouchKeys,
  };
})();

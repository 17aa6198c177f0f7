// The page side of the web backend: draws the changed rows into the canvas,
// maps the page's pointer to screen pixels and its keys to the PC scan codes
// the desktop reports, and tells the page when the game is over. The page
// sets Module.canvas (and may set Module.onGameOver) before this runs.

// DOM key codes to PC set-1 scan codes; 0x80 marks the keys a PC keyboard
// sends behind the 0xE0 prefix, as on the desktop.
var brindleScanCodes = {
  Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06,
  Digit6: 0x07, Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C,
  Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13,
  KeyT: 0x14, KeyY: 0x15, KeyU: 0x16, KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A,
  BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20,
  KeyF: 0x21, KeyG: 0x22, KeyH: 0x23, KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27,
  Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D,
  KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31, KeyM: 0x32, Comma: 0x33, Period: 0x34,
  Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37, AltLeft: 0x38, Space: 0x39,
  CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F, F6: 0x40, F7: 0x41,
  F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
  Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C,
  Numpad6: 0x4D, NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51,
  Numpad0: 0x52, NumpadDecimal: 0x53, IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
  NumpadEqual: 0x59, F13: 0x64, F14: 0x65, F15: 0x66, F16: 0x67, F17: 0x68, F18: 0x69,
  F19: 0x6A, F20: 0x6B, F21: 0x6C, F22: 0x6D, F23: 0x6E, F24: 0x76, KanaMode: 0x70,
  IntlRo: 0x73, Convert: 0x79, NonConvert: 0x7B, IntlYen: 0x7D, NumpadComma: 0x7E,
  MediaTrackPrevious: 0x90, MediaTrackNext: 0x99, NumpadEnter: 0x9C, ControlRight: 0x9D,
  AudioVolumeMute: 0xA0, LaunchApp2: 0xA1, MediaPlayPause: 0xA2, MediaStop: 0xA4,
  AudioVolumeDown: 0xAE, AudioVolumeUp: 0xB0, BrowserHome: 0xB2, NumpadDivide: 0xB5,
  PrintScreen: 0xB7, AltRight: 0xB8, Pause: 0xC5, Home: 0xC7, ArrowUp: 0xC8, PageUp: 0xC9,
  ArrowLeft: 0xCB, ArrowRight: 0xCD, End: 0xCF, ArrowDown: 0xD0, PageDown: 0xD1,
  Insert: 0xD2, Delete: 0xD3, MetaLeft: 0xDB, MetaRight: 0xDC, ContextMenu: 0xDD,
  Power: 0xDE, Sleep: 0xDF, BrowserSearch: 0xE5, BrowserFavorites: 0xE6,
  BrowserRefresh: 0xE7, BrowserStop: 0xE8, BrowserForward: 0xE9, BrowserBack: 0xEA,
  LaunchApp1: 0xEB, LaunchMail: 0xEC, MediaSelect: 0xED
};

// The ASCII value of a key as the desktop gives it: control codes with Ctrl,
// the named keys' codes, printable characters as typed; 0 for the rest.
function brindleKeyAscii(event) {
  var named = { Enter: 13, Tab: 9, Backspace: 8, Escape: 27, Delete: 127 };
  if (named[event.key] !== undefined) return named[event.key];
  if (event.key.length !== 1) return 0;
  var c = event.key.charCodeAt(0);
  if (c < 32 || c > 126) return 0;
  if (event.ctrlKey && /[a-zA-Z]/.test(event.key)) return (c | 32) - 96;
  return c;
}

// Draws the canvas as large as the page allows with the screen's
// proportions (or its largest whole multiple under flag 8), placed as the
// desktop places its screen in a window: Module.fitArea() gives the room in
// CSS pixels (by default the page's width and 90% of its height), measured
// in the display's pixels (devicePixelRatio) for the placement, so that a
// whole multiple is one in the display's pixels. The pointer mapping
// follows whatever size results.
function brindleFit() {
  var canvas = Module.canvas;
  if (!canvas.width || !canvas.height) return;
  var room = Module.fitArea ? Module.fitArea() : [window.innerWidth, window.innerHeight * 0.9];
  var ratio = window.devicePixelRatio > 0 ? window.devicePixelRatio : 1;
  var across = Math.floor(room[0] * ratio), down = Math.floor(room[1] * ratio);
  // Without the program's placement (a page script tried on its own) the
  // canvas keeps the screen's size.
  var placed = typeof _brindle_web_place === 'function';
  var width = placed ? _brindle_web_place(across, down, 0) : 0;
  var height = placed ? _brindle_web_place(across, down, 1) : 0;
  if (!(width > 0 && height > 0)) {
    width = canvas.width * ratio;
    height = canvas.height * ratio;
  }
  canvas.style.width = width / ratio + 'px';
  canvas.style.height = height / ratio + 'px';
}

// The 2D context's way of drawing the screen: the changed rows, converted to
// R, G, B, opaque A by the engine, put into the canvas with putImageData.
function brindleCanvas2DPresenter(canvas, width, height) {
  var context = canvas.getContext('2d');
  if (!context) return null;
  return {
    name: '2d',
    takesWords: false,
    present: function (bytes, firstRow, rows) {
      var clamped = new Uint8ClampedArray(bytes.buffer, bytes.byteOffset, bytes.length);
      context.putImageData(new ImageData(clamped, width, rows), 0, firstRow);
    },
    finish: function () { context.getImageData(0, 0, 1, 1); },
    retire: function () {},
    pixels: function () { return context.getImageData(0, 0, width, height).data; }
  };
}

// Module.brindlePresenter names the way the canvas is drawn: 'webgl' (a
// texture, brindle_webgl.js; the default, measured the faster) or '2d'
// (putImageData). A canvas keeps the kind of context it first had, and
// without WebGL the 2D context serves. Yields whether the presenter takes the
// engine's words as they are (else R, G, B, A bytes).
Module.brindleScreenMode = function (width, height) {
  var canvas = Module.canvas;
  canvas.width = width;
  canvas.height = height;
  var wanted = Module.brindlePresenter || 'webgl';
  var presenter = null;
  if (Module.brindleDrawing) Module.brindleDrawing.retire();
  if (wanted === 'webgl' && typeof brindleWebGLPresenter === 'function')
    presenter = brindleWebGLPresenter(canvas, width, height);
  if (!presenter) presenter = brindleCanvas2DPresenter(canvas, width, height);
  Module.brindleDrawing = presenter;
  brindleFit();
  return presenter && presenter.takesWords ? 1 : 0;
};

// The canvas's pixels as R, G, B, A rows from the top, for tests.
Module.brindleCanvasPixels = function () { return Module.brindleDrawing.pixels(); };

// Module.brindleFrames counts the presentations, for pages and tests that
// wait for the game to show; Module.brindleFirstFrameMs is when the first
// came, in milliseconds from the page's start; Module.brindlePresentMs sums
// the time presenting took on the page's thread (the engine's conversion
// included), from `startMs` on. With Module.brindleFinishPresent set, each
// presentation also waits until the browser has drawn it (benchmarks).
Module.brindleFrames = 0;
Module.brindlePresentMs = 0;
Module.brindlePresent = function (address, width, firstRow, rows, startMs) {
  if (Module.brindleFrames++ === 0) Module.brindleFirstFrameMs = performance.now();
  var presenter = Module.brindleDrawing;
  if (!presenter) return;
  presenter.present(new Uint8Array(HEAPU8.buffer, address, width * rows * 4), firstRow, rows);
  if (Module.brindleFinishPresent) presenter.finish();
  Module.brindlePresentMs += performance.now() - startMs;
};

Module.brindlePointerVisible = function (visible) {
  Module.canvas.style.cursor = visible ? 'auto' : 'none';
};

Module.brindleGameOver = function () {
  if (Module.onGameOver) Module.onGameOver();
};

// The screen pixel under a page position: the canvas may be scaled by CSS and
// the display, so the position is taken in whole CSS pixels into its box and
// mapped by the desktop's rule (the pixel whose scaled area holds the
// position's centre).
function brindleScreenPoint(event) {
  var box = Module.canvas.getBoundingClientRect();
  var x = _brindle_web_screen_coordinate(Math.floor(event.clientX - box.left),
                                         Math.round(box.width), 0);
  var y = _brindle_web_screen_coordinate(Math.floor(event.clientY - box.top),
                                         Math.round(box.height), 1);
  return [x, y];
}

// Button numbers of the page's mouse events to the engine's masks.
var brindleButtons = [1, 4, 2];

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var canvas = Module.canvas;
  canvas.tabIndex = 0;
  function key(type) {
    return function (event) {
      var code = brindleScanCodes[event.code] || 0;
      if (type === 1 && event.repeat) type = 3;
      _brindle_web_key(type, code, brindleKeyAscii(event));
      event.preventDefault();
    };
  }
  window.addEventListener('resize', brindleFit);
  window.addEventListener('keydown', key(1));
  window.addEventListener('keyup', key(2));
  canvas.addEventListener('mousemove', function (event) {
    var p = brindleScreenPoint(event);
    _brindle_web_pointer(p[0], p[1]);
  });
  canvas.addEventListener('mousedown', function (event) {
    var p = brindleScreenPoint(event);
    _brindle_web_pointer(p[0], p[1]);
    if (brindleButtons[event.button]) _brindle_web_button(brindleButtons[event.button], 1);
    canvas.focus();
    event.preventDefault();
  });
  window.addEventListener('mouseup', function (event) {
    if (brindleButtons[event.button]) _brindle_web_button(brindleButtons[event.button], 0);
  });
  canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });
  canvas.addEventListener('wheel', function (event) {
    if (event.deltaY) _brindle_web_wheel(event.deltaY < 0 ? 1 : -1, 0);
    if (event.deltaX) _brindle_web_wheel(event.deltaX > 0 ? 1 : -1, 1);
    event.preventDefault();
  }, { passive: false });
  canvas.addEventListener('mouseenter', function (event) {
    var p = brindleScreenPoint(event);
    _brindle_web_window(9, p[0], p[1]);
  });
  canvas.addEventListener('mouseleave', function (event) {
    var p = brindleScreenPoint(event);
    _brindle_web_window(10, p[0], p[1]);
  });
  window.addEventListener('focus', function () { _brindle_web_window(11, 0, 0); });
  window.addEventListener('blur', function () {
    _brindle_web_window(12, 0, 0);
    // Releases happen elsewhere now: the game must not keep a button down.
    [1, 2, 4].forEach(function (b) { _brindle_web_button(b, 0); });
  });
});

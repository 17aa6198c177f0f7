// The page side of the web backend's pads: once the game asks about pads,
// navigator.getGamepads() is polled every animation frame and each pad with
// the standard mapping is handed to the program (brindle_web_pad) with its
// buttons as bits of their standard indices, its sticks as -32768..32767
// (down positive) and its triggers as 0..32767; a pad no longer listed is
// gone. Pads without the standard mapping are not reported.

function brindlePadStick(value) {
  value = Math.max(-1, Math.min(1, +value || 0));
  return value < 0 ? Math.round(value * 32768) : Math.round(value * 32767);
}

function brindlePadTrigger(button) {
  return button ? Math.round(Math.max(0, Math.min(1, +button.value || 0)) * 32767) : 0;
}

Module.brindlePadsStart = function () {
  if (Module.brindlePadsPolling) return;
  Module.brindlePadsPolling = true;
  var names = {};  // index -> the pad's name in the program's memory
  function poll() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var listed = {};
    for (var i = 0; i < pads.length; ++i) {
      var pad = pads[i];
      if (!pad || pad.connected === false || pad.mapping !== 'standard') continue;
      listed[pad.index] = true;
      if (!names[pad.index]) names[pad.index] = allocateUTF8(String(pad.id));
      var pressed = 0;
      for (var b = 0; b < pad.buttons.length && b < 17; ++b)
        if (pad.buttons[b].pressed) pressed |= 1 << b;
      var axes = pad.axes;
      _brindle_web_pad(pad.index, names[pad.index], pressed, brindlePadStick(axes[0]),
                       brindlePadStick(axes[1]), brindlePadStick(axes[2]),
                       brindlePadStick(axes[3]), brindlePadTrigger(pad.buttons[6]),
                       brindlePadTrigger(pad.buttons[7]));
    }
    for (var index in names) {
      if (listed[index]) continue;
      _brindle_web_pad_gone(+index);
      _free(names[index]);
      delete names[index];
    }
    requestAnimationFrame(poll);
  }
  requestAnimationFrame(poll);
  window.addEventListener('blur', function () { _brindle_web_pads_blur(); });
};

// Rumbles the page's pad `index`: strengths 0..65535, 0 ms stops; 1 when the
// pad has a rumble actuator, else 0.
Module.brindlePadRumble = function (index, low, high, milliseconds) {
  var pads = navigator.getGamepads ? navigator.getGamepads() : [];
  var actuator = null;
  for (var i = 0; i < pads.length; ++i)
    if (pads[i] && pads[i].index === index) actuator = pads[i].vibrationActuator;
  if (!actuator || !actuator.playEffect) return 0;
  if (milliseconds === 0) {
    if (actuator.reset) actuator.reset();
    return 1;
  }
  actuator.playEffect('dual-rumble', {
    duration: milliseconds, startDelay: 0, strongMagnitude: low / 65535, weakMagnitude: high / 65535
  });
  return 1;
};

// The page side of the web backend's sound: on the first user gesture (a
// key, a click or a touch, as browsers require before sound) a Web Audio
// context at 48 kHz starts, and its script processor asks the program for
// each buffer of frames (brindle_web_audio_pull), silence while the engine
// has no output open. Module.brindleAudioRunning says the context runs; a
// page that sets Module.brindleAudioCapture to an array gets a copy of every
// buffer pulled appended to it (interleaved left and right), as heard, and
// Module.onAudioPulled, when set, is called right after each pull.

Module.brindleAudioRunning = false;
// Frames per buffer: two blocks of the engine's at most 512, about 21 ms.
Module.brindleAudioBufferFrames = Module.brindleAudioBufferFrames || 1024;

function brindleStartAudio() {
  var context = Module.brindleAudioContext;
  if (context) {
    if (context.state === 'suspended') context.resume();
    return;
  }
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return;
  try {
    context = new Context({ sampleRate: 48000 });
  } catch (error) {
    return;
  }
  if (context.sampleRate !== 48000) {
    context.close();
    return;
  }
  var frames = Module.brindleAudioBufferFrames;
  var node = context.createScriptProcessor(frames, 0, 2);
  node.onaudioprocess = function (event) {
    var buffer = event.outputBuffer;
    var left = buffer.getChannelData(0), right = buffer.getChannelData(1);
    var address = _brindle_web_audio_pull(buffer.length);
    if (!address) {
      left.fill(0);
      right.fill(0);
      return;
    }
    // Looked up at each call: the heap's views change when memory grows.
    var samples = HEAPF32.subarray(address >> 2, (address >> 2) + 2 * buffer.length);
    for (var i = 0; i < buffer.length; ++i) {
      left[i] = samples[2 * i];
      right[i] = samples[2 * i + 1];
    }
    if (Module.brindleAudioCapture) Module.brindleAudioCapture.push(new Float32Array(samples));
    if (Module.onAudioPulled) Module.onAudioPulled();
  };
  node.connect(context.destination);
  context.onstatechange = function () {
    Module.brindleAudioRunning = context.state === 'running';
  };
  Module.brindleAudioRunning = context.state === 'running';
  Module.brindleAudioContext = context;
  Module.brindleAudioNode = node;  // kept, so the processor is not collected
}

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  ['keydown', 'mousedown', 'pointerdown', 'touchend'].forEach(function (type) {
    window.addEventListener(type, brindleStartAudio, true);
  });
});

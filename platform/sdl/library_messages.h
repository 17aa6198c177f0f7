// Libraries the SDL backend drives print to standard error on their own:
// ALSA eight lines when a machine has no sound card, Xlib a line for each
// connection to a server without an extension we probe. A game's standard
// error is the game's, so these route the libraries' messages away and
// report the first of each kind once, through lastError(), on the thread
// that met it.
#pragma once

namespace brindle {

// Before the audio subsystem starts: ALSA's messages go to lastError().
void quietAudioLibrary();

// Before the first X connection: a missing X extension is reported in
// lastError() rather than printed. Nothing without X11 support.
void quietWindowLibrary();

}  // namespace brindle

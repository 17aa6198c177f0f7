// The sound script in a page: the page starts it once its Web Audio context
// runs and tells it of each buffer pulled (sound.html).
#include <emscripten.h>

#include "platform/last_error.h"
#include "platform/web/web_backend.h"
#include "tests/web/sound_script.h"

namespace {

brindle::WebBackend page;

}  // namespace

int main() {
  brindle::installBackend(&page);
  brindle::setWebEventTarget(&page);
  return 0;  // the page lives on; its calls come from the page's script
}

// 1 when the script started, else 0 with the reason on the console.
extern "C" EMSCRIPTEN_KEEPALIVE int brindle_sound_page_start() {
  if (brindle::startSoundScript()) return 1;
  emscripten_log(EM_LOG_ERROR, "sound page: %s", brindle::lastError());
  return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void brindle_sound_page_after_buffer(int buffer) {
  brindle::soundScriptAfterBuffer(buffer);
}

// The sound script played headless on the desktop: its output pulled in the
// page's buffers (each as two blocks, as the page's pull makes them) and
// written to FILE as 32-bit floats, left and right, in this machine's order.
#include <cstdio>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/last_error.h"
#include "tests/web/sound_script.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: sound_script_headless FILE\n");
    return 2;
  }
  brindle::HeadlessBackend backend;
  brindle::installBackend(&backend);
  if (!brindle::startSoundScript()) {
    std::fprintf(stderr, "sound_script_headless: %s\n", brindle::lastError());
    return 1;
  }
  std::vector<float> out;
  for (int32_t buffer = 0; buffer < brindle::kSoundScriptBuffers; ++buffer) {
    for (int32_t block = 0; block < brindle::kSoundScriptBufferFrames;
         block += brindle::kAudioMaxBlockFrames) {
      const std::vector<float> samples = backend.pullAudio(brindle::kAudioMaxBlockFrames);
      out.insert(out.end(), samples.begin(), samples.end());
    }
    brindle::soundScriptAfterBuffer(buffer);
  }
  brindle::installBackend(nullptr);
  std::FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(out.data(), sizeof(float), out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "sound_script_headless: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

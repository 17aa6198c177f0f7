// The mixer's side of Music: each playing music's chunks, x its volume,
// added after the voices. Allocates nothing and takes no lock; on the
// game's thread with no decoder thread (headless pulls, replays, silent
// running) an empty ring is filled right here first, so it never runs dry.
#include <algorithm>
#include <atomic>

#include "engine/audio/mixer.h"
#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

std::atomic<int64_t> underruns{0};

}  // namespace

int64_t musicUnderruns() { return underruns.load(std::memory_order_relaxed); }

void mixMusics(Mixer& mixer, float* out, int64_t frames) {
  const bool mayDecode = onMusicThread() && !musicWorkerRunning();
  for (MixMusic& music : mixer.musics) {
    if (!music.stream || music.paused) continue;
    MusicStream& stream = *music.stream;
    const int32_t rate = stream.decoder->rate;
    int64_t done = 0;
    int64_t heard = -1;
    bool ended = false, ranShort = false;
    while (done < frames) {
      MusicChunk* chunk = readableChunk(stream.ring);
      if (!chunk && mayDecode) {
        fillMusic(stream);
        chunk = readableChunk(stream.ring);
      }
      if (!chunk) {
        ranShort = true;
        break;
      }
      const int32_t age = static_cast<int32_t>(chunk->generation - music.generation);
      if (age < 0) {  // decoded before a seek or a new play: never heard
        releaseChunk(stream.ring);
        music.offset = 0;
        continue;
      }
      if (age > 0) break;  // after a seek whose command is still on its way
      const int64_t run = std::min<int64_t>(chunk->frames - music.offset, frames - done);
      if (out && run > 0)
        addScaledFrames(out + done * 2, chunk->samples + music.offset * 2, run, music.volume,
                        music.volume);
      music.offset += static_cast<int32_t>(run);
      done += run;
      heard = chunk->sourceFrame + (rate == kSoundRate
                                        ? music.offset
                                        : static_cast<int64_t>(music.offset) * rate / kSoundRate);
      if (music.offset < chunk->frames) continue;
      const bool last = chunk->last;
      releaseChunk(stream.ring);
      music.offset = 0;
      if (last) {
        ended = true;
        break;
      }
    }
    if (heard >= 0) stream.position.store(heard, std::memory_order_relaxed);
    if (ended) {
      stream.finished.store(music.generation, std::memory_order_release);
      music = MixMusic{};
    } else if (ranShort) {
      underruns.fetch_add(1, std::memory_order_relaxed);
    }
  }
}

}  // namespace brindle

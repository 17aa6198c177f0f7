// Commands from the main thread racing an audio thread that pulls blocks
// the whole time: plays, stops, changes, releases and reloads; musics
// played, sought, paused, looped and closed while the decoder thread fills
// their rings and the audio thread reads them. CI runs this
// under ThreadSanitizer too; it must see no race, and every sample must stay
// finite and within -1..1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>

#include "engine/audio/music.h"
#include "tests/audio/sound_fixtures.h"

namespace brindle {
namespace {

TEST(MixerThreadTest, CommandsRaceTheAudioThreadSafely) {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  setMasterVolume(1.0f);
  stopAllSounds();
  Sound sounds[4];
  for (int32_t i = 0; i < 4; ++i) {
    std::vector<float> wave;
    for (int32_t f = 0; f < 200 + 300 * i; ++f) {
      wave.push_back(0.9f * std::sin(0.05f * static_cast<float>(f * (i + 1))));
      wave.push_back(-0.9f * std::cos(0.03f * static_cast<float>(f)));
    }
    makeSound(sounds[i], wave);
  }
  // Opens the output before the audio thread starts pulling.
  ASSERT_GT(playSound(sounds[0], 1, 0, kTrue), 0);

  std::atomic<bool> running{true};
  std::atomic<int64_t> blocks{0};
  std::atomic<bool> outOfRange{false};
  std::thread audio([&] {
    std::vector<float> block(2 * 512);
    std::mt19937 sizes(7);
    while (running.load(std::memory_order_relaxed)) {
      const int32_t frames = 1 + static_cast<int32_t>(sizes() % 512);
      backend.pullAudio(block.data(), frames);
      for (int32_t i = 0; i < 2 * frames; ++i)
        if (!(block[i] >= -1.0f && block[i] <= 1.0f)) outOfRange.store(true);
      blocks.fetch_add(1, std::memory_order_relaxed);
    }
  });

  std::mt19937 random(42);
  std::vector<int32_t> voices;
  for (int32_t step = 0; step < 20000; ++step) {
    Sound &sound = sounds[random() % 4];
    switch (random() % 10) {
      case 0:
      case 1:
      case 2: {
        const int32_t v =
            playSound(sound, static_cast<float>(random() % 300) / 100.0f,
                      static_cast<float>(random() % 200) / 100.0f - 1.0f, toTruth(random() % 2));
        if (v) voices.push_back(v);
        break;
      }
      case 3:
        if (!voices.empty()) stopVoice(voices[random() % voices.size()]);
        break;
      case 4:
        if (!voices.empty()) setVoiceVolume(voices[random() % voices.size()], 0.5f);
        break;
      case 5:
        if (!voices.empty()) setVoicePan(voices[random() % voices.size()], -0.5f);
        break;
      case 6:
        if (!voices.empty()) voicePlaying(voices[random() % voices.size()]);
        break;
      case 7: setMasterVolume(static_cast<float>(random() % 200) / 100.0f); break;
      case 8: {  // Release a sound that may be playing, then load it again.
        releaseSound(sound);
        makeSound(sound, rampSamples(100 + static_cast<int32_t>(random() % 400)));
        break;
      }
      default:
        if (random() % 50 == 0) stopAllSounds();
        break;
    }
    if (step % 1000 == 0) std::this_thread::yield();
  }
  // Let the audio thread take a few blocks more, then stop it.
  const int64_t seen = blocks.load();
  while (blocks.load() < seen + 10) std::this_thread::yield();
  running.store(false);
  audio.join();
  EXPECT_FALSE(outOfRange.load());
  EXPECT_GT(blocks.load(), 10);

  stopAllSounds();
  for (float s : backend.pullAudio(64)) ASSERT_EQ(s, 0.0f);
  for (int32_t v : voices) ASSERT_EQ(voicePlaying(v), kFalse);
  setMasterVolume(1.0f);
}

TEST(MixerThreadTest, MusicCallsRaceTheAudioAndDecoderThreadsSafely) {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  setMasterVolume(1.0f);
  stopAllSounds();
  // Frame i's left sample is i / 2^20 (exact in a float): what is heard is
  // always some frame of the file, x a volume of at most 1.
  std::vector<float> stereo;
  for (int32_t i = 0; i < 200000; ++i) {
    stereo.push_back(static_cast<float>(i) / 1048576.0f);
    stereo.push_back(-0.25f);
  }
  const Bytes wav = floatWav(stereo, 2, kSoundRate);
  Music musics[3];
  for (Music &music : musics) ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  ASSERT_EQ(playMusic(musics[0], 1.0f, kTrue), kTrue);

  std::atomic<bool> running{true};
  std::atomic<int64_t> blocks{0};
  std::atomic<bool> outOfRange{false};
  std::thread audio([&] {
    std::vector<float> block(2 * 512);
    while (running.load(std::memory_order_relaxed)) {
      backend.pullAudio(block.data(), 512);
      for (int32_t i = 0; i < 2 * 512; ++i)
        if (!(block[i] >= -1.0f && block[i] <= 1.0f)) outOfRange.store(true);
      blocks.fetch_add(1, std::memory_order_relaxed);
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  std::mt19937 random(9);
  for (int32_t step = 0; step < 3000; ++step) {
    Music &music = musics[random() % 3];
    switch (random() % 8) {
      case 0:
        playMusic(music, static_cast<float>(random() % 100) / 300.0f, toTruth(random() % 2));
        break;
      case 1: seekMusic(music, random() % 200000); break;
      case 2: pauseMusic(music); break;
      case 3: resumeMusic(music); break;
      case 4: setMusicLoop(music, random() % 1000, 1000 + random() % 199000); break;
      case 5: stopMusic(music); break;
      case 6:
        closeMusic(music);
        ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
        break;
      default:
        musicPlaying(music);
        musicPosition(music);
        break;
    }
    if (step % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const int64_t seen = blocks.load();
  while (blocks.load() < seen + 10) std::this_thread::yield();
  running.store(false);
  audio.join();
  EXPECT_FALSE(outOfRange.load());
  for (Music &music : musics) closeMusic(music);
  for (float s : backend.pullAudio(64)) ASSERT_EQ(s, 0.0f);
}

}  // namespace
}  // namespace brindle

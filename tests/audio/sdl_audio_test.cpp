// The SDL backend's audio device: opened only when a sound plays, under
// SDL's disk driver (whose file holds what was played), its dummy driver, a
// driver that fails, and whatever this machine gives a user by default;
// music streamed through the disk driver by the decoder thread.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/audio/music.h"
#include "platform/last_error.h"
#include "platform/sdl/sdl_backend.h"
#include "tests/audio/sound_fixtures.h"

namespace brindle {
namespace {

// Waits up to `seconds` for the voice to end; true when it did.
bool waitForEnd(int32_t voice, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (voicePlaying(voice)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

class SdlAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    unsetenv("SDL_AUDIODRIVER");
    setMasterVolume(1.0f);
    stopAllSounds();
  }
  void TearDown() override { unsetenv("SDL_AUDIODRIVER"); }
};

TEST_F(SdlAudioTest, AGameWithoutSoundOpensNoDevice) {
  SdlBackend backend;
  installBackend(&backend);
  Sound sound;
  makeSound(sound, rampSamples(10));
  voicePlaying(1);
  setMasterVolume(1.0f);
  EXPECT_EQ(backend.audio.isOpen(), kFalse);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  installBackend(nullptr);
}

TEST_F(SdlAudioTest, TheDiskDriverPlaysTheMixedSamplesInSmallBlocks) {
  char path[] = "/tmp/brindle_disk_audio_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  struct Remover {
    const char* path;
    ~Remover() { std::remove(path); }
  } remover{path};
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  std::vector<float> heard;
  {
    SdlBackend backend;
    installBackend(&backend);
    Sound sound;
    const std::vector<float> ramp = rampSamples(1000);  // about 21 ms, all within -1..1
    makeSound(sound, ramp);
    const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
    ASSERT_GT(voice, 0);
    ASSERT_EQ(backend.audio.isOpen(), kTrue) << SDL_GetError();
    EXPECT_GT(backend.audio.blockFrames(), 0);
    EXPECT_LE(backend.audio.blockFrames(), kAudioMaxBlockFrames);
    EXPECT_TRUE(waitForEnd(voice, 5.0));
    installBackend(nullptr);
    EXPECT_EQ(backend.audio.isOpen(), kFalse);

    std::ifstream file(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
    heard.resize(bytes.size() / sizeof(float));
    std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(float));
    // The file holds silence, then the sound's samples exactly, then silence.
    size_t start = 0;
    while (start < heard.size() && heard[start] == 0.0f) ++start;
    ASSERT_LE(start + ramp.size(), heard.size());
    EXPECT_EQ(start % 2, 0u);
    for (size_t i = 0; i < ramp.size(); ++i) ASSERT_EQ(heard[start + i], ramp[i]) << i;
    for (size_t i = start + ramp.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f);
  }
  unsetenv("SDL_DISKAUDIOFILE");
}

TEST_F(SdlAudioTest, MusicOnTheDiskDriverIsDecodedByTheDecoderThreadWithoutAGap) {
  char path[] = "/tmp/brindle_disk_music_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  struct Remover {
    const char* path;
    ~Remover() { std::remove(path); }
  } remover{path};
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path, 1);
  // Two milliseconds a block: the device pulls five times faster than real
  // time, on SDL's thread, while the game's thread only asks how it goes.
  setenv("SDL_DISKAUDIODELAY", "2", 1);
  // Three seconds, twice the ring: most of it is decoded while it plays.
  const int32_t frames = 3 * kSoundRate;
  std::vector<float> stereo;
  for (int32_t i = 0; i < frames; ++i) {
    stereo.push_back(static_cast<float>(i % 4096 + 1) / 8192.0f);
    stereo.push_back(-static_cast<float>(i % 3000 + 1) / 8192.0f);
  }
  const Bytes wav = floatWav(stereo, 2, kSoundRate);
  const int64_t underruns = musicUnderruns();
  {
    SdlBackend backend;
    installBackend(&backend);
    Music music;
    ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
    ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
    ASSERT_EQ(backend.audio.isOpen(), kTrue) << SDL_GetError();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (musicPlaying(music) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(musicPlaying(music), kFalse);
    installBackend(nullptr);
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  EXPECT_EQ(musicUnderruns(), underruns);
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
  std::vector<float> heard(bytes.size() / sizeof(float));
  std::memcpy(heard.data(), bytes.data(), heard.size() * sizeof(float));
  size_t start = 0;
  while (start < heard.size() && heard[start] == 0.0f) ++start;
  ASSERT_LE(start + stereo.size(), heard.size());
  for (size_t i = 0; i < stereo.size(); ++i) ASSERT_EQ(heard[start + i], stereo[i]) << i;
  for (size_t i = start + stereo.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f);
}

TEST_F(SdlAudioTest, TheDummyDriverOpensPlaysAndCloses) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlBackend backend;
  installBackend(&backend);
  Sound sound;
  makeSound(sound, rampSamples(2400));
  const int32_t voice = playSound(sound, 1.0f, 0.5f, kFalse);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(backend.audio.isOpen(), kTrue) << SDL_GetError();
  EXPECT_TRUE(waitForEnd(voice, 5.0));
  const int32_t looped = playSound(sound, 1.0f, 0.0f, kTrue);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(voicePlaying(looped), kTrue);
  releaseSound(sound);  // while the device plays it
  EXPECT_TRUE(waitForEnd(looped, 5.0));
  installBackend(nullptr);
  EXPECT_EQ(backend.audio.isOpen(), kFalse);
}

TEST_F(SdlAudioTest, ADriverThatFailsIsNotFatal) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlBackend backend;
  installBackend(&backend);
  Sound sound;
  makeSound(sound, rampSamples(480));  // 10 ms
  clearLastError();
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(backend.audio.isOpen(), kFalse);
  EXPECT_EQ(std::string(lastError()).rfind("audio: ", 0), 0u) << lastError();
  EXPECT_TRUE(waitForEnd(voice, 5.0)) << "voices still end, silently";
  EXPECT_GT(playSound(sound, 1.0f, 0.0f, kTrue), voice);
  installBackend(nullptr);
}

TEST_F(SdlAudioTest, TheDefaultDriverPlaysOrRunsSilently) {
  SdlBackend backend;
  installBackend(&backend);
  Sound sound;
  makeSound(sound, rampSamples(2400));
  // What the audio libraries would print (ALSA, on a machine without a sound
  // card) is caught here: the game's standard error stays the game's.
  std::fflush(stderr);
  char path[] = "/tmp/brindle_audio_stderr_XXXXXX";
  const int caught = mkstemp(path);
  ASSERT_GE(caught, 0);
  const int saved = dup(2);
  dup2(caught, 2);
  clearLastError();
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
  const std::string reason = lastError();
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::ifstream printed(path);
  const std::string text{std::istreambuf_iterator<char>(printed), {}};
  close(caught);
  std::remove(path);
  EXPECT_EQ(text, "") << "printed on standard error";
  if (!backend.audio.isOpen()) {
    EXPECT_EQ(reason.rfind("audio: ", 0), 0u) << reason;
  }
  std::printf("audio reason here: %s\n", reason.c_str());
  ASSERT_GT(voice, 0);
  std::printf("default audio driver here: %s, device %s\n",
              SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "none",
              backend.audio.isOpen() ? "open" : "absent");
  EXPECT_TRUE(waitForEnd(voice, 5.0));
  installBackend(nullptr);
}

}  // namespace
}  // namespace brindle

// Music on the headless backend, sample by sample: a file at the output rate
// heard exactly (WAV and FLAC), Vorbis and resampled files as loading gives
// them, volume, pause, the loop seam at the loop points (the file's
// LOOPSTART/LOOPEND or set), seeking, files that turn bad while playing,
// and underruns when the decoding side is starved.
#include "engine/audio/music.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "engine/audio/music_stream.h"
#include "platform/last_error.h"
#include "tests/audio/codec_writers.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/support/blocking_files.h"

namespace brindle {
namespace {

// Frame i of the test music, as 16-bit values (so FLAC holds them exactly).
int32_t leftValue(int64_t i) { return static_cast<int32_t>((i * 37) % 20000) - 10000; }
// Both channels are pure functions of the frame number, so a test can work out what any frame must
// hold. Left repeats every 20000 frames and right every 16000, so the pair repeats only every
// 80000; a frame lost, doubled or swapped shows in the comparison.
int32_t rightValue(int64_t i) { return static_cast<int32_t>((i * 91) % 16000) - 8000; }
// Dividing a 16-bit value by 2^15 is exact in a float, so tests can compare with equality. The
// left peak is 10000 / 32768, about 0.31, which leaves the mix unclipped at volumes up to 1.
float leftSample(int64_t i) { return static_cast<float>(leftValue(i)) / 32768.0f; }
float rightSample(int64_t i) { return static_cast<float>(rightValue(i)) / 32768.0f; }

// Interleaved left and right integers for the FLAC encoder. They are the same values musicWav
// writes as floats, so one expectation serves both formats.
std::vector<int32_t> musicValues(int64_t frames) {
  std::vector<int32_t> out;
  for (int64_t i = 0; i < frames; ++i) {
    out.push_back(leftValue(i));
    out.push_back(rightValue(i));
  }
  return out;
}

Bytes musicWav(int64_t frames) {
  std::vector<float> stereo;
  for (int64_t i = 0; i < frames; ++i) {
    stereo.push_back(leftSample(i));
    stereo.push_back(rightSample(i));
  }
  return floatWav(stereo, 2, kSoundRate);
}

// Tests pull output with heard or pull, then describe it to expectFrames as a mapping from output
// frame to music frame.
class MusicTest : public HeadlessSoundTest {
 protected:
  // Pulls `frames` frames in blocks of varied sizes, as a device might.
  std::vector<float> heard(int64_t frames) {
    static const int32_t blocks[] = {512, 37, 1000, 4096, 1, 300, 8000};
    std::vector<float> out;
    for (size_t b = 0; static_cast<int64_t>(out.size()) < frames * 2; ++b) {
      // A frame is two floats. The last block is cut to what is left, so the result has exactly
      // the frames asked for: for 20000, one round of the sizes gives 13946, the next six give
      // 5946, and the final 8000 is cut to 108.
      const int64_t left = frames - static_cast<int64_t>(out.size()) / 2;
      const int32_t block = static_cast<int32_t>(std::min<int64_t>(blocks[b % 7], left));
      const std::vector<float> part = pull(block);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }
  // Every frame of `out` is frame `from(f)` of the music x `volume`.
  template <typename Source>
  void expectFrames(const std::vector<float>& out, Source from, float volume, const char* what) {
    for (size_t f = 0; f < out.size() / 2; ++f) {
      // A negative music frame stands for silence, which lets one mapping cover both the music and
      // the quiet after its end, in a pause or in an underrun.
      const int64_t i = from(static_cast<int64_t>(f));
      const float left = i < 0 ? 0.0f : leftSample(i) * volume;
      const float right = i < 0 ? 0.0f : rightSample(i) * volume;
      // Equality with no tolerance: the mixer must form the same float product, sample times
      // volume. A failed ASSERT returns from this helper only, so the calling test goes on with
      // its next line.
      ASSERT_EQ(out[2 * f], left) << what << ": frame " << f << " (music frame " << i << ")";
      ASSERT_EQ(out[2 * f + 1], right) << what << ": frame " << f;
    }
  }
};

// Longer than the ring, so the pulls refill it again and again.
constexpr int64_t kFrames = 3 * kMusicRingChunks * kMusicChunkFrames / 2;

TEST_F(MusicTest, AFileAtTheOutputRateIsHeardExactlyThenEnds) {
  const Bytes wav = musicWav(kFrames);
  const Bytes flac = encodeFlac(musicValues(kFrames), 2, kSoundRate, 16);
  ASSERT_FALSE(flac.empty());
  // The underrun counter is not tied to one music and may already be above zero, so tests compare
  // it with a value taken beforehand.
  const int64_t underruns = musicUnderruns();
  for (const Bytes* file : {&wav, &flac}) {
    Music music;
    ASSERT_EQ(openMusicMemory(music, file->data(), file->size()), kTrue) << lastError();
    EXPECT_EQ(musicLength(music), kFrames);
    EXPECT_EQ(musicRate(music), kSoundRate);
    ASSERT_EQ(playMusic(music, 0.5f, kFalse), kTrue) << lastError();
    EXPECT_EQ(musicPlaying(music), kTrue);
    // The 700 frames past the end must be silent, and they take the music through its end so that
    // the state checks below see it finished.
    const std::vector<float> out = heard(kFrames + 700);
    expectFrames(
        out, [](int64_t f) { return f < kFrames ? f : -1; }, 0.5f, file == &wav ? "WAV" : "FLAC");
    EXPECT_EQ(musicPlaying(music), kFalse);
    EXPECT_EQ(musicPosition(music), kFrames);
  }
  EXPECT_EQ(musicUnderruns(), underruns) << "a pull on the game's thread never runs dry";
}

TEST_F(MusicTest, VolumeAndPauseTakeEffectAtTheNextBlockAndResumeGoesOn) {
  const Bytes wav = musicWav(20000);
  Music music;
  ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
  expectFrames(
      pull(1000), [](int64_t f) { return f; }, 1.0f, "before");
  EXPECT_EQ(musicPosition(music), 1000);
  pauseMusic(music);
  expectFrames(
      pull(600), [](int64_t) { return -1; }, 1.0f, "paused");
  // A pause holds the position, and the music still counts as playing; only stopMusic, further
  // down, makes musicPlaying false.
  EXPECT_EQ(musicPosition(music), 1000);
  EXPECT_EQ(musicPlaying(music), kTrue);
  resumeMusic(music);
  setMusicVolume(music, 0.25f);
  // The pause used up no music: after 1000 frames heard and 600 silent ones, the next frame is
  // 1000, already at the new volume.
  expectFrames(
      pull(500), [](int64_t f) { return 1000 + f; }, 0.25f, "resumed");
  setMusicVolume(music, 40.0f);  // held to 16
  const std::vector<float> loud = pull(10);
  // Frames 1500 to 1509 follow the 1500 already heard. Frame 1500 holds 5500 / 32768, about 0.168;
  // times 16 that is about 2.69, so the output is held to 1.
  for (int32_t f = 0; f < 10; ++f)
    EXPECT_EQ(loud[2 * f], std::min(1.0f, std::max(-1.0f, leftSample(1500 + f) * 16.0f)));
  stopMusic(music);
  EXPECT_EQ(musicPlaying(music), kFalse);
  expectFrames(
      pull(100), [](int64_t) { return -1; }, 1.0f, "stopped");
}

TEST_F(MusicTest, ALoopGoesFromItsEndStraightToItsStart) {
  const Bytes wav = musicWav(kFrames);
  Music music;
  ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  EXPECT_EQ(musicLoopStart(music), 0);
  // With no loop points in the file the loop is the whole file. The end is exclusive: it is the
  // first frame not heard, so it may equal the length but not exceed it.
  EXPECT_EQ(musicLoopEnd(music), kFrames);
  // The whole file, then again from its start.
  ASSERT_EQ(playMusic(music, 1.0f, kTrue), kTrue);
  expectFrames(
      heard(kFrames + 5000), [](int64_t f) { return f % kFrames; }, 1.0f, "whole");
  // From the loop end back to the loop start: the intro is heard once.
  EXPECT_EQ(setMusicLoop(music, 0, kFrames + 1), kFalse);
  // An empty loop is refused, as is one that ends past the last frame.
  EXPECT_EQ(setMusicLoop(music, 900, 900), kFalse);
  ASSERT_EQ(setMusicLoop(music, 1234, 5000), kTrue);
  // Playing a music that is already playing starts it again from frame 0, not from the loop start
  // or from where it was.
  ASSERT_EQ(playMusic(music, 1.0f, kTrue), kTrue);
  // The loop is 3766 frames long: output frame 5000 is music frame 1234, and so is output frame
  // 8766. The 30000 frames cross the seam seven times, with no gap or repeated frame allowed at
  // any of them.
  expectFrames(
      heard(30000), [](int64_t f) { return f < 5000 ? f : 1234 + (f - 5000) % (5000 - 1234); },
      1.0f, "loop points");
  EXPECT_EQ(musicPlaying(music), kTrue);
}

TEST_F(MusicTest, LoopPointsComeFromTheFilesComments) {
  const int64_t frames = 30000;
  // The lower-case key must work like the upper-case one, and the unrelated TITLE must be passed
  // over.
  const std::vector<std::string> comments = {"TITLE=x", "loopstart=2000", "LOOPEND=7000"};
  const Bytes flac = encodeFlac(musicValues(frames), 2, kSoundRate, 16, comments);
  std::vector<float> floats;
  for (int64_t i = 0; i < frames; ++i) {
    floats.push_back(leftSample(i));
    floats.push_back(rightSample(i));
  }
  // Vorbis is lossy, so only its loop points are checked here, not its samples.
  const Bytes vorbis = encodeVorbis(floats, 2, kSoundRate, 0.4f, 77, comments);
  for (const Bytes* file : {&flac, &vorbis}) {
    Music music;
    ASSERT_EQ(openMusicMemory(music, file->data(), file->size()), kTrue) << lastError();
    EXPECT_EQ(musicLoopStart(music), 2000);
    EXPECT_EQ(musicLoopEnd(music), 7000);
  }
  // FLAC is exact: the seam is heard sample for sample.
  Music music;
  ASSERT_EQ(openMusicMemory(music, flac.data(), flac.size()), kTrue);
  ASSERT_EQ(playMusic(music, 1.0f, kTrue), kTrue);
  expectFrames(
      heard(20000), [](int64_t f) { return f < 7000 ? f : 2000 + (f - 7000) % 5000; }, 1.0f,
      "FLAC loop");
  // Comments out of range or not numbers are ignored.
  const Bytes odd =
      encodeFlac(musicValues(frames), 2, kSoundRate, 16, {"LOOPSTART=12x", "LOOPEND=99999999"});
  // Opening again on the same Music replaces the file. The value 12x is dropped whole rather than
  // read as 12, and an end beyond the 30000 frames is dropped too, which leaves the whole file as
  // the loop.
  ASSERT_EQ(openMusicMemory(music, odd.data(), odd.size()), kTrue);
  EXPECT_EQ(musicLoopStart(music), 0);
  EXPECT_EQ(musicLoopEnd(music), frames);
  // An empty comment, as a decoder may hand one over: no bytes behind it
  // (the fuzzer found one with none at all), nothing changes.
  int64_t start = 5, end = 9;
  readLoopComment(nullptr, 0, start, end);
  readLoopComment("", 0, start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 9);
}

TEST_F(MusicTest, SeekingGoesOnFromTheFrameAskedFor) {
  const Bytes wav = musicWav(kFrames);
  const Bytes flac = encodeFlac(musicValues(kFrames), 2, kSoundRate, 16);
  for (const Bytes* file : {&wav, &flac}) {
    Music music;
    ASSERT_EQ(openMusicMemory(music, file->data(), file->size()), kTrue);
    ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
    expectFrames(
        pull(700), [](int64_t f) { return f; }, 1.0f, "start");
    // The targets jump forwards and backwards. The one at 100 frames before the end is followed by
    // a pull of 90, so the music is still playing when the next seek comes.
    for (int64_t target : {int64_t{54321}, int64_t{10}, kFrames - 100, int64_t{77777}}) {
      ASSERT_EQ(seekMusic(music, target), kTrue) << lastError();
      // The position shows the target at once, before any block is pulled. The pull that follows
      // must hold no samples decoded ahead of the seek.
      EXPECT_EQ(musicPosition(music), target);
      expectFrames(
          pull(90), [&](int64_t f) { return target + f; }, 1.0f, "after a seek");
    }
    // Paused, a seek still moves it.
    pauseMusic(music);
    ASSERT_EQ(seekMusic(music, 5000), kTrue);
    resumeMusic(music);
    expectFrames(
        pull(64), [](int64_t f) { return 5000 + f; }, 1.0f, "seek while paused");
    // Valid targets run from 0 to the length less one; the length itself is refused.
    EXPECT_EQ(seekMusic(music, -1), kFalse);
    EXPECT_EQ(seekMusic(music, kFrames), kFalse);
  }
}

TEST_F(MusicTest, VorbisAndResampledFilesStreamAsTheyLoad) {
  const int64_t frames = 100000;
  std::vector<float> floats;
  for (int64_t i = 0; i < frames; ++i) {
    floats.push_back(0.5f * std::sin(static_cast<float>(i) * 0.05f));
    floats.push_back(0.3f * std::sin(static_cast<float>(i) * 0.011f));
  }
  const Bytes vorbis48 = encodeVorbis(floats, 2, 48000);
  const Bytes vorbis44 = encodeVorbis(floats, 2, 44100);
  const Bytes flac22 = encodeFlac(musicValues(frames), 2, 22050, 16);
  for (const Bytes* file : {&vorbis48, &vorbis44, &flac22}) {
    // The same bytes loaded whole as a Sound give the expected samples, so decoding and resampling
    // piece by piece must match doing it in one go, bit for bit.
    Sound sound;
    ASSERT_EQ(loadSoundMemory(sound, file->data(), file->size()), kTrue);
    Music music;
    ASSERT_EQ(openMusicMemory(music, file->data(), file->size()), kTrue);
    ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
    // The frame count is that of the loaded sound, after any change of rate. The 100 frames more
    // show that the stream ends at the same frame and leaves silence.
    const std::vector<float> out = heard(sound.frameCount + 100);
    EXPECT_EQ(musicPlaying(music), kFalse);
    for (int64_t j = 0; j < sound.frameCount * 2; ++j)
      ASSERT_EQ(out[j], std::min(1.0f, std::max(-1.0f, sound.samples[j]))) << "sample " << j;
    for (size_t j = sound.frameCount * 2; j < out.size(); ++j) ASSERT_EQ(out[j], 0.0f);
  }
}

TEST_F(MusicTest, AFileThatTurnsBadWhilePlayingStopsThatMusicWithAReason) {
  const int64_t frames = 200000;
  const Bytes flac = encodeFlac(musicValues(frames), 2, kSoundRate, 16);
  Bytes damaged = flac;
  // Flipping bits in one byte two thirds of the way in breaks that FLAC frame's checksum, while
  // the frames before it still decode.
  damaged[damaged.size() * 2 / 3] ^= 0x55;
  Bytes cut = flac;
  cut.resize(cut.size() / 2);
  struct Case {
    const char* name;
    const Bytes& bytes;
    const char* reason;
  } cases[] = {{"a damaged frame", damaged, "music: a damaged FLAC frame"},
               {"cut short", cut, "music: the file ends in the middle of a frame"}};
  for (const Case& c : cases) {
    Music music, other;
    const Bytes wav = musicWav(frames);
    ASSERT_EQ(openMusicMemory(music, c.bytes.data(), c.bytes.size()), kTrue) << c.name;
    ASSERT_EQ(openMusicMemory(other, wav.data(), wav.size()), kTrue);
    ASSERT_EQ(playMusic(music, 1.0f, kTrue), kTrue);
    // At volume 0 the other music adds nothing to the mix, so the output can be compared with the
    // first music alone while both are playing.
    ASSERT_EQ(playMusic(other, 0.0f, kTrue), kTrue);
    const std::vector<float> out = heard(frames);
    // Cleared after the pull, so the reason checked below cannot be left over from earlier; it has
    // to be set by the time musicPlaying returns.
    clearLastError();
    EXPECT_EQ(musicPlaying(music), kFalse) << c.name;
    EXPECT_NE(std::strstr(lastError(), c.reason), nullptr) << c.name << ": " << lastError();
    EXPECT_EQ(musicPlaying(other), kTrue) << "the other music plays on";
    // What was heard is the music up to where it went bad, then silence.
    size_t f = 0;
    while (f < out.size() / 2 && out[2 * f] == leftSample(static_cast<int64_t>(f))) ++f;
    // Both files go bad at half their bytes or later, so well over a third of the frames must be
    // heard first. The silence is checked from 4096 frames after the first mismatch.
    EXPECT_GT(f, static_cast<size_t>(frames / 3)) << c.name;
    for (size_t g = f + 4096; g < out.size() / 2; ++g) ASSERT_EQ(out[2 * g], 0.0f) << c.name;
  }
  // A cut Ogg file is refused at open: its last page is not whole.
  std::vector<float> floats(2 * 50000, 0.25f);
  Bytes vorbis = encodeVorbis(floats, 2, 48000);
  vorbis.resize(vorbis.size() - 10);
  Music music;
  EXPECT_EQ(openMusicMemory(music, vorbis.data(), vorbis.size()), kFalse);
  EXPECT_NE(std::strstr(lastError(), "last page"), nullptr) << lastError();
}

TEST_F(MusicTest, AFileCutOnDiskWhilePlayingStopsWithAReason) {
  char path[] = "/tmp/brindle_music_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  const Bytes wav = musicWav(kFrames);
  ASSERT_EQ(write(fd, wav.data(), wav.size()), static_cast<ssize_t>(wav.size()));
  Music music;
  ASSERT_EQ(openMusicFile(music, path), kTrue) << lastError();
  ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
  expectFrames(
      heard(20000), [](int64_t f) { return f; }, 1.0f, "from the file");
  // The file shrinks through the descriptor still held here while the music has it open. Frames
  // already in the ring can still be heard, so the failure shows only once later pulls need data
  // past the cut.
  ASSERT_EQ(ftruncate(fd, static_cast<off_t>(wav.size() / 2)), 0);
  close(fd);
  heard(kFrames);
  clearLastError();
  EXPECT_EQ(musicPlaying(music), kFalse);
  EXPECT_NE(std::strstr(lastError(), "cannot be read at frame"), nullptr) << lastError();
  std::remove(path);
}

TEST_F(MusicTest, FilesThatAreNotMusicAreRefused) {
  Music music;
  const Bytes wav = musicWav(100);
  ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  const Bytes junk = {'R', 'I', 'F', 'F', 1, 2, 3};
  EXPECT_EQ(openMusicMemory(music, junk.data(), junk.size()), kFalse);
  EXPECT_NE(std::strstr(lastError(), "WAV data"), nullptr) << lastError();
  // A failed open must leave the music that was there untouched, so its length is still 100.
  EXPECT_EQ(musicLength(music), 100) << "the open music stays";
  EXPECT_EQ(openMusicMemory(music, "ID3\x04", 4), kFalse);
  EXPECT_EQ(openMusicMemory(music, nullptr, 10), kFalse);
  EXPECT_EQ(openMusicFile(music, "/nonexistent/music.ogg"), kFalse);
  // The process id keeps test runs at the same time from using the same path.
  const std::string fifo = "/tmp/brindle_music_fifo_" + std::to_string(getpid());
  // Opening a FIFO for reading normally waits for a writer, which would hang the game's thread, so
  // such paths must be refused without waiting.
  for (const BlockingFile& file : blockingFiles(fifo)) {
    std::string reason;
    EXPECT_TRUE(refusedWithoutWaiting(
        file, [&](const char* path) { return openMusicFile(music, path) != kFalse; }, &reason))
        << file.name;
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
  }
  unlink(fifo.c_str());
  Music closed;
  EXPECT_EQ(playMusic(closed, 1.0f, kFalse), kFalse);
  EXPECT_EQ(musicPlaying(closed), kFalse);
}

TEST_F(MusicTest, AtMostEightPlayAtOnce) {
  const Bytes wav = musicWav(1000);
  Music musics[kMaxPlayingMusics + 1];
  for (Music& music : musics) ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  for (int32_t i = 0; i < kMaxPlayingMusics; ++i)
    ASSERT_EQ(playMusic(musics[i], 0.1f, kTrue), kTrue) << i;
  EXPECT_EQ(playMusic(musics[kMaxPlayingMusics], 0.1f, kTrue), kFalse);
  // Closing a playing music frees its slot, and the ninth, refused just before, can then start.
  closeMusic(musics[3]);
  EXPECT_EQ(playMusic(musics[kMaxPlayingMusics], 0.1f, kTrue), kTrue);
  // Eight of the same samples at 0.1 each, summed in slot order.
  const std::vector<float> out = pull(4);
  float sum = 0.0f;
  // Added up one by one, as the mixer does, because a single multiplication by eight could round
  // differently and the check is for equality.
  for (int32_t i = 0; i < kMaxPlayingMusics; ++i) sum += leftSample(0) * 0.1f;
  EXPECT_EQ(out[0], sum);
}

TEST_F(MusicTest, AStarvedRingPlaysSilenceCountsAnUnderrunAndGoesOnWhereItWas) {
  const Bytes wav = musicWav(kFrames);
  Music music;
  ASSERT_EQ(openMusicMemory(music, wav.data(), wav.size()), kTrue);
  ASSERT_EQ(playMusic(music, 1.0f, kFalse), kTrue);
  const int64_t ring = int64_t{kMusicRingChunks} * kMusicChunkFrames;
  const int64_t before = musicUnderruns();
  // A pull from a thread of its own, as a device's, with nobody decoding:
  // the ring's samples, then silence.
  std::vector<float> out;
  // The pull asks for 3000 frames more than the ring holds, so it must run dry. Joining the thread
  // before reading the output makes its writes visible here.
  std::thread device([&] { out = pull(static_cast<int32_t>(ring + 3000)); });
  device.join();
  expectFrames(
      out, [&](int64_t f) { return f < ring ? f : -1; }, 1.0f, "starved");
  // One pull that runs dry counts once, however many frames it lacked.
  EXPECT_EQ(musicUnderruns(), before + 1);
  // The next call on the game's thread starts the decoder thread; the music
  // goes on from the frame after the last one heard, with no stale samples.
  EXPECT_EQ(musicPlaying(music), kTrue);
  // Gives the decoder thread up to 2000 sleeps of 1 ms. Running out of turns is no failure in
  // itself; the pull below decides.
  for (int32_t wait = 0; wait < 2000; ++wait) {
    MusicRing& samples = music.stream->ring;
    if (samples.tail.load() - samples.head.load() == kMusicRingChunks) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The file is one and a half rings long, so half a ring remains after the first pull, and these
  // 5000 frames must fit within it.
  std::thread again([&] { out = pull(5000); });
  again.join();
  expectFrames(
      out, [&](int64_t f) { return ring + f; }, 1.0f, "refilled");
  EXPECT_EQ(musicUnderruns(), before + 1);
}

}  // namespace
}  // namespace brindle

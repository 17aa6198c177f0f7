// The WAV reader: every sample format to the values expected, the folds to
// stereo, the chunk walk's rules, and files on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/last_error.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/support/blocking_files.h"

namespace brindle {
namespace {

// The left and right samples of a loaded sound.
std::vector<float> samplesOf(const Sound& sound) {
  // Samples are interleaved left and right, so the range holds two floats per frame; the copy
  // stays usable after the sound is gone or loaded again.
  return std::vector<float>(sound.samples, sound.samples + sound.frameCount * 2);
}

// Loads `bytes` from memory into `sound` and, written to a file, through
// loadSoundFile (which reads WAV a slice at a time) into another sound; the
// two must agree on the outcome and on every sample.
Truth loadBothWays(Sound& sound, const Bytes& bytes) {
  char path[] = "/tmp/brindle_wav_XXXXXX";
  const int fd = mkstemp(path);
  // These checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
  // function returning Truth does not allow.
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  Sound fromFile;
  // The target already holds two frames, so a successful file load also has to replace old
  // samples.
  makeSound(fromFile, {0.5f, -0.5f, 0.25f, -0.25f});
  const Truth fileLoaded = loadSoundFile(fromFile, path);
  // The file goes as soon as the load returns, before the comparisons, so no later check can leave
  // it behind.
  std::remove(path);
  const Truth loaded = loadSoundMemory(sound, bytes.data(), bytes.size());
  EXPECT_EQ(fileLoaded, loaded) << "file and memory disagree";
  // Samples are compared only when both loads succeeded: after a refusal one side would still hold
  // its earlier contents.
  if (loaded && fileLoaded) {
    EXPECT_EQ(fromFile.frameCount, sound.frameCount);
    // Equal counts are required first, since memcmp over a shorter buffer would read past its end.
    if (fromFile.frameCount == sound.frameCount) {
      // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 differ here, though ==
      // calls them equal.
      EXPECT_EQ(std::memcmp(fromFile.samples, sound.samples,
                            static_cast<size_t>(sound.frameCount) * 2 * sizeof(float)),
                0);
    }
  }
  return loaded;
}

// One format to decode. `fmt` and `data` are bare chunk bodies; the test using them adds the chunk
// headers and the RIFF wrapper.
struct FormatCase {
  const char* name;
  Bytes fmt;
  Bytes data;
  std::vector<float> expected;  // one per mono frame
};

// Builds mono cases at 48000 Hz. A sound at the output rate is not resampled, so the expected
// values can be compared exactly rather than within a tolerance.
std::vector<FormatCase> formatCases() {
  std::vector<FormatCase> cases;
  {
    // Unsigned bytes are centred on 128 and scaled by 128: 64 gives (64 - 128) / 128 = -0.5, and
    // 255 gives 127/128, just short of 1. Five bytes also make the data chunk odd, so it carries a
    // pad byte.
    FormatCase c{"unsigned 8-bit", fmtBody(1, 1, 48000, 8), {0, 128, 255, 64, 129}, {}};
    c.expected = {-1.0f, 0.0f, 127.0f / 128.0f, -0.5f, 1.0f / 128.0f};
    cases.push_back(c);
  }
  {
    FormatCase c{"signed 16-bit", fmtBody(1, 1, 48000, 16), {}, {}};
    // Dividing by 32768 takes the lowest value to exactly -1, while the highest, 32767, stays just
    // below 1. The cast to uint16_t keeps the two's complement bits that the file stores.
    for (int32_t v : {-32768, 0, 32767, 1234, -1}) {
      put16(c.data, static_cast<uint16_t>(v));
      c.expected.push_back(static_cast<float>(v) / 32768.0f);
    }
    cases.push_back(c);
  }
  {
    FormatCase c{"signed 24-bit", fmtBody(1, 1, 48000, 24), {}, {}};
    // Only the low three bytes are written, lowest first, so the reader has to extend the sign
    // from bit 23: -0x654321 is stored as DF BC 9A. A float's 24 significant bits hold each of
    // these values exactly.
    for (int32_t v : {-8388608, 8388607, 1, -1, 0x123456, -0x654321}) {
      const uint32_t u = static_cast<uint32_t>(v);
      c.data.insert(c.data.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                   static_cast<uint8_t>(u >> 16)});
      c.expected.push_back(static_cast<float>(v) / 8388608.0f);
    }
    cases.push_back(c);
  }
  {
    FormatCase c{"signed 32-bit", fmtBody(1, 1, 48000, 32), {}, {}};
    // A float cannot hold every 32-bit integer. INT32_MAX rounds up to 2147483648 and so is
    // expected as exactly 1.0, whereas 0x7FFFFF80 is the largest float below that and stays under
    // 1.
    for (int64_t v : {int64_t{INT32_MIN}, int64_t{INT32_MAX}, int64_t{256}, int64_t{-12345678},
                      int64_t{0x7FFFFF80}}) {
      put32(c.data, static_cast<uint32_t>(static_cast<int32_t>(v)));
      c.expected.push_back(static_cast<float>(static_cast<int32_t>(v)) / 2147483648.0f);
    }
    cases.push_back(c);
  }
  {
    FormatCase c{"float 32-bit, beyond -1..1 kept", fmtBody(3, 1, 48000, 32), {}, {}};
    // Finite floats pass through neither scaled nor clamped, so 3.0 stays 3.0. The comparison with
    // these values cannot tell -0.0 from 0.0; only the byte comparison in loadBothWays sees the
    // sign.
    c.expected = {-1.5f, 0.25f, 3.0f, 1e-30f, -0.0f, 0.1f};
    c.data = floatData(c.expected);
    cases.push_back(c);
  }
  {
    FormatCase c{"float 64-bit", fmtBody(3, 1, 48000, 64), {}, {}};
    for (double v : {0.1, -2.5, 1e-3, 0.999999999, -1e300}) {
      uint64_t bits;
      std::memcpy(&bits, &v, 8);
      // The low word goes first, which with put32 gives the eight bytes in little-endian order.
      put32(c.data, static_cast<uint32_t>(bits));
      put32(c.data, static_cast<uint32_t>(bits >> 32));
      c.expected.push_back(static_cast<float>(v));
    }
    c.expected.back() = -1.0f;  // -1e300 is -infinity as a float: held to -1
    cases.push_back(c);
  }
  {
    FormatCase c{"float NaN and infinities", fmtBody(3, 1, 48000, 32), {}, {}};
    c.data =
        floatData({std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(), 2.0f});
    // Only non-finite input is replaced: NaN becomes silence and the infinities become full scale,
    // but 2.0 beside them is left beyond the range.
    c.expected = {0.0f, 1.0f, -1.0f, 2.0f};
    cases.push_back(c);
  }
  {
    FormatCase c{"extensible 16-bit", fmtExtensible(1, 1, 48000, 16, 16, 0x4), {}, {}};
    for (int32_t v : {100, -200, 32767}) {
      put16(c.data, static_cast<uint16_t>(v));
      c.expected.push_back(static_cast<float>(v) / 32768.0f);
    }
    cases.push_back(c);
  }
  {
    FormatCase c{"extensible 20 valid bits in 24", fmtExtensible(1, 1, 48000, 24, 20, 0), {}, {}};
    // The 20 valid bits sit at the top of the 24, leaving the low four zero. Scaling therefore
    // follows the container, not the valid bits: 0x7FFFF0 / 8388608 is 1 - 1/524288, and the
    // second value, -8388608, is exactly -1.
    for (int32_t v : {0x7FFFF0, -0x100000 * 8}) {
      const uint32_t u = static_cast<uint32_t>(v);
      c.data.insert(c.data.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                   static_cast<uint8_t>(u >> 16)});
      c.expected.push_back(static_cast<float>(v) / 8388608.0f);
    }
    cases.push_back(c);
  }
  {
    FormatCase c{"extensible float", fmtExtensible(3, 1, 48000, 32, 32, 0), {}, {}};
    c.expected = {0.75f, -4.0f};
    c.data = floatData(c.expected);
    cases.push_back(c);
  }
  return cases;
}

// Each mono sample must appear unchanged on the left and the right. The frame count is asserted
// before the loop because the loop indexes the samples by the expected size.
TEST(WavTest, EverySampleFormatDecodesToItsValueOnBothSides) {
  for (const FormatCase& c : formatCases()) {
    Sound sound;
    const Bytes wav = riff({chunk("fmt ", c.fmt), chunk("data", c.data)});
    ASSERT_EQ(loadBothWays(sound, wav), kTrue) << c.name;
    ASSERT_EQ(sound.frameCount, static_cast<int64_t>(c.expected.size())) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(sound.samples[2 * i], c.expected[i]) << c.name << " frame " << i;
      EXPECT_EQ(sound.samples[2 * i + 1], c.expected[i]) << c.name << " frame " << i;
    }
  }
}

// One frame of `channels` 16-bit samples with the given values (as units of
// 1/32768), loaded with or without a channel mask.
std::vector<float> foldedFrame(const std::vector<int16_t>& values, uint32_t mask) {
  // The number of values sets the channel count, so the data is always exactly one frame.
  const uint16_t channels = static_cast<uint16_t>(values.size());
  Bytes data;
  for (int16_t v : values) put16(data, static_cast<uint16_t>(v));
  const Bytes fmt =
      mask ? fmtExtensible(1, channels, 48000, 16, 16, mask) : fmtBody(1, channels, 48000, 16);
  Sound sound;
  const Bytes wav = riff({chunk("fmt ", fmt), chunk("data", data)});
  EXPECT_EQ(loadSoundMemory(sound, wav.data(), wav.size()), kTrue) << channels << " channels";
  // An empty result makes the caller's comparison fail, instead of reading samples that may not be
  // there.
  if (sound.frameCount != 1) return {};
  return samplesOf(sound);
}

// Each side takes its front speaker at full weight plus the centre and its own surrounds at
// 0.7071, divided by the sum of the weights so that full-scale input cannot exceed 1. With two
// added speakers the divisor is 1 + 2 * 0.7071 = 2.4142, with three 3.1213, with one 1.7071.
TEST(WavTest, ChannelLayoutsFoldToStereo) {
  const float k = 0.7071f;
  auto v = [](int32_t units) { return static_cast<float>(units) / 32768.0f; };
  // Stereo stays as it is.
  EXPECT_EQ(foldedFrame({1000, -3000}, 0), (std::vector<float>{v(1000), v(-3000)}));
  // 5.1: FL FR FC LFE BL BR; the low-frequency channel is dropped.
  const std::vector<int16_t> six = {8000, -4000, 2000, 30000, 1200, -600};
  // In units of 1/32768 this is (8000 + 0.7071 * 3200) / 2.4142, about 4251. The fourth channel's
  // 30000 is large enough that any leak of it would show.
  const float left51 = (v(8000) + k * (v(2000) + v(1200))) / 2.4142f;
  const float right51 = (v(-4000) + k * (v(2000) + v(-600))) / 2.4142f;
  EXPECT_EQ(foldedFrame(six, 0), (std::vector<float>{left51, right51}));
  // Mask 0x3F names the same six speakers in the same order as the default layout, so the result
  // must not change.
  EXPECT_EQ(foldedFrame(six, 0x3F), (std::vector<float>{left51, right51}));
  // 5.1 with side instead of back speakers folds the same way.
  EXPECT_EQ(foldedFrame(six, 0x60F), (std::vector<float>{left51, right51}));
  // 7.1: FL FR FC LFE BL BR SL SR.
  const std::vector<int16_t> eight = {8000, -4000, 2000, 30000, 1200, -600, 500, 700};
  // The order of the additions matters: the results are compared exactly, and grouping the float
  // sums differently could change the last bit.
  const float left71 = (v(8000) + k * ((v(2000) + v(1200)) + v(500))) / 3.1213f;
  const float right71 = (v(-4000) + k * ((v(2000) + v(-600)) + v(700))) / 3.1213f;
  EXPECT_EQ(foldedFrame(eight, 0), (std::vector<float>{left71, right71}));
  // Three channels (FL FR FC) and quad (FL FR BL BR), by the same rule.
  EXPECT_EQ(
      foldedFrame({800, 400, 1600}, 0),
      (std::vector<float>{(v(800) + k * v(1600)) / 1.7071f, (v(400) + k * v(1600)) / 1.7071f}));
  // The back channels have opposite signs, so sending either one to the wrong side would change
  // both results.
  EXPECT_EQ(
      foldedFrame({800, 400, 1600, -1600}, 0),
      (std::vector<float>{(v(800) + k * v(1600)) / 1.7071f, (v(400) + k * v(-1600)) / 1.7071f}));
  // A mask naming too few speakers falls back to the usual layout.
  EXPECT_EQ(foldedFrame(six, 0x3), (std::vector<float>{left51, right51}));
}

// Loads `bytes` into a sound that holds another sound already: false must
// leave it exactly as it was.
Truth loadsOverGoodSound(const Bytes& bytes) {
  Sound sound;
  makeSound(sound, {0.5f, -0.5f, 0.25f, -0.25f});
  // Kept only to compare addresses: after a refusal the sound must still own the same buffer, not
  // a new one with equal contents.
  const float* before = sound.samples;
  const Truth loaded = loadBothWays(sound, bytes);
  if (!loaded) {
    EXPECT_EQ(sound.samples, before);
    EXPECT_EQ(sound.frameCount, 2);
    EXPECT_EQ(sound.samples[0], 0.5f);
  }
  return loaded;
}

TEST(WavTest, BrokenOrLyingFilesAreRefusedAndLeaveTheSoundAsItWas) {
  const Bytes fmt = chunk("fmt ", fmtBody(1, 2, 48000, 16));
  const Bytes data = chunk("data", Bytes(16, 0x11));
  const Bytes good = riff({fmt, data});
  Bytes wrongTag = good;
  // Byte 8 is the first letter of "WAVE", after "RIFF" and the four size bytes.
  wrongTag[8] = 'X';
  Bytes extensibleBadGuid = fmtExtensible(1, 2, 48000, 16, 16, 3);
  // Byte 30 lies in the fixed tail of the sub-format GUID, beyond the two-byte format code at 24.
  // The code still says PCM, so only a check of the whole GUID refuses this.
  extensibleBadGuid[30] ^= 1;
  Bytes extensibleShort = fmtExtensible(1, 2, 48000, 16, 16, 3);
  // Byte 16 starts the extension size, normally 22; the body itself keeps its 40 bytes.
  extensibleShort[16] = 20;
  Bytes wrongBlockAlign = fmtBody(1, 2, 48000, 16);
  // Byte 12 is the block align; two 16-bit channels need 4.
  wrongBlockAlign[12] = 3;
  Bytes truncated = good;
  truncated.resize(truncated.size() - 3);
  Bytes hugeData = riff({fmt, chunk("data", Bytes(10, 1))});
  // The data size sits just before the ten body bytes. Setting its lowest and highest bytes, with
  // the middle two zero, makes the false claim.
  hugeData[hugeData.size() - 10 - 4] = 0xF0;  // data claims 0xF00000F0 bytes
  hugeData[hugeData.size() - 10 - 1] = 0xF0;
  // `good` is 60 bytes: a 12-byte header and two chunks of 24. In the last case the RIFF size is
  // 60, so the RIFF ends at byte 68: the LIST header at 60 to 67 fits but its eight-byte body does
  // not. The five stray bytes are counted in the RIFF size yet are too few for a chunk header.
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"three bytes", {'R', 'I', 'F'}},
      {"RIFF header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0}},
      {"not WAVE", wrongTag},
      {"RIFF size beyond the file", riff({fmt, data}, static_cast<int64_t>(good.size()))},
      {"RIFF size below its own header", riff({fmt, data}, 2)},
      {"fmt after data", riff({data, fmt})},
      {"no fmt", riff({data})},
      {"no data", riff({fmt})},
      {"empty data", riff({fmt, chunk("data", {})})},
      {"less than one frame of data", riff({fmt, chunk("data", Bytes(3, 1))})},
      {"data cut short", truncated},
      {"data claims 4 GiB over 10 bytes", hugeData},
      {"two fmt chunks", riff({fmt, fmt, data})},
      {"two data chunks", riff({fmt, data, data})},
      {"fmt too short", riff({chunk("fmt ", Bytes(14, 1)), data})},
      {"no channels", riff({chunk("fmt ", fmtBody(1, 0, 48000, 16)), data})},
      {"nine channels", riff({chunk("fmt ", fmtBody(1, 9, 48000, 16)), data})},
      {"12-bit PCM", riff({chunk("fmt ", fmtBody(1, 1, 48000, 12)), data})},
      {"16-bit float", riff({chunk("fmt ", fmtBody(3, 1, 48000, 16)), data})},
      {"ADPCM", riff({chunk("fmt ", fmtBody(2, 1, 48000, 16)), data})},
      {"rate 0", riff({chunk("fmt ", fmtBody(1, 2, 0, 16)), data})},
      {"rate a million", riff({chunk("fmt ", fmtBody(1, 2, 1000000, 16)), data})},
      {"block align wrong", riff({chunk("fmt ", wrongBlockAlign), data})},
      {"extensible with another GUID", riff({chunk("fmt ", extensibleBadGuid), data})},
      {"extensible with a short extension", riff({chunk("fmt ", extensibleShort), data})},
      {"extensible valid bits above the container",
       riff({chunk("fmt ", fmtExtensible(1, 2, 48000, 16, 17, 3)), data})},
      {"stray bytes after the last chunk", riff({fmt, data, Bytes(5, 0)})},
      {"chunk size past the RIFF end",
       riff({fmt, data, chunk("LIST", Bytes(8, 0))}, static_cast<int64_t>(good.size() - 8 + 8))},
  };
  // The unmodified file has to load first; otherwise the refusals below could come from something
  // the cases share.
  EXPECT_EQ(loadsOverGoodSound(good), kTrue);
  for (const auto& c : cases) EXPECT_EQ(loadsOverGoodSound(c.bytes), kFalse) << c.name;
  Sound sound;
  EXPECT_EQ(loadSoundMemory(sound, nullptr, 100), kFalse);
  EXPECT_EQ(sound.samples, nullptr);
}

TEST(WavTest, SoundsLongerThanTheLimitAtTheOutputRateAreRefusedBeforeAllocating) {
  // 2.8 million frames at 1 kHz would be 134 million at 48 kHz, past the limit.
  const int64_t frames = kMaxSoundFrames / 48 + 1000;
  // One byte per frame keeps the input small. Each frame becomes 48 at the output rate, and the
  // extra 1000 add 48000, more than the at most 47 lost by the integer division.
  const Bytes wav = riff({chunk("fmt ", fmtBody(1, 1, 1000, 8)),
                          chunk("data", Bytes(static_cast<size_t>(frames), 128))});
  EXPECT_EQ(loadsOverGoodSound(wav), kFalse);
  // The same format with 500 frames loads, so the refusal above is due to length, not to the 1 kHz
  // rate. Half a second gives 24000 output frames, give or take the resampler's ends.
  const Bytes shorter =
      riff({chunk("fmt ", fmtBody(1, 1, 1000, 8)), chunk("data", Bytes(500, 200))});
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, shorter.data(), shorter.size()), kTrue);
  EXPECT_NEAR(static_cast<double>(sound.frameCount), 24000.0, 2.0);
}

TEST(WavTest, TheChunkWalkAcceptsWhatWritersReallyDo) {
  const Bytes fmt = chunk("fmt ", fmtBody(1, 1, 48000, 8));
  const Bytes list = chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'x'});  // odd: padded
  // A refusal is reported as -1, which no frame count can equal.
  auto frames = [](const Bytes& bytes) {
    Sound sound;
    return loadBothWays(sound, bytes) ? sound.frameCount : int64_t{-1};
  };
  EXPECT_EQ(frames(riff({fmt, list, chunk("data", Bytes(4, 200))})), 4) << "data after LIST";
  EXPECT_EQ(frames(riff({fmt, chunk("data", Bytes(4, 200)), list})), 4) << "data before LIST";
  // The walk has to step over the pad byte to find the second LIST, without counting it as a sixth
  // frame.
  EXPECT_EQ(frames(riff({list, fmt, chunk("data", Bytes(5, 200)), list})), 5) << "padded data";
  // A missing final pad byte, with the RIFF size counting it or not.
  const Bytes unpadded = chunk("data", Bytes(3, 200), false);
  EXPECT_EQ(frames(riff({fmt, unpadded})), 3);
  const Bytes counted = riff({fmt, unpadded});
  // The file is 47 bytes, so its true RIFF size is 39; this one says 40, counting a pad byte that
  // is absent. Being one byte over is accepted here, while the refused case elsewhere claims eight
  // too many.
  EXPECT_EQ(frames(riff({fmt, unpadded}, static_cast<int64_t>(counted.size() - 8 + 1))), 3);
  // A partial last frame is dropped.
  const Bytes stereo16 = chunk("fmt ", fmtBody(1, 2, 48000, 16));
  // Ten bytes at four per frame make two frames, with two bytes left over.
  EXPECT_EQ(frames(riff({stereo16, chunk("data", Bytes(10, 0))})), 2);
  // Bytes after the RIFF's end are not part of it.
  Bytes trailing = riff({fmt, chunk("data", Bytes(4, 200))});
  // Read as a chunk, this would claim 0x7F000000 bytes with one present. The file loads only if
  // the walk stops at the RIFF's end.
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k', 0, 0, 0, 0x7F, 1});
  EXPECT_EQ(frames(trailing), 4);
}

TEST(WavTest, LongFilesReadInSlicesGiveTheSameSamplesAsMemory) {
  // Three slices and a bit of 24-bit three-channel frames, a partial frame
  // at the end, and a LIST after the data.
  Bytes data;
  // 120001 samples of three bytes are 40000 frames of nine bytes plus one lone sample. The
  // unsigned product wraps, and the shift leaves 24 bits that vary from sample to sample, so a
  // frame misjoined between slices would show.
  for (int32_t i = 0; i < 3 * 40000 + 1; ++i) {
    const uint32_t v = static_cast<uint32_t>(i * 2654435761u) >> 8;
    data.insert(data.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                             static_cast<uint8_t>(v >> 16)});
  }
  const Bytes wav = riff({chunk("fmt ", fmtBody(1, 3, 48000, 24)), chunk("data", data),
                          chunk("LIST", Bytes{'I', 'N', 'F', 'O'})});
  Sound sound;
  ASSERT_EQ(loadBothWays(sound, wav), kTrue);
  EXPECT_EQ(sound.frameCount, 40000);
  Bytes cut = wav;
  // Of the 20 bytes, 12 are the LIST chunk, one is the pad after the odd data, and seven are data.
  // That reaches past the three-byte partial frame into the last whole one.
  cut.resize(cut.size() - 20);  // the LIST and the end of the data are missing
  EXPECT_EQ(loadBothWays(sound, cut), kFalse);
}

TEST(WavTest, FilesLoadFromDiskAndMissingOnesAreRefused) {
  char path[] = "/tmp/brindle_wav_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // The 1.5 lies beyond full scale and must come back unclamped from disk too.
  const std::vector<float> stereo = {0.5f, -0.25f, 0.125f, 1.5f};
  const Bytes wav = floatWav(stereo, 2, 48000);
  ASSERT_EQ(write(fd, wav.data(), wav.size()), static_cast<ssize_t>(wav.size()));
  close(fd);
  Sound sound;
  ASSERT_EQ(loadSoundFile(sound, path), kTrue);
  EXPECT_EQ(samplesOf(sound), stereo);
  std::remove(path);
  // The path has just been removed, so this is the missing file; the samples from the earlier load
  // must survive it.
  EXPECT_EQ(loadSoundFile(sound, path), kFalse);
  EXPECT_EQ(samplesOf(sound), stereo);
  // A folder gets its own message, distinct from the one for pipes and devices.
  EXPECT_EQ(loadSoundFile(sound, "/tmp"), kFalse);
  EXPECT_NE(std::strstr(lastError(), "a folder, not a file"), nullptr) << lastError();
  EXPECT_EQ(loadSoundFile(sound, nullptr), kFalse);
  EXPECT_EQ(samplesOf(sound), stereo);
}

TEST(WavTest, PipesAndDevicesAreRefusedWithoutWaitingOnThem) {
  // The process id keeps test runs at the same time from sharing one path.
  const std::string fifo = "/tmp/brindle_sound_fifo_" + std::to_string(getpid());
  Sound sound;
  makeSound(sound, {0.5f, -0.5f});
  for (const BlockingFile& file : blockingFiles(fifo)) {
    std::string reason;
    // The lambda turns the loader's Truth into the bool the helper works with, and the reason
    // comes back through the last argument.
    EXPECT_TRUE(refusedWithoutWaiting(
        file, [&](const char* path) { return loadSoundFile(sound, path) != kFalse; }, &reason))
        << file.name;
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
    // Checked after each file, so every refusal has to leave the one-frame sound in place.
    EXPECT_EQ(sound.frameCount, 1);
  }
  // The loop uses only EXPECT, so a failed check still reaches this removal.
  unlink(fifo.c_str());
}

}  // namespace
}  // namespace brindle

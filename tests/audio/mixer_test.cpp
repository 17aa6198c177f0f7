// The mixer on the headless backend, sample by sample: volume, pan, loops,
// several voices, changes at block boundaries, ends, release, voice numbers,
// and silent running without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tests/audio/sound_fixtures.h"

namespace brindle {
namespace {

// The model's last step: output is held to -1..1, as the tests expect of the mixer.
float clampUnit(float value) { return std::min(1.0f, std::max(-1.0f, value)); }

using MixerTest = HeadlessSoundTest;

TEST_F(MixerTest, OneVoiceIsTheSoundsSamplesThenSilence) {
  Sound sound;
  const std::vector<float> ramp = rampSamples(300);
  makeSound(sound, ramp);
  // Loading alone opens no output; the first playSound does.
  EXPECT_EQ(backend.audioOpenCalls, 0) << "no output before the first sound";
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(backend.audioRate, kAudioRate);
  EXPECT_EQ(backend.audioChannels, 2);
  EXPECT_EQ(voicePlaying(voice), kTrue);
  EXPECT_TRUE(voicePlaying(voice) == true) << "the natural test reads a playing voice right";
  const std::vector<float> out = pull(512);
  // 300 frames are 600 samples, so of the 1024 pulled the last 424 must be zero.
  for (size_t i = 0; i < out.size(); ++i)
    ASSERT_EQ(out[i], i < ramp.size() ? ramp[i] : 0.0f) << "sample " << i;
  EXPECT_EQ(voicePlaying(voice), kFalse);
  EXPECT_TRUE(voicePlaying(voice) == false);
  // The output was opened once, for the first play; the voice's end did not lead to another open.
  EXPECT_EQ(backend.audioOpenCalls, 1);
}

TEST_F(MixerTest, VolumeAndPanScaleEachSideAndAreHeldToTheirRanges) {
  Sound sound;
  const std::vector<float> ramp = rampSamples(64);
  makeSound(sound, ramp);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Volume is held to 0..16 and pan to -1..1, and a NaN counts as 0 for either: volume NaN is
  // silent, pan NaN is the middle.
  struct Case {
    float volume, pan;  // as asked
    float heldVolume, heldPan;
  } cases[] = {{1, 0, 1, 0}, {0.5f, 0, 0.5f, 0}, {2, 0.25f, 2, 0.25f}, {3, -0.75f, 3, -0.75f},
               {1, 1, 1, 1}, {1, -1, 1, -1},     {40, 0, 16, 0},       {-2, 0.5f, 0, 0.5f},
               {1, 7, 1, 1}, {1, -9, 1, -1},     {nan, 0, 0, 0},       {0.25f, nan, 0.25f, 0}};
  for (const Case& c : cases) {
    const int32_t voice = playSound(sound, c.volume, c.pan, kFalse);
    ASSERT_GT(voice, 0);
    // As long as the sound itself, so the voice is over after this block and the next case is
    // heard alone.
    const std::vector<float> out = pull(64);
    // Pan only ever lowers the side it moves away from. Volume 3 with pan -0.75 gives 3 on the
    // left and 3 * 0.25 = 0.75 on the right.
    const float left = c.heldVolume * (1.0f - std::max(0.0f, c.heldPan));
    const float right = c.heldVolume * (1.0f + std::min(0.0f, c.heldPan));
    for (int32_t f = 0; f < 64; ++f) {
      ASSERT_EQ(out[2 * f], ramp[2 * f] * left) << c.volume << " " << c.pan << " frame " << f;
      ASSERT_EQ(out[2 * f + 1], ramp[2 * f + 1] * right) << c.volume << " " << c.pan;
    }
  }
}

TEST_F(MixerTest, ALoopGoesFromItsLastSampleStraightToItsFirst) {
  Sound sound;
  const std::vector<float> ramp = rampSamples(100);
  makeSound(sound, ramp);
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kTrue);
  std::vector<float> heard;
  // The sizes put the seam at different places for a loop of 100 frames: not reached at first,
  // then inside a block, and several times within the blocks of 250 and 512.
  for (int32_t block : {37, 1, 100, 63, 250, 512}) {
    const std::vector<float> out = pull(block);
    heard.insert(heard.end(), out.begin(), out.end());
  }
  // Taken over the joined blocks, so a sample lost or doubled at a block's edge or at the seam
  // shifts the rest and fails.
  for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], ramp[i % ramp.size()]) << i;
  EXPECT_EQ(voicePlaying(voice), kTrue);
}

TEST_F(MixerTest, VoicesAreSummedInOrderScaledByMasterAndClamped) {
  Sound a, b, c;
  // 16 samples are 8 frames, exactly the block pulled for each case.
  makeSound(a, std::vector<float>(16, 0.6f));
  makeSound(b, std::vector<float>(16, 0.7f));
  makeSound(c, std::vector<float>(16, -0.45f));
  struct Case {
    float master, volumeA, volumeB, volumeC;
  } cases[] = {{1, 1, 1, 0}, {1, 1, 1, 1}, {0.5f, 1, 1, 1}, {1, 0, 0, 3}, {2, 0.1f, 0.3f, 0.5f}};
  for (const Case& k : cases) {
    setMasterVolume(k.master);
    ASSERT_GT(playSound(a, k.volumeA, 0, kFalse), 0);
    ASSERT_GT(playSound(b, k.volumeB, 0, kFalse), 0);
    ASSERT_GT(playSound(c, k.volumeC, 0, kFalse), 0);
    // Adds in playing order, as float sums depend on the order, then applies the master, and
    // clamps last. With all volumes 1 the sum is 0.6 + 0.7 - 0.45 = 0.85; clamping after the
    // second voice would give 0.55 instead.
    const float sum = ((0.0f + 0.6f * k.volumeA) + 0.7f * k.volumeB) + -0.45f * k.volumeC;
    const float expected = clampUnit(sum * k.master);
    const std::vector<float> out = pull(8);
    for (float s : out) ASSERT_EQ(s, expected) << k.master << " " << k.volumeC;
    pull(8);
  }
  // Out of range both ways, and the master volume held to 0..16.
  setMasterVolume(100.0f);
  // The master is held to 16, and -0.45 * 16 = -7.2 is clamped to -1.
  playSound(c, 1, 0, kFalse);
  for (float s : pull(8)) ASSERT_EQ(s, -1.0f);
  setMasterVolume(-3.0f);
  // The master is held to 0, not used as a negative factor that would turn the wave over.
  playSound(a, 1, 0, kFalse);
  for (float s : pull(8)) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, ChangesTakeEffectAtTheNextBlockBoundary) {
  Sound sound;
  const std::vector<float> ramp = rampSamples(1000);
  makeSound(sound, ramp);
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
  std::vector<float> out = pull(100);
  for (int32_t i = 0; i < 200; ++i) ASSERT_EQ(out[i], ramp[i]);

  // A volume and pan change apply to the whole of the next block.
  setVoiceVolume(voice, 0.5f);
  // Pan 0.5 halves the left side once more: left gets 0.5 * 0.5 = 0.25, right keeps 0.5.
  setVoicePan(voice, 0.5f);
  out = pull(100);
  for (int32_t f = 0; f < 100; ++f) {
    // The first block used 100 frames, so frame 0 of this one starts at sample 200.
    ASSERT_EQ(out[2 * f], ramp[200 + 2 * f] * (0.5f * 0.5f));
    ASSERT_EQ(out[2 * f + 1], ramp[201 + 2 * f] * 0.5f);
  }
  // A stop: still playing until the boundary, then silence from its start.
  stopVoice(voice);
  EXPECT_EQ(voicePlaying(voice), kTrue);
  out = pull(100);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(voicePlaying(voice), kFalse);
  // Calls on a voice that is over change nothing.
  setVoiceVolume(voice, 1.0f);
  stopVoice(voice);
  // 0 is what playSound returns when it fails, so callers may pass it on without a check.
  stopVoice(0);
  stopVoice(-5);
  EXPECT_EQ(voicePlaying(voice), kFalse);
}

TEST_F(MixerTest, AVoiceThatEndsMidBlockIsReportedAtTheBlocksEnd) {
  Sound sound;
  const std::vector<float> ramp = rampSamples(100);
  makeSound(sound, ramp);
  const int32_t voice = playSound(sound, 1.0f, 0.0f, kFalse);
  // 64 of the 100 frames, so the voice is still going after this block.
  pull(64);
  EXPECT_EQ(voicePlaying(voice), kTrue);
  const std::vector<float> out = pull(64);
  // 36 frames are left, 72 samples from ramp[128] on; the other 56 samples of the block are
  // silence.
  for (int32_t i = 0; i < 128; ++i) ASSERT_EQ(out[i], i < 72 ? ramp[128 + i] : 0.0f) << i;
  EXPECT_EQ(voicePlaying(voice), kFalse);
}

TEST_F(MixerTest, StopAllSoundsStopsEveryVoiceAtTheBoundary) {
  Sound sound;
  makeSound(sound, rampSamples(50));
  std::vector<int32_t> voices;
  // Looped, so that nothing but the stop can end them.
  for (int32_t i = 0; i < 5; ++i) voices.push_back(playSound(sound, 1, 0, kTrue));
  pull(10);
  stopAllSounds();
  for (int32_t v : voices) EXPECT_EQ(voicePlaying(v), kTrue);
  for (float s : pull(10)) ASSERT_EQ(s, 0.0f);
  for (int32_t v : voices) EXPECT_EQ(voicePlaying(v), kFalse);
}

TEST_F(MixerTest, ReleasingAPlayingSoundStopsItsVoicesFirst) {
  Sound kept, released;
  // A constant level: a single sample of another voice mixed in would show as a value other than
  // 0.25.
  makeSound(kept, std::vector<float>(200, 0.25f));
  makeSound(released, rampSamples(500));
  const int32_t keptVoice = playSound(kept, 1, 0, kTrue);
  const int32_t first = playSound(released, 1, 0, kTrue);
  // A second voice on the same sound, not looped and with other gains: the release has to find
  // both, not just the first.
  const int32_t second = playSound(released, 2, 0.5f, kFalse);
  pull(32);
  releaseSound(released);
  EXPECT_EQ(released.samples, nullptr);
  EXPECT_EQ(released.frameCount, 0);
  EXPECT_EQ(playSound(released, 1, 0, kFalse), 0) << "an empty sound cannot play";
  // The next block has only the kept voice (and reads no freed samples).
  for (float s : pull(32)) ASSERT_EQ(s, 0.25f);
  EXPECT_EQ(voicePlaying(first), kFalse);
  EXPECT_EQ(voicePlaying(second), kFalse);
  EXPECT_EQ(voicePlaying(keptVoice), kTrue);
  // The same through the destructor, before any block takes the play.
  {
    // The play has not reached a block yet when the scope ends, so the mixer must drop it without
    // touching the samples that go with the sound.
    Sound scoped;
    makeSound(scoped, rampSamples(100));
    playSound(scoped, 1, 0, kTrue);
  }
  for (float s : pull(32)) ASSERT_EQ(s, 0.25f);
  // Loading over a playing sound stops its voices too.
  const int32_t overwritten = playSound(kept, 1, 0, kTrue);
  // `kept` has two voices by now, `keptVoice` and the new one. Total silence shows that both are
  // gone and that the new samples don't take their place.
  makeSound(kept, std::vector<float>(20, 0.5f));
  for (float s : pull(32)) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(voicePlaying(overwritten), kFalse);
}

TEST_F(MixerTest, VoiceNumbersAreNeverReusedAndRunOutAtTheVoiceLimit) {
  Sound sound, empty;
  makeSound(sound, rampSamples(10));
  EXPECT_EQ(playSound(empty, 1, 0, kFalse), 0);
  const int32_t a = playSound(sound, 1, 0, kFalse);
  stopVoice(a);
  // Lets the stop take effect, so `b` could have the slot of `a` again; its number must still be
  // higher.
  pull(4);
  const int32_t b = playSound(sound, 1, 0, kFalse);
  EXPECT_GT(b, a);
  // 16 frames outlast the sound's 10, so `b` is over and the full kMaxVoices can be started below.
  pull(16);
  std::vector<int32_t> voices;
  for (int32_t i = 0; i < kMaxVoices; ++i) {
    // Looped, so no voice ends on its own and frees a slot while the limit is tested.
    const int32_t v = playSound(sound, 0.001f, 0, kTrue);
    ASSERT_GT(v, 0) << i;
    voices.push_back(v);
  }
  EXPECT_EQ(playSound(sound, 1, 0, kFalse), 0) << "no free voice";
  EXPECT_TRUE(std::is_sorted(voices.begin(), voices.end()));
  EXPECT_GT(voices.front(), b);
  // One from the middle, so the freed slot is neither the first nor the last; the play that gets
  // it still takes a number above the highest so far.
  stopVoice(voices[7]);
  EXPECT_EQ(playSound(sound, 1, 0, kFalse), 0) << "the slot frees at the boundary";
  pull(4);
  EXPECT_GT(playSound(sound, 1, 0, kFalse), voices.back());
}

TEST_F(MixerTest, TheSameCallsGiveTheSameSamples) {
  Sound a, b;
  makeSound(a, rampSamples(333));
  std::vector<float> wave;
  for (int32_t i = 0; i < 2000; ++i) wave.push_back(0.4f * std::sin(0.01f * static_cast<float>(i)));
  makeSound(b, wave);
  // Plays, changes and pulls the same way each time, then puts the mixer back as it was, so that
  // two runs can be compared.
  auto script = [&] {
    std::vector<float> heard, out;
    const int32_t v1 = playSound(a, 1.5f, -0.3f, kTrue);
    out = pull(200);
    heard.insert(heard.end(), out.begin(), out.end());
    const int32_t v2 = playSound(b, 0.8f, 0.6f, kFalse);
    setVoicePan(v1, 0.9f);
    out = pull(333);
    heard.insert(heard.end(), out.begin(), out.end());
    setMasterVolume(1.7f);
    setVoiceVolume(v2, 3.0f);
    out = pull(512);
    heard.insert(heard.end(), out.begin(), out.end());
    stopAllSounds();
    setMasterVolume(1.0f);
    // One frame is enough for the stops to take effect, so the second run starts with no voices.
    pull(1);
    return heard;
  };
  const std::vector<float> first = script();
  const std::vector<float> second = script();
  ASSERT_EQ(first.size(), second.size());
  // Compares bits, which is stricter than ==: 0.0 and -0.0 would differ.
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

// Many voices of different lengths, loops, volumes and pans, changed between
// blocks of random sizes: the mixer's vectorised sums against a plain model
// of the rule, sample for sample.
TEST_F(MixerTest, RandomScriptsMatchAPlainModelOfTheRule) {
  // What the model knows of a playing voice. `position` counts frames, not samples, and `samples`
  // points into `waves`, which is complete before the first voice is made and so doesn't move.
  struct ModelVoice {
    const std::vector<float>* samples;
    size_t position;
    float volume, pan;
    bool loop;
    int32_t voice;
    int32_t slot;
  };
  // The mixer sums voices in slot order; a slot is taken lowest first and
  // free again once its voice's end has been reported (after a block).
  std::vector<bool> slotBusy(kMaxVoices, false);
  // Slots of stopped voices, kept busy until the block that takes the stop has been pulled.
  std::vector<int32_t> freedAfterBlock;
  // A fixed seed, and the standard fixes mt19937's sequence, so a failure's round number leads to
  // the same place on the next run.
  std::mt19937 random(2024);
  std::vector<std::vector<float>> waves;
  Sound sounds[6];
  for (int32_t i = 0; i < 6; ++i) {
    std::vector<float> wave;
    const int32_t frames = 1 + static_cast<int32_t>(random() % 700);
    // Steps of 1/1500 from about -0.67 to 0.67: several voices together, or one at a higher
    // volume, go past 1 and exercise the clamp.
    for (int32_t f = 0; f < 2 * frames; ++f)
      wave.push_back(static_cast<float>(static_cast<int32_t>(random() % 2001) - 1000) / 1500.0f);
    makeSound(sounds[i], wave);
    waves.push_back(wave);
  }
  std::vector<ModelVoice> model;
  float master = 1.0f;
  for (int32_t round = 0; round < 300; ++round) {
    // 0 to 2 start a voice, so starts are more frequent than stops; 3 stops one, 4 to 6 change a
    // volume, a pan or the master, and 7 just pulls a block. 3 to 5 do nothing while no voice
    // plays.
    const uint32_t action = random() % 8;
    if (action < 3) {
      const int32_t which = static_cast<int32_t>(random() % 6);
      const float volume = static_cast<float>(random() % 400) / 100.0f;
      // 0 to 200 becomes -1.00 to 1.00, both ends included.
      const float pan = static_cast<float>(random() % 201) / 100.0f - 1.0f;
      const bool loop = random() % 2 == 0;
      const int32_t voice = playSound(sounds[which], volume, pan, toTruth(loop));
      // 0 means that no voice was free, and the model then adds nothing either.
      if (voice) {
        const int32_t slot = static_cast<int32_t>(
            std::find(slotBusy.begin(), slotBusy.end(), false) - slotBusy.begin());
        slotBusy[slot] = true;
        model.push_back({&waves[which], 0, volume, pan, loop, voice, slot});
      }
    } else if (action == 3 && !model.empty()) {
      const size_t at = random() % model.size();
      stopVoice(model[at].voice);
      // The voice leaves the model at once, because the coming block must hold nothing of it,
      // while its slot waits until after that block.
      freedAfterBlock.push_back(model[at].slot);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
    } else if (action == 4 && !model.empty()) {
      ModelVoice& v = model[random() % model.size()];
      v.volume = static_cast<float>(random() % 300) / 100.0f;
      setVoiceVolume(v.voice, v.volume);
    } else if (action == 5 && !model.empty()) {
      ModelVoice& v = model[random() % model.size()];
      v.pan = static_cast<float>(random() % 201) / 100.0f - 1.0f;
      setVoicePan(v.voice, v.pan);
    } else if (action == 6) {
      master = static_cast<float>(random() % 150) / 100.0f;
      setMasterVolume(master);
    }
    const int32_t frames = 1 + static_cast<int32_t>(random() % 600);
    // Built anew each round, since adding and erasing moves the model's elements. List order isn't
    // enough: with slots 0, 1 and 2 taken, stopping slot 0 and playing again appends a voice that
    // the mixer adds first.
    std::vector<ModelVoice*> order;
    for (ModelVoice& v : model) order.push_back(&v);
    std::sort(order.begin(), order.end(),
              [](ModelVoice* a, ModelVoice* b) { return a->slot < b->slot; });
    const std::vector<float> out = pull(frames);
    for (int32_t f = 0; f < frames; ++f) {
      float sum[2] = {0.0f, 0.0f};
      for (ModelVoice* v : order) {
        // A voice that ended earlier in this block adds nothing more, but stays in the model until
        // the check after it.
        if (v->position * 2 >= v->samples->size()) continue;
        // Volume times the pan factor first, then times the sample: the grouping matters, as the
        // results are compared exactly.
        const float gains[2] = {v->volume * (1.0f - std::max(0.0f, v->pan)),
                                v->volume * (1.0f + std::min(0.0f, v->pan))};
        for (int32_t side = 0; side < 2; ++side)
          sum[side] += (*v->samples)[v->position * 2 + side] * gains[side];
        v->position += 1;
        // A looped voice wraps as soon as it reaches the end, so it doesn't count as over below
        // even when a block stops right at the seam.
        if (v->loop && v->position * 2 == v->samples->size()) v->position = 0;
      }
      for (int32_t side = 0; side < 2; ++side)
        ASSERT_EQ(out[2 * f + side], clampUnit(sum[side] * master))
            << "round " << round << " frame " << f << " side " << side;
    }
    for (int32_t slot : freedAfterBlock) slotBusy[slot] = false;
    freedAfterBlock.clear();
    // `i` moves on only when nothing was erased, as erasing brings the next voice to the same
    // index.
    for (size_t i = 0; i < model.size();) {
      const bool over = model[i].position * 2 >= model[i].samples->size();
      // The mixer has to report an end right after the block in which the last frame was heard,
      // including one that ends exactly with the block.
      ASSERT_EQ(voicePlaying(model[i].voice), toTruth(!over)) << "round " << round;
      if (over) {
        slotBusy[model[i].slot] = false;
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
}

// Without a device, voices run silently by the backend's clock.
TEST_F(MixerTest, WithoutADeviceSoundsPlaySilentlyByTheClock) {
  // Set before the first sound, so the open that playSound would bring about fails; the sounds
  // must still get voice numbers.
  backend.audioAvailable = false;
  Sound sound;
  makeSound(sound, rampSamples(4800));  // 0.1 s
  const int32_t once = playSound(sound, 1, 0, kFalse);
  const int32_t looped = playSound(sound, 1, 0, kTrue);
  const int32_t stopped = playSound(sound, 1, 0, kTrue);
  ASSERT_GT(once, 0);
  ASSERT_GT(looped, once);
  EXPECT_EQ(backend.audioIsOpen(), kFalse);
  EXPECT_EQ(voicePlaying(once), kTrue);
  stopVoice(stopped);
  // With no block to wait for, the stop shows at once, unlike with an open output.
  EXPECT_EQ(voicePlaying(stopped), kFalse);
  backend.clock += 0.05;
  EXPECT_EQ(voicePlaying(once), kTrue);
  // Now 0.11 s have passed against a sound of 0.1 s; at 0.05 s it was still playing.
  backend.clock += 0.06;
  EXPECT_EQ(voicePlaying(once), kFalse);
  backend.clock += 10.0;
  // A loop has no end for the clock to reach.
  EXPECT_EQ(voicePlaying(looped), kTrue);
  releaseSound(sound);
  EXPECT_EQ(voicePlaying(looped), kFalse);
  // Neither the plays nor the release opened an output, so the backend has silence to give.
  EXPECT_EQ(backend.pullAudio(16), std::vector<float>(32, 0.0f));
}

TEST(MixerWithoutBackendTest, CallsSucceedOrFailByTheSameRules) {
  // Depends on the tests before it having uninstalled their backends.
  ASSERT_EQ(installedBackend(), nullptr);
  Sound sound, empty;
  makeSound(sound, rampSamples(48000));
  EXPECT_EQ(playSound(empty, 1, 0, kFalse), 0);
  const int32_t voice = playSound(sound, 1, 0, kFalse);
  ASSERT_GT(voice, 0);
  EXPECT_EQ(voicePlaying(voice), kTrue);
  setVoiceVolume(voice, 2);
  setVoicePan(voice, -1);
  setMasterVolume(0.5f);
  stopVoice(voice);
  // Without an output the stop counts at once, no block being needed.
  EXPECT_EQ(voicePlaying(voice), kFalse);
  // The master volume belongs to the mixer and not to this test, so it is put back for those that
  // follow.
  setMasterVolume(1.0f);
}

TEST(MixerBackendChangeTest, UninstallingTheBackendClosesItsOutputAndVoicesGoOnSilently) {
  Sound sound;
  makeSound(sound, rampSamples(100));
  HeadlessBackend backend;
  installBackend(&backend);
  setMasterVolume(1.0f);
  const int32_t voice = playSound(sound, 1, 0, kTrue);
  EXPECT_EQ(backend.audioIsOpen(), kTrue);
  backend.pullAudio(10);
  // The output closes with its backend, but the voice belongs to the mixer and keeps its number
  // and its place among the playing voices.
  installBackend(nullptr);
  EXPECT_EQ(backend.audioIsOpen(), kFalse) << "only the installed backend may call back";
  EXPECT_EQ(voicePlaying(voice), kTrue);
  // A new backend gets the output on the next sound, with the old voice in it.
  HeadlessBackend next;
  installBackend(&next);
  // Played at volume 0: it is there to open the new output, and what the next pull hears can come
  // only from the old voice.
  const int32_t other = playSound(sound, 0, 0, kFalse);
  // Numbers go on rising across a change of backend.
  ASSERT_GT(other, voice);
  EXPECT_EQ(next.audioIsOpen(), kTrue);
  EXPECT_NE(next.pullAudio(1)[0], 0.0f) << "the looping voice goes on";
  releaseSound(sound);
  // With an output open the release is taken at a block, so one frame is pulled before asking.
  next.pullAudio(1);
  EXPECT_EQ(voicePlaying(voice), kFalse);
  // Uninstalled while `next` still exists, so the mixer isn't left with a backend that has gone
  // out of scope.
  installBackend(nullptr);
}

}  // namespace
}  // namespace brindle

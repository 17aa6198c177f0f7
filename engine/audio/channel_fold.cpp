// Folding any speaker layout of up to eight channels to stereo.
#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

// The side a speaker sounds on at full weight, or at half weight (both sides
// for the centre ones); the low-frequency channel and unknown bits on none.
constexpr uint32_t kLeftFull = kFrontLeft | kFrontLeftOfCenter;
constexpr uint32_t kRightFull = kFrontRight | kFrontRightOfCenter;
constexpr uint32_t kCenterHalf =
    kFrontCenter | kBackCenter | kTopCenter | kTopFrontCenter | kTopBackCenter;
constexpr uint32_t kLeftHalf = kBackLeft | kSideLeft | kTopFrontLeft | kTopBackLeft | kCenterHalf;
constexpr uint32_t kRightHalf =
    kBackRight | kSideRight | kTopFrontRight | kTopBackRight | kCenterHalf;

// Sorts the channels into those one side hears at full weight and at half weight, by index into
// the source frame. A speaker in neither mask is left out, and a side that hears no channel yields
// false.
bool makeSide(ChannelFold::Side& side, int32_t channels, const uint32_t* positions,
              uint32_t fullMask, uint32_t halfMask) {
  side = {};
  for (int32_t c = 0; c < channels; ++c) {
    if (positions[c] & fullMask)
      side.full[side.fullCount++] = c;
    else if (positions[c] & halfMask)
      side.half[side.halfCount++] = c;
  }
  if (side.fullCount + side.halfCount == 0) return false;
  // The divisor is the sum of the weights. For the six-channel layout the left side has front left
  // in full, with front centre and back left at 0.7071, so it is 1 + 2 * 0.7071 = 2.4142.
  side.divisor = static_cast<float>(side.fullCount + 0.7071 * side.halfCount);
  return true;
}

}  // namespace

// Builds the fold in a local, so `fold` keeps its old value on false. A single channel is marked
// mono whatever its position says.
bool makeFold(ChannelFold& fold, int32_t channels, const uint32_t* positions) {
  if (channels < 1 || channels > kMaxSourceChannels) return false;
  ChannelFold made;
  made.channels = channels;
  if (channels == 1) {
    made.mono = true;
  } else if (!makeSide(made.left, channels, positions, kLeftFull, kLeftHalf) ||
             !makeSide(made.right, channels, positions, kRightFull, kRightHalf)) {
    // Both sides need a channel: two channels that are both front left would leave the right side
    // empty and are refused.
    return false;
  }
  fold = made;
  return true;
}

bool makeWaveFold(ChannelFold& fold, int32_t channels) {
  static const uint32_t layouts[kMaxSourceChannels][kMaxSourceChannels] = {
      {kFrontCenter},
      {kFrontLeft, kFrontRight},
      {kFrontLeft, kFrontRight, kFrontCenter},
      {kFrontLeft, kFrontRight, kBackLeft, kBackRight},
      {kFrontLeft, kFrontRight, kFrontCenter, kBackLeft, kBackRight},
      {kFrontLeft, kFrontRight, kFrontCenter, kLowFrequency, kBackLeft, kBackRight},
      {kFrontLeft, kFrontRight, kFrontCenter, kLowFrequency, kBackCenter, kSideLeft, kSideRight},
      {kFrontLeft, kFrontRight, kFrontCenter, kLowFrequency, kBackLeft, kBackRight, kSideLeft,
       kSideRight},
  };
  // The range check comes before the table is indexed by `channels - 1`.
  if (channels < 1 || channels > kMaxSourceChannels) return false;
  return makeFold(fold, channels, layouts[channels - 1]);
}

}  // namespace brindle

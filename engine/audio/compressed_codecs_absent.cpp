// What a build without libvorbis and libFLAC (the web build) has in their
// place: Ogg Vorbis and FLAC data is recognised and refused with a reason,
// as sounds and as music; WAV plays as everywhere.
#include <cstdio>

#include "engine/audio/music_stream.h"
#include "engine/audio/sound_decode.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

bool refuse(FrameSink& sink, const char* format) {
  setLastError("sound: %s is not read in this build (WAV is)", format);
  sink.out.reasonGiven = true;
  return false;
}

std::unique_ptr<MusicDecoder> refuseMusic(char* problem, const char* format) {
  std::snprintf(problem, 160, "%s is not read in this build (WAV is)", format);
  return nullptr;
}

}  // namespace

bool decodeVorbis(const uint8_t*, size_t, FrameSink& sink) { return refuse(sink, "Ogg Vorbis"); }

bool decodeFlac(const uint8_t*, size_t, FrameSink& sink) { return refuse(sink, "FLAC"); }

std::unique_ptr<MusicDecoder> openVorbisMusic(MusicSource&, char* problem) {
  return refuseMusic(problem, "Ogg Vorbis");
}

std::unique_ptr<MusicDecoder> openFlacMusic(MusicSource&, char* problem) {
  return refuseMusic(problem, "FLAC");
}

}  // namespace brindle

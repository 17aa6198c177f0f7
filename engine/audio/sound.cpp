// Sound records: loading from files or memory (the format told by its first
// bytes), release, and the destructor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

// Largest sound file read (2 GiB): beyond it the samples could not fit anyway.
constexpr long kMaxFileBytes = 0x7FFFFFFF;

}  // namespace

Sound::~Sound() { releaseSound(*this); }

void releaseSound(Sound& sound) {
  if (sound.samples) retireSamples(sound.samples);
  sound.samples = nullptr;
  sound.frameCount = 0;
}

namespace {

// Gives back what growing left over, and installs what a decoder made in
// `sound` (releasing the old samples only now).
Truth install(Sound& sound, StereoBuffer& buffer) {
  if (buffer.capacity > buffer.frames) {
    void* fitted =
        std::realloc(buffer.data, static_cast<size_t>(buffer.frames) * 2 * sizeof(float));
    if (fitted) {
      buffer.data = static_cast<float*>(fitted);
      buffer.capacity = buffer.frames;
    }
  }
  releaseSound(sound);
  sound.frameCount = buffer.frames;
  sound.samples = takeSamples(buffer);
  return kTrue;
}

}  // namespace

Truth loadSoundMemory(Sound& sound, const void* bytes, size_t size) {
  if (!bytes || size < 4) return kFalse;
  const uint8_t* data = static_cast<const uint8_t*>(bytes);
  std::unique_ptr<FrameSink> sink(new (std::nothrow) FrameSink);
  if (!sink) return kFalse;
  bool decoded = false;
  if (std::memcmp(data, "RIFF", 4) == 0) {
    ByteSource source;
    source.memory = data;
    source.size = size;
    decoded = decodeWav(source, *sink);
  } else if (std::memcmp(data, "OggS", 4) == 0) {
    decoded = decodeVorbis(data, size, *sink);
  } else if (std::memcmp(data, "fLaC", 4) == 0) {
    decoded = decodeFlac(data, size, *sink);
  }
  return decoded ? install(sound, sink->out) : kFalse;
}

Truth loadSoundFile(Sound& sound, const char* fileName) {
  if (!fileName) return kFalse;
  FILE* file = std::fopen(fileName, "rb");
  if (!file) return kFalse;
  long size = -1;
  if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
  uint8_t magic[4];
  Truth loaded = kFalse;
  if (size >= 4 && size <= kMaxFileBytes && std::fseek(file, 0, SEEK_SET) == 0 &&
      std::fread(magic, 1, 4, file) == 4) {
    if (std::memcmp(magic, "RIFF", 4) == 0) {
      // WAV is read a slice at a time, never held whole beside its samples.
      ByteSource source;
      source.file = file;
      source.size = static_cast<size_t>(size);
      std::unique_ptr<FrameSink> sink(new (std::nothrow) FrameSink);
      if (sink && decodeWav(source, *sink)) loaded = install(sound, sink->out);
    } else if (std::fseek(file, 0, SEEK_SET) == 0) {
      void* bytes = std::malloc(static_cast<size_t>(size));
      if (bytes &&
          std::fread(bytes, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size))
        loaded = loadSoundMemory(sound, bytes, static_cast<size_t>(size));
      std::free(bytes);
    }
  }
  std::fclose(file);
  return loaded;
}

}  // namespace brindle

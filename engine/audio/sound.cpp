// Sound records: loading from files or memory (the format told by its first
// bytes), release, and the destructor.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/audio/mixer.h"
#include "engine/audio/sound_decode.h"
#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

namespace {

// Largest sound file read (2 GiB): beyond it the samples could not fit anyway.
constexpr int64_t kMaxFileBytes = 0x7FFFFFFF;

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

namespace {

// Decodes `size` bytes told apart by their first ones (`data` holds at least
// those four); the file, when given, is read a slice at a time for WAV.
Truth decodeInto(Sound& sound, const uint8_t* data, size_t size, std::FILE* file) {
  std::unique_ptr<FrameSink> sink(new (std::nothrow) FrameSink);
  if (!sink) {
    setLastError("sound: out of memory");
    return kFalse;
  }
  sink->out.limit = soundFrameBudget(size);
  const char* format = nullptr;
  bool decoded = false;
  if (std::memcmp(data, "RIFF", 4) == 0) {
    format = "WAV";
    ByteSource source;
    source.memory = file ? nullptr : data;
    source.file = file;
    source.size = size;
    decoded = decodeWav(source, *sink);
  } else if (file) {
    setLastError("sound: internal: only WAV is read from a file in slices");
  } else if (std::memcmp(data, "OggS", 4) == 0) {
    format = "Ogg Vorbis";
    decoded = decodeVorbis(data, size, *sink);
  } else if (std::memcmp(data, "fLaC", 4) == 0) {
    format = "FLAC";
    decoded = decodeFlac(data, size, *sink);
  } else {
    setLastError("sound: not WAV, Ogg Vorbis or FLAC data");
    return kFalse;
  }
  if (decoded) return install(sound, sink->out);
  if (format && !sink->out.reasonGiven)
    setLastError("sound: %s data that is damaged, cut short or not playable", format);
  return kFalse;
}

}  // namespace

Truth loadSoundMemory(Sound& sound, const void* bytes, size_t size) {
  if (!bytes || size < 4) {
    setLastError("sound: %s", bytes ? "fewer than 4 bytes" : "no data");
    return kFalse;
  }
  return decodeInto(sound, static_cast<const uint8_t*>(bytes), size, nullptr);
}

Truth loadSoundFile(Sound& sound, const char* fileName) {
  int64_t size = 0;
  std::FILE* file = openRegularFile(fileName, "sound", kMaxFileBytes, &size);
  if (!file) return kFalse;
  uint8_t magic[4];
  Truth loaded = kFalse;
  if (size < 4 || std::fread(magic, 1, 4, file) != 4) {
    setLastError("sound: %s: fewer than 4 bytes", fileName);
  } else if (std::memcmp(magic, "RIFF", 4) == 0) {
    // WAV is read a slice at a time, never held whole beside its samples.
    loaded = decodeInto(sound, magic, static_cast<size_t>(size), file);
  } else if (std::memcmp(magic, "OggS", 4) != 0 && std::memcmp(magic, "fLaC", 4) != 0) {
    setLastError("sound: %s: not WAV, Ogg Vorbis or FLAC", fileName);
  } else {
    void* bytes = std::malloc(static_cast<size_t>(size));
    if (!bytes)
      setLastError("sound: %s: out of memory for its %lld bytes", fileName,
                   static_cast<long long>(size));
    else if (std::fseek(file, 0, SEEK_SET) != 0 ||
             std::fread(bytes, 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
      setLastError("sound: %s: cannot be read", fileName);
    else
      loaded = loadSoundMemory(sound, bytes, static_cast<size_t>(size));
    std::free(bytes);
  }
  std::fclose(file);
  return loaded;
}

}  // namespace brindle

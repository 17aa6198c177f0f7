// Music: long sounds streamed from their file while they play, in constant
// memory whatever their length (a ring of about 1.4 s of samples, 512 KiB,
// beside the decoder's own state), mixed after the voices of audio.h.
//
// WAV, Ogg Vorbis and FLAC are decoded a piece at a time and resampled on
// the way when their rate is not the output's. The audio callback only
// copies what is ready: it allocates nothing, takes no lock and never waits
// on a file. Decoding runs on the game's thread inside these calls and, as
// soon as a device pulls from a thread of its own, on a decoder thread that
// keeps every playing music's ring full. When a pull happens on the game's
// thread (the headless backend, a replay), the ring is topped up right there,
// so such runs give the same samples bit for bit every time. A ring found
// empty plays silence for the rest of that block and counts an underrun; it
// never repeats stale samples.
//
// Positions and loop points are in frames of the file at its own rate.
// Every call is for the game's thread; changes take effect at the next block
// boundary, as the voices' do.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/truth.h"

namespace brindle {

// Musics that can play at once.
constexpr int32_t kMaxPlayingMusics = 8;

struct MusicStream;

// An open music file. Closing it (or destroying it) stops it first.
struct Music {
  MusicStream* stream = nullptr;  // owned

  Music() = default;
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;
};

// Opens a WAV, Ogg Vorbis or FLAC file for streaming: its header is read
// and checked, no sample is decoded yet. A file whose Vorbis comments (Ogg
// or FLAC) give LOOPSTART and LOOPEND frames loops between them. False, with
// `music` as it was and a reason in lastError(), for anything but a regular,
// readable file of those formats; an open music is closed first on success.
Truth openMusicFile(Music& music, const char* fileName);
// The same over `size` bytes in memory, which must stay as they are until
// the music is closed (they are read while it plays, never copied).
Truth openMusicMemory(Music& music, const void* bytes, size_t size);
// Stops the music and frees its file, ring and decoder.
void closeMusic(Music& music);

// Plays the music from its first frame at `volume` (held to 0..16); with
// `loop`, from the loop end back to the loop start (the whole file unless
// set) without a gap. False when it is not open, kMaxPlayingMusics are
// already playing or its start cannot be decoded (reason in lastError()).
Truth playMusic(Music& music, float volume, Truth loop);
void stopMusic(Music& music);
// Pausing keeps the position; resuming goes on from it.
void pauseMusic(Music& music);
void resumeMusic(Music& music);
void setMusicVolume(Music& music, float volume);
// True from playMusic until the block boundary at which the music ended (or
// its stop took effect). A music whose file turned bad while it played (cut
// short, a damaged page) has ended; the first call that sees it says why
// in lastError().
Truth musicPlaying(Music& music);
// The frame of the file being heard (at the last block boundary), or the
// one seekMusic asked for until the first block from there is heard. For a
// resampled file, within the resampler's delay (a few milliseconds).
int64_t musicPosition(Music& music);
// The file's length in frames at its own rate, and that rate.
int64_t musicLength(const Music& music);
int32_t musicRate(const Music& music);
// Goes on from `frame` (0 .. length - 1), playing or not. False when it is
// out of range or the file cannot seek there (reason in lastError()).
Truth seekMusic(Music& music, int64_t frame);
// Loops from `endFrame` back to `startFrame` (0 <= start < end <= length).
// Takes effect for what is decoded from now on. False when out of range.
Truth setMusicLoop(Music& music, int64_t startFrame, int64_t endFrame);
// The loop points in use: the file's LOOPSTART/LOOPEND, or the whole file.
int64_t musicLoopStart(const Music& music);
int64_t musicLoopEnd(const Music& music);

// Blocks of output in which a playing music had fewer samples ready than
// asked, since the program started.
int64_t musicUnderruns();

}  // namespace brindle

// Star Catch in a window. `star_catch --record FILE` records the session;
// `star_catch --replay FILE` plays a recording back without a window and
// says whether every frame came out the same.
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catch_game.h"
#include "platform/last_error.h"
#include "platform/record/recording.h"
#include "platform/record/recording_reader.h"
#include "platform/replay/replay_backend.h"
#include "platform/sdl/sdl_backend.h"
using namespace brindle;

// The catch sound, which the build puts beside the program.
std::string besideProgram(const char* name) {
  char* folder = SDL_GetBasePath();
  const std::string path = std::string(folder ? folder : "") + name;
  SDL_free(folder);
  return path;
}

int play(const char* recordTo) {
  SdlBackend window;
  installBackend(&window);
  if (recordTo && !startRecording(recordTo))
    std::fprintf(stderr, "star catch: cannot record into %s\n", recordTo);
  setWindowTitle("Star Catch");
  const Truth started = engineStart(kScreenWidth, kScreenHeight, kFalse, 0);
  if (recordTo && recordingActive() && !stopRecording())
    std::fprintf(stderr, "star catch: the recording in %s is incomplete\n", recordTo);
  installBackend(nullptr);
  if (!started) std::fprintf(stderr, "star catch: cannot open a window: %s\n", lastError());
  return started ? 0 : 1;
}

int replay(const char* file) {
  RecordingReader reader;
  if (!openRecordingFile(reader, file)) {
    std::fprintf(stderr, "star catch: %s: %s\n", file, reader.problem);
    return 2;
  }
  ReplayBackend backend(reader);
  // Stop at the first frame that differs: the rest would differ too.
  backend.onDivergence = [](ReplayBackend&, void*) { engineQuit(kTrue); };
  installBackend(&backend);
  engineStart(kScreenWidth, kScreenHeight, kFalse, 0);
  const Truth same = backend.finishReplay();
  installBackend(nullptr);
  std::printf("star catch: %s\n", backend.report().c_str());
  return same ? 0 : 1;
}

int main(int argc, char** argv) {
  CatchGame game;
  game.soundFile = besideProgram("blip.wav");
  addCatchGame(game);
  if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) return replay(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--record") == 0) return play(argv[2]);
  if (argc == 1) return play(nullptr);
  std::fprintf(stderr, "usage: star_catch [--record FILE | --replay FILE]\n");
  return 2;
}

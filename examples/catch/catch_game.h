// Star Catch, a newcomer's small game: a title scene, then a basket moved by
// the arrow keys (or A / D) or a pad's stick or d-pad on a fixed step,
// catching falling stars for points, with a sound for each catch, the score
// in text and F12 for a screenshot. Escape goes back to the title, and
// quits from there.
//
// All of its state is one CatchGame record that its handlers receive as
// their context: nothing global. The game lives apart from the program's
// entry so that a test can play it headless.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/fixed_step.h"
#include "engine/image/image.h"
#include "engine/text/text.h"

struct CatchGame {
  std::string soundFile;          // the catch sound, read at start
  std::string screenshotFile = "star-catch.png";
  brindle::Image sky, basket, star;
  brindle::Font font;
  brindle::Sound blip;
  brindle::FixedStep clock;
  int32_t title = -1, play = -1;  // scene numbers
  double basketX = 288, starX = 0, starY = 0;
  int32_t score = 0, missed = 0;
  int32_t screenshots = 0;
};

constexpr int32_t kScreenWidth = 640, kScreenHeight = 480;

// Adds the game's start-up handler; then engineStart runs it.
void addCatchGame(CatchGame& game);

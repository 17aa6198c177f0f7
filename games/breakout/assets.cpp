// Loading the game's pictures.
#include "games/breakout/assets.h"

#include "engine/image/load.h"

namespace brindle::breakout {

// Walks a fixed table that pairs each image with its file name and stops at the first load that
// fails, so earlier pictures stay loaded and later ones are not attempted. powerUps has no entry
// because breakoutSetup renders it instead.
std::string loadPictures(Pictures& pictures, const std::string& dataDir) {
  struct Entry {
    Image* image;
    const char* file;
  };
  const Entry entries[] = {
      {&pictures.background, "background.png"}, {&pictures.bricks, "bricks.png"},
      {&pictures.paddle, "paddle.png"},         {&pictures.ball, "ball.png"},
      {&pictures.glow, "glow.png"},             {&pictures.shadow, "shadow.png"},
      {&pictures.paddleShadow, "paddle_shadow.png"}, {&pictures.cursor, "cursor.png"},
  };
  for (const Entry& entry : entries) {
    const std::string path = dataDir + "/images/" + entry.file;
    if (loadImageFile(*entry.image, path.c_str(), 0, 0, 0, 0) == kFalse) return path;
  }
  return std::string();
}

}  // namespace brindle::breakout

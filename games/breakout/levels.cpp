// Brick layouts and the brick grid's geometry.
#include "games/breakout/levels.h"

namespace brindle::breakout {

namespace {

int32_t kindOf(char c) {
  switch (c) {
    case 'r': return 0;
    case 'o': return 1;
    case 'y': return 2;
    case 'g': return 3;
    case 'c': return 4;
    case 'b': return 5;
    case 'p': return 6;
    case 's': return kBrickSilver;
    default: return -1;
  }
}

}  // namespace

const std::vector<std::string>& builtinLevels() {
  static const std::vector<std::string> levels = {
      // Rainbow rows.
      "..........\n"
      "rrrrrrrrrr\n"
      "oooooooooo\n"
      "yyyyyyyyyy\n"
      "gggggggggg\n"
      "cccccccccc\n"
      "bbbbbbbbbb\n",
      // A silver-rimmed diamond.
      "....ss....\n"
      "...spps...\n"
      "..sbbbbs..\n"
      ".sccccccs.\n"
      ".sggggggs.\n"
      "..syyyys..\n"
      "...soos...\n"
      "....ss....\n",
      // Columns with silver caps and gaps to aim through.
      "s.s.s.s.s.\n"
      "r.o.y.g.c.\n"
      "r.o.y.g.c.\n"
      ".b.p.r.o.y\n"
      ".b.p.r.o.y\n"
      "ssss..ssss\n"
      "gggg..gggg\n",
  };
  return levels;
}

void loadLayout(PlayState& play, const std::string& layout) {
  play.bricksLeft = 0;
  int32_t row = 0, column = 0;
  for (int32_t r = 0; r < kBrickRows; ++r)
    for (int32_t c = 0; c < kBrickColumns; ++c) play.bricks[r][c] = Brick{};
  for (char ch : layout) {
    if (ch == '\n') {
      row += 1;
      column = 0;
      continue;
    }
    if (row >= kBrickRows) break;
    if (column < kBrickColumns) {
      const int32_t kind = kindOf(ch);
      if (kind >= 0) {
        play.bricks[row][column] = Brick{kind, kind == kBrickSilver ? 2 : 1};
        play.bricksLeft += 1;
      }
    }
    column += 1;
  }
}

const std::string& layoutForLevel(const std::vector<std::string>& levels, int32_t level) {
  const std::vector<std::string>& from = levels.empty() ? builtinLevels() : levels;
  const size_t index = static_cast<size_t>(level > 0 ? level - 1 : 0) % from.size();
  return from[index];
}

Rect brickRect(int32_t row, int32_t column) {
  return Rect{kGridLeft + column * kCellWidth + (kCellWidth - kBrickWidth) / 2,
              kGridTop + row * kCellHeight + (kCellHeight - kBrickHeight) / 2, kBrickWidth,
              kBrickHeight};
}

int32_t brickPoints(int32_t kind, int32_t level) {
  const int32_t base = kind == kBrickSilver ? 50 : 10 * (kBrickColours - kind);
  return base * level;
}

}  // namespace brindle::breakout

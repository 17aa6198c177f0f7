// Brick layouts and the brick grid's geometry.
#include "games/breakout/levels.h"

namespace brindle::breakout {

namespace {

// The colours' numbers run from 0 in the order of the letters, and brickPoints pays less as they
// rise, so renumbering changes the scores. -1 means no brick.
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

// Built at the first call and kept until the program ends, so references into it, such as those
// layoutForLevel returns, stay valid.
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
      // A checkerboard.
      "..........\n"
      "r.r.r.r.r.\n"
      ".o.o.o.o.o\n"
      "y.y.y.y.y.\n"
      ".g.g.g.g.g\n"
      "c.c.c.c.c.\n"
      ".b.b.b.b.b\n",
      // A pyramid.
      "..........\n"
      "....pp....\n"
      "...bbbb...\n"
      "..cccccc..\n"
      ".gggggggg.\n"
      "yyyyyyyyyy\n"
      "oooooooooo\n",
      // Pairs of columns, silver at their feet.
      "rr..yy..cc\n"
      "rr..yy..cc\n"
      "oo..gg..bb\n"
      "oo..gg..bb\n"
      "pp..rr..pp\n"
      "ss..ss..ss\n",
      // A V that opens to the paddle.
      "r........r\n"
      "oo......oo\n"
      ".yy....yy.\n"
      "..gg..gg..\n"
      "...cccc...\n"
      "....bb....\n"
      "....ss....\n",
      // A fortress: a silver wall with gates and a core inside.
      "ssssssssss\n"
      "s........s\n"
      "s.rrrrrr.s\n"
      "s.oooooo.s\n"
      "s.yyyyyy.s\n"
      "s........s\n"
      "ss..ss..ss\n",
      // An invader.
      "..p....p..\n"
      "...p..p...\n"
      "..pppppp..\n"
      ".pp.ss.pp.\n"
      "pppppppppp\n"
      "p.pppppp.p\n"
      "p.p....p.p\n"
      "...pp.pp..\n",
      // The whole wall, a silver band across it.
      "pppppppppp\n"
      "bbbbbbbbbb\n"
      "ssssssssss\n"
      "cccccccccc\n"
      "gggggggggg\n"
      "yyyyyyyyyy\n"
      "oooooooooo\n"
      "rrrrrrrrrr\n",
  };
  return levels;
}

// Empties the whole grid first, so cells that a short layout does not reach hold nothing from the
// level before. Only bricks and bricksLeft change; startLevel sets the rest.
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
    // Rows past the grid are ignored, as are characters past the last column below, so an
    // oversized layout cannot write outside the array.
    if (row >= kBrickRows) break;
    if (column < kBrickColumns) {
      const int32_t kind = kindOf(ch);
      if (kind >= 0) {
        play.bricks[row][column] = Brick{kind, kind == kBrickSilver ? 2 : 1};
        // Has to match the bricks placed exactly: hitBricks counts it down and reports the level
        // cleared at 0.
        play.bricksLeft += 1;
      }
    }
    // Advances for characters without a brick too, so a '.' or an unknown letter still takes up
    // its cell.
    column += 1;
  }
}

// Falls back to the built-in layouts when `levels` is empty, which also keeps the modulo from
// dividing by zero. The result refers into the list used, so a caller's list must outlive it.
const std::string& layoutForLevel(const std::vector<std::string>& levels, int32_t level) {
  const std::vector<std::string>& from = levels.empty() ? builtinLevels() : levels;
  // With the ten built-in layouts, level 10 gives index 9 and level 11 index 0 again. Levels below
  // 1 count as the first.
  const size_t index = static_cast<size_t>(level > 0 ? level - 1 : 0) % from.size();
  return from[index];
}

// The brick is centred in its cell and the rest of the cell is a gap between neighbours.
// touchedBrick and hitBricks use this same rectangle, so the ball meets bricks where this places
// them.
Rect brickRect(int32_t row, int32_t column) {
  return Rect{kGridLeft + column * kCellWidth + (kCellWidth - kBrickWidth) / 2,
              kGridTop + row * kCellHeight + (kCellHeight - kBrickHeight) / 2, kBrickWidth,
              kBrickHeight};
}

// hitBricks asks for this at each hit. With seven colours, kind 1 at level 2 gives 10 * 6 * 2 =
// 120; silver at level 3 gives 150 for the crack and 150 for the break.
int32_t brickPoints(int32_t kind, int32_t level) {
  const int32_t base = kind == kBrickSilver ? 50 : 10 * (kBrickColours - kind);
  return base * level;
}

}  // namespace brindle::breakout

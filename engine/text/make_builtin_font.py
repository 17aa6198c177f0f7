#!/usr/bin/env python3
"""Draws the engine's built-in pixel font and writes it as C++ source.

    python3 engine/text/make_builtin_font.py            # writes builtin_font_data.cpp
    python3 engine/text/make_builtin_font.py --check    # exits 1 if the committed file differs

Standard library only. A 1-bit font of our own drawing: printable ASCII,
Latin-1 (U+00A0 to U+00FF), U+FFFD and a missing-glyph box, each in a cell
6 pixels wide and 12 high. Rows 0-1 hold the accents of capitals, rows 2-8
the capitals (the baseline lies under row 8), rows 4-8 the x-height, rows
9-10 the descenders; row 11 and column 5 stay blank as spacing.

Each glyph below is drawn from row 2 down: up to 9 rows of 5 columns, '#'
ink. Accented letters are composed from a base letter and an accent, so an
accent looks the same on every letter.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
OUTPUT = os.path.join(HERE, "builtin_font_data.cpp")

CELL_WIDTH = 6
CELL_HEIGHT = 12
ASCENT = 9          # rows above the baseline
BODY_TOP = 2        # the row each glyph drawing starts at

GLYPHS = {
    " ": "",
    "!": "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",
    '"': ".#.#. .#.#. .#.#.",
    "#": ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#.",
    "$": "..#.. .#### #.#.. .###. ..#.# ####. ..#..",
    "%": "##... ##..# ...#. ..#.. .#... #..## ...##",
    "&": ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#",
    "'": "..#.. ..#.. ..#..",
    "(": "...#. ..#.. .#... .#... .#... ..#.. ...#.",
    ")": ".#... ..#.. ...#. ...#. ...#. ..#.. .#...",
    "*": "..... ..#.. #.#.# .###. #.#.# ..#.. .....",
    "+": "..... ..#.. ..#.. ##### ..#.. ..#.. .....",
    ",": "..... ..... ..... ..... ..... .##.. .##.. ..#.. .#...",
    "-": "..... ..... ..... ##### ..... ..... .....",
    ".": "..... ..... ..... ..... ..... .##.. .##..",
    "/": "....# ....# ...#. ..#.. .#... #.... #....",
    "0": ".###. #...# #..## #.#.# ##..# #...# .###.",
    "1": "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",
    "2": ".###. #...# ....# ...#. ..#.. .#... #####",
    "3": "##### ...#. ..#.. ...#. ....# #...# .###.",
    "4": "...#. ..##. .#.#. #..#. ##### ...#. ...#.",
    "5": "##### #.... ####. ....# ....# #...# .###.",
    "6": "..##. .#... #.... ####. #...# #...# .###.",
    "7": "##### ....# ...#. ..#.. .#... .#... .#...",
    "8": ".###. #...# #...# .###. #...# #...# .###.",
    "9": ".###. #...# #...# .#### ....# ...#. .##..",
    ":": "..... .##.. .##.. ..... .##.. .##.. .....",
    ";": "..... .##.. .##.. ..... .##.. .##.. ..#.. .#...",
    "<": "...#. ..#.. .#... #.... .#... ..#.. ...#.",
    "=": "..... ..... ##### ..... ##### ..... .....",
    ">": ".#... ..#.. ...#. ....# ...#. ..#.. .#...",
    "?": ".###. #...# ....# ...#. ..#.. ..... ..#..",
    "@": ".###. #...# ....# .##.# #.#.# #.#.# .###.",
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "###.. #..#. #...# #...# #...# #..#. ###..",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".#### #.... #.... .###. ....# ....# ####.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# #...# .#.#. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "[": ".###. .#... .#... .#... .#... .#... .###.",
    "\\": "#.... #.... .#... ..#.. ...#. ....# ....#",
    "]": ".###. ...#. ...#. ...#. ...#. ...#. .###.",
    "^": "..#.. .#.#. #...#",
    "_": "..... ..... ..... ..... ..... ..... ..... #####",
    "`": ".#... ..#.. ...#.",
    "a": "..... ..... .###. ....# .#### #...# .####",
    "b": "#.... #.... #.##. ##..# #...# #...# ####.",
    "c": "..... ..... .###. #.... #.... #...# .###.",
    "d": "....# ....# .##.# #..## #...# #...# .####",
    "e": "..... ..... .###. #...# ##### #.... .###.",
    "f": "..##. .#..# .#... ###.. .#... .#... .#...",
    "g": "..... ..... .#### #...# #...# .#### ....# .###.",
    "h": "#.... #.... #.##. ##..# #...# #...# #...#",
    "i": "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",
    "j": "...#. ..... ..##. ...#. ...#. ...#. #..#. .##..",
    "k": "#.... #.... #..#. #.#.. ##... #.#.. #..#.",
    "l": ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "m": "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",
    "n": "..... ..... #.##. ##..# #...# #...# #...#",
    "o": "..... ..... .###. #...# #...# #...# .###.",
    "p": "..... ..... ####. #...# #...# ####. #.... #....",
    "q": "..... ..... .#### #...# #...# .#### ....# ....#",
    "r": "..... ..... #.##. ##..# #.... #.... #....",
    "s": "..... ..... .###. #.... .###. ....# ####.",
    "t": ".#... .#... ###.. .#... .#... .#..# ..##.",
    "u": "..... ..... #...# #...# #...# #..## .##.#",
    "v": "..... ..... #...# #...# #...# .#.#. ..#..",
    "w": "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    "x": "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    "y": "..... ..... #...# #...# #...# .#### ....# .###.",
    "z": "..... ..... ##### ...#. ..#.. .#... #####",
    "{": "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#.",
    "|": "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "}": ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#...",
    "~": "..... ..... .#... #.#.# ...#. ..... .....",
    # Latin-1 signs.
    "\u00a0": "",
    "\u00a1": "..#.. ..... ..#.. ..#.. ..#.. ..#.. ..#..",
    "\u00a2": "..#.. .###. #.#.. #.#.. #.#.. .###. ..#..",
    "\u00a3": "..##. .#..# .#... ###.. .#... .#..# #.##.",
    "\u00a4": "..... #...# .###. .#.#. .###. #...# .....",
    "\u00a5": "#...# .#.#. ..#.. ##### ..#.. ##### ..#..",
    "\u00a6": "..#.. ..#.. ..#.. ..... ..#.. ..#.. ..#..",
    "\u00a7": ".###. #.... .##.. #..#. .##.. ...#. ###..",
    "\u00a8": ".#.#.",
    "\u00a9": ".###. #...# #.#.# ##..# #.#.# #...# .###.",
    "\u00aa": ".##.. ...#. .###. #..#. .###. ..... ####.",
    "\u00ab": "..... ..#.# .#.#. #.#.. .#.#. ..#.# .....",
    "\u00ac": "..... ..... ##### ....# ....# ..... .....",
    "\u00ad": "..... ..... ..... .###. ..... ..... .....",
    "\u00ae": ".###. #...# ###.# ##.## ###.# #.#.# .###.",
    "\u00af": "#####",
    "\u00b0": ".##.. #..#. #..#. .##..",
    "\u00b1": "..#.. ..#.. ##### ..#.. ..#.. ..... #####",
    "\u00b2": ".##.. #..#. ..#.. .#... ####.",
    "\u00b3": "###.. ...#. .##.. ...#. ###..",
    "\u00b4": "...#. ..#.. .#...",
    "\u00b5": "..... ..... #...# #...# #...# ##..# #.##. #.... #....",
    "\u00b6": ".#### ###.# ###.# .##.# ..#.# ..#.# ..#.#",
    "\u00b7": "..... ..... ..... .##.. .##.. ..... .....",
    "\u00b8": "..... ..... ..... ..... ..... ..... ..... ..#.. .##..",
    "\u00b9": ".#... ##... .#... .#... ###..",
    "\u00ba": ".##.. #..#. #..#. .##.. ..... ####.",
    "\u00bb": "..... #.#.. .#.#. ..#.# .#.#. #.#.. .....",
    "\u00bc": "#...# #..#. #.#.. .#.#. #.##. ..### ...#.",
    "\u00bd": ".#... ##..# .#.#. ..#.. .#.## #...# ...##",
    "\u00be": "##..# .#.#. ##... .#.#. ##.#. ..### ...#.",
    "\u00bf": "..#.. ..... ..#.. .#... #.... #...# .###.",
    "\u00c6": ".#### #.#.. #.#.. ####. #.#.. #.#.. #.###",
    "\u00d0": ".###. .#..# .#..# ###.# .#..# .#..# .###.",
    "\u00d7": "..... #...# .#.#. ..#.. .#.#. #...# .....",
    "\u00d8": ".###. #..## #.#.# #.#.# #.#.# ##..# .###.",
    "\u00de": "#.... ####. #...# #...# ####. #.... #....",
    "\u00df": ".##.. #..#. #..#. #.#.. #..#. #...# #.##.",
    "\u00e6": "..... ..... ##.#. ..#.# .#### #.#.. .####",
    "\u00f0": ".#.#. ..#.. .#.#. ....# .#### #...# .###.",
    "\u00f7": "..... ..#.. ..... ##### ..... ..#.. .....",
    "\u00f8": "..... ..... .###. #..## #.#.# ##..# .###.",
    "\u00fe": "..... #.... #.... ####. #...# #...# ####. #.... #....",
    "\ufffd": "..#.. .#.#. #.#.# ###.# ##.## .###. ..#..",
}

# Accents, two rows each, set in rows 0-1 above a capital and rows 2-3
# above a small letter.
ACCENTS = {
    "grave": ".#... ..#..",
    "acute": "...#. ..#..",
    "circumflex": "..#.. .#.#.",
    "tilde": ".#..# #.##.",
    "diaeresis": "..... .#.#.",
    "ring": "..#.. .#.#.",
}
CEDILLA = "..#.. .##.."   # rows 9-10, below the letter
DOTLESS_I = "..... ..... .##.. ..#.. ..#.. ..#.. .###."

COMPOSED = {}
for base, accents in (
    ("A", [("\u00c0", "grave"), ("\u00c1", "acute"), ("\u00c2", "circumflex"),
           ("\u00c3", "tilde"), ("\u00c4", "diaeresis"), ("\u00c5", "ring")]),
    ("E", [("\u00c8", "grave"), ("\u00c9", "acute"), ("\u00ca", "circumflex"),
           ("\u00cb", "diaeresis")]),
    ("I", [("\u00cc", "grave"), ("\u00cd", "acute"), ("\u00ce", "circumflex"),
           ("\u00cf", "diaeresis")]),
    ("N", [("\u00d1", "tilde")]),
    ("O", [("\u00d2", "grave"), ("\u00d3", "acute"), ("\u00d4", "circumflex"),
           ("\u00d5", "tilde"), ("\u00d6", "diaeresis")]),
    ("U", [("\u00d9", "grave"), ("\u00da", "acute"), ("\u00db", "circumflex"),
           ("\u00dc", "diaeresis")]),
    ("Y", [("\u00dd", "acute")]),
    ("a", [("\u00e0", "grave"), ("\u00e1", "acute"), ("\u00e2", "circumflex"),
           ("\u00e3", "tilde"), ("\u00e4", "diaeresis"), ("\u00e5", "ring")]),
    ("e", [("\u00e8", "grave"), ("\u00e9", "acute"), ("\u00ea", "circumflex"),
           ("\u00eb", "diaeresis")]),
    ("\u0131", [("\u00ec", "grave"), ("\u00ed", "acute"), ("\u00ee", "circumflex"),
                ("\u00ef", "diaeresis")]),
    ("n", [("\u00f1", "tilde")]),
    ("o", [("\u00f2", "grave"), ("\u00f3", "acute"), ("\u00f4", "circumflex"),
           ("\u00f5", "tilde"), ("\u00f6", "diaeresis")]),
    ("u", [("\u00f9", "grave"), ("\u00fa", "acute"), ("\u00fb", "circumflex"),
           ("\u00fc", "diaeresis")]),
    ("y", [("\u00fd", "acute"), ("\u00ff", "diaeresis")]),
):
    for char, accent in accents:
        COMPOSED[char] = (base, accent)
COMPOSED["\u00c7"] = ("C", "cedilla")
COMPOSED["\u00e7"] = ("c", "cedilla")

MISSING = "##### #...# #...# #...# #...# #...# #####"


def parse(drawing, first_row):
    """A drawing as a full cell: CELL_HEIGHT rows of CELL_WIDTH booleans."""
    cell = [[False] * CELL_WIDTH for _ in range(CELL_HEIGHT)]
    for r, row in enumerate(drawing.split()):
        if len(row) != 5 or set(row) - set(".#"):
            raise ValueError("bad row %r" % row)
        if first_row + r >= CELL_HEIGHT - 1:
            raise ValueError("drawing too tall: %r" % drawing)
        for c, ch in enumerate(row):
            cell[first_row + r][c] = ch == "#"
    return cell


def overlay(cell, drawing, first_row):
    mark = parse(drawing, first_row)
    return [[a or b for a, b in zip(ra, rb)] for ra, rb in zip(cell, mark)]


def glyph_cell(char):
    if char in GLYPHS:
        return parse(GLYPHS[char], BODY_TOP)
    base, accent = COMPOSED[char]
    drawing = DOTLESS_I if base == "\u0131" else GLYPHS[base]
    cell = parse(drawing, BODY_TOP)
    if accent == "cedilla":
        return overlay(cell, CEDILLA, 9)
    small = base.islower() or base == "\u0131"
    return overlay(cell, ACCENTS[accent], 2 if small else 0)


def row_bits(cell):
    # Bit 7 is the leftmost column.
    return [sum(1 << (7 - c) for c in range(CELL_WIDTH) if row[c]) for row in cell]


def characters():
    chars = [chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xA0, 0x100)]
    return chars + ["\ufffd"]


def source():
    lines = [
        "// The built-in pixel font's glyphs, generated by engine/text/make_builtin_font.py;",
        "// edit the script, not this file. Each glyph is %d rows of one byte, bit 7 the" % CELL_HEIGHT,
        "// leftmost of its %d columns, row %d the last above the baseline." % (CELL_WIDTH, ASCENT - 1),
        '#include "engine/text/builtin_font_data.h"',
        "",
        "namespace brindle {",
        "",
        "const BuiltinGlyph kBuiltinMissingGlyph = {0, {%s}};" %
        ", ".join("0x%02X" % b for b in row_bits(parse(MISSING, BODY_TOP))),
        "",
        "const BuiltinGlyph kBuiltinGlyphs[] = {",
    ]
    chars = characters()
    for char in chars:
        bits = ", ".join("0x%02X" % b for b in row_bits(glyph_cell(char)))
        lines.append("    {0x%04X, {%s}}," % (ord(char), bits))
    lines += [
        "};",
        "",
        "const int32_t kBuiltinGlyphCount = %d;" % len(chars),
        "",
        "}  // namespace brindle",
        "",
    ]
    return "\n".join(lines)


def main():
    text = source()
    if "--check" in sys.argv[1:]:
        with open(OUTPUT, encoding="utf-8") as f:
            if f.read() != text:
                print("builtin_font_data.cpp differs from what the script makes", file=sys.stderr)
                return 1
        return 0
    with open(OUTPUT, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())

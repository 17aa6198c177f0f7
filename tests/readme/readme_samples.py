#!/usr/bin/env python3
"""The README's code samples, taken out so the build can compile them as shown.

  readme_samples.py README OUT_DIR       writes every ```cpp block as OUT_DIR/sample_N.cpp
  readme_samples.py README --same FILE   checks that one block of the README is FILE, whole

Every C++ block must be a whole file (includes and all), since a newcomer copies it as it is.
"""
import pathlib
import sys


def blocks(readme, language=None):
    found, current, fence = [], None, None
    for line in readme.read_text(encoding="utf-8").splitlines(keepends=True):
        if current is None:
            if line.startswith("```"):
                fence = line[3:].strip()
                current = []
        elif line.startswith("```"):
            if language is None or fence == language:
                found.append("".join(current))
            current = None
        else:
            current.append(line)
    if current is not None:
        sys.exit(f"{readme}: a code block is not closed")
    return found


def main():
    if len(sys.argv) != 3 and not (len(sys.argv) == 4 and sys.argv[2] == "--same"):
        sys.exit(__doc__)
    readme = pathlib.Path(sys.argv[1])
    if sys.argv[2] == "--same":
        wanted = pathlib.Path(sys.argv[3]).read_text(encoding="utf-8")
        if wanted not in blocks(readme):
            sys.exit(f"{readme} does not show {sys.argv[3]} as it is")
        return
    out = pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    for old in out.glob("sample_*.cpp"):
        old.unlink()
    for number, text in enumerate(blocks(readme, "cpp"), 1):
        (out / f"sample_{number}.cpp").write_text(text, encoding="utf-8")


main()

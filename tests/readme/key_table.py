#!/usr/bin/env python3
"""The README's key table, made from platform/keys.h.

  key_table.py KEYS_H               prints the table
  key_table.py KEYS_H --check README  fails unless README holds that table as it is

The header's groups (its `// ...` lines inside the enum) become the rows.
"""
import pathlib
import re
import sys


def table(header):
    text = pathlib.Path(header).read_text(encoding="utf-8")
    body = text[text.index("enum Key : int32_t {"):]
    body = body[: body.index("};")]
    rows, group, keys = [], None, []
    for line in body.splitlines()[1:]:
        line = line.strip()
        comment = re.fullmatch(r"// (.*)", line)
        constant = re.fullmatch(r"(kKey\w+) = (0x[0-9A-F]+),", line)
        if comment:
            if group:
                rows.append((group, keys))
            group, keys = comment.group(1), []
        elif constant:
            keys.append(f"`{constant.group(1)}` {constant.group(2)}")
        elif line:
            sys.exit(f"{header}: cannot read the line {line!r}")
    rows.append((group, keys))
    lines = ["| Keys | Constants and codes |", "|---|---|"]
    lines += [f"| {name} | {', '.join(keys)} |" for name, keys in rows]
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) == 2:
        sys.stdout.write(table(sys.argv[1]))
    elif len(sys.argv) == 4 and sys.argv[2] == "--check":
        if table(sys.argv[1]) not in pathlib.Path(sys.argv[3]).read_text(encoding="utf-8"):
            sys.exit(f"{sys.argv[3]} does not show the key table of {sys.argv[1]}; "
                     f"print it with: python3 {sys.argv[0]} {sys.argv[1]}")
    else:
        sys.exit(__doc__)


main()

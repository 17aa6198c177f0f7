#!/bin/sh
# Runs a built PNG writer fuzz binary for a while from a small generated
# corpus. Builds nothing.
#   fuzz/png_write/run.sh <fuzz_png_write binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_png_write binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_png_write_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
# One seed per pixel mode and a few widths and levels.
python3 - "$corpus" <<'PY'
import os, random, sys
random.seed(7)
for i in range(24):
    head = bytes([i * 5 % 48, i % 11, i % 4, i * 37 % 256])
    body = bytes(random.randrange(256) for _ in range(64 + 16 * i))
    with open(os.path.join(sys.argv[1], "seed%02d" % i), "wb") as f:
        f.write(head + body)
PY

"$binary" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=16384 -rss_limit_mb=4096 \
  -print_final_stats=1 "$@"

#!/bin/sh
# Runs a built transformed-drawing fuzz binary for a while from a small
# generated corpus. Builds nothing.
#   fuzz/transform/run.sh <fuzz_transform binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_transform binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_transform_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
# Seeds of every target kind, filter and a spread of modes.
python3 - "$corpus" <<'PY'
import os, random, sys
random.seed(21)
for i in range(24):
    size = bytes([i * 7 % 40, i * 3 % 40])
    body = bytes(random.randrange(256) for _ in range(2 * 40 * 40 // (1 + i % 4)))
    tail = bytes([i % 60, (i * 5) % 60, i % 50, (i * 3) % 50, i % 3, i % 2, (i * 13) % 41])
    numbers = bytes(random.randrange(256) for _ in range(60))
    with open(os.path.join(sys.argv[1], "seed%02d" % i), "wb") as f:
        f.write(size + body + tail + numbers)
PY

"$binary" "$corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$@"

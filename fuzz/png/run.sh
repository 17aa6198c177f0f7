#!/bin/sh
# Runs a built PNG fuzz binary for a while over a fresh corpus seeded from the
# conformance suite and generated fixtures. Builds nothing.
#   fuzz/png/run.sh <fuzz_png binary> [seconds=60] [suite dir] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_png binary> [seconds] [suite dir] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
suite=${3:-$here/../../../shared/pngsuite}
[ $# -ge 3 ] && shift 3 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_png_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
if [ -d "$suite" ]; then
  cp "$suite"/*.png "$corpus"/ 2>/dev/null || true
else
  echo "suite not found at $suite; seeding from fixtures only" >&2
fi
python3 "$here/make_seeds.py" "$corpus"

"$binary" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=4096 \
  -print_final_stats=1 "$@"

#!/bin/sh
# Runs a built shapes fuzz binary for a while over a fresh corpus from
# make_seeds.py. Builds nothing. Each input may take at most 60 seconds,
# a million points included: more counts as a hang.
#   fuzz/shapes/run.sh <fuzz_shapes binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_shapes binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_shapes_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
python3 "$here/make_seeds.py" "$corpus"

"$binary" "$corpus" -max_total_time="$seconds" -max_len=65536 -timeout=60 -rss_limit_mb=4096 \
  -print_final_stats=1 "$@"

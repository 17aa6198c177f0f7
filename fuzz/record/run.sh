#!/bin/sh
# Runs a built recording-reader fuzz binary for a while over a fresh corpus
# seeded with generated recordings. Builds nothing.
#   fuzz/record/run.sh <fuzz_record binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_record binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_record_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
python3 "$here/make_seeds.py" "$corpus"

"$binary" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=65536 -rss_limit_mb=2048 \
  -print_final_stats=1 "$@"

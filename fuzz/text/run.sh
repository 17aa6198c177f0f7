#!/bin/sh
# Runs a built text fuzz binary for a while over a fresh corpus from
# make_seeds.py. Builds nothing.
#   fuzz/text/run.sh <fuzz_text binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_text binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_text_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
python3 "$here/make_seeds.py" "$corpus"

"$binary" "$corpus" -max_total_time="$seconds" -timeout=10 -max_len=32768 -rss_limit_mb=4096 \
  -print_final_stats=1 "$@"

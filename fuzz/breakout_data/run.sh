#!/bin/sh
# Runs a built saved-data fuzz binary for a while over a fresh corpus seeded
# with a few tables and settings (first byte: odd for scores, even for
# settings). Builds nothing.
#   fuzz/breakout_data/run.sh <fuzz_breakout_data binary> [seconds=60] [libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_breakout_data binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_breakout_data_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
printf '1brindle-breakout scores 1\n' >"$corpus/empty"
printf '1brindle-breakout scores 1\nAMY 4200\nBOB 900\nCAT 900\n' >"$corpus/three"
printf '1brindle-breakout scores 1\nAAA 999999999\nZZZ 0\n' >"$corpus/edges"
printf '0brindle-breakout settings 1\nmusic 8\neffects 10\nfullscreen 0\nwholescale 1\nleft 203\nright 205\n' \
  >"$corpus/settings"

"$binary" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -print_final_stats=1 "$@"

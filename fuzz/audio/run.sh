#!/bin/sh
# Runs a built sound fuzz binary for a while over a fresh corpus seeded with
# WAV, Ogg Vorbis and FLAC files that make_audio_seeds (built beside it)
# writes. Builds nothing.
#   fuzz/audio/run.sh <fuzz_audio binary> [seconds=60] [extra libFuzzer flags...]
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz_audio binary> [seconds] [libFuzzer flags...]" >&2
  exit 2
fi
binary=$1
seconds=${2:-60}
[ $# -ge 2 ] && shift 2 || shift $#

corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz_audio_corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT
seeds="$(dirname "$binary")/make_audio_seeds"
if [ -x "$seeds" ]; then
  ASAN_OPTIONS=detect_leaks=0 "$seeds" "$corpus"
else
  echo "no seed writer at $seeds; starting from an empty corpus" >&2
fi

"$binary" "$corpus" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -timeout=10 \
  -print_final_stats=1 "$@"

#!/usr/bin/env bash
# Runs the demo binary as a user without a display would meet it: no DISPLAY,
# no WAYLAND_DISPLAY, from the demo folder; once without SDL_VIDEODRIVER
# (SDL's own choice) and once with it set but empty, which names no driver
# either. Each run must end by itself within a few seconds with exit status
# 1 and one line on standard error saying that no window can be opened and
# why.
#
#   no_display_test.sh DEMO_BINARY DEMO_DIR
set -uo pipefail
demo=$1
demo_dir=$2
err=$(mktemp)
trap 'rm -f "$err"' EXIT

for driver in "-u SDL_VIDEODRIVER" "SDL_VIDEODRIVER="; do
  start=$(date +%s%N)
  # shellcheck disable=SC2086 # the first word is an option of env's own
  (cd "$demo_dir" && exec env -u DISPLAY -u WAYLAND_DISPLAY $driver \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" timeout 10 "$demo") 2>"$err"
  status=$?
  ms=$((($(date +%s%N) - start) / 1000000))
  echo "with env $driver: status $status after $ms ms; standard error:"
  cat "$err"

  [ "$status" = 124 ] && { echo "FAIL: the demo was still running after 10 s"; exit 1; }
  [ "$status" = 1 ] || { echo "FAIL: exit status $status, want 1"; exit 1; }
  # A sanitized build is slower to start; a plain one takes milliseconds.
  [ "$ms" -lt 5000 ] || { echo "FAIL: took $ms ms"; exit 1; }
  grep -q '^cannot open a window: no display (x11: ' "$err" \
    || { echo "FAIL: no such message"; exit 1; }
  [ "$(grep -c . "$err")" = 1 ] || { echo "FAIL: more than the one line"; exit 1; }
done
echo PASS

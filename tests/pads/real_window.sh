#!/usr/bin/env bash
# Runs the pad tests that need a real window (sdl_pads_window_test.cpp) on a
# fresh Xvfb display.
#
#   real_window.sh TEST_BINARY
#
# Exits 77 (skipped) when Xvfb is missing.
set -uo pipefail
if ! command -v Xvfb >/dev/null; then
  echo "SKIP: Xvfb is not installed (apt-get install xvfb)"
  exit 77
fi
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
# Xvfb picks a free display itself and writes its number to the file.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# The window system's libraries keep some blocks to the end.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$1" >"$work/out.log" 2>&1
status=$?
cat "$work/out.log"
# Here the tests must run, not skip.
grep -q '^\[  SKIPPED \]' "$work/out.log" && { echo "FAIL: skipped under Xvfb"; exit 1; }
grep -q '^\[  PASSED  \] [1-9]' "$work/out.log" || status=1
exit "$status"

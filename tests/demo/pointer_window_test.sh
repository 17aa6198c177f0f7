#!/usr/bin/env bash
# Starts Xvfb (1920x1080) and runs pointer_window_test.py with the window
# probe in it. Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is
# missing. With BRINDLE_SCREENSHOT_DIR set, the screenshots are kept there.
#
#   pointer_window_test.sh WINDOW_PROBE
set -uo pipefail
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
[ -n "${BRINDLE_SCREENSHOT_DIR:-}" ] && mkdir -p "$BRINDLE_SCREENSHOT_DIR"
python3 "$here/pointer_window_test.py" "$1" "${BRINDLE_SCREENSHOT_DIR:-}"

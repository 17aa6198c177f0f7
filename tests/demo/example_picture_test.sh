#!/usr/bin/env bash
# The README's example as a newcomer runs it, under Xvfb: from another
# folder, with its picture beside the program it shows the ball under the
# pointer (and no system pointer); copied somewhere without its picture it
# says so in one line on standard error and keeps the system pointer in
# sight.
#
#   example_picture_test.sh HELLO_BINARY
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -uo pipefail
for tool in Xvfb xdotool xwd python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
hello=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid= hello_pid=
cleanup() {
  [ -n "$hello_pid" ] && kill "$hello_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Starts PROGRAM from folder $work/run, waits for its window, puts the
# pointer at 200, 150 of it.
run() {
  mkdir -p "$work/run"
  (cd "$work/run" && exec "$1") >"$work/out.log" 2>"$work/err.log" &
  hello_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name '^Hello, Brindlecore$' 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$hello_pid" 2>/dev/null || fail "the example ended: $(cat "$work/err.log")"
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window titled \"Hello, Brindlecore\""
  xdotool mousemove --window "$window" 200 150
  sleep 0.5
}

stop() {
  kill "$hello_pid" 2>/dev/null
  wait "$hello_pid" 2>/dev/null
  hello_pid=
}

# With the picture beside the program (as the build puts it).
run "$hello"
xwd -silent -id "$window" >"$work/shot.xwd" || fail "no screenshot"
[ -s "$work/err.log" ] && fail "unexpected message: $(cat "$work/err.log")"
python3 -c "
import sys; sys.path.insert(0, '$here')
from window_check import read_xwd
w, h, rows = read_xwd('$work/shot.xwd')
sky = (0x50, 0x80, 0xC0)
# The ball's picture is drawn with its top-left 32 pixels up and left of the pointer.
assert rows[150][200] != sky, rows[150][200]
assert rows[20][20] == sky, rows[20][20]
" || fail "the ball is not under the pointer"
[ "$(python3 "$here/pointer_visible.py")" = hidden ] || fail "the system pointer shows over the ball"
stop
echo "with its picture: the ball under the pointer, the system pointer hidden"

# Without it.
mkdir -p "$work/alone"
cp "$hello" "$work/alone/hello"
run "$work/alone/hello"
grep -q "^hello: cannot load .*ball.png" "$work/err.log" || fail "no message: $(cat "$work/err.log")"
[ "$(grep -c . "$work/err.log")" = 1 ] || fail "more than one line: $(cat "$work/err.log")"
[ "$(python3 "$here/pointer_visible.py")" = visible ] || fail "no pointer in sight"
stop
echo "without it: $(cat "$work/err.log"); the system pointer is visible"
echo PASS

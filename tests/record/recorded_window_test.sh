#!/usr/bin/env bash
# Records the real demo in an X window under Xvfb while xdotool moves the
# pointer, grabs the resting ball, drags it and throws it, then Escape; then
# replays the recording with brindle_replay: every frame's screen hash must
# agree. Then the recording with one pointer move edited must be reported
# as diverging at that move's frame, with the recorded hash. Finally the
# frames are written as PNG files with --frames and --every.
#
#   recorded_window_test.sh DEMO_BINARY DEMO_DIR BRINDLE_REPLAY RECORD_EDIT
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
source "$here/../support/demo_ball_drag.sh"
require_tools Xvfb xdotool xwd python3

demo=$1
demo_dir=$2
replay=$3
record_edit=$4
check="$here/../demo/window_check.py"

start_xvfb 1024x768

# --- Record a session of the real program.
recording="$work/session.rec"
(cd "$demo_dir" && BRINDLE_RECORD="$recording" exec "$demo") >"$work/demo.log" 2>&1 &
demo_pid=$!
track "$demo_pid"
wait_for_window "Brindlecore demo" "$demo_pid" "$work/demo.log"
eval "$(xdotool getwindowgeometry --shell "$window")"

pointer() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.15
}
# Takes screenshots until window_check.py ARGS... accepts one (up to 20 s).
shot_until() {
  for _ in $(seq 40); do
    xwd -silent -id "$window" >"$work/shot.xwd" || fail "no screenshot"
    python3 "$check" "$work/shot.xwd" "$@" >"$work/check.log" 2>&1 && return 0
    sleep 0.5
  done
  cat "$work/check.log"
  return 1
}

pointer 100 100
shot_until "$demo_dir/images" 288 423 205 100 100 || fail "the ball did not come to rest"
ball_shown() { shot_until "$demo_dir/images" "$@"; }
drag_ball ball_shown
echo "the ball was grabbed and dragged"
xdotool mouseup 1
sleep 0.15
pointer 600 40
sleep 0.5
xdotool windowfocus "$window" 2>/dev/null; sleep 0.1
xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$demo_pid" 2>/dev/null || break
  sleep 0.1
done
wait "$demo_pid"
status=$?
demo_pid=
[ "$status" = 1 ] || fail "the recording demo ended with status $status: $(cat "$work/demo.log")"
[ -s "$recording" ] || fail "no recording was written"
echo "recorded $(stat -c %s "$recording") bytes"

# --- Replay: every frame hash agrees.
"$replay" "$recording" --dir "$demo_dir" >"$work/replay.out" 2>"$work/replay.err"
status=$?
[ "$status" = 0 ] || fail "replay status $status: $(cat "$work/replay.err")"
grep -Eq 'pass: [0-9]+ frames replayed, every screen hash equal' "$work/replay.out" \
  || fail "replay said: $(cat "$work/replay.out")"
frames=$(sed -E 's/.*pass: ([0-9]+) frames.*/\1/' "$work/replay.out")
[ "$frames" -gt 100 ] || fail "only $frames frames were recorded"
cat "$work/replay.out"

# --- One pointer move edited: the divergence at that frame, on one line.
read -r frame hash < <("$record_edit" "$recording" "$work/edited.rec") \
  || fail "could not edit the recording"
"$replay" "$work/edited.rec" --dir "$demo_dir" >"$work/edited.out" 2>"$work/edited.err"
status=$?
[ "$status" = 1 ] || fail "the edited replay ended with status $status, want 1"
[ "$(wc -l <"$work/edited.err")" = 1 ] || fail "want one line, got: $(cat "$work/edited.err")"
grep -q "diverged at frame $frame: screen hash 0x$hash expected, 0x[0-9a-f]\{16\} seen" \
  "$work/edited.err" || fail "want frame $frame and hash $hash, got: $(cat "$work/edited.err")"
cat "$work/edited.err"

# --- Frames as PNG files: every 100th.
mkdir "$work/frames"
"$replay" "$recording" --dir "$demo_dir" --frames "$work/frames" --every 100 \
  >"$work/frames.out" 2>"$work/frames.err"
status=$?
[ "$status" = 0 ] || fail "replay with --frames: status $status: $(cat "$work/frames.err")"
want=$(( (frames + 99) / 100 ))
got=$(ls "$work/frames" | wc -l)
[ "$got" = "$want" ] || fail "$got frame files, want $want"
[ -s "$work/frames/frame_000001.png" ] && [ -s "$work/frames/frame_000101.png" ] \
  || fail "frame files missing: $(ls "$work/frames" | head)"
[ "$(head -c 8 "$work/frames/frame_000001.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "frame_000001.png is not a PNG file"
# The first frame's picture: the background and the ball at the top.
python3 "$here/frame_check.py" "$work/frames/frame_000001.png" "$demo_dir/images/background.png" \
  || fail "frame 1 does not show the demo's first frame"
if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$BRINDLE_SCREENSHOT_DIR"
  cp "$work/frames/"*.png "$BRINDLE_SCREENSHOT_DIR/"
fi
echo "wrote $got frames as PNG files"
echo "PASS"

#!/usr/bin/env bash
# One game as its player meets it: run in an X window under Xvfb with
# --record FILE (or BRINDLE_RECORD=FILE where the game reads that), the
# pointer moved and a few keys pressed, then Escape (the last of KEYS ends
# it); then the same program with --replay FILE must say "pass" (status 0),
# and with --frames DIR --every 5 write frames 1, 6, 11, ... as PNG files.
#
#   game_recorded_and_replayed.sh BINARY RUN_DIR "WINDOW TITLE" RECORD_STYLE KEYS...
#
# RECORD_STYLE is "argument" (--record FILE) or "environment" (BRINDLE_RECORD).
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool

game=$1
run_dir=$2
title=$3
style=$4
shift 4

start_xvfb 1024x768
recording="$work/session.rec"
export XDG_DATA_HOME="$work/data"  # a game's saved data stays out of the user's
if [ "$style" = environment ]; then
  (cd "$run_dir" && BRINDLE_RECORD="$recording" exec "$game") >"$work/game.log" 2>&1 &
else
  (cd "$run_dir" && exec "$game" --record "$recording") >"$work/game.log" 2>&1 &
fi
game_pid=$!
track "$game_pid"
wait_for_window "$title" "$game_pid" "$work/game.log"
eval "$(xdotool getwindowgeometry --shell "$window")"
for step in 1 2 3 4 5; do
  xdotool mousemove $((X + 40 * step)) $((Y + 30 * step))
  sleep 0.1
done
xdotool windowfocus "$window" 2>/dev/null
for key in "$@"; do
  sleep 0.4
  xdotool key "$key"
done
for _ in $(seq 100); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end on $*: $(cat "$work/game.log")"
wait "$game_pid"
echo "played: status $?, $(stat -c %s "$recording" 2>/dev/null || echo no) bytes recorded"
[ -s "$recording" ] || fail "no recording was written: $(cat "$work/game.log")"

# The replay opens no window: run it without a display.
(cd "$run_dir" && env -u DISPLAY "$game" --replay "$recording") >"$work/replay.out" \
  2>"$work/replay.err"
status=$?
[ "$status" = 0 ] || fail "replay status $status: $(cat "$work/replay.err")"
grep -Eq ': pass: [0-9]+ frames replayed, every screen hash equal$' "$work/replay.out" ||
  fail "no pass line: $(cat "$work/replay.out")"
cat "$work/replay.out"

(cd "$run_dir" && env -u DISPLAY "$game" --replay "$recording" --frames "$work/frames" \
  --every 5) >"$work/frames.out" 2>&1 || fail "replay with frames: $(cat "$work/frames.out")"
frames=$(grep -Eo 'pass: [0-9]+' "$work/frames.out" | grep -Eo '[0-9]+')
want=$(((frames + 4) / 5))
got=$(ls "$work/frames" | wc -l)
[ "$got" = "$want" ] || fail "$got frame files for $frames frames, want $want"
[ -s "$work/frames/frame_000001.png" ] || fail "no first frame"
[ -s "$work/frames/frame_000006.png" ] || [ "$frames" -lt 6 ] || fail "no sixth frame"
echo "PASS"

#!/usr/bin/env bash
# Star Catch as a newcomer runs it, under Xvfb without MIT-SHM: recorded
# while xdotool plays (Enter, the arrow keys, F12 for a screenshot, Escape
# twice to quit), nothing on standard error, a screenshot written, then the
# recording replayed without a window with every frame the same.
#
#   star_catch_window_test.sh STAR_CATCH
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool
program=$1
start_xvfb 1024x768 -extension MIT-SHM
mkdir -p "$work/run"
(cd "$work/run" && exec "$program" --record "$work/session.rec") >"$work/out.log" \
  2>"$work/err.log" &
pid=$!
track "$pid"
wait_for_window "Star Catch" "$pid" "$work/err.log"
xdotool key --window "$window" Return
sleep 0.3
xdotool keydown --window "$window" Left
sleep 0.5
xdotool keyup --window "$window" Left
xdotool key --window "$window" F12
sleep 0.3
xdotool key --window "$window" Escape
sleep 0.3
xdotool key --window "$window" Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "Escape on the title did not quit"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "exit status $status: $(cat "$work/err.log")"
[ -s "$work/err.log" ] && fail "the game printed: $(cat "$work/err.log")"
[ -s "$work/run/star-catch.png" ] || fail "F12 wrote no screenshot: $(cat "$work/out.log")"
grep -q "^saved star-catch.png" "$work/out.log" || fail "no word of the screenshot"
echo "played and recorded: nothing on standard error, a screenshot written"

(cd "$work/run" && "$program" --replay "$work/session.rec") >"$work/replay.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "the replay differs (status $status): $(cat "$work/replay.log")"
grep -q "pass: .* frames replayed, every screen hash equal" "$work/replay.log" ||
  fail "no pass line: $(cat "$work/replay.log")"
echo "replayed: $(grep pass "$work/replay.log")"

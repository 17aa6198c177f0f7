#!/usr/bin/env bash
# Runs an example in a real X window under Xvfb, as a person would: finds
# its window, takes a screenshot, checks it with a script, and ends the
# example with Escape.
#
#   example_window.sh BINARY "WINDOW TITLE" CHECK.py NAME [SHOTS]
#
# CHECK.py SHOT.xwd exits 0 when the screenshot is right (with SHOTS 2, it
# gets two taken half a second apart, for a picture that moves); it is retried for
# 20 seconds while the first frame comes. Exits 77 (skipped) when Xvfb,
# xdotool, xwd or python3 is missing. With BRINDLE_SCREENSHOT_DIR set, the
# screenshot is kept there as NAME.png.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"
require_tools Xvfb xdotool xwd python3

example=$1 title=$2 check=$3 name=$4 count=${5:-1}
start_xvfb 1024x768

"$example" >"$work/example.log" 2>&1 &
example_pid=$!
track "$example_pid"
wait_for_window "$title" "$example_pid" "$work/example.log"

ok=
for _ in $(seq 40); do
  sleep 0.5
  xwd -silent -id "$window" >"$work/$name.xwd" || fail "no screenshot"
  shots=("$work/$name.xwd")
  if [ "$count" = 2 ]; then
    sleep 0.5
    xwd -silent -id "$window" >"$work/$name-later.xwd" || fail "no screenshot"
    shots+=("$work/$name-later.xwd")
  fi
  python3 "$check" "${shots[@]}" >"$work/check.log" 2>&1 && { ok=1; break; }
done
cat "$work/check.log"
if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$BRINDLE_SCREENSHOT_DIR"
  python3 "$here/../demo/window_check.py" --png "$work/$name.xwd" \
    "$BRINDLE_SCREENSHOT_DIR/$name.png"
fi
[ -n "$ok" ] || fail "the screenshot is not as $(basename "$check") expects"

xdotool windowfocus "$window" 2>/dev/null; sleep 0.1
xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$example_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$example_pid" 2>/dev/null && fail "Escape did not end the example"
example_pid=
echo "PASS"

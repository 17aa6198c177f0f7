#!/usr/bin/env bash
# Runs the transform example in a real X window under Xvfb, as a person
# would: finds its window, takes two screenshots half a second apart, checks
# them (see example_check.py), and ends it with Escape.
#
#   example_window_test.sh TRANSFORM_EXAMPLE_BINARY
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing. With
# BRINDLE_SCREENSHOT_DIR set, the first screenshot is kept there as
# transform.png.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool xwd python3

example=$1
start_xvfb 1024x768

"$example" >"$work/example.log" 2>&1 &
example_pid=$!
track "$example_pid"
wait_for_window "Brindlecore transform" "$example_pid" "$work/example.log"

# The first frames may take a moment on a slow build: look until they are right.
ok=
for _ in $(seq 20); do
  sleep 0.5
  xwd -silent -id "$window" >"$work/first.xwd" || fail "no screenshot"
  sleep 0.5
  xwd -silent -id "$window" >"$work/second.xwd" || fail "no screenshot"
  python3 "$here/example_check.py" "$work/first.xwd" "$work/second.xwd" >"$work/check.log" 2>&1 \
    && { ok=1; break; }
done
cat "$work/check.log"
if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$BRINDLE_SCREENSHOT_DIR"
  python3 "$here/../demo/window_check.py" --png "$work/first.xwd" \
    "$BRINDLE_SCREENSHOT_DIR/transform.png"
fi
[ -n "$ok" ] || fail "the screenshots do not show the transformed sprites"

xdotool windowfocus "$window" 2>/dev/null; sleep 0.1
xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$example_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$example_pid" 2>/dev/null && fail "Escape did not end the example"
example_pid=
echo "PASS"

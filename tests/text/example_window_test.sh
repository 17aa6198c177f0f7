#!/usr/bin/env bash
# Runs the text example in a real X window under Xvfb, as a person would:
# finds its window, takes a screenshot, checks that the text is there (see
# example_check.py), and ends it with Escape.
#
#   example_window_test.sh TEXT_EXAMPLE_BINARY
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing. With
# BRINDLE_SCREENSHOT_DIR set, the screenshot is kept there as text.png.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool xwd python3

example=$1
start_xvfb 1024x768

"$example" >"$work/example.log" 2>&1 &
example_pid=$!
track "$example_pid"
wait_for_window "Brindlecore text" "$example_pid" "$work/example.log"

# The first frame may take a moment on a slow build: look until it is right.
ok=
for _ in $(seq 40); do
  sleep 0.5
  xwd -silent -id "$window" >"$work/text.xwd" || fail "no screenshot"
  python3 "$here/example_check.py" "$work/text.xwd" >"$work/check.log" 2>&1 && { ok=1; break; }
done
cat "$work/check.log"
if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
  mkdir -p "$BRINDLE_SCREENSHOT_DIR"
  python3 "$here/../demo/window_check.py" --png "$work/text.xwd" "$BRINDLE_SCREENSHOT_DIR/text.png"
fi
[ -n "$ok" ] || fail "the screenshot does not show the text"

xdotool windowfocus "$window" 2>/dev/null; sleep 0.1
xdotool key Escape
for _ in $(seq 200); do
  kill -0 "$example_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$example_pid" 2>/dev/null && fail "Escape did not end the example"
example_pid=
echo "PASS"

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

for tool in Xvfb xdotool xwd python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-apps python3)"
    exit 77
  fi
done

example=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
example_pid=
cleanup() {
  [ -n "$example_pid" ] && kill "$example_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

"$example" >"$work/example.log" 2>&1 &
example_pid=$!
window=
for _ in $(seq 200); do
  window=$(xdotool search --name '^Brindlecore text$' 2>/dev/null | head -n1)
  [ -n "$window" ] && break
  kill -0 "$example_pid" 2>/dev/null || fail "the example ended early: $(cat "$work/example.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window titled \"Brindlecore text\""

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

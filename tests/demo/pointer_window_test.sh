#!/usr/bin/env bash
# Starts Xvfb (1920x1080) and runs pointer_window_test.py with the window
# probe in it. Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is
# missing. With BRINDLE_SCREENSHOT_DIR set, the screenshots are kept there.
#
#   pointer_window_test.sh WINDOW_PROBE [windows|full-screen]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool xwd python3
start_xvfb 1920x1080
[ -n "${BRINDLE_SCREENSHOT_DIR:-}" ] && mkdir -p "$BRINDLE_SCREENSHOT_DIR"
python3 "$here/pointer_window_test.py" "$1" "${BRINDLE_SCREENSHOT_DIR:-}" "${2:-windows full-screen}"

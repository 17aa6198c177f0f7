#!/usr/bin/env bash
# Runs the pad tests that need a real window (sdl_pads_window_test.cpp) on a
# fresh Xvfb display.
#
#   real_window.sh TEST_BINARY
#
# Exits 77 (skipped) when Xvfb is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb
start_xvfb 640x480
"$1" >"$work/out.log" 2>&1
status=$?
cat "$work/out.log"
# Here the tests must run, not skip.
grep -q '^\[  SKIPPED \]' "$work/out.log" && { echo "FAIL: skipped under Xvfb"; exit 1; }
grep -q '^\[  PASSED  \] [1-9]' "$work/out.log" || status=1
exit "$status"

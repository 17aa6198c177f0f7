#!/usr/bin/env bash
# Runs a command with DISPLAY set to an Xvfb of its own, leak checks as the
# caller set them (the command's own suppressions say what the window system
# may keep).
#
#   under_xvfb.sh COMMAND [ARGUMENTS...]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xvfb_session.sh"
require_tools Xvfb
asan_options=${ASAN_OPTIONS-}
start_xvfb 1024x768
export ASAN_OPTIONS=$asan_options
"$@"

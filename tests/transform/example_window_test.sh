#!/usr/bin/env bash
# Runs the transform example in a real X window under Xvfb and checks two
# screenshots half a second apart: the sprites turn and pulse between them
# (see example_check.py).
#
#   example_window_test.sh TRANSFORM_EXAMPLE_BINARY
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../support/example_window.sh" "$1" "Brindlecore transform" \
  "$here/example_check.py" transform 2

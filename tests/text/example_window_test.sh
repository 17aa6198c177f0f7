#!/usr/bin/env bash
# Runs the text example in a real X window under Xvfb and checks that the
# text is there (see example_check.py).
#
#   example_window_test.sh TEXT_EXAMPLE_BINARY
here=$(cd "$(dirname "$0")" && pwd)
exec bash "$here/../support/example_window.sh" "$1" "Brindlecore text" \
  "$here/example_check.py" text

#!/usr/bin/env bash
# A game that plays sound in a window, run as a user runs it on a machine
# without a sound card and on an X server without MIT-SHM: the libraries the
# engine drives (ALSA, Xlib) print nothing on the game's standard error.
#
#   quiet_libraries_test.sh PROGRAM FOLDER TITLE
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool
program=$1 folder=$2 title=$3
start_xvfb 1024x768 -extension MIT-SHM
(cd "$folder" && exec "$program") >"$work/out.log" 2>"$work/err.log" &
pid=$!
track "$pid"
wait_for_window "$title" "$pid" "$work/err.log"
xdotool key --window "$window" space
sleep 1
xdotool key --window "$window" Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -s "$work/err.log" ] && fail "the program printed: $(cat "$work/err.log")"
echo "nothing on standard error, sound played and X without MIT-SHM"

#!/usr/bin/env bash
# Runs the demo binary in a real X window under Xvfb and plays it with
# xdotool: the window's title and size, the resting ball, grabbing, dragging
# and throwing it, screenshots checked pixel by pixel, Escape ending the
# program with status 1, and (second run) a WM_DELETE_WINDOW close request
# ending it with status 1, SDL_VIDEODRIVER set but empty.
#
#   real_window_test.sh DEMO_BINARY DEMO_DIR SEND_WM_DELETE_BINARY
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing. With
# BRINDLE_SCREENSHOT_DIR set, the screenshots are kept there as PNG files.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
source "$here/../support/demo_ball_drag.sh"
require_tools Xvfb xdotool xwd python3

demo=$1
demo_dir=$2
send_wm_delete=$3
check="$here/window_check.py"

start_xvfb 1024x768

# start_demo [VARIABLE=VALUE...]: the demo with those in its environment.
start_demo() {
  (cd "$demo_dir" && exec env "$@" "$demo") >"$work/demo.log" 2>&1 &
  demo_pid=$!
  track "$demo_pid"
  wait_for_window "Brindlecore demo" "$demo_pid" "$work/demo.log"
  [ "$(xdotool getwindowname "$window")" = "Brindlecore demo" ] || fail "wrong window title"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, want 640x480"
  echo "window $window: \"Brindlecore demo\", ${WIDTH}x${HEIGHT} at $X,$Y"
}

# Waits up to 20 s for the demo to end and checks its exit status is 1.
expect_exit_status_1() {
  for _ in $(seq 200); do
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$demo_pid" 2>/dev/null && fail "the demo did not end after $1"
  wait "$demo_pid"
  local status=$?
  demo_pid=
  [ "$status" = 1 ] || fail "exit status $status after $1, want 1: $(cat "$work/demo.log")"
  echo "$1 ended the demo with exit status 1"
}

# Moves the pointer to (x, y) of the window and lets the game take the event.
# Pointer, buttons and keys go through the XTEST extension, as a user's would.
pointer() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.15
}

shot() {
  xwd -silent -id "$window" >"$work/$1.xwd" || fail "no screenshot"
  if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$BRINDLE_SCREENSHOT_DIR"
    python3 "$check" --png "$work/$1.xwd" "$BRINDLE_SCREENSHOT_DIR/$1.png"
  fi
}

# Takes screenshot NAME and checks it with window_check.py ARGS..., again and
# again for up to 20 s: a slow build (sanitizers) takes longer per frame, so
# the ball takes longer to settle and events wait longer in the queue.
shot_until() {
  local name=$1
  shift
  for _ in $(seq 40); do
    shot "$name"
    python3 "$check" "$@" >"$work/check.log" 2>&1 && { cat "$work/check.log"; return 0; }
    sleep 0.5
  done
  cat "$work/check.log"
  return 1
}

# The demo's own leaks are checked headless under valgrind; the window
# system's libraries keep some blocks to the end, which a leak-checking
# sanitizer build must not turn into another exit status.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# --- Run 1: play, look, Escape.
start_demo
pointer 100 100

# At rest: box on the floor (y = 480 - 57), centred (x = (640 - 64) / 2),
# faded to opacity 205; the cursor picture at the pointer plus (5, 5).
shot_until rest "$work/rest.xwd" "$demo_dir/images" 288 423 205 100 100 \
  || fail "the resting scene is not what the pictures say"

# Over the body (the hit point is the pointer plus the cursor offset), press,
# drag up and left in four moves, and look while the ball is held: it follows
# each move and is drawn at full opacity while the pointer is over it. With
# frames longer than about 17 ms (slow builds) the resting ball hops a row
# up now and then, so the drag may start a row or two higher.
ball_shown() { shot_until held "$work/held.xwd" "$demo_dir/images" "$@"; }
drag_ball ball_shown

# Release: the ball is thrown (with twice the last move) and falls away.
xdotool mouseup 1
sleep 0.15
pointer 600 40
shot_until thrown --background-at "$work/thrown.xwd" "$demo_dir/images" 216 251 \
  || fail "the ball stayed where it was released"
echo "the thrown ball left the spot where it was released"

xdotool windowfocus "$window" 2>/dev/null; sleep 0.1
xdotool key Escape
expect_exit_status_1 "Escape"

# --- Run 2: the close request of the window manager protocol, with
# SDL_VIDEODRIVER set but empty: it names no driver, so the window is the
# same real one.
start_demo SDL_VIDEODRIVER=
sleep 0.3
"$send_wm_delete" "$window" || fail "could not send WM_DELETE_WINDOW"
expect_exit_status_1 "WM_DELETE_WINDOW"

echo "PASS"

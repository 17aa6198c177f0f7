# Sourced by the tests that run real programs in an X window: a private Xvfb
# server with a display number of its own, so tests can run side by side.
#
#   source xvfb_session.sh
#   require_tools Xvfb xdotool xwd python3   # exits 77 (skipped) if one is missing
#   start_xvfb 1024x768                      # exports DISPLAY; $work is a scratch folder
#   some_program & track $!                  # killed at exit, before the server
#   wait_for_window 'Title' "$pid" log       # sets $window, fails if the program ends
#
# At exit every tracked process is killed, newest first, and $work removed.

work=$(mktemp -d)
tracked_pids=()

track() { tracked_pids+=("$1"); }

stop_tracked() {
  local i
  for ((i = ${#tracked_pids[@]} - 1; i >= 0; i--)); do
    kill "${tracked_pids[$i]}" 2>/dev/null
  done
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop_tracked EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed (apt-get install xvfb xdotool x11-apps python3)"
      exit 77
    fi
  done
}

# Whether the X server on display $1 takes a client: its socket is there and,
# where xdotool is installed, a client's request is answered.
server_answers() {
  [ -S "/tmp/.X11-unix/X$1" ] || return 1
  command -v xdotool >/dev/null || return 0
  DISPLAY=":$1" xdotool getdisplaygeometry >/dev/null 2>&1
}

# The window's real default: no forced video driver, no Wayland. Arguments after
# the size go to Xvfb (say, -extension MIT-SHM for a server without it). A server
# that reports its display but does not take clients is replaced (twice at
# most), so a loaded machine's rare bad start fails no test.
start_xvfb() {
  local attempt xvfb_pid display=
  for attempt in 1 2 3; do
    : >"$work/display"
    # -noreset keeps one server state for the whole test: by default it
    # starts over each time its last client leaves (the probe below, a
    # program between two runs), just as the next one connects.
    Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset "${@:2}" 3>"$work/display" \
      2>"$work/xvfb.log" &
    xvfb_pid=$!
    track "$xvfb_pid"
    # Up to 30 s: a loaded machine may be slow to bring the server up.
    for _ in $(seq 300); do
      [ -s "$work/display" ] && break
      kill -0 "$xvfb_pid" 2>/dev/null || break
      sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display=$(head -n1 "$work/display")
    server_answers "$display" && break
    echo "Xvfb on :$display takes no client (start $attempt): $(cat "$work/xvfb.log")"
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    display=
  done
  [ -n "$display" ] || fail "no Xvfb took clients in three starts"
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY SDL_VIDEODRIVER
  # The window system's libraries keep some blocks to the end.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  echo "Xvfb on $DISPLAY"
}

# wait_for_window TITLE PID LOG: up to 20 s for a window of exactly TITLE.
wait_for_window() {
  window=
  for _ in $(seq 200); do
    window=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 "$2" 2>/dev/null ||
      fail "the program ended early: $(cat "$3") (X server log: $(cat "$work/xvfb.log"))"
    sleep 0.1
  done
  fail "no window titled \"$1\""
}

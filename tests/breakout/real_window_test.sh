#!/usr/bin/env bash
# Runs the real Brindle Breakout program in an X window under Xvfb, started
# from an unrelated folder as a user would, and plays it with xdotool: the
# window's title and size, the title screen, Enter to play, the paddle
# following the pointer and the arrow keys, a serve, a few seconds of play,
# Escape asking first (the question on the screen), N playing on, Escape and
# Y leading to the title, and Escape there ending the program with status 0.
# That run is recorded and its recording replays with every frame's screen
# hash equal. A second run answers the question with the mouse and a third
# ends with the window manager's close request, both with status 0. A fourth
# goes through the settings, the pause menu, and a game lost to its end whose
# high score is kept in the data folder; a fifth catches a power-up.
#
#   real_window_test.sh GAME_BINARY IMAGES_DIR SEND_WM_DELETE_BINARY
#
# Exits 77 (skipped) when Xvfb, xdotool, xwd or python3 is missing. With
# BRINDLE_SCREENSHOT_DIR set, the screenshots are kept there as PNG files.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/xvfb_session.sh"
require_tools Xvfb xdotool xwd python3

game=$1
images=$2
send_wm_delete=$3
check="$here/screen_check.py"
to_png="$here/../demo/window_check.py"

# Screenshots are converted only at the end: the game plays on while a check
# runs. Then the tracked programs and the server go.
keep_screenshots() {
  if [ -n "${BRINDLE_SCREENSHOT_DIR:-}" ]; then
    mkdir -p "$BRINDLE_SCREENSHOT_DIR"
    for xwd in "$work"/*.xwd; do
      [ -f "$xwd" ] && python3 "$to_png" --png "$xwd" "$BRINDLE_SCREENSHOT_DIR/$(basename "$xwd" .xwd).png"
    done
  fi
  stop_tracked
}
trap keep_screenshots EXIT

game_pid=
fail() {
  echo "FAIL: $*"
  if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2>/dev/null; then
    wait "$game_pid"
    echo "the game had ended with status $?"
  fi
  [ -f "$work/game.log" ] && cat "$work/game.log"
  exit 1
}

start_xvfb 1024x768
# The checks keep the decoded pictures here between calls.
export SCREEN_CHECK_CACHE="$work"

start_game() {
  # From an empty folder: the program finds its pictures itself. Its saved
  # data goes to a data folder of the test's, not the user's.
  mkdir -p "$work/cwd"
  export XDG_DATA_HOME="$work/data"
  (cd "$work/cwd" && exec env ${RECORD:+BRINDLE_RECORD="$RECORD"} "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  track "$game_pid"
  wait_for_window "Brindle Breakout" "$game_pid" "$work/game.log"
  eval "$(xdotool getwindowgeometry --shell "$window")"
  [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "window is ${WIDTH}x${HEIGHT}, want 640x480"
  xdotool windowfocus "$window" 2>/dev/null
  echo "window $window: \"Brindle Breakout\", ${WIDTH}x${HEIGHT} at $X,$Y"
}

expect_exit_status_0() {
  for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end after $1"
  wait "$game_pid"
  local status=$?
  game_pid=
  [ "$status" = 0 ] || fail "exit status $status after $1, want 0"
  echo "$1 ended the game with exit status 0"
}

pointer() {
  xdotool mousemove $((X + $1)) $((Y + $2))
  sleep 0.1
}

key() {
  xdotool windowfocus "$window" 2>/dev/null
  xdotool key "$1"
  sleep 0.2
}

shot() {
  xwd -silent -id "$window" >"$work/$1.xwd" || fail "no screenshot"
}

# Takes screenshot NAME and checks it with screen_check.py ARGS... (the
# shot's file goes in place of the word SHOT), again and again for up to
# 20 s: a slow build takes longer per frame.
shot_until() {
  local name=$1
  shift
  local args=()
  for arg in "$@"; do [ "$arg" = SHOT ] && args+=("$work/$name.xwd") || args+=("$arg"); done
  for _ in $(seq 40); do
    shot "$name"
    python3 "$check" "${args[@]}" >"$work/check.log" 2>&1 && { cat "$work/check.log"; return 0; }
    sleep 0.5
  done
  cat "$work/check.log"
  return 1
}

# --- Run 1: the keyboard and the pointer, recorded.
RECORD="$work/session.rec" start_game
# The title dims the whole field: the plain background shows nowhere.
shot_until title differs SHOT "$images" 4 300 || fail "the title is not on the screen"
key Return
# Play: the frame bar is the background itself; the paddle waits in the middle.
shot_until play background SHOT "$images" 4 300 || fail "play did not start"
shot_until play paddle SHOT "$images" 320 || fail "no paddle in the middle"
pointer 200 300
shot_until follow paddle SHOT "$images" 200 || fail "the paddle did not follow the pointer"
xdotool keydown Right; sleep 0.4; xdotool keyup Right
shot_until keys background SHOT "$images" 200 448 || fail "the paddle did not move with the arrow key"
key space
# A few seconds of play: the paddle chases the ball's side of the field.
for x in 150 250 350 450 550 450 350 250 150 250 350 450; do
  pointer "$x" 300
  sleep 0.2
done
shot played
key Escape
# The question's gold border stands at (170, 200).
shot_until question colour SHOT 170 240 232 192 96 || fail "Escape did not ask first"
key n
shot_until playing_on background SHOT "$images" 170 240 || fail "no did not close the question"
key Escape
shot_until question_again colour SHOT 170 240 232 192 96 || fail "Escape did not ask again"
key y
shot_until back_on_title differs SHOT "$images" 4 300 || fail "yes did not lead to the title"
key Escape
expect_exit_status_0 "Escape on the title"
# The recording of run 1 replays with every frame's screen hash equal.
"$game" --replay "$work/session.rec" >"$work/replay.out" 2>&1 \
  || fail "the replay failed: $(cat "$work/replay.out")"
grep -Eq 'pass: [0-9]+ frames replayed, every screen hash equal' "$work/replay.out" \
  || fail "the replay said: $(cat "$work/replay.out")"
cat "$work/replay.out"

# --- Run 2: the mouse answers. Play is the upper button, Yes the left one.
start_game
pointer 320 228
xdotool click 1
shot_until play2 background SHOT "$images" 4 300 || fail "a click on Play did not start"
key Escape
shot_until question2 colour SHOT 170 240 232 192 96 || fail "Escape did not ask"
pointer 255 278
xdotool click 1
shot_until title2 differs SHOT "$images" 4 300 || fail "a click on Yes did not lead to the title"
pointer 320 336
xdotool click 1
expect_exit_status_0 "a click on Quit"

# --- Run 3: the window manager's close request in play. The pointer leaves
# Quit first: Enter takes the lit button.
start_game
pointer 100 100
key Return
shot_until play3 background SHOT "$images" 4 300 || fail "play did not start"
"$send_wm_delete" "$window" || fail "could not send WM_DELETE_WINDOW"
expect_exit_status_0 "WM_DELETE_WINDOW"

# --- Run 4: the menus and what is kept. The settings from the title (music
# two steps down, kept in the data folder), the pause menu with its settings
# and Quit, then a game lost to its end whose initials go into the table.
# A button's border and the settings screen's lit row are checked by colour.
rm -rf "$work/data"
start_game
pointer 40 460  # away from every button
key Down
key Return
shot_until settings colour SHOT 110 160 176 196 240 || fail "Settings did not open from the title"
key Left
key Left
key Escape
shot_until title4 colour SHOT 230 220 112 136 192 || fail "Escape did not go back to the title"
grep -qx "music 6" "$work/data/brindle-breakout/settings" 2>/dev/null \
  || fail "the settings were not kept: $(cat "$work/data/brindle-breakout/settings" 2>&1)"
key Up
key Return
key p
shot_until pause_menu colour SHOT 230 210 112 136 192 || fail "P did not open the pause menu"
key Down
key Down
key Return
shot_until pause_settings colour SHOT 110 160 176 196 240 || fail "Settings did not open from pause"
key Escape
shot_until pause_again colour SHOT 230 210 112 136 192 || fail "Escape did not go back to the pause"
key Down
key Down
key Down
key Return
shot_until title5 colour SHOT 230 220 112 136 192 || fail "Quit in the pause menu did not lead to the title"
key Return
# Every ball served and missed: the paddle stays at the left.
pointer 40 300
for _ in $(seq 60); do
  [ -s "$work/data/brindle-breakout/scores" ] && break
  key space
  sleep 0.3
  # Game over asks for initials once it has had a moment.
  xdotool type --delay 50 "abc"
  key Return
done
grep -q "^ABC [0-9]" "$work/data/brindle-breakout/scores" 2>/dev/null \
  || fail "no high score kept: $(cat "$work/data/brindle-breakout/scores" 2>&1)"
key Escape
key Escape
expect_exit_status_0 "Escape on the title after the game over"

# --- Run 5: a power-up caught. With the paddle held still the flight is the
# same however the frames fall (the physics run on a fixed step), and held
# at x 516 over the first layout, the third ball's flight breaks the sixth
# brick and the paddle catches the wide-paddle capsule it lets fall.
start_game
pointer 40 460
key Return
pointer 516 300
sleep 0.3
caught=
for _ in $(seq 80); do
  key space  # serves a waiting ball; nothing while one flies
  shot wide
  if python3 "$check" paddle "$work/wide.xwd" "$images" 516 132 >"$work/check.log" 2>&1; then
    caught=yes
    break
  fi
  sleep 0.3
done
[ -n "$caught" ] || fail "no wide paddle: the power-up was not caught ($(cat "$work/check.log"))"
cat "$work/check.log"
key Escape
key y
key Escape
expect_exit_status_0 "Escape on the title after a power-up"

echo "PASS"

# Sourced by the demo's window tests: grabbing the resting ball and dragging
# it up and left in four moves, each taken only once the game shows the last.
# A move sent before the game has taken the one before may find the ball not
# yet lit up under the pointer, and the press then grabs nothing.
#
#   pointer X Y        the script's own: moves the pointer to X, Y of the window
#   drag_ball SHOWN    SHOWN BALL_X BALL_Y OPACITY POINTER_X POINTER_Y waits
#                      until a screenshot shows that (window_check.py's words)
#
# The resting ball may stand a row or two higher now and then (slow frames),
# so each row it is looked for in is a range.
drag_ball() {
  local shown=$1 step
  # Lit up (full opacity) under the cursor: the game has the pointer over it.
  # A move the game never saw (the pointer put there before the window took
  # it) is sent again from beside the ball.
  local lit=
  for _ in 1 2 3; do
    pointer 300 440
    pointer 311 446
    if "$shown" 288 421:423 255 311 446; then
      lit=yes
      break
    fi
  done
  [ -n "$lit" ] || fail "the ball did not light up under the pointer"
  xdotool mousedown 1
  for step in 1 2 3 4; do
    pointer $((311 - 25 * step)) $((446 - 50 * step))
    "$shown" $((288 - 25 * step)) $((421 - 50 * step)):$((423 - 50 * step)) 255 \
      $((311 - 25 * step)) $((446 - 50 * step)) \
      || fail "the drag did not hold the ball (move $step)"
  done
}

#!/usr/bin/env bash
# The real Brindle Breakout's processor use in a window while playing: runs
# the program under Xvfb, starts a game with Enter and serves, then sweeps
# the pointer (the paddle) across the field for a few seconds while the ball
# flies, and reads the program's user and system time from /proc (all its
# threads). With `title` it leaves the game on its still title instead.
#
#   breakout_cpu_under_xvfb.sh GAME_BINARY [SECONDS] [play|title]
set -euo pipefail
game=$(realpath "$1")
seconds=${2:-5}
scene=${3:-play}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)"; exit 77; }
done
work=$(mktemp -d)
export XDG_DATA_HOME="$work/data"  # the game's saved data stays out of the user's
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
"$game" &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^Brindle Breakout$' 2>/dev/null | head -n1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "no window"; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$scene" = play ]; then
  xdotool windowfocus "$window" key Return
  sleep 0.3
  xdotool key space
else
  sleep 1  # the title is drawn
fi
ticks=$(getconf CLK_TCK)
# The scheduler's own count of each thread's time on a processor, in ns:
# exact, where user and system times come in whole clock ticks (a program
# that wakes 60 times a second for a moment is charged ticks unevenly).
on_cpu() {
  local total=0 ns rest
  for stat in /proc/"$pid"/task/*/schedstat; do
    read -r ns rest <"$stat" && total=$((total + ns))
  done
  echo "$total"
}
read -r -a before <"/proc/$pid/stat"
cpu_before=$(on_cpu)
start=$(date +%s.%N)
end_at=$(python3 -c "import time; print(time.time() + $seconds)")
x=100
while [ "$scene" = play ] && python3 -c "import sys, time; sys.exit(0 if time.time() < $end_at else 1)"; do
  # Move, and serve again whenever a ball was lost.
  xdotool mousemove $((X + x)) $((Y + 300)) key space
  x=$(( x >= 540 ? 100 : x + 40 ))
  sleep 0.05
done
[ "$scene" = play ] || sleep "$seconds"
read -r -a after <"/proc/$pid/stat"
cpu_after=$(on_cpu)
end=$(date +%s.%N)
if [ "$scene" = play ]; then
  xdotool key Escape key y
  sleep 0.3
fi
xdotool key Escape
wait "$pid" || true
pid=
python3 - "$scene" "$ticks" "$start" "$end" "${before[13]}" "${before[14]}" "${after[13]}" \
  "${after[14]}" "$cpu_before" "$cpu_after" <<'PY'
import sys
scene = sys.argv[1]
ticks, start, end, u0, s0, u1, s1, c0, c1 = map(float, sys.argv[2:])
wall = end - start
user, system = (u1 - u0) / ticks, (s1 - s0) / ticks
on_cpu = (c1 - c0) / 1e9
print(f"breakout {'in play' if scene == 'play' else 'on its still title'} under Xvfb for "
      f"{wall:.1f} s: processor use {100 * on_cpu / wall:.2f}% of one core "
      f"({on_cpu:.3f} s on a processor; in clock ticks user {user:.2f} s, system {system:.2f} s)")
PY

#!/usr/bin/env bash
# The real demo's processor use in a window: runs the program under Xvfb for a
# few seconds while the ball falls, bounces and rests (the full screen is
# redrawn and presented every frame), then reads its user and system time
# from /proc.
#
#   demo_cpu_under_xvfb.sh DEMO_BINARY DEMO_DIR [SECONDS]
set -euo pipefail
demo=$(realpath "$1")
demo_dir=$(realpath "$2")
seconds=${3:-5}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)"; exit 77; }
done
work=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
pid=
# The demo goes too on every path out, so neither outlives the script.
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
(cd "$demo_dir" && exec "$demo") &
pid=$!
ticks=$(getconf CLK_TCK)
sleep 0.5  # start-up and loading are not counted
read -r -a before <"/proc/$pid/stat"
start=$(date +%s.%N)
sleep "$seconds"
read -r -a after <"/proc/$pid/stat"
end=$(date +%s.%N)
xdotool key Escape
wait "$pid" || true
pid=
# Fields 14 and 15 of /proc/PID/stat (indices 13, 14): user and system time.
python3 - "$ticks" "$start" "$end" "${before[13]}" "${before[14]}" "${after[13]}" "${after[14]}" <<'PY'
import sys
ticks, start, end, u0, s0, u1, s1 = map(float, sys.argv[1:])
wall = end - start
user, system = (u1 - u0) / ticks, (s1 - s0) / ticks
print(f"demo under Xvfb for {wall:.1f} s: user {user:.2f} s, system {system:.2f} s, "
      f"processor use {100 * (user + system) / wall:.0f}% of one core")
PY

#!/usr/bin/env bash
# The refresh rate the SDL backend presents at on a 144 Hz display: an Xorg
# server on the dummy video driver whose current mode is 1920x1080 at 144 Hz
# and whose mode list also has 640x480 at 85 Hz, the full-screen mode nearest
# a 640x480 window. The backend must take the display's 144.
#
# The dummy driver's vertical blank, which Present paces by, is simulated at
# 60 Hz whatever the mode: a loop whose every frame changes must still be
# presented at the mode's 144 (the timer pacing once Present's rate is seen
# to disagree), and a still one must be neither presented nor handed to the
# presenter more often than the mode's rate. A mode changed under a still
# window (xrandr to 60 Hz, then back) must be seen.
#
#   refresh_rate_test.sh WINDOW_PROBE
#
# Exits 77 (skipped) when Xorg or its dummy driver cannot start here (it
# needs xserver-xorg-video-dummy, and root for a configuration file of ours).
set -uo pipefail
probe=$1
command -v Xorg >/dev/null || { echo "SKIP: no Xorg"; exit 77; }
work=$(mktemp -d)
xorg_pid=
cleanup() {
  [ -n "$xorg_pid" ] && kill "$xorg_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cat >"$work/xorg.conf" <<'CONF'
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
  DacSpeed 600
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Modeline "1920x1080_144.00"  451.72  1920 2080 2296 2672  1080 1081 1084 1174  -HSync +Vsync
  Modeline "640x480_85.00"  35.71  640 672 736 832  480 481 484 505  -HSync +Vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1920x1080_144.00" "640x480_85.00"
    Virtual 1920 1080
  EndSubSection
EndSection
CONF

Xorg -displayfd 3 -config "$work/xorg.conf" -logfile "$work/xorg.log" -noreset -nolisten tcp \
  3>"$work/display" >/dev/null 2>&1 &
xorg_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$xorg_pid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "SKIP: Xorg with the dummy driver did not start:"
  grep -E '\(EE\)' "$work/xorg.log" 2>/dev/null | head -5
  exit 77
fi
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
echo "Xorg (dummy driver) on $DISPLAY"
out=$("$probe" refresh 640 480 0) || { echo "FAIL: the probe did not open a window"; exit 1; }
echo "$out"
hz=$(echo "$out" | awk '{print $2}')
[ "$hz" = 144 ] || { echo "FAIL: presents at $hz Hz on a 144 Hz display"; exit 1; }

# "paced P presents/s N handovers/s M refresh R", over the last of 3 seconds.
for still in 0 1; do
  out=$("$probe" pace "$still") || { echo "FAIL: the probe did not open a window"; exit 1; }
  echo "$([ "$still" = 1 ] && echo still || echo changing): $out"
  read -r _ paced _ presents _ handovers _ _ <<<"$out"
  if [ "$still" = 0 ]; then
    [ "$paced" = 0 ] || { echo "FAIL: still paced by a 60 Hz blank on a 144 Hz display"; exit 1; }
    [ "$presents" -ge 130 ] && [ "$presents" -le 150 ] \
      || { echo "FAIL: $presents presentations a second, want about 144"; exit 1; }
  else
    [ "$presents" -le 1 ] \
      || { echo "FAIL: a still picture presented $presents times a second"; exit 1; }
    [ "$handovers" -le 150 ] \
      || { echo "FAIL: a still picture handed over $handovers times a second"; exit 1; }
  fi
done

command -v xrandr >/dev/null \
  || { echo "SKIP: no xrandr (x11-xserver-utils) for the mode change"; exit 77; }
output=$(xrandr | awk '/ connected/ {print $1; exit}')
"$probe" rates 8 >"$work/rates.out" 2>&1 &
probe_pid=$!
for _ in $(seq 100); do grep -q '^refresh 144$' "$work/rates.out" && break; sleep 0.1; done
xrandr --output "$output" --mode 1920x1080 \
  || { echo "FAIL: xrandr could not change the mode"; exit 1; }
for _ in $(seq 30); do grep -q '^refresh 60$' "$work/rates.out" && break; sleep 0.1; done
xrandr --output "$output" --mode 1920x1080_144.00
for _ in $(seq 30); do [ "$(tail -n1 "$work/rates.out")" = "refresh 144" ] && break; sleep 0.1; done
kill "$probe_pid" 2>/dev/null
wait "$probe_pid" 2>/dev/null
echo "rates seen by a still window while the mode changed: $(tr '\n' ' ' <"$work/rates.out")"
[ "$(tr '\n' ' ' <"$work/rates.out")" = "refresh 144 refresh 60 refresh 144 " ] \
  || { echo "FAIL: the mode changes were not seen"; exit 1; }
echo PASS

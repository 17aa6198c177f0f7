#!/usr/bin/env bash
# brindle_replay as a user meets it with bad input: a wrong command line, a
# missing, empty or foreign file, a damaged header. Each gives one line on
# standard error naming the problem and status 2, and no frame is written.
#
#   replay_tool_test.sh BRINDLE_REPLAY
set -uo pipefail
replay=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# expect STATUS PATTERN ARGS...: status and a single stderr line matching.
expect() {
  local want=$1 pattern=$2
  shift 2
  "$replay" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ "$status" = "$want" ] || fail "$* gave status $status, want $want: $(cat "$work/err")"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$*: want one line, got: $(cat "$work/err")"
  grep -q -- "$pattern" "$work/err" || fail "$*: want '$pattern', got: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$*: printed $(cat "$work/out")"
  echo "ok: $* -> $(cat "$work/err")"
}

: >"$work/empty.rec"
printf 'GIF89a not a recording at all, but long enough for a header' >"$work/foreign.rec"
printf 'BRNDLREC\001\000\000\000' >"$work/short.rec"
head -c 40 /dev/zero | sed 's/^/BRNDLREC/' >"$work/badsum.rec"
mkdir "$work/frames"

expect 2 "usage: brindle_replay FILE"
expect 2 "usage: brindle_replay FILE" --frames
expect 2 "usage: brindle_replay FILE" a.rec b.rec
expect 2 "usage: brindle_replay FILE" "$work/empty.rec" --speed 2
expect 2 "--every takes a whole number from 1" "$work/empty.rec" --every 0
expect 2 "--every takes a whole number from 1" "$work/empty.rec" --every x
expect 2 "missing.rec: the file cannot be opened (at byte 0)" "$work/missing.rec"
expect 2 "empty.rec: the file is empty (at byte 0)" "$work/empty.rec"
expect 2 "foreign.rec: not a Brindlecore recording (at byte 0)" "$work/foreign.rec"
expect 2 "short.rec: the header is cut short (at byte 12)" "$work/short.rec"
expect 2 "badsum.rec: the header's checksum does not match (at byte 28)" "$work/badsum.rec"
expect 2 "a folder, not a file" "$work/frames"
expect 2 "foreign.rec: not a Brindlecore recording" "$work/foreign.rec" --frames "$work/frames"
[ -z "$(ls "$work/frames")" ] || fail "frames were written for a bad recording"

# A whole recording, made by another engine version, that holds only the
# demo's screen request: the demo then reads the pointer, past the end. The
# one line names the frame, both calls and both engine versions.
python3 - "$work/other_build.rec" <<'PY'
import struct, sys, zlib
def framed(kind, payload):
    body = struct.pack("<BH", kind, len(payload)) + payload
    return body + struct.pack("<I", zlib.crc32(body))
head = b"BRNDLREC" + struct.pack("<IIiiI", 1, 9 << 16, 640, 480, 0)
data = head + struct.pack("<I", zlib.crc32(head))
data += framed(6, struct.pack("<9i", 640, 480, 32, 1, 4, 0, -1, 640, 480))
data += framed(9, struct.pack("<II", 0, 1))
open(sys.argv[1], "wb").write(data)
PY
expect 1 "other_build.rec: diverged at frame 1: the recording has its end next, the game called getMouse (outputs 3) (recorded by engine version 9.0.0, this is " \
  "$work/other_build.rec"
echo "PASS"

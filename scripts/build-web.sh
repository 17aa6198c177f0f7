#!/usr/bin/env bash
# Builds the demo for the browser with Debian's Emscripten into FOLDER
# (default build/web): FOLDER/demo/web then holds index.html, brindle_demo.js
# and brindle_demo.wasm, ready to be served, and replay.html with
# brindle_demo_replay.js and .wasm, which replay a session.rec put beside
# them; FOLDER/games/breakout/web holds Brindle Breakout's index.html,
# brindle_breakout.js, .wasm and .data; FOLDER/tests/web/pages the browser tests'
# own pages, and FOLDER/tests/web/kernels/web_kernels_test.js the vector
# kernels' tests for Node.js (where GoogleTest's sources are installed).
# Expects the web packages installed (scripts/packages.sh; run-web.sh
# installs them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/web}
# Emscripten's JavaScript tools find Debian's node modules (acorn and the
# like) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
targets=(brindle_demo_web brindle_demo_replay_web brindle_breakout_web brindle_sound_page
  brindle_pad_page brindle_placement_page brindle_breakout_replay_page)
if [ -f /usr/src/googletest/CMakeLists.txt ]; then targets+=(web_kernels_test); fi
cmake --build "$build" --target "${targets[@]}" -j "${BRINDLE_JOBS:-4}"

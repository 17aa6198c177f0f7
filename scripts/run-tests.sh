#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the release
# build (unit, conformance, playthrough, real-window and memory-check tests,
# and the benchmarks compiled), the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the tests labelled tsan under ThreadSanitizer,
# the installed package with every example program built against it, the
# demo built for the browser and its page driven in headless Chromium, and a
# short bounded fuzz run of every reader of outside data.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${WEB_PACKAGES[@]}"

jobs=$(nproc)
out="$root/build"
fuzz_seconds=${BRINDLE_FUZZ_SECONDS:-60}
step() { printf '\n=== %s (%s)\n' "$1" "$(date +%T)"; }

step "Release build and tests"
cmake -S "$root" -B "$out/release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLE_BUILD_BENCH=ON >/dev/null
cmake --build "$out/release" -j "$jobs"
ctest --test-dir "$out/release" --output-on-failure -j "$jobs" -LE web

step "AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$out/asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_SANITIZE=address,undefined >/dev/null
cmake --build "$out/asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$out/asan" --output-on-failure -j "$jobs" -LE "window|valgrind|web"

step "ThreadSanitizer: the tests labelled tsan"
cmake -S "$root" -B "$out/tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_SANITIZE=thread >/dev/null
cmake --build "$out/tsan" -j "$jobs"
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$out/tsan" --output-on-failure -j "$jobs" -L tsan

step "Browser tests: the demo built with Emscripten, its page in headless Chromium"
ctest --test-dir "$out/release" --output-on-failure -L web

step "Installed package and the example programs built against it"
prefix="$out/prefix"
rm -rf "$prefix" "$out/examples"
cmake --install "$out/release" --prefix "$prefix" >/dev/null
for example in "$root"/examples/*/; do
  name=$(basename "$example")
  cmake -S "$example" -B "$out/examples/$name" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$out/examples/$name" -j "$jobs"
done

step "Fuzzing every reader of outside data for ${fuzz_seconds} s, side by side"
CC=clang CXX=clang++ cmake -S "$root" -B "$out/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRINDLE_BUILD_FUZZ=ON -DBRINDLE_BUILD_TESTS=OFF -DBRINDLE_BUILD_SDL=OFF >/dev/null
cmake --build "$out/fuzz" -j "$jobs"
pids=() areas=()
for runner in "$root"/fuzz/*/run.sh; do
  area=$(basename "$(dirname "$runner")")
  bash "$runner" "$out/fuzz/fuzz/$area/fuzz_$area" "$fuzz_seconds" >"$out/fuzz/$area.log" 2>&1 &
  pids+=($!) areas+=("$area")
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz_${areas[$i]}: $(grep -m1 -o 'Done [0-9]* runs.*' "$out/fuzz/${areas[$i]}.log" || echo done)"
  else
    echo "fuzz_${areas[$i]} FAILED:"; tail -n 60 "$out/fuzz/${areas[$i]}.log"; failed=1
  fi
done
[ "$failed" -eq 0 ]

step "All tests passed"

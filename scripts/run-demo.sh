#!/usr/bin/env bash
# Installs what is missing, builds the engine and the demo, and runs the demo
# in its window from the folder that holds its images/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${BUILD_PACKAGES[@]}"

build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBRINDLE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target brindle_demo
cd "$root/demo"
exec "$build/demo/brindle_demo"

#!/usr/bin/env bash
# Installs what is missing, builds the demo for the browser and serves it on
# 127.0.0.1 (port BRINDLE_WEB_PORT, default 8080) until Ctrl+C; open the
# address it prints.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${WEB_PACKAGES[@]}"

build="$root/build/web"
bash "$root/scripts/build-web.sh" "$build"
port=${BRINDLE_WEB_PORT:-8080}
echo "The demo is served at http://127.0.0.1:$port/index.html (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/demo/web"

#!/usr/bin/env bash
# Installs what is missing, builds the demo and Brindle Breakout for the
# browser and serves one of them on 127.0.0.1 (port BRINDLE_WEB_PORT, default
# 8080) until Ctrl+C; open the address it prints.
#
#   scripts/run-web.sh            the demo
#   scripts/run-web.sh breakout   Brindle Breakout
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/packages.sh"
ensure_packages "${WEB_PACKAGES[@]}"

case "${1:-demo}" in
  demo) name="The demo" folder=demo/web ;;
  breakout) name="Brindle Breakout" folder=games/breakout/web ;;
  *) echo "usage: scripts/run-web.sh [demo|breakout]" >&2; exit 2 ;;
esac
build="$root/build/web"
bash "$root/scripts/build-web.sh" "$build"
port=${BRINDLE_WEB_PORT:-8080}
echo "$name is served at http://127.0.0.1:$port/index.html (Ctrl+C stops it)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build/$folder"

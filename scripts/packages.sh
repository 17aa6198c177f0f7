# Installs the Debian packages named in the arguments when any is missing:
# directly as root, otherwise it prints the one apt-get line to run and fails.
# Sourced by the other scripts.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run this once, then try again:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    return 1
  fi
  echo "Installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null \
    || { apt-get update -qq && apt-get install -y --no-install-recommends "${missing[@]}" >/dev/null; }
}

# What building the engine and the demo needs.
BUILD_PACKAGES=(g++ cmake ninja-build pkg-config zlib1g-dev libdeflate-dev libsdl2-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libvorbis-dev libflac-dev libsoxr-dev
  libxpresent-dev libxrandr-dev libfontconfig-dev fonts-dejavu-core)
# What the tests, sanitizer runs, fuzzing, benchmarks and the real-window test add.
TEST_PACKAGES=(googletest libgtest-dev libbenchmark-dev libpng-dev libspng-dev libstb-dev
  libpixman-1-dev libx11-dev clang libclang-rt-14-dev valgrind xvfb xdotool x11-utils x11-apps python3
  libsdl2-ttf-dev libsdl2-mixer-dev fonts-noto-core xserver-xorg-video-dummy libcairo2-dev
  x11-xserver-utils libisal-dev)
# What building the demo for the browser and its page tests need (GoogleTest's
# sources and Node.js for the kernel tests built for WebAssembly).
WEB_PACKAGES=(emscripten chromium python3 ninja-build cmake googletest nodejs)

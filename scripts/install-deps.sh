#!/usr/bin/env bash
# Installs the Debian packages a command needs, when any are missing: `make
# play` asks for the few it takes to build and play the game, `make test` for
# everything. Runs apt-get as root, or through sudo.
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/install-deps.sh [--list] [play|test]

Installs, with apt-get, the Debian packages that are missing for:
  play    building and playing the game (make play): the compiler, CMake,
          Ninja, pkg-config, SDL2, SDL2_mixer, cairo, fontconfig, a font and
          nlohmann-json
  test    everything else too (make test, and the default): the test and
          benchmark libraries, Xvfb, lame, clang for fuzzing, Emscripten, Node,
          npm, and Chromium, Firefox ESR and WebKitGTK's driver to test in

Options:
  --list      print the packages, one a line, and install nothing
  -h, --help  this help

KUIS_BENCH_COMPARE=1 adds love (the peer of scripts/bench-desktop.sh) to test.
apt-get runs as root, or through sudo for anyone else.

Exit status: 0 when everything is installed (or listed), 2 for bad usage,
1 without root or sudo, apt-get's own status when it fails.
EOF
}

# The game: built with CMake and Ninja, drawn with cairo in an SDL2 window.
play_packages=(
  g++ make cmake ninja-build pkg-config
  nlohmann-json3-dev libsdl2-dev libsdl2-mixer-dev libcairo2-dev libfontconfig-dev
  fonts-dejavu-core
  libfast-float-dev
)
test_packages=(
  "${play_packages[@]}"
  build-essential git libgtest-dev libgmock-dev libbenchmark-dev
  # The window tests under a private X server, the sound synthesiser.
  python3 xvfb xauth lame
  # The SVG canvas's test rasterises what it writes with librsvg.
  librsvg2-bin
  # The fuzz targets (make fuzz) and the soak's timing (make soak).
  clang-14 libclang-rt-14-dev time
  # The browser game and its tests: Emscripten, fonttools, brotli and Pillow
  # (the icons) for the site, Node for kuis-sim and the test driver, and the
  # three browser engines to test in.
  emscripten nodejs chromium firefox-esr webkit2gtk-driver
  fonttools python3-brotli brotli python3-pil
)

list=0
group="test"
for arg in "$@"; do
  case $arg in
    -h | --help) usage; exit 0 ;;
    --list) list=1 ;;
    play | test) group=$arg ;;
    -*) printf '%s\n' "install-deps.sh: unknown option $arg" "Try '$0 --help' for more." >&2; exit 2 ;;
    *) printf '%s\n' "install-deps.sh: unknown command $arg (play or test)" "Try '$0 --help' for more." >&2; exit 2 ;;
  esac
done

if [ "$group" = play ]; then
  packages=("${play_packages[@]}")
else
  packages=("${test_packages[@]}")
  # Node's own packages bring npm; Debian's nodejs needs Debian's npm beside it.
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  if [ "${KUIS_BENCH_COMPARE:-0}" = 1 ]; then
    packages+=(love)
  fi
fi

if [ "$list" = 1 ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps.sh: apt-get needs root: run this as root, or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

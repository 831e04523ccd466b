#!/usr/bin/env bash
# Installs the Debian packages the project needs, when any are missing.
# Used by the README's commands and by CI. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libfast-float-dev
  libsdl2-dev libsdl2-mixer-dev libcairo2-dev libfontconfig-dev fonts-dejavu-core
  python3 xvfb xauth lame
  # The SVG canvas's test rasterises what it writes with librsvg.
  librsvg2-bin
  # The fuzz targets (make fuzz) and the soak's timing (make soak).
  clang-14 libclang-rt-14-dev time
  # The browser game and its tests: Emscripten, fonttools, brotli and Pillow
  # (the icons) for the site, Node for kuis-sim and Playwright, Chromium to
  # test in.
  emscripten nodejs chromium fonttools python3-brotli brotli python3-pil
)
# Node's own packages bring npm; Debian's nodejs needs Debian's npm beside it.
command -v npm >/dev/null 2>&1 || packages+=(npm)
# Optional: the comparison of scripts/bench-desktop.sh, with KUIS_BENCH_COMPARE=1.
if [ "${KUIS_BENCH_COMPARE:-0}" = 1 ]; then
  packages+=(love)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

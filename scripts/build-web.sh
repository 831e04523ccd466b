#!/usr/bin/env bash
# Builds the browser game into build/web/site/ and kuis-sim for Node into
# build/web/ (kuis-sim.js), with Debian's Emscripten.
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/build-web.sh

Builds the browser game with Debian's Emscripten into build/web/site/ (the
site that make serve serves), and kuis-sim for Node into build/web/, then
prints the site's download against its budget (scripts/size-web.sh). The
icons are drawn by the native kuis-shot, built first into build/default.
JOBS sets the build's parallel jobs (default: every core).

Options:
  -h, --help  this help

Exit status: 0 when the site is built, 2 for bad usage, else the failing
step's status.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) printf '%s\n' "build-web.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
  ?*) printf '%s\n' "build-web.sh: takes no arguments" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web
# Debian's Emscripten finds its JS tools among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# fontTools, brotli and Pillow are Debian's, for Debian's Python.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
# The icons are drawn from the artwork by the native kuis-shot.
if [ ! -f "$root/build/default/CMakeCache.txt" ]; then
  (cd "$root" && cmake --preset default -G Ninja >/dev/null)
fi
(cd "$root" && cmake --build --preset default --target kuis-shot -j "${JOBS:-$(nproc)}" >/dev/null)
# The page's host is bundled with npm's esbuild: npm ci when the lock file is newer.
[ "$root/node_modules/.package-lock.json" -nt "$root/package-lock.json" ] ||
  (cd "$root" && npm ci --no-audit --no-fund)
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$out/cmake" -j "${JOBS:-$(nproc)}"
"$python" "$root/tools/web/assemble_site.py" --build "$out/cmake" --out "$out" \
  --shot "$root/build/default/tools/shot/kuis-shot"
"$root/scripts/size-web.sh" "$out/site"
echo "The site is in build/web/site/; make serve serves it."

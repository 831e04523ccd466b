#!/usr/bin/env bash
# Builds the browser game into build/web/site/ and kuis-sim for Node into
# build/web/ (kuis-sim.js), with Debian's Emscripten.
set -euo pipefail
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

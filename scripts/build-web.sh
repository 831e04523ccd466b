#!/usr/bin/env bash
# Builds the browser game into build/web/site/ and kuis-sim for Node into
# build/web/ (kuis-sim.js), with Debian's Emscripten.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build/web
# Debian's Emscripten finds its JS tools among Debian's node modules.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# fontTools and brotli are Debian's, for Debian's Python.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
emcmake cmake -S "$root" -B "$out/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
cmake --build "$out/cmake" -j "${JOBS:-$(nproc)}"
"$python" "$root/tools/web/assemble_site.py" --build "$out/cmake" --out "$out"
echo "The site is in build/web/site/; make serve serves it."

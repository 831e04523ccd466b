#!/usr/bin/env bash
# The browser game's download against its budget: each file of the site raw,
# gzip -9 and brotli, then what the page fetches before its first frame and
# the whole site against their targets. Exits 0 even when over budget (and
# says so); --json gives the figures to other scripts.
#   scripts/size-web.sh [SITE_DIR] [--json]      (default: build/web/site)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# brotli is Debian's, for Debian's Python.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$root/tools/web/site_budget.py" "$@"

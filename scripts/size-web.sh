#!/usr/bin/env bash
# The browser game's download against its budget: each file of the site raw,
# gzip -9 and brotli, then the page itself (the loading screen, in the first
# round trip), what the game needs before it draws, and the whole site.
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/size-web.sh [SITE_DIR] [--json]

The browser game's download against its budget: each file of SITE_DIR
(default build/web/site) raw, gzip -9 and brotli, then the page itself (it
shows the loading screen, so it must come in the first round trip: 14 KB),
what the game needs before it draws, and the whole site (300 KB).

Options:
  --json      the figures as JSON, for other scripts
  -h, --help  this help

Exit status: 0 when the table is printed, over budget or not (it says so),
2 for bad usage, 1 when SITE_DIR holds no built site.
EOF
}

sites=0
for arg in "$@"; do
  case $arg in
    -h | --help) usage; exit 0 ;;
    --json) ;;
    -*) printf '%s\n' "size-web.sh: unknown option $arg" "Try '$0 --help' for more." >&2; exit 2 ;;
    *) sites=$((sites + 1)) ;;
  esac
done
[ "$sites" -le 1 ] || { printf '%s\n' "size-web.sh: one SITE_DIR at most" "Try '$0 --help' for more." >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
# brotli is Debian's, for Debian's Python.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
exec "$python" "$root/tools/web/site_budget.py" "$@"

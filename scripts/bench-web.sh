#!/usr/bin/env bash
# The browser benchmarks, in Debian's headless Chromium on localhost: our page
# beside a minimal Phaser 3 page and an empty Canvas 2D page, at the CPU's own
# speed and throttled 4x, on localhost and on emulated slow 3G and slow 4G
# (bench/web/bench.js says what each figure is), then the download budget
# table (scripts/size-web.sh). It builds the site first.
# Run it unpinned: Chromium's browser, renderer and GPU processes and its
# compile threads want more than two cores, and pinned to two (taskset -c 0,1)
# its figures came out slower and more spread.
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/bench-web.sh

The browser benchmarks in Debian's headless Chromium on localhost: our page
beside a minimal Phaser 3 page and an empty Canvas 2D page, at the CPU's own
speed and throttled 4x, served at once and over emulated slow 3G (400 ms,
400 kbit/s) and slow 4G (150 ms, 1.6 Mbit/s) links, then the download budget
(scripts/size-web.sh). Each start-up and idle target is judged on our own
cost above the empty page of the same run, and on our figure itself. It
builds the site first, and installs the npm packages when they are missing.
  KUIS_BENCH_RUNS=3 KUIS_BENCH_REST_MS=3000 scripts/bench-web.sh   (a quick look)
  KUIS_BENCH_NETWORKS= KUIS_BENCH_RATES=1 scripts/bench-web.sh      (no emulated networks, 1x only)

Options:
  -h, --help  this help

Exit status: 0 when everything ran (a missed target is reported, not an
error), 2 for bad usage, 1 when something fails to build or run.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) printf '%s\n' "bench-web.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
  ?*) printf '%s\n' "bench-web.sh: takes no arguments" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [ ! -d node_modules/playwright-core ] || [ ! -d node_modules/phaser ]; then
  npm ci --no-audit --no-fund
fi
# The build's own chatter only when it fails.
if ! build_log=$(scripts/build-web.sh 2>&1); then
  echo "$build_log" >&2
  exit 1
fi
status=0
node bench/web/bench.js || status=$?
echo
if [ -x scripts/size-web.sh ]; then
  echo "== The download budget (scripts/size-web.sh)"
  scripts/size-web.sh || status=$?
else
  echo "scripts/size-web.sh is not on this branch yet: the budget table is skipped"
fi
exit "$status"

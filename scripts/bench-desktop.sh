#!/usr/bin/env bash
# The desktop benchmarks under a private virtual display: cold start, CPU at
# rest, peak memory during a game, drawing a question frame and presenting a
# frame of play, for kuis and, beside it in the same run, a blank LOVE 11.4
# window (Debian's love, which `KUIS_BENCH_COMPARE=1 scripts/install-deps.sh`
# installs).
#   scripts/bench-desktop.sh [BUILD_DIR]     (default build/default)
# Without xvfb-run each benchmark is skipped with one line. Exits non-zero only
# when a benchmark program fails.
set -euo pipefail
build=${1:-build/default}
benches=(start idle memory draw present)
for b in "${benches[@]}"; do
  [ -x "$build/bench/bench_desktop_$b" ] || { echo "build $build first (bench_desktop_$b)"; exit 2; }
done
if ! command -v xvfb-run >/dev/null; then
  for b in "${benches[@]}"; do
    echo "== bench_desktop_$b: skipped, no xvfb-run for a private display (scripts/install-deps.sh installs it)"
  done
  exit 0
fi
filter=
if ! command -v love >/dev/null; then
  echo "love is not installed: the blank LOVE window's figures are skipped"
  filter=--benchmark_filter=-Love
fi
export SDL_AUDIODRIVER=dummy
# -noreset: like a desktop's X server, which outlives its clients, the virtual
# one does not reset after each program (a reset slows the next one's start).
xvfb-run -a -s "-noreset -screen 0 1080x1920x24" bash -c "
  set -e
  for b in ${benches[*]}; do
    echo \"== bench_desktop_\$b\"
    '$build'/bench/bench_desktop_\$b $filter
  done
  echo '== bench_desktop_draw, SDL software renderer'
  SDL_RENDER_DRIVER=software '$build'/bench/bench_desktop_draw
"

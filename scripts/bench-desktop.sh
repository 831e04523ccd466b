#!/usr/bin/env bash
# The desktop benchmarks under a virtual display: cold start, CPU at rest,
# peak memory during a game, drawing a question frame and presenting a frame
# of play, for kuis and, beside it in the same run, a blank LOVE 11.4 window
# (Debian's love, which `KUIS_BENCH_COMPARE=1 scripts/install-deps.sh`
# installs).
#   scripts/bench-desktop.sh [BUILD_DIR]     (default build/default)
set -euo pipefail
build=${1:-build/default}
for b in start idle memory draw present; do
  [ -x "$build/bench/bench_desktop_$b" ] || { echo "build $build first (bench_desktop_$b)"; exit 2; }
done
command -v love >/dev/null || echo "love is not installed: its figures are skipped"
export SDL_AUDIODRIVER=dummy
# -noreset: like a desktop's X server, which outlives its clients, the virtual
# one does not reset after each program (a reset slows the next one's start).
xvfb-run -a -s "-noreset -screen 0 1080x1920x24" bash -c "
  for b in start idle memory draw present; do
    echo \"== bench_desktop_\$b\"
    '$build'/bench/bench_desktop_\$b
  done
  echo '== bench_desktop_draw, SDL software renderer'
  SDL_RENDER_DRIVER=software '$build'/bench/bench_desktop_draw
"

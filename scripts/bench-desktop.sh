#!/usr/bin/env bash
# The desktop benchmarks under a private virtual display: cold start, CPU at
# rest, peak memory during a game, drawing a question frame (its window's
# surface in shared memory, then in a texture of SDL's GPU renderer, here a
# software GL) and presenting a frame of play, for kuis and, beside it in the
# same run, a blank LOVE 11.4
# window (Debian's love, which `KUIS_BENCH_COMPARE=1 scripts/install-deps.sh`
# installs).
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/bench-desktop.sh [BUILD_DIR]

Runs the desktop benchmarks of BUILD_DIR (default build/default) under a
private Xvfb: cold start, CPU at rest, peak memory during a game, drawing a
question frame and presenting a frame of play, for kuis and a blank LOVE
window beside it (when love is installed: KUIS_BENCH_COMPARE=1
scripts/install-deps.sh). Without xvfb-run each benchmark is skipped with one
line. Colour only on a terminal; the DEBUG warning of Debian's Google
Benchmark library is said once.

Options:
  -h, --help  this help

Exit status: 0 when every program ran or was skipped, 2 for bad usage or a
build without the desktop benchmarks, else the failing program's status.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) printf '%s\n' "bench-desktop.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
[ $# -le 1 ] || { printf '%s\n' "bench-desktop.sh: one BUILD_DIR at most" "Try '$0 --help' for more." >&2; exit 2; }
build=${1:-build/default}
benches=(start idle memory draw present)
for b in "${benches[@]}"; do
  [ -x "$build/bench/bench_desktop_$b" ] || { echo "bench-desktop.sh: build $build first (bench_desktop_$b)" >&2; exit 2; }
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

# Colour on a colour terminal only. The programs write into the filter below,
# not to the terminal, so their own guess would be wrong either way;
# scripts/bench.sh, whose output this is then, passes its own choice.
color=${KUIS_BENCH_COLOR:-}
if [ -z "$color" ]; then
  color=--benchmark_color=false
  if [ -t 1 ] && [ -n "${TERM:-}" ] && [ "${TERM:-}" != dumb ]; then color=--benchmark_color=true; fi
fi

# Debian's library warns on every run that it was built as DEBUG: said once.
once_debug_warning() {
  awk '/Library was built as DEBUG/ {
         if (!said++) print "note: Google Benchmark says \"Library was built as DEBUG\": Debian'"'"'s libbenchmark package is, our programs are built with optimisation (said once, not by each program)"
         fflush(); next
       }
       { print; fflush() }'
}

export SDL_AUDIODRIVER=dummy
# -noreset: like a desktop's X server, which outlives its clients, the virtual
# one does not reset after each program (a reset slows the next one's start).
xvfb-run -a -s "-noreset -screen 0 1080x1920x24" bash -c "
  set -e
  for b in ${benches[*]}; do
    echo \"== bench_desktop_\$b\"
    '$build'/bench/bench_desktop_\$b $filter $color
  done
  echo '== bench_desktop_draw, the window surface in a texture of SDL GPU renderer (here a software GL)'
  SDL_FRAMEBUFFER_ACCELERATION=1 '$build'/bench/bench_desktop_draw --benchmark_filter=/1\\\$ $color
" 2>&1 | once_debug_warning

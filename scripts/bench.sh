#!/usr/bin/env bash
# make bench: every Google Benchmark program of a build, the desktop ones
# under a private virtual display (scripts/bench-desktop.sh).
set -euo pipefail

usage() {
  cat <<EOF
usage: scripts/bench.sh [BUILD_DIR]

Runs each benchmark program of BUILD_DIR/bench (default build/default, built
with KUIS_BUILD_BENCH on), then the desktop ones under a private Xvfb with
scripts/bench-desktop.sh. Colour only on a terminal; the warning of Debian's
Google Benchmark library that it was built as DEBUG is said once, with what
it means.

Options:
  -h, --help  this help

Exit status: 0 when every program ran (a missed target is a figure, not a
failure), 2 for bad usage or a build with no benchmarks, else the status of
the first program that failed.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) printf '%s\n' "bench.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
[ $# -le 1 ] || { printf '%s\n' "bench.sh: one BUILD_DIR at most" "Try '$0 --help' for more." >&2; exit 2; }
build=${1:-build/default}
here=$(dirname "$0")

programs=()
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  case $b in */bench_desktop_*) continue ;; esac
  programs+=("$b")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "bench.sh: no benchmarks in $build (build it with KUIS_BUILD_BENCH on: make build)" >&2
  exit 2
fi

# Colour on a colour terminal only. The programs write into the filter below,
# not to the terminal, so their own guess would be wrong either way.
color=--benchmark_color=false
if [ -t 1 ] && [ -n "${TERM:-}" ] && [ "${TERM:-}" != dumb ]; then color=--benchmark_color=true; fi
export KUIS_BENCH_COLOR=$color

# Debian's library warns on every run that it was built as DEBUG: said once.
# The note holds the warning's words, so that a nested filter's note (that of
# bench-desktop.sh) counts as said.
once_debug_warning() {
  awk '/Library was built as DEBUG/ {
         if (!said++) print "note: Google Benchmark says \"Library was built as DEBUG\": Debian'"'"'s libbenchmark package is, our programs are built with optimisation (said once, not by each program)"
         fflush(); next
       }
       { print; fflush() }'
}

{
  for b in "${programs[@]}"; do
    echo "== $b"
    "$b" "$color"
  done
  if [ -x "$build/bench/bench_desktop_start" ]; then
    "$here/bench-desktop.sh" "$build"
  fi
} 2>&1 | once_debug_warning

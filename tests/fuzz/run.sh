#!/usr/bin/env bash
# Runs the libFuzzer targets of the fuzz preset.
#   tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]   fuzz each target for SECONDS
#   tests/fuzz/run.sh BUILD_DIR merge [TARGET...]     minimise what was found into
#                                                     the committed corpora (inputs
#                                                     cut to MERGE_MAX_LEN, 2048 bytes)
# Each target starts from its committed corpus (tests/fuzz/corpus/NAME) and its
# dictionary; new inputs go to BUILD_DIR/corpus/NAME, crashes to
# BUILD_DIR/artifacts/. FUZZ_PARALLEL=1 runs the targets side by side, one core
# each. Exits non-zero when a target found a fault.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=${1:?usage: run.sh BUILD_DIR SECONDS|merge [TARGET...]}
what=${2:?usage: run.sh BUILD_DIR SECONDS|merge [TARGET...]}
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(movie_loader score_text scenario_parser scenario_play)

dictionary() {
  case "$1" in
    movie_loader) echo "$here/dict/movie_loader.dict" ;;
    score_text) echo "$here/dict/score_text.dict" ;;
    *) echo "$here/dict/scenario.dict" ;;
  esac
}

if [ "$what" = merge ]; then
  # The seeds (files with names of their own) stay as they are; what libFuzzer
  # found joins them as the smallest set that keeps every feature, each input
  # cut to MERGE_MAX_LEN bytes so that the corpus stays small.
  for t in "${targets[@]}"; do
    fresh=$(mktemp -d)
    merged=$(mktemp -d)
    mkdir -p "$build/corpus/$t"
    "$build/tests/fuzz/fuzz_$t" -merge=1 -max_len="${MERGE_MAX_LEN:-2048}" "$merged" \
      "$here/corpus/$t" "$build/corpus/$t" >"$build/merge-$t.log" 2>&1
    for f in "$here/corpus/$t"/*; do
      name=$(basename "$f")
      [[ $name =~ ^[0-9a-f]{40}$ ]] || cp "$f" "$fresh/$name"
    done
    cp "$merged"/* "$fresh/" 2>/dev/null || true
    rm -rf "$merged" "${here:?}/corpus/$t"
    mv "$fresh" "$here/corpus/$t"
    chmod 755 "$here/corpus/$t"
    echo "$t: $(ls "$here/corpus/$t" | wc -l) inputs, $(cat "$here/corpus/$t"/* | wc -c) bytes"
  done
  exit 0
fi

seconds=$what
mkdir -p "$build/artifacts"
run() {
  local t=$1
  mkdir -p "$build/corpus/$t"
  "$build/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -dict="$(dictionary "$t")" -artifact_prefix="$build/artifacts/$t-" \
    "$build/corpus/$t" "$here/corpus/$t" >"$build/fuzz-$t.log" 2>&1
}
status=0
pids=()
for t in "${targets[@]}"; do
  if [ "${FUZZ_PARALLEL:-0}" = 1 ]; then
    run "$t" &
    pids+=($!)
  else
    run "$t" || status=1
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done

for t in "${targets[@]}"; do
  log="$build/fuzz-$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^stat::.*total_time.*: *//p' "$log" | tail -1)
  found=$(ls "$build/corpus/$t" | wc -l)
  crashes=$(ls "$build/artifacts" | grep -c "^$t-" || true)
  echo "$t: ${execs:-?} executions in ${seconds} s, $found new inputs kept, $crashes faults (log: $log)"
done
[ $status -eq 0 ] || echo "a target found a fault: see $build/artifacts/ and the logs above"
exit $status

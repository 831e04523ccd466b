#!/usr/bin/env bash
# Runs one step of `make test` and prints it for a person: a quiet step (a
# build) as one line, a test runner (ctest, or Node's test runner in TAP) as a
# line of progress, every failure in full with its output, and a closing count.
set -uo pipefail

usage() {
  cat <<EOF
usage: scripts/test-summary.sh MODE LABEL COMMAND [ARG...]

Runs COMMAND and prints, under LABEL, a summary of what it printed:
  quiet   one line, "LABEL ... done (N s)"; the whole output only when it fails
  ctest   COMMAND is ctest: progress on one line (a counter on a terminal, a
          dot per test elsewhere), each failed test in full with its output,
          then ctest's own closing lines
  tap     COMMAND prints TAP (Node's test runner into a pipe): progress as for
          ctest, each failed test with its error and the output of its test
          file, then "LABEL: N passed, N failed, N skipped"

Options:
  -h, --help  this help

Exit status: COMMAND's own, or 1 when COMMAND exits 0 but its output shows a
failed test or no closing count; 2 for bad usage.
EOF
}

case ${1:-} in
  -h | --help) usage; exit 0 ;;
  quiet | ctest | tap) ;;
  -*) printf '%s\n' "test-summary.sh: unknown option $1" "Try '$0 --help' for more." >&2; exit 2 ;;
  *) printf '%s\n' "test-summary.sh: MODE must be quiet, ctest or tap" "Try '$0 --help' for more." >&2; exit 2 ;;
esac
[ $# -ge 3 ] || { printf '%s\n' "test-summary.sh: want MODE, LABEL and COMMAND" "Try '$0 --help' for more." >&2; exit 2; }
mode=$1
label=$2
shift 2
tty=0
[ -t 1 ] && tty=1

if [ "$mode" = quiet ]; then
  log=$(mktemp)
  trap 'rm -f "$log"' EXIT
  printf '%s ... ' "$label"
  start=$SECONDS
  "$@" >"$log" 2>&1
  status=$?
  if [ "$status" -eq 0 ]; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "failed (exit status $status):"
    cat "$log"
  fi
  exit "$status"
fi

# ctest's lines: "Start N: name" as each test starts, "k/T Test #N: name ...
# Passed 0.01 sec" as each ends, a failed one followed by its output, then
# "NN% tests passed, ..." and what follows it.
read -r -d '' ctest_summary <<'AWK'
function progress(mark) {
  if (tty) printf "\r%s: %d/%d", label, ran, total;
  else { if (!open) printf "%s: ", label; printf "%s", mark }
  fflush(); open = 1
}
function endline() { if (open) { printf "\n"; open = 0 } }
/^Test project / { next }
/^ *Start +[0-9]+: / { failing = 0; next }
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  failing = 0; ran++
  split($1, counts, "/"); total = counts[2]
  if ($0 ~ / Passed +[0-9.]+ sec$/) { progress("."); next }
  if ($0 ~ /\*\*\*Skipped +[0-9.]+ sec$/) { progress("s"); next }
  endline(); print; fflush(); failing = 1; failed++; next
}
/^[0-9]+% tests passed/ { endline(); closing = 1 }
closing || failing { print; fflush(); next }
/^$/ { next }
{ endline(); print; fflush() }
END {
  endline()
  if (!closing) { print label ": ctest printed no closing count"; exit 1 }
  if (failed) exit 1
}
AWK

# Node's TAP: "# Subtest: name", then "ok N - name" or "not ok N - name" at
# the same depth (four spaces a level) with a YAML block under it; a plan
# "1..N" one level deeper tells a suite from a test; "# ..." comments at the
# top are the test files' output; the closing counts are "# pass N" and the
# like.
read -r -d '' tap_summary <<'AWK'
function progress(mark) {
  if (tty) printf "\r%s: %d tests run", label, ran;
  else { if (!open) printf "%s: ", label; printf "%s", mark }
  fflush(); open = 1
}
function endline() { if (open) { printf "\n"; open = 0 } }
function path(depth,   text, d) {
  text = name[0]
  for (d = 4; d <= depth; d += 4) text = text " > " name[d]
  return text
}
{
  match($0, /^ */); depth = RLENGTH; s = substr($0, depth + 1)
}
yaml && depth == yamldepth && s == "..." {
  yaml = 0
  if (notok && block !~ /failureType: 'subtestsFailed'/) {
    endline()
    print label ": FAILED " title
    printf "%s", block
    if (output != "") { print "  output of its test file:"; printf "%s", output; output = "" }
    fflush()
  }
  # A top-level result closes its file's output.
  if (yamldepth == 2) output = ""
  next
}
yaml { block = block $0 "\n"; next }
s ~ /^# Subtest: / { name[depth] = substr(s, 12); next }
s ~ /^(not )?ok [0-9]+/ {
  notok = s ~ /^not ok/
  title = path(depth)
  leaf = !parent[depth]; parent[depth] = 0
  if (leaf) {
    ran++
    if (notok) failedleaves++
    progress(notok ? "F" : s ~ /# SKIP/ ? "s" : ".")
  }
  block = ""; yamldepth = depth + 2
  next
}
s == "---" && depth == yamldepth { yaml = 1; next }
s ~ /^[0-9]+\.\.[0-9]+$/ { if (depth >= 4) parent[depth - 4] = 1; next }
depth == 0 && match(s, /^# (tests|pass|fail|cancelled|skipped|todo) [0-9]+$/) {
  split(s, words, " "); count[words[2]] = words[3]; next
}
depth == 0 && s ~ /^# (suites|duration_ms) / { next }
/^TAP version/ { next }
{ sub(/^# /, "", s); output = output "    " s "\n" }
END {
  endline()
  if (!("pass" in count)) {
    if (output != "") { print label ": the runner said:"; printf "%s", output }
    print label ": the runner printed no closing count"; exit 1
  }
  print label ": " count["pass"] " passed, " count["fail"] " failed, " count["skipped"] " skipped"
  if (count["cancelled"] > 0) print label ": " count["cancelled"] " cancelled"
  if (count["fail"] > 0 || count["cancelled"] > 0 || failedleaves > 0) exit 1
}
AWK

if [ "$mode" = ctest ]; then program=$ctest_summary; else program=$tap_summary; fi
"$@" 2>&1 | awk -v label="$label" -v tty="$tty" "$program"
statuses=("${PIPESTATUS[@]}")
if [ "${statuses[0]}" -ne 0 ]; then exit "${statuses[0]}"; fi
exit "${statuses[1]}"

#!/usr/bin/env bash
# Runs every libFuzzer target of the sanitize build (ASan+UBSan) for SECONDS each, JOBS processes a
# target (default 1) sharing one corpus, started from a scratch copy of the target's seeds: the
# committed corpus in fuzz/corpus/ is never written. Prints for each target its runs, runs per second
# and the coverage its corpus reached (libFuzzer's cov and ft), then all of them in one table.
# Targets run side by side as far as the cores allow (FUZZ_CORES, default all of this machine's).
# Exits non-zero when a target finds a crash, a leak, undefined behaviour or a hang; the input and
# the log are kept in build/sanitize/fuzz-findings/TARGET/.
# Usage: scripts/fuzz.sh SECONDS [JOBS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 SECONDS [JOBS] [TARGET...]" >&2; exit 2; }
seconds=${1:-}
[[ "$seconds" =~ ^[1-9][0-9]*$ ]] || usage
shift
jobs=1
if [[ $# -gt 0 && "$1" =~ ^[0-9]+$ ]]; then
  jobs=$1
  shift
fi
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || usage

# Each target: its seeds in fuzz/corpus/ and the longest input it is given. A run's cost grows with
# its input (a spelled text is up to four times as long), and every edge the corpus reaches is
# already reached with its inputs cut to 128 bytes: the 32-byte chunks of the scan, the 16 lines
# of a kept start and the pieces a file arrives in are all met well inside these lengths.
declare -A seeds=([load_fuzz]=load [load_fuzz_words]=load [spin_fuzz]=spin [ini_fuzz]=ini
                  [review_log_fuzz]=review_log)
declare -A max_len=([load_fuzz]=512 [load_fuzz_words]=512 [spin_fuzz]=64 [ini_fuzz]=1024
                    [review_log_fuzz]=512)
all=(load_fuzz load_fuzz_words spin_fuzz ini_fuzz review_log_fuzz)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ -n "${seeds[$t]+x}" ]] || { echo "fuzz.sh: unknown target $t (known: ${all[*]})" >&2; exit 2; }
done

export LANG="${LANG:-C.UTF-8}"
scripts/deps.sh build sanitize
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target "${targets[@]}"

# As the sanitize tests run: every report fatal, leaks included (UBSan also aborts by the build's
# -fno-sanitize-recover=all).
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}"

bin=$PWD/build/sanitize/fuzz
findings=$PWD/build/sanitize/fuzz-findings
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvik-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One target: JOBS processes on one corpus, then one pass over the corpus they left for the
# coverage it reaches. Writes a line "runs cov ft inputs status" to $work/NAME/result.
run_target() {
  # In a background job of its own: a failing step is a finding to count, not the end of the script.
  set +e
  local name=$1 dir=$work/$1
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp "fuzz/corpus/${seeds[$name]}"/* "$dir/corpus/"
  local pids=() j status=0
  for ((j = 1; j <= jobs; j++)); do
    "$bin/$name" -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=30 -print_final_stats=1 \
      -artifact_prefix="$dir/artifacts/" "$dir/corpus" >"$dir/job$j.log" 2>&1 &
    pids+=($!)
  done
  for j in "${pids[@]}"; do wait "$j" || status=1; done
  compgen -G "$dir/artifacts/*" >/dev/null && status=1
  local runs=0 n
  for ((j = 1; j <= jobs; j++)); do
    # A process that found something prints its figures twice.
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/job$j.log" | tail -n 1)
    runs=$((runs + ${n:-0}))
  done
  local cov=- ft=-
  if "$bin/$name" -runs=0 -max_len="${max_len[$name]}" "$dir/corpus" >"$dir/coverage.log" 2>&1; then
    read -r cov ft < <(sed -n 's/.*INITED cov: \([0-9]*\) ft: \([0-9]*\).*/\1 \2/p' "$dir/coverage.log") || true
  fi
  echo "$runs ${cov:--} ${ft:--} $(find "$dir/corpus" -type f | wc -l) $status" >"$dir/result"
  if [[ $status -ne 0 ]]; then
    rm -rf "${findings:?}/$name"
    mkdir -p "$findings/$name"
    cp "$dir"/job*.log "$findings/$name/"
    cp "$dir"/artifacts/* "$findings/$name/" 2>/dev/null || true
  fi
}

# A target's result line; one that ended without one (the script's own fault) counts as failed.
result() { cat "$work/$1/result" 2>/dev/null || echo "0 - - 0 1"; }

report() {
  local name=$1 runs cov ft inputs status
  read -r runs cov ft inputs status < <(result "$name")
  printf '%s: %d runs in %d s with %d job(s), %d/s; cov %s ft %s, %d inputs in its corpus%s\n' \
    "$name" "$runs" "$seconds" "$jobs" $((runs / seconds)) "$cov" "$ft" "$inputs" \
    "$([[ $status -eq 0 ]] || echo "; FOUND A FAULT, kept in $findings/$name/")"
  if [[ $status -ne 0 ]]; then
    for log in "$work/$name"/job*.log; do
      grep -q -E '^==[0-9]+==|runtime error|Test unit written' "$log" || continue
      sed -n '/^==[0-9]*==\|runtime error/,$p' "$log" | head -60 >&2
      break
    done
  fi
}

cores=${FUZZ_CORES:-$(nproc)}
slots=$((cores / jobs))
((slots >= 1)) || slots=1
echo "fuzz.sh: ${#targets[@]} target(s), $seconds s each, $jobs job(s) each, $slots at a time"
declare -A running=()
for name in "${targets[@]}"; do
  while ((${#running[@]} >= slots)); do
    wait -n || true
    for t in "${!running[@]}"; do
      if ! kill -0 "${running[$t]}" 2>/dev/null; then
        wait "${running[$t]}" || true
        report "$t"
        unset "running[$t]"
      fi
    done
  done
  run_target "$name" &
  running[$name]=$!
done
for t in "${!running[@]}"; do
  wait "${running[$t]}" || true
  report "$t"
done

failed=0
echo
printf '%-16s %12s %9s %7s %7s %8s  %s\n' target runs runs/s cov ft inputs result
for name in "${targets[@]}"; do
  read -r runs cov ft inputs status < <(result "$name")
  printf '%-16s %12d %9d %7s %7s %8d  %s\n' "$name" "$runs" $((runs / seconds)) "$cov" "$ft" "$inputs" \
    "$([[ $status -eq 0 ]] && echo clean || echo FAULT)"
  [[ $status -eq 0 ]] || failed=1
done
exit $failed

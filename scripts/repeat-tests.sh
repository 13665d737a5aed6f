#!/usr/bin/env bash
# Shakes out races: runs the Linux and/or Windows test suites N times in a row while a CPU hog
# keeps every core busy, then prints for each test how many of the runs failed. Not part of ./test.
# Usage: scripts/repeat-tests.sh [--cpu K] [--only REGEX] [N] [linux|windows|all]   (defaults: 5 all)
#   --cpu K       K busy workers instead of one per core (a shared machine keeps some cores for others)
#   --only REGEX  only the tests whose names match (CTest's -R), e.g. '_session$' for the Linux sessions
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: $0 [--cpu K] [--only REGEX] [N] [linux|windows|all]" >&2; exit 2; }
workers=$(nproc)
only=()
while [[ $# -gt 0 && $1 == --* ]]; do
  case "$1" in
    --cpu) [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]*$ ]] || usage; workers=$2; shift 2 ;;
    --only) [[ $# -ge 2 && -n "$2" ]] || usage; only=(-R "$2"); shift 2 ;;
    *) usage ;;
  esac
done
runs=${1:-5}
which=${2:-all}
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || usage
case "$which" in
  linux) suites=(linux) ;;
  windows) suites=(windows) ;;
  all) suites=(linux windows) ;;
  *) usage ;;
esac
export LANG="${LANG:-C.UTF-8}"

groups=(build repeat)
for suite in "${suites[@]}"; do
  [[ $suite == linux ]] && groups+=(qt qt-test) || groups+=(windows)
done
scripts/deps.sh "${groups[@]}"

results=$PWD/build/repeat
mkdir -p "$results"
for suite in "${suites[@]}"; do rm -f "$results/$suite"-*.xml "$results/$suite"-*.log; done

hog_pid=
cleanup() {
  [[ -n "$hog_pid" ]] && kill "$hog_pid" 2>/dev/null && wait "$hog_pid" 2>/dev/null
  if declare -F wine_session_end >/dev/null; then wine_session_end; fi
  return 0
}
trap cleanup EXIT

for suite in "${suites[@]}"; do
  if [[ $suite == linux ]]; then
    cmake --preset linux >/dev/null
    cmake --build --preset linux
  else
    source scripts/wine-session.sh
    wine_session_banner
    cmake --preset "$WINDOWS_PRESET" >/dev/null
    cmake --build --preset "$WINDOWS_PRESET"
    wine_session_start
    trap cleanup EXIT # the session's own trap would leave the hog running
  fi
done

# The hog: busy workers (one per core unless told), for as long as the runs take.
stress-ng --cpu "$workers" --cpu-method int64 --quiet &
hog_pid=$!
echo "CPU hog: $workers busy workers on $(nproc) cores (stress-ng, pid $hog_pid)"

for ((run = 1; run <= runs; run++)); do
  for suite in "${suites[@]}"; do
    preset=$suite
    [[ $suite == windows ]] && preset=$WINDOWS_PRESET
    echo "=== run $run of $runs: $suite suite ($preset) ==="
    # The output is kept too: it alone tells of a time-out that the preset's second try then passed.
    set +e
    ctest --preset "$preset" "${only[@]}" --output-junit "$results/$suite-$run.xml" 2>&1 |
      tee "$results/$suite-$run.log"
    status=${PIPESTATUS[0]}
    set -e
    echo "=== run $run of $runs: $suite suite ended with status $status ==="
  done
done

# Per test: the runs it took part in, those it failed (a time-out that failed again counts), and
# its time-outs, also those that the preset's second try passed.
workers=$workers python3 - "$results" "${suites[@]}" <<'PY'
import glob, os, re, sys
import xml.etree.ElementTree as ET

folder, suites = sys.argv[1], sys.argv[2:]
workers = os.environ["workers"]
timeout_line = re.compile(r"Test\s+#\d+: (\S+) \.*\s*\*\*\*Timeout")
for suite in suites:
    counts = {}
    files = sorted(glob.glob(os.path.join(folder, f"{suite}-*.xml")))
    for path in files:
        for case in ET.parse(path).getroot().iter("testcase"):
            name = case.get("name")
            failed = case.get("status") == "fail" or case.find("failure") is not None or case.find("error") is not None
            ran, bad, late = counts.get(name, (0, 0, 0))
            counts[name] = (ran + 1, bad + (1 if failed else 0), late)
    for path in glob.glob(os.path.join(folder, f"{suite}-*.log")):
        with open(path, encoding="utf-8", errors="replace") as log:
            for match in timeout_line.finditer(log.read()):
                ran, bad, late = counts.get(match.group(1), (0, 0, 0))
                counts[match.group(1)] = (ran, bad, late + 1)
    print(f"\n{suite} suite: {len(files)} runs under load ({workers} busy workers)")
    print(f"{'test':<60} {'runs':>5} {'failed':>7} {'timed out':>10}")
    for name, (ran, bad, late) in sorted(counts.items(), key=lambda item: (-item[1][1], -item[1][2], item[0])):
        print(f"{name:<60} {ran:>5} {bad:>7} {late:>10}")
    print(f"{'tests that failed at least once':<60} {sum(1 for _, bad, _ in counts.values() if bad):>13}")
    print(f"{'tests that timed out at least once':<60} {sum(1 for _, _, late in counts.values() if late):>13}")
PY

#!/usr/bin/env bash
# The X server goes away under the running program: it ends at once, with the status Qt gives a
# lost connection and with no crash or sanitizer report on its way out.
# Usage: lost_display_test.sh TOLVIK_EXECUTABLE
set -euo pipefail
exe=$1
fc-cache >/dev/null 2>&1 || true # else a Qt program may never show its windows here

work=$(mktemp -d)
xvfb=
program=
cleanup() {
  [[ -n "$program" ]] && kill -9 "$program" 2>/dev/null || true
  [[ -n "$xvfb" ]] && kill -9 "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")"

# Settings and review log of its own, none of the user's.
HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data "$exe" 2>"$work/stderr" &
program=$!
timeout 60 xdotool search --sync --onlyvisible --name '^Толвик ver. 1$' >/dev/null
sleep 0.5 # the window painted and the program back in its message loop
kill -9 "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=

status=0
for _ in $(seq 200); do kill -0 "$program" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$program" 2>/dev/null; then
  echo "FAIL: the program still runs 10 s after its X server went away"
  exit 1
fi
wait "$program" || status=$?
program=
echo "the program ended with status $status; what it wrote:"
sed 's/^/  | /' "$work/stderr" | head -40
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error|Segmentation|SEGV|Aborted" "$work/stderr" || [[ $status -ge 128 ]]; then
  echo "FAIL: the program crashed on its way out"
  exit 1
fi
[[ $status -eq 1 ]] || { echo "FAIL: status $status, not 1 (a lost connection)"; exit 1; }
echo "ok: a lost X server ends the program with status 1 and no crash"

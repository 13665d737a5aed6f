#!/usr/bin/env bash
# Soak: the real programs with a 5,000-line dictionary and all three modes running at once at a
# 1 ms pause, for a set time; prints resident memory, open file descriptors and X resources of the
# Linux program (once with speech off, once with speech on into a null sound sink), and the object
# counts and memory of tolvik.exe under Wine (as Windows reports them, and the Wine process's own on
# the Linux side), at the start and every minute. Not part of ./test.
# Usage: scripts/soak.sh [MINUTES] [linux|windows|all]   (default: 10 minutes, all)
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG="${LANG:-C.UTF-8}"
minutes="${1:-10}"
which="${2:-all}"

work=$(mktemp -d /tmp/tolvik-soak.XXXXXX)
trap 'rm -rf "$work"' EXIT
# 5,000 lines in Windows-1251, every one with its sign.
python3 - "$work/soak.txt" <<'PY'
import sys
words = ["кот", "собака", "дом", "вода", "солнце", "книга", "город", "дерево", "машина", "окно"]
english = ["cat", "dog", "house", "water", "sun", "book", "city", "tree", "car", "window"]
lines = [f"{words[i % 10]} {i} = {english[(i // 10) % 10]}" for i in range(5000)]
open(sys.argv[1], "wb").write("\r\n".join(lines).encode("cp1251") + b"\r\n")
PY

if [[ "$which" == linux || "$which" == all ]]; then
  scripts/deps.sh build qt qt-test soak
  cmake --preset linux >/dev/null
  cmake --build --preset linux --target tolvik
  # Speech goes to ALSA's null device: no sound server, and a default device that discards.
  mkdir -p "$work/home"
  printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$work/home/.asoundrc"
  for speech in off on; do
    echo "== Linux program, speech $speech, $minutes min"
    HOME="$work/home" PULSE_SERVER=unix:/nonexistent \
      scripts/xsession.sh --a11y -- /usr/bin/python3 scripts/soak_linux.py \
      "$PWD/build/linux/src/platform/qt/tolvik" "$work/soak.txt" "$minutes" "$speech"
  done
fi

if [[ "$which" == windows || "$which" == all ]]; then
  scripts/deps.sh build windows soak
  source scripts/wine-session.sh
  cmake --preset "$WINDOWS_PRESET" >/dev/null
  cmake --build --preset "$WINDOWS_PRESET" --target tolvik tolvik_driver
  wine_session_start
  echo "== tolvik.exe under Wine ($WINDOWS_PRESET), speech off, $minutes min"
  wine "$WINDOWS_BUILD/tolvik_driver.exe" --soak "$(wine winepath -w "$work/soak.txt" 2>/dev/null)" "$minutes" off &
  driver=$!
  # The Wine process's own figures on the Linux side, beside the Windows counts the driver prints.
  for ((minute = 0; minute <= minutes; minute++)); do
    pid=$(pgrep -n -f 'tolvik\.exe' || true)
    if [[ -n "$pid" ]]; then
      rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo -1)
      fds=$(ls "/proc/$pid/fd" 2>/dev/null | wc -l)
      x=$(/usr/bin/python3 -c 'import sys; sys.path.insert(0, "scripts"); from soak_linux import x_resources; print("X objects (all Wine clients) %d  X pixmaps KiB %d" % x_resources(-1, None))')
      echo "minute $minute (Linux side of tolvik.exe): RSS KiB $rss  fds $fds  $x"
    fi
    kill -0 "$driver" 2>/dev/null || break
    sleep 60
  done
  wait "$driver"
fi

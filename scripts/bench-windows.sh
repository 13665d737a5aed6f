#!/usr/bin/env bash
# Prints the size of tolvik.exe and its start-up time under Wine beside a minimal Win32 program.
# Usage: scripts/bench-windows.sh [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build windows
cmake --preset windows >/dev/null
cmake --build --preset windows

source scripts/wine-session.sh
if [[ "$WINDOWS_PRESET" != windows ]]; then
  echo "This machine cannot run 32-bit programs: the benchmark runs the $WINDOWS_PRESET build"
  cmake --preset "$WINDOWS_PRESET" >/dev/null
  cmake --build --preset "$WINDOWS_PRESET"
fi
wine_session_start
# Every start a first start: no dictionary named by earlier runs' settings, no review log replayed.
wine_session_forget_state
wine "$WINDOWS_BUILD/startup_bench.exe" "${1:-21}"
wine_session_forget_state

#!/usr/bin/env bash
# Cross-builds the Windows program and its tests, runs them under Wine on a virtual display, and
# saves a screenshot of the main window to build/windows/screenshots/main.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build windows
cmake --preset windows >/dev/null
cmake --build --preset windows

source scripts/wine-session.sh
if [[ "$WINDOWS_PRESET" != windows ]]; then
  echo "This machine cannot run 32-bit programs: the Windows tests run the $WINDOWS_PRESET build"
  cmake --preset "$WINDOWS_PRESET" >/dev/null
  cmake --build --preset "$WINDOWS_PRESET"
fi
wine_session_start

ctest --preset "$WINDOWS_PRESET"
# The driver saved the screen with the scatter board on it as a BMP.
if [[ -f "$WINDOWS_BUILD/screenshots/board.bmp" ]]; then
  convert "$WINDOWS_BUILD/screenshots/board.bmp" "$WINDOWS_BUILD/screenshots/board.png"
  echo "Saved $WINDOWS_BUILD/screenshots/board.png"
fi

echo "Screenshot of the main window"
wine "$WINDOWS_BUILD/tolvik.exe" &
tolvik_pid=$!
window=$(timeout 60 xdotool search --sync --name 'Толвик ver. 1' | head -n 1)
sleep 1 # let it paint
mkdir -p "$WINDOWS_BUILD/screenshots"
import -window "$window" "$WINDOWS_BUILD/screenshots/main.png"
wine "$WINDOWS_BUILD/tolvik_driver.exe" --close
wait "$tolvik_pid"
echo "Saved $WINDOWS_BUILD/screenshots/main.png"

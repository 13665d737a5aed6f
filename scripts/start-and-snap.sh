#!/usr/bin/env bash
# Starts the program on the current display, waits for its main window, writes a screenshot of
# the whole screen, names it on stdout, and then waits for the program to end.
# Usage: scripts/start-and-snap.sh EXECUTABLE SCREENSHOT.png
set -euo pipefail
exe="$1"
shot="$2"
"$exe" &
program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT
trap 'exit 130' INT TERM
timeout 30 xdotool search --sync --onlyvisible --name '^Толвик ver' >/dev/null
sleep 0.5 # let the first paint reach the screen
mkdir -p "$(dirname "$shot")"
import -window root "$shot"
echo "Screenshot of the screen: $shot"
echo "The program runs on the virtual display $DISPLAY; press Ctrl-C to end it."
status=0
wait "$program" || status=$?
trap - EXIT
exit "$status"

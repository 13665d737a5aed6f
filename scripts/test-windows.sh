#!/usr/bin/env bash
# Cross-builds the Windows program and its tests, runs them under Wine on a virtual display, and
# saves a screenshot of the main window to build/windows/screenshots/main.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh build windows
cmake --preset windows >/dev/null
cmake --build --preset windows

# The shipped program, checked without running it: wherever the tests below run the 64-bit
# stand-in, this is all that is checked of the i686 build.
scripts/check-windows-exe.sh build/windows/tolvik.exe i686

source scripts/wine-session.sh
wine_session_banner
if [[ "$WINDOWS_PRESET" != windows ]]; then
  cmake --preset "$WINDOWS_PRESET" >/dev/null
  cmake --build --preset "$WINDOWS_PRESET"
  scripts/check-windows-exe.sh "$WINDOWS_BUILD/tolvik.exe" x86_64
fi
wine_session_start

ctest --preset "$WINDOWS_PRESET"
wine_session_banner
# The drivers saved the screen with the scatter board on it, and the statistics window, as BMPs.
for picture in board statistics; do
  if [[ -f "$WINDOWS_BUILD/screenshots/$picture.bmp" ]]; then
    convert "$WINDOWS_BUILD/screenshots/$picture.bmp" "$WINDOWS_BUILD/screenshots/$picture.png"
    echo "Saved $WINDOWS_BUILD/screenshots/$picture.png"
  fi
done

# Mode one: the floating word over another window, photographed by the X server and checked there.
echo "Screenshot of the floating word over another window"
shots="$WINDOWS_BUILD/screenshots"
mkdir -p "$shots"
rm -f "$shots/floating_word.ready"
wine "$WINDOWS_BUILD/floating_word_driver.exe" --hold &
driver_pid=$!
for _ in $(seq 600); do [[ -s "$shots/floating_word.ready" ]] && break; sleep 0.1; done
read -r word_x word_y word_w word_h <"$shots/floating_word.ready" || true # the line has no end
# The screen is taken again until the word's paint has reached the X server, for up to 15 s
# (the driver holds the word up for 30).
deadline=$((SECONDS + 15))
while true; do
  import -window root "$shots/floating_word.png"
  word_pixels=$(convert "$shots/floating_word.png" -crop "${word_w}x${word_h}+${word_x}+${word_y}" +repage -depth 8 txt:-)
  keyed=$(grep -ci '#FF8080' <<<"$word_pixels" || true)
  red=$(grep -ci '#FF0000' <<<"$word_pixels" || true)
  [[ "$keyed" -eq 0 && "$red" -gt 50 ]] || ((SECONDS >= deadline)) && break
  sleep 0.5
done
rm -f "$shots/floating_word.ready"
wait "$driver_pid"
echo "Saved $shots/floating_word.png: $red red pixels of text, $keyed of the key colour"
[[ "$keyed" -eq 0 && "$red" -gt 50 ]] || { echo "the floating word is not seen as its text alone" >&2; exit 1; }

echo "Screenshot of the main window"
wine_session_forget_state
wine "$WINDOWS_BUILD/tolvik.exe" &
tolvik_pid=$!
window=$(timeout 60 xdotool search --sync --name 'Толвик ver. 1' | head -n 1)
sleep 1 # let it paint
mkdir -p "$WINDOWS_BUILD/screenshots"
import -window "$window" "$WINDOWS_BUILD/screenshots/main.png"
wine "$WINDOWS_BUILD/tolvik_driver.exe" --close
wait "$tolvik_pid"
# What that run saved stays out of the next runs.
wine_session_forget_state
echo "Saved $WINDOWS_BUILD/screenshots/main.png"

#!/usr/bin/env bash
# Makes the README's pictures in docs/ from the screenshots that the tests leave behind, cut to what
# matters and made small. The tests that take them:
#   ctest --preset linux -R 'qt_(user|floating_word|mode_two|read_aloud)_session|qt_dialog_language'
#   scripts/test-windows.sh
# ./test runs both; this script only copies their pictures and never runs a test.
# Usage: scripts/update-screenshots.sh
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/deps.sh docs

linux=build/linux/screenshots
# The Windows tests run the 32-bit build where this machine can run it, the 64-bit one otherwise:
# take the later of the two.
windows=build/windows/screenshots
if [[ build/windows64/screenshots/main.png -nt build/windows/screenshots/main.png ]]; then
  windows=build/windows64/screenshots
fi

# Each picture: its name in docs/, the screenshot it comes from, and how it is cut. The sessions run
# on a 1024 x 768 screen; the floating word is centred on it at its first showing.
pictures=(
  "main-linux.png|$linux/page1.png|"
  "main-windows.png|$windows/main.png|"
  "floating-word.png|$linux/floating_word.png|-gravity center -crop 480x200+0+0"
  "board.png|$linux/board.png|"
  "mode-three.png|$linux/page3-line.png|"
  # Without the dialog's top row, which names the folder of the build it ran from.
  "open-dialog.png|$linux/open-dialog-ru.png|-gravity north -chop 0x36"
  "statistics-linux.png|$linux/statistics.png|"
  "statistics-windows.png|$windows/statistics.png|"
)

missing=0
for entry in "${pictures[@]}"; do
  IFS='|' read -r name source cut <<<"$entry"
  if [[ ! -f "$source" ]]; then
    echo "update-screenshots.sh: $source is missing (for docs/$name); run the tests that take it first" >&2
    missing=1
  fi
done
[[ $missing -eq 0 ]] || exit 1

mkdir -p docs
for entry in "${pictures[@]}"; do
  IFS='|' read -r name source cut <<<"$entry"
  # No metadata and no time stamps, so that a picture that has not changed gives the same file.
  # shellcheck disable=SC2086 # the cut is a list of options
  convert "$source" $cut +repage -strip -define png:exclude-chunks=date,time "docs/$name"
  optipng -quiet -o5 "docs/$name"
  echo "docs/$name: $(identify -format '%w x %h' "docs/$name"), $(stat -c %s "docs/$name") bytes, from $source"
done

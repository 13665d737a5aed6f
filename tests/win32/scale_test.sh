#!/usr/bin/env bash
# The real program under Wine at 96, 120, 144 and 192 DPI, in a Wine prefix and on a screen of
# 2048 x 1536 of its own (the main window at 192 DPI is wider than the shared session's screen, and
# the DPI is a setting of the prefix): LogPixels is set for each run of the driver. The screens the
# driver saved at 144 DPI (150 %) are kept as PNG pictures beside it.
# Usage: scale_test.sh SCALE_DRIVER_EXE
set -euo pipefail
driver=$(realpath "$1")
cd "$(dirname "$0")/../.."

export WINE_SESSION_PREFIX=$(dirname "$driver")/wineprefix-scale WINE_SESSION_SCREEN=2048x1536
source scripts/wine-session.sh
wine_session_start

status=0
for dpi in 96 120 144 192; do
  echo "== $dpi DPI"
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  wine "$driver" "$dpi" || status=1
done

shots=$(dirname "$driver")/screenshots
for picture in main:main word:floating_word board:board; do
  from=$shots/scale-144-${picture%%:*}.bmp to=$shots/${picture#*:}_150.png
  if [[ -f "$from" ]]; then
    convert "$from" "$to"
    echo "Saved $to"
  fi
done
exit "$status"

#!/usr/bin/env bash
# Builds the Windows setup program and tests it under Wine, in a Wine prefix of its own made afresh
# for each run (tests/win32/installer_driver.cpp drives it): a silent install, what it puts where,
# the installed program started from its Start-menu shortcut and as "Open with" starts it, an install
# over the first that keeps the user's settings, and a silent uninstall, which must leave nothing
# behind but the user's data; then an install through the pages with the desktop shortcut chosen and
# an uninstall through its page told to remove the user's data, which must leave nothing at all.
# The shipped 32-bit setup program is always checked without running it; where this machine cannot
# run 32-bit programs, the same script built for NSIS's amd64 target around the 64-bit stand-in
# build is the one run, and a banner says so. Called by scripts/test-packages.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG="${LANG:-C.UTF-8}"

scripts/deps.sh build windows package
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --preset windows >/dev/null
cmake --build --preset windows --target installer
shipped=$(ls build/windows/packages/tolvik-*-setup.exe)
echo "Built $shipped ($(stat -c %s "$shipped") bytes)"
scripts/check-windows-exe.sh --installer "$shipped" build/windows/tolvik.exe i686

source scripts/wine-session.sh
wine_session_banner
cmake --preset "$WINDOWS_PRESET" >/dev/null
cmake --build --preset "$WINDOWS_PRESET" --target installer installer_driver
setup=$(ls "$WINDOWS_BUILD"/packages/tolvik-*-setup.exe)
if [[ "$setup" != "$PWD/$shipped" ]]; then
  scripts/check-windows-exe.sh --installer "$setup" "$WINDOWS_BUILD/tolvik.exe" x86_64
fi

# Not the other tests' prefix: nothing installed or saved before, no key a test left.
export WINEPREFIX=$WINDOWS_BUILD/installer-wineprefix
rm -rf "$WINEPREFIX"
# Wine's menu builder copies the shortcuts into this machine's desktop menus: off, and a HOME of
# the run's own, so that the shortcuts land in the prefix and nowhere else.
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache
wine_session_start
trap 'wine_session_end; rm -rf "$home"' EXIT

windows_path() { local path; path=$(realpath "$1"); echo "Z:${path//\//\\}"; }

# What the user's folders and HKCU hold before the install, to hold against what an uninstall
# leaves. The registry is read through Wine's regedit, which writes what the prefix holds now.
snapshot() { # snapshot NAME
  (cd "$WINEPREFIX/drive_c/users" && find . | LC_ALL=C sort) >"$WINDOWS_BUILD/installer-$1.files"
  wine regedit /E "$(windows_path "$WINDOWS_BUILD")\\installer-$1.reg" HKEY_CURRENT_USER
  iconv -f UTF-16 -t UTF-8 "$WINDOWS_BUILD/installer-$1.reg" | tr -d '\r' | grep '^\[' | LC_ALL=C sort \
    >"$WINDOWS_BUILD/installer-$1.keys"
}
added() { LC_ALL=C comm -13 "$WINDOWS_BUILD/installer-before.$1" "$WINDOWS_BUILD/installer-$2.$1"; }

# Allowed to stay: what the user's data is told to be (a pattern), the copy of itself that NSIS's
# uninstaller runs from in the temporary folder and cannot delete while it runs (a per-user
# uninstall cannot have it deleted at the next start either, which needs administrator rights), and
# WinINet's cache that the program's update probe filled, Windows' own.
nothing_else_left() { # nothing_else_left SNAPSHOT USER_DATA_PATTERN
  snapshot "$1"
  local left
  left=$(added files "$1" | grep -v -e "$2" \
    -e '^\./[^/]*/Temp/~nsu[^/]*\.tmp\(/Un\.exe\)\?$' -e '/AppData/Local/Microsoft/Windows/INet' || true)
  [[ -z "$left" ]] || fail "the uninstall left files behind: $left"
  echo "ok   no file is left of the program"
  # HKCU\Software\Classes is the user's half of HKEY_CLASSES_ROOT, which Windows always has.
  left=$(added keys "$1" | grep -v -e '^\[HKEY_CURRENT_USER\\Software\\Classes\]$' \
    -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\' || true)
  [[ -z "$left" ]] || fail "the uninstall left registry keys behind: $left"
  echo "ok   no registry key is left"
}

snapshot before
driver() { wine "$WINDOWS_BUILD/installer_driver.exe" "$@"; }
driver --silent "$(windows_path "$setup")" "$(windows_path "$WINDOWS_BUILD/tolvik.exe")"
echo "== Nothing is left but the user's data in AppData/Roaming/Tolvik"
nothing_else_left silent '^\./[^/]*/AppData/Roaming/Tolvik\(/tolvik\.ini\|/reviews\.tsv\)\?$'

driver --pages "$(windows_path "$setup")"
echo "== Nothing at all is left"
nothing_else_left pages '^$'
wine_session_banner

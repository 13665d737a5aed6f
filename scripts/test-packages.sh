#!/usr/bin/env bash
# Builds the packages and checks them: the .deb of the Linux desktop program (its contents, its
# dependencies, the desktop entry, and the program started once from a throw-away root it is
# unpacked into), the .zip of tolvik.exe with the sample dictionary, and the Windows setup program
# (scripts/test-installer.sh). Called by ./test after the Linux and Windows builds.
set -euo pipefail
cd "$(dirname "$0")/.."
export LANG="${LANG:-C.UTF-8}"

scripts/deps.sh build qt qt-test windows package
fail() { echo "FAIL: $*" >&2; exit 1; }
ok() { echo "ok: $*"; }

echo "== The .deb"
cmake --preset linux >/dev/null
cmake --build --preset linux --target tolvik
rm -rf build/linux/packages
(cd build/linux && cpack -G DEB >/dev/null)
deb=$(ls build/linux/packages/tolvik_*.deb)
ok "built $deb ($(stat -c %s "$deb") bytes)"

desktop-file-validate desktop/tolvik.desktop || fail "the desktop entry does not validate"
ok "the desktop entry validates"
grep -qx 'Exec=tolvik %f' desktop/tolvik.desktop && grep -qx 'MimeType=text/plain;' desktop/tolvik.desktop ||
  fail "the desktop entry does not offer the program for text files"
ok "the desktop entry offers the program under \"Open with\" for text files"

depends=$(dpkg-deb -f "$deb" Depends)
# libcurl and eSpeak NG are opened at run time, where dpkg-shlibdeps does not see them.
for need in libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins libcurl4 libespeak-ng1; do
  [[ "$depends" == *"$need"* ]] || fail "the package does not depend on $need: $depends"
done
ok "it depends on what the program needs: $depends"
# Every dependency is one this machine's package manager can satisfy.
apt-get install --simulate --no-install-recommends "./$deb" >/dev/null || fail "apt-get cannot install $deb"
ok "apt-get can install it"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for file in usr/lib/tolvik/tolvik usr/lib/tolvik/slovar.txt usr/share/applications/tolvik.desktop \
            usr/share/icons/hicolor/scalable/apps/tolvik.svg usr/share/icons/hicolor/48x48/apps/tolvik.png; do
  [[ -f "$root/$file" ]] || fail "the package lacks /$file"
done
[[ "$(readlink "$root/usr/bin/tolvik")" == ../lib/tolvik/tolvik ]] || fail "/usr/bin/tolvik is not the link to the program"
desktop-file-validate "$root/usr/share/applications/tolvik.desktop" || fail "the installed desktop entry does not validate"
ok "it holds the program, its sample dictionary, the desktop entry and the icon"

scripts/xsession.sh --a11y -- /usr/bin/python3 src/platform/qt/tests/installed_test.py "$root/usr/bin/tolvik"
ok "the program unpacked from the package runs"

echo "== The .zip"
cmake --preset windows >/dev/null
cmake --build --preset windows --target tolvik
rm -rf build/windows/packages
(cd build/windows && cpack -G ZIP >/dev/null)
zip=$(ls build/windows/packages/tolvik-*.zip)
listing=$(cmake -E tar tf "$zip")
for file in tolvik.exe slovar.txt; do
  grep -q "/$file\$" <<<"$listing" || fail "the .zip lacks $file: $listing"
done
ok "built $zip ($(stat -c %s "$zip") bytes) with tolvik.exe and slovar.txt"
wrestool -l --type=group_icon build/windows/tolvik.exe | grep -q -- '--name=1 ' || fail "tolvik.exe carries no icon"
ok "tolvik.exe carries its icon"

echo "== The setup program"
scripts/test-installer.sh

#!/usr/bin/env bash
# Installs the Debian packages that a step needs, skipping those already there.
# Usage: scripts/deps.sh GROUP...   (groups: build, qt, qt-test, node, sanitize, soak, windows, package, docs, repeat)
set -euo pipefail

declare -A GROUPS_=(
  [build]="build-essential cmake ninja-build pkgconf libgtest-dev googletest python3"
  # The Qt front end, its window font (a Tahoma-metric face), and a virtual display to run it on.
  [qt]="qt6-base-dev qt6-qpa-plugins fonts-wine fonts-dejavu-core fontconfig xvfb x11-utils openbox xdotool imagemagick"
  # Driving the real program from outside, as assistive tools do.
  [qt-test]="dbus-daemon at-spi2-core python3-pyatspi"
  # The sanitizer build and the fuzz targets: clang with its sanitizer and libFuzzer runtimes.
  [sanitize]="clang libclang-rt-dev"
  # The soak script: X resources of a client, a null sound device for speech.
  [soak]="xrestop"
  # The Windows build: the mingw-w64 cross compilers, Wine (32-bit, and 64-bit for machines that
  # cannot run 32-bit programs), a virtual display.
  [windows]="g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 googletest wine wine32:i386 wine64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix fonts-wine xvfb xdotool imagemagick locales"
)
# The application icon, rendered from its SVG at build time (and packed into a .ico for Windows);
# the packages and their checks.
GROUPS_[qt]+=" librsvg2-bin"
GROUPS_[windows]+=" librsvg2-bin icoutils"
GROUPS_[package]="dpkg-dev desktop-file-utils icoutils"
# The Windows setup program, cross-built with makensis.
GROUPS_[package]+=" nsis"
# Mode three's voice on Linux: eSpeak NG and its voice data, played through ALSA, whose file plugin
# stands in for a sound card in the tests.
GROUPS_[qt]+=" libespeak-ng-dev espeak-ng-data"
# The window manager's close request, read by the Linux front end itself, and the floating word's
# shape given to the X server in its own pixels.
GROUPS_[qt]+=" libxcb1-dev libxcb-shape0-dev"
# fontconfig, started by the Linux front end itself.
GROUPS_[qt]+=" libfontconfig-dev"
# The Linux front end's update probe.
GROUPS_[qt]+=" libcurl4-openssl-dev"

# The program on a Wayland desktop: GNOME's compositor with its X server, Qt's Wayland platform, the
# window manager's close request; GNOME Shell for its screenshots of the composited screen.
GROUPS_[qt-test]+=" mutter xwayland qt6-wayland wmctrl gnome-shell"
# Days made to pass for the real program (its review tab), with its wall clock alone set ahead.
GROUPS_[qt-test]+=" faketime"
# Installed without what they recommend: the shell alone, not a whole desktop (a display manager,
# the control centre and the like).
LEAN=" gnome-shell "
# The README's pictures, cut from the tests' screenshots and made small (scripts/update-screenshots.sh).
GROUPS_[docs]="imagemagick optipng"

# scripts/repeat-tests.sh: a CPU hog that keeps every core busy while the suites run again and again.
GROUPS_[repeat]="stress-ng"

# The scheduler's test against its published reference (ts-fsrs, which the test installs with npm ci):
# node and npm, which Debian packs apart and other builds of nodejs bring along.
GROUPS_[node]="nodejs"
command -v npm >/dev/null 2>&1 || GROUPS_[node]+=" npm"

# Mode one: the font dialog's Times New Roman (a metric-compatible face) and Qt's own dialog texts in Russian.
GROUPS_[qt]+=" fonts-liberation qt6-translations-l10n"

wanted=()
for group in "$@"; do
  [[ -n "${GROUPS_[$group]+x}" ]] || { echo "deps.sh: unknown group $group" >&2; exit 2; }
  for pkg in ${GROUPS_[$group]}; do wanted+=("$pkg"); done
done

# One query for all of them: ./run goes through here every time, and a query per package adds a second.
# Packages of the machine's own architecture are asked for without the ":amd64" that some carry.
native=$(dpkg --print-architecture)
declare -A installed=()
while IFS=$'\t' read -r pkg status; do
  [[ "$status" == "install ok installed" ]] && installed[${pkg%:"$native"}]=1
done < <(dpkg-query -W -f='${binary:Package}\t${Status}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for pkg in "${wanted[@]}"; do
  [[ -n "${installed[$pkg]+x}" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "deps.sh: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
full=() lean=()
for pkg in "${missing[@]}"; do
  if [[ "$LEAN" == *" $pkg "* ]]; then lean+=("$pkg"); else full+=("$pkg"); fi
done
[[ ${#full[@]} -eq 0 ]] || apt-get install -y -qq "${full[@]}"
[[ ${#lean[@]} -eq 0 ]] || apt-get install -y -qq --no-install-recommends "${lean[@]}"

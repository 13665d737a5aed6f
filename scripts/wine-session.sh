# Sourced by the Windows test and benchmark scripts: one Wine prefix inside the build tree, a
# virtual display, a Russian locale (so that Wine's 8-bit code page is Windows-1251), and cleanup
# of what was started here when the script ends.

# The tests run the 32-bit build, as shipped, where this machine can run 32-bit programs; where its
# kernel cannot, they run the 64-bit build of the same code under Wine's 64-bit loader.
if /usr/lib/wine/wine --version >/dev/null 2>&1; then wine_session_32bit=1; else wine_session_32bit=0; fi
if [[ -z "${WINDOWS_PRESET:-}" ]]; then
  if [[ $wine_session_32bit == 1 ]]; then WINDOWS_PRESET=windows; else WINDOWS_PRESET=windows64; fi
fi
if [[ "$WINDOWS_PRESET" == windows64 ]]; then
  export WINELOADER=/usr/lib/wine/wine64
  wine() { /usr/lib/wine/wine64 "$@"; }
  wineboot() { /usr/lib/wine/wine64 wineboot "$@"; }
fi
WINDOWS_BUILD=$PWD/build/$WINDOWS_PRESET

# Says loudly which build the Windows tests run, so that a pass of the 64-bit stand-in is never
# taken for a pass of the shipped program.
wine_session_banner() {
  if [[ "$WINDOWS_PRESET" == windows ]]; then
    echo "Windows tests: the shipped 32-bit (i686) build runs under Wine."
    return
  fi
  local why="THIS MACHINE CANNOT RUN 32-BIT PROGRAMS."
  [[ $wine_session_32bit == 1 ]] && why="WINDOWS_PRESET=$WINDOWS_PRESET WAS ASKED FOR."
  cat <<BANNER
################################################################################
##  $why
##  The Windows tests run the 64-bit stand-in build ($WINDOWS_PRESET preset), NOT the
##  shipped i686 tolvik.exe. The i686 build is only built and checked without
##  running it (its imports and resources).
################################################################################
BANNER
}
# A test that changes the prefix's settings (its DPI) runs in a prefix and on a screen of its own.
export WINEPREFIX=${WINE_SESSION_PREFIX:-$WINDOWS_BUILD/wineprefix}
wine_session_screen=${WINE_SESSION_SCREEN:-1024x768}
export WINEDEBUG=-all
# No prompts to install Mono or Gecko, and no menu entries or file associations written into this
# machine's own desktop (Wine's menu builder writes them under the real HOME).
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ru_RU.UTF-8 LC_ALL=ru_RU.UTF-8

# What tolvik.exe keeps between runs (its settings and review log, in the application data and beside
# the program) goes, so that a start is a first start and leaves nothing for the next one.
wine_session_forget_state() {
  rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/Tolvik/{tolvik.ini,reviews.tsv} \
    "$WINDOWS_BUILD"/{tolvik.ini,reviews.tsv}
}

wine_session_xvfb_pid=
wine_session_end() {
  wineserver -k 2>/dev/null || true
  [[ -n "$wine_session_xvfb_pid" ]] && kill "$wine_session_xvfb_pid" 2>/dev/null || true
}

wine_session_start() {
  if ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
  fi

  # The server picks a free display itself and writes its number once it is ready for clients.
  local number_file="$WINEPREFIX.xvfb-display"
  : >"$number_file"
  Xvfb -displayfd 3 -screen 0 "${wine_session_screen}x24" -nolisten tcp 3>"$number_file" 2>"$WINEPREFIX.xvfb-log" &
  wine_session_xvfb_pid=$!
  trap wine_session_end EXIT
  for _ in $(seq 200); do [[ -s "$number_file" ]] && break; sleep 0.05; done
  [[ -s "$number_file" ]] || { echo "Xvfb did not start: $(cat "$WINEPREFIX.xvfb-log")" >&2; return 1; }
  export DISPLAY=":$(head -n 1 "$number_file")"

  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    echo "Creating the Wine prefix in $WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    # Wine draws the window frames itself, as there is no window manager on the virtual display.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  # The system fonts Windows has (Tahoma, and Marlett for the caption buttons): this Wine build
  # does not find its own copies, so the prefix gets them.
  local font
  for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
    [[ -f "/usr/share/wine/fonts/$font" ]] && cp -n "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"
  done
  # One wineserver for the whole session, so that every program started pays the same; its helper
  # processes start now, away from the pipes through which CTest reads the tests' output.
  wineserver -p
  wine wineboot >/dev/null 2>&1
}

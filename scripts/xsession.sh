#!/usr/bin/env bash
# Runs a command on a virtual display of its own (Xvfb on a free display number, with the openbox
# window manager), and with --a11y inside a private session bus on which the accessibility bus
# (AT-SPI) is started on demand and Qt programs expose their widgets. Everything it started is
# stopped when the command ends or the script is interrupted. Exits with the command's status.
# Usage: scripts/xsession.sh [--a11y] [--size WxH] -- command [args...]
set -euo pipefail

a11y=0
size=1024x768
while [[ $# -gt 0 && "$1" != -- ]]; do
  case "$1" in
    --a11y) a11y=1 ;;
    --size) size="$2"; shift ;;
    *) echo "xsession.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ "${1:-}" == -- ]] && shift
[[ $# -gt 0 ]] || { echo "usage: $0 [--a11y] [--size WxH] -- command [args...]" >&2; exit 2; }

# A Qt program started while the system's font cache is missing or stale never shows its windows
# here; bring the cache up to date first, as a desktop session's start does (quick when it is).
fc-cache >/dev/null 2>&1 || true

work=$(mktemp -d)
pids=()
command_pid=
cleanup() {
  if [[ -n "$command_pid" ]]; then
    kill "$command_pid" 2>/dev/null || true
    wait "$command_pid" 2>/dev/null || true
  fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# -displayfd: the server takes the first free display number and tells it, so runs side by side
# never collide.
start_display() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  pids+=("$xvfb_pid")
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  [[ -s "$work/display" ]] || { echo "xsession.sh: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(head -n1 "$work/display")"

  mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  # The window manager keeps its state in this session's folder, so sessions side by side never share it.
  # openbox names itself on the screen before it has finished starting, and a window that appears
  # in between is never given the focus; it runs the --startup command once it is done.
  rm -f "$work/wm-ready"
  XDG_CACHE_HOME="$work/cache" XDG_CONFIG_HOME="$work/config" \
    openbox --sm-disable --startup "touch $(printf %q "$work/wm-ready")" >"$work/openbox.log" 2>&1 &
  pids+=($!)
  # Windows must not appear before the window manager has taken the screen.
  for _ in $(seq 200); do wm_running && return 0; sleep 0.05; done
  echo "xsession.sh: the window manager did not start" >&2
  cat "$work/openbox.log" >&2
  return 1
}
wm_running() { [[ -e "$work/wm-ready" ]]; }

# On a busy machine a server now and then goes before its first client arrives: start afresh.
started=0
for attempt in 1 2 3; do
  if start_display; then started=1; break; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  pids=()
  [[ $attempt -lt 3 ]] && echo "xsession.sh: starting the display again" >&2
done
[[ $started -eq 1 ]] || exit 1

# The programs keep their settings and review logs in the session's folder, not in the user's, so
# that runs side by side never share them.
export XDG_CONFIG_HOME="$work/config/programs" XDG_DATA_HOME="$work/data/programs"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
# The command runs in the background so that an interrupt reaches the trap at once; it is stopped
# first, before the display it draws on.
if [[ $a11y -eq 1 ]]; then
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  dbus-run-session -- "$@" &
else
  "$@" &
fi
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"

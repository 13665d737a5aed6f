#!/usr/bin/env bash
# Runs a command on a Wayland desktop of its own, as GNOME gives one: mutter as a headless Wayland
# compositor on a virtual monitor, with its Xwayland X server, a private session bus and the
# accessibility bus (AT-SPI) on it, on which Qt programs expose their widgets. With --shell the
# compositor is GNOME Shell itself (the same mutter, plus the shell's screenshot call on the bus).
# The command gets WAYLAND_DISPLAY, and DISPLAY and XAUTHORITY for Xwayland, as a Wayland session's
# programs do. Everything it started is stopped when the command ends or the script is interrupted.
# Exits with the command's status.
# Usage: scripts/wayland-session.sh [--shell] [--size WxH] -- command [args...]
set -euo pipefail

compositor=mutter
size=1280x1024
while [[ $# -gt 0 && "$1" != -- ]]; do
  case "$1" in
    --shell) compositor=gnome-shell ;;
    --size) size="$2"; shift ;;
    *) echo "wayland-session.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done
[[ "${1:-}" == -- ]] && shift
[[ $# -gt 0 ]] || { echo "usage: $0 [--shell] [--size WxH] -- command [args...]" >&2; exit 2; }

# As in xsession.sh: a Qt program started while the font cache is stale never shows its windows.
fc-cache >/dev/null 2>&1 || true

work=$(mktemp -d)
pids=()
command_pid=
stop_all() {
  # The compositor first, while the buses it talks to are still there; it takes Xwayland with it.
  local pid tick
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    pid=${pids[i]}
    kill "$pid" 2>/dev/null || true
    # One that is stuck and does not end within 5 s is killed outright.
    for ((tick = 0; tick < 100; tick++)); do
      # Gone, or ended and waiting only to be reaped.
      [[ "$(ps -o stat= -p "$pid" 2>/dev/null)" == [^Z]* ]] || break
      sleep 0.05
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pids=()
}
cleanup() {
  if [[ -n "$command_pid" ]]; then
    kill "$command_pid" 2>/dev/null || true
    wait "$command_pid" 2>/dev/null || true
  fi
  stop_all
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Polls a check every 50 ms for up to $1 seconds.
wait_until() {
  local seconds=$1; shift
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [[ $SECONDS -lt $deadline ]] || return 1
    sleep 0.05
  done
}
has_line() { [[ -s "$1" ]]; }

# A bus of our own, whose address the daemon writes to $work/NAME.address once it listens.
# Usage: start_bus NAME [VAR=value...] (the environment of the services it starts)
start_bus() {
  local name=$1; shift
  : >"$work/$name.address"
  env "$@" dbus-daemon --session --nofork --print-address=3 3>"$work/$name.address" >"$work/$name.log" 2>&1 &
  pids+=($!)
  wait_until 10 has_line "$work/$name.address" || { echo "wayland-session.sh: dbus-daemon did not start" >&2; return 1; }
}

compositor_log() { grep -q "Using public X11 display :" "$work/compositor.log" 2>/dev/null && ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* >/dev/null 2>&1; }
# Bounded: an X server whose window manager is stuck starting never answers, and an xprop left
# waiting for it would hold the start past every deadline.
wm_running() { timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
# Each question to the shell waits 5 s at most, so that a shell busy starting up cannot hold a
# poll past its deadline (gdbus waits 25 s by default).
shell_ready() {
  gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null | grep -q false
}
hide_overview() {
  gdbus call --session --timeout 5 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1 || true
  shell_ready
}

# What the desktop's start has reached, on stderr: a start that takes long shows where it stands.
stage() { echo "wayland-session.sh: $* (${SECONDS} s)" >&2; }

start_desktop() {
  # The session's own runtime folder: its Wayland socket, Xwayland's authority file and the
  # buses' sockets stay apart from every other session's, so sessions side by side never collide.
  rm -rf "$work/runtime" && mkdir -p -m 700 "$work/runtime"
  export XDG_RUNTIME_DIR="$work/runtime"
  unset DISPLAY WAYLAND_DISPLAY XAUTHORITY
  # What a Wayland session's programs are told; Qt's own choice of window system reads it.
  export XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  # The compositor and the services the bus starts keep their settings in the session's folder.
  local state=(XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/data")

  start_bus session "${state[@]}" || return 1
  export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/session.address")
  local system_bus=()
  if [[ $compositor == gnome-shell ]]; then
    # No notice banners over the programs on the screen (such as the shell's word on running as root).
    timeout 10 gsettings set org.gnome.desktop.notifications show-banners false || true
    # The shell asks the system bus for the login session; a machine without one (a container,
    # a build machine) gets an empty bus of its own, on which every such service is simply absent.
    start_bus system || return 1
    system_bus=(DBUS_SYSTEM_BUS_ADDRESS="$(head -n1 "$work/system.address")")
  fi

  # mutter takes the first X display number whose lock file and sockets no other server holds,
  # and logs it; its Wayland socket lies in the session's own runtime folder.
  env "${state[@]}" "${system_bus[@]}" "$compositor" --headless --wayland --virtual-monitor "$size" \
    >"$work/compositor.log" 2>&1 &
  pids+=($!)
  if ! wait_until 60 compositor_log; then
    echo "wayland-session.sh: $compositor did not start its X server" >&2
    cat "$work/compositor.log" >&2
    return 1
  fi
  stage "$compositor has its X server"
  export DISPLAY=":$(sed -n 's/.*Using public X11 display :\([0-9]*\).*/\1/p' "$work/compositor.log" | head -n1)"
  export XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* | head -n1)
  export WAYLAND_DISPLAY=$(sed -n "s/.*Using Wayland display name '\([^']*\)'.*/\1/p" "$work/compositor.log" | head -n1)
  # Windows must not appear before the window manager has taken the X screen.
  if ! wait_until 60 wm_running; then
    echo "wayland-session.sh: $compositor did not manage its X screen" >&2
    cat "$work/compositor.log" >&2
    return 1
  fi
  stage "the window manager has the X screen"
  # The shell opens on its overview; the desktop is what its programs are seen on.
  if [[ $compositor == gnome-shell ]] && ! wait_until 90 hide_overview; then
    echo "wayland-session.sh: the shell did not come up" >&2
    cat "$work/compositor.log" >&2
    return 1
  fi
  if [[ $compositor == gnome-shell ]]; then stage "the shell shows the desktop"; fi
  # The accessibility bus, started now rather than by the program's first question.
  if ! wait_until 20 gdbus call --session --timeout 5 --dest org.a11y.Bus --object-path /org/a11y/bus \
      --method org.a11y.Bus.GetAddress >/dev/null 2>&1; then
    echo "wayland-session.sh: the accessibility bus did not start" >&2
    return 1
  fi
}

# On a busy machine a compositor now and then fails to come up: start afresh.
started=0
for attempt in 1 2 3; do
  if start_desktop; then started=1; break; fi
  stop_all
  [[ $attempt -lt 3 ]] && echo "wayland-session.sh: starting the desktop again" >&2
done
[[ $started -eq 1 ]] || exit 1

export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The programs keep their settings and review logs in the session's folder, not in the user's.
export XDG_CONFIG_HOME="$work/config/programs" XDG_DATA_HOME="$work/data/programs"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
# The command runs in the background so that an interrupt reaches the trap at once; it is stopped
# first, before the desktop it draws on.
"$@" &
command_pid=$!
status=0
wait "$command_pid" || status=$?
command_pid=
exit "$status"

#!/usr/bin/python3
"""The real program on a Wayland desktop: GNOME's compositor mutter with its X server, Xwayland.

Where the desktop runs an X server the program is an X client of it, so that the window manager
honours what mode one's word asks for (its place, staying above the others, leaving the keyboard
alone), which Wayland grants no window. Without an X server it runs on Wayland and still shows
its windows. Driven from outside as the other session tests drive it on Xvfb, with the window
manager's close request where those press Alt+F4: under Wayland that key is the compositor's,
and keys sent into Xwayland never reach it.

Run it inside scripts/wayland-session.sh (with --shell for `screenshots`: GNOME Shell takes them
of the composited screen, which Xwayland's root window does not hold).
Usage: wayland_session_test.py CHECK TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
CHECK: mode-one, mode-two, mode-three, platform or screenshots.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from floating_word_session_test import KEY, LINES, pixel_colours, size_for, word_window  # noqa: E402
from mode_two_session_test import board, colours_in, line_number, showing  # noqa: E402
from read_aloud_session_test import shown_line, watch  # noqa: E402
from user_session_test import (CAPTION, COUNT_TEXT, Session, check, click, extents, find, find_screen_size,  # noqa: E402
                               own_state, page_panel, wait_for, wait_seen, walk, xdotool)

import pyatspi  # noqa: E402

# A display number that no server on this machine uses (servers take the lowest free ones).
NO_SERVER = ":65000"


def window_system(pid):
    """The window system that the program's Qt runs on, by the platform plug-in it has loaded."""
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            name = os.path.basename(line.split()[-1])
            if "/platforms/" not in line:
                continue
            if name.startswith("libqxcb"):
                return "xcb"
            if name.startswith("libqwayland"):
                return "wayland"
    return None


def on_x_server():
    """The program's main windows that the X server knows."""
    found = subprocess.run(["xdotool", "search", "--name", f"^{CAPTION}$"], capture_output=True, text=True)
    return found.stdout.split()


def close_window(xid):
    """Closes a window as its title bar's close button does: the window manager asks the program."""
    subprocess.run(["wmctrl", "-i", "-c", hex(int(xid))], check=True)


def net_wm_state(xid):
    return subprocess.run(["xprop", "-id", xid, "_NET_WM_STATE", "WM_STATE"], capture_output=True, text=True).stdout


def position(xid):
    """A window's top-left corner on the X screen, as the window manager has placed it."""
    for row in xdotool("getwindowgeometry", xid).splitlines():
        if row.strip().startswith("Position:"):
            x, y = row.split()[1].split(",")
            return int(x), int(y)
    return None


def above(upper, lower):
    """Whether the window manager stacks window `upper` above window `lower`."""
    out = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST_STACKING"], capture_output=True, text=True).stdout
    order = [int(w, 16) for w in out.split("#", 1)[1].split(",")] if "#" in out else []
    return int(upper) in order and int(lower) in order and order.index(int(upper)) > order.index(int(lower))


def press_button(node):
    """Presses a button through its accessible action, as a screen reader does: no pointer needed."""
    node.queryAction().doAction(0)


def composited_screenshot(path):
    """What the compositor shows, through GNOME Shell's screenshot call. The shell answers only the
    callers it trusts, told by the name they hold on the bus: this one takes GNOME's screenshot tool's."""
    from gi.repository import Gio, GLib
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                  GLib.Variant("(su)", ("org.gnome.Screenshot", 4)), None, 0, -1, None)
    done, written = bus.call_sync("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                  "org.gnome.Shell.Screenshot", "Screenshot",
                                  GLib.Variant("(bbs)", (False, False, path)), None, 0, 30000, None).unpack()
    if not done:
        raise AssertionError(f"the shell took no screenshot ({written})")
    print("screenshot:", written)
    return written


class ActionSession(Session):
    """The program found on the accessibility bus alone and driven through accessible actions and
    texts, as on Wayland, where no X tool reaches its windows."""

    def __init__(self, exe, env):
        # Each start a first start, as in Session.
        self.process = subprocess.Popen([exe], env=own_state(env))
        self.app = wait_for("the program on the accessibility bus", self.application)
        self.main = wait_for("the main window", lambda: find(self.app, "frame", CAPTION))
        wait_for("the main window on the screen", lambda: showing(self.main))

    def application(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                return app
        return None

    def choose_file(self, name):
        """Presses "Выбрать словарь", writes the name into the open-file dialog and accepts it."""
        press_button(find(self.main, "push button", "Выбрать словарь"))
        dialog = wait_for("the open-file dialog", self.open_dialog)
        field = wait_for("the file name field", lambda: next(
            (n for n in walk(dialog) if n.getRoleName() == "text" and n.getState().contains(pyatspi.STATE_FOCUSED)),
            None))
        field.queryEditableText().setTextContents(name)
        wait_for("the name in the field", lambda: field.queryText().getText(0, -1) == name)
        press_button(next(n for n in walk(dialog) if n.getRoleName() == "push button"
                          and n.getState().contains(pyatspi.STATE_IS_DEFAULT)))
        wait_for("the open-file dialog to close", lambda: self.open_dialog() is None)


def dictionary(folder, lines):
    path = os.path.join(folder, "words.txt")
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251") + b"\r\n")
    return path


def start_x_session(exe, shots):
    s = Session(exe, shots)
    check(window_system(s.process.pid) == "xcb", "the program runs on the X server (Qt's xcb platform)")
    return s


def bring_to_front(s):
    """Activates the main window, so that no other window covers what the pointer clicks."""
    xdotool("windowactivate", "--sync", s.xid)
    wait_seen("the main window to be active", lambda: xdotool("getactivewindow"), lambda active: active == s.xid)


def end_by_closing(s):
    """Closes the main window through the window manager; the program ends."""
    close_window(s.xid)
    check(s.process.wait(timeout=15) == 0, "the program ends with status 0 when its main window is closed")


def mode_one(s, behind, words, shots, snap=None):
    """The word: centred, kept above a window activated after it, never taking the keyboard, moved
    50 pixels by each step button."""
    bring_to_front(s)
    s.choose_file(words)
    wait_seen("the count", lambda: s.count_label().name, lambda name: name == COUNT_TEXT + str(len(LINES)))
    click(find(s.main, "push button", "старт"))
    _, label = wait_for("the floating word", lambda: word_window(s))
    width, height = size_for(label.name)
    screen_width, screen_height = find_screen_size()
    centre = ((screen_width - width) // 2, (screen_height - height) // 2)
    # The program's one visible X window besides the main window.
    word = wait_for("the floating word on the X server", lambda: next(
        (w for w in xdotool("search", "--onlyvisible", "--class", "tolvik").split() if w != s.xid), None))
    wait_seen(f"the word centred at {centre}", lambda: position(word), lambda at: at == centre)
    check(True, f"the first showing centres the word at {centre} on the {screen_width} x {screen_height} screen")
    wait_seen("the window manager to keep it above", lambda: net_wm_state(word),
              lambda state: "_NET_WM_STATE_ABOVE" in state)
    check(True, "the word has the window manager's stay-on-top state")

    # Another program takes the keyboard; the word stays above it, and the ticks leave the keyboard there.
    xdotool("windowactivate", "--sync", behind)
    wait_for("the other window to hold the keyboard", lambda: xdotool("getactivewindow") == behind)
    wait_for("the word above the window activated after it", lambda: above(word, behind))
    check(True, "the word stays above a window activated after it")
    seen = watch_words(s, 15)
    check(seen == set(LINES), f"the lines come one a tick ({sorted(seen)})")
    check(xdotool("getactivewindow") == behind, "the window that had the keyboard still has it after the ticks")
    check(above(word, behind), "the word is still above the other window after the ticks")

    if snap:
        shot = snap(os.path.join(shots, "wayland_floating_word.png"))
        # The window's width follows its line: the shortest line's stays inside it whichever is on show.
        w, h = min(size_for(line) for line in LINES)
        colours = pixel_colours(shot, *position(word), w, h)
        check(colours.get(KEY, 0) == 0, f"no pixel of the key colour is on the screen ({colours.get(KEY, 0)})")
        check(colours.get("#FF0000", 0) > 50, f"the text shows in red ({colours.get('#FF0000', 0)} pixels)")
        check(len(colours) > 2, f"the window beneath shows through around the text ({len(colours)} colours)")

    # The step buttons: each first moves its gap, which the start set to half the screen, by 50.
    right_gap, bottom_gap = screen_width // 2, screen_height // 2
    x, y = centre
    for caption, gaps in [("в лево", (50, 0)), ("в лево", (50, 0)), ("в право", (-50, 0)),
                          ("в верх", (0, 50)), ("в верх", (0, 50)), ("Вниз", (0, -50)), ("В центре", None)]:
        if gaps:
            right_gap, bottom_gap = right_gap + gaps[0], bottom_gap + gaps[1]
            x = screen_width - right_gap if gaps[0] else x
            y = screen_height - bottom_gap if gaps[1] else y
        else:
            x, y = screen_width // 2, screen_height // 2
        press_button(find(s.main, "push button", caption))
        wait_seen(f"the word at {(x, y)} after {caption}", lambda: position(word), lambda at: at == (x, y))
        check(True, f"{caption} puts the word at {(x, y)}")
    check(xdotool("getactivewindow") == behind, "the step buttons leave the keyboard with the other window")
    check(above(word, behind), "the moved word is still above the other window")

    press_button(find(s.main, "push button", "стоп"))
    wait_for("the floating word to go", lambda: word_window(s) is None)
    check(True, "стоп hides the floating word")


def watch_words(s, seconds):
    """The lines that the floating word shows, until it has shown each or the time is up."""
    seen = set()
    deadline = time.monotonic() + seconds
    while seen != set(LINES) and time.monotonic() < deadline:
        found = word_window(s)
        if found:
            seen.add(found[1].name)
        time.sleep(0.05)
    return seen


def mode_two(s, words, shots, snap=None):
    """The board: maximised with the main window iconic; closing it brings the main window back."""
    bring_to_front(s)
    s.choose_file(words)
    wait_seen("the count", lambda: s.count_label().name, lambda name: name == COUNT_TEXT + str(len(LINES)))
    tabs = find(s.main, "page tab list")
    tabs[1].queryAction().doAction(0)
    wait_for("page two in front", lambda: showing(find(s.main, "check box", "стирать предыдущие слова")))
    click([n for n in walk(s.main) if n.getRoleName() == "push button" and n.name == "старт" and showing(n)][0])

    shown = wait_for("the board", lambda: board(s))
    wait_for("the board to take the keyboard", lambda: shown.getState().contains(pyatspi.STATE_ACTIVE))
    board_xid = wait_for("the board as the active X window",
                         lambda: (lambda w: w if w != s.xid else None)(xdotool("getactivewindow")))
    wait_seen("the main window to be iconic", lambda: net_wm_state(s.xid),
              lambda state: "_NET_WM_STATE_HIDDEN" in state and "Iconic" in state)
    check(True, "start makes the main window iconic and brings the board to the front")
    wait_seen("the board to be maximised", lambda: net_wm_state(board_xid),
              lambda state: all(f"_NET_WM_STATE_MAXIMIZED_{way}" in state for way in ("HORZ", "VERT")))
    screen = find_screen_size()
    x, y, width, height = extents(shown)
    check(width >= screen[0] - 20 and height >= screen[1] - 80,
          f"the board is maximised ({width} x {height} on {screen[0]} x {screen[1]})")
    wait_for("line 2 painted", lambda: line_number(s).name == "2", 10)
    check(True, "the ticks paint the lines and number them")

    if snap:
        # Some lines at the 200 ms pause; on a busy machine they come late.
        colours = wait_seen("lines in several colours on the board (colours seen)",
                            lambda: colours_in(snap(os.path.join(shots, "wayland_board.png")), (x, y, width, height)),
                            lambda count: count >= 4)
        check(True, f"the board shows lines in several colours ({colours} colours on it)")

    close_window(board_xid)
    wait_for("the board to close", lambda: board(s) is None)
    wait_seen("the main window to come back", lambda: net_wm_state(s.xid),
              lambda state: "_NET_WM_STATE_HIDDEN" not in state and "Normal" in state)
    check(True, "closing the board brings the main window back")
    painted = line_number(s).name
    time.sleep(1.0)
    check(line_number(s).name == painted, f"no line is painted after the board closed (stays at {painted})")


def mode_three(s, words):
    """The lines in turn in the main window."""
    s.choose_file(words)
    wait_seen("the count", lambda: s.count_label().name, lambda name: name == COUNT_TEXT + str(len(LINES)))
    tabs = find(s.main, "page tab list")
    tabs[2].queryAction().doAction(0)
    start = find(s.main, "push button", "СТАРТ")
    wait_for("page three in front", lambda: showing(start))
    # A short pause, so that the lines come quickly.
    pause = find(page_panel(s.main, 2), "spin button", "пауза в показе милисек")
    pause.queryEditableText().setTextContents("300")
    wait_for("the pause written", lambda: pause.queryText().getText(0, -1) == "300")
    label = find(s.main, "label", "слова по порядку")
    click(start)
    wait_seen("the first line (the label's text)", lambda: label.name, lambda name: name in LINES)
    first = shown_line(label)
    seen = watch(label, 15, [first], until=4)
    check(seen[:4] == LINES + LINES[:1], f"the lines come in turn and then from the first again ({seen})")
    click(find(s.main, "push button", "СТОП"))


def platform(exe, words):
    """The window system the program takes in each case; on Wayland alone, what its modes show."""
    cases = [
        # what, changes to the session's environment, window system, modes driven
        ("a Wayland desktop with an X server", {}, "xcb", False),
        ("QT_QPA_PLATFORM=wayland", {"QT_QPA_PLATFORM": "wayland"}, "wayland", False),
        ("no X server (DISPLAY unset)", {"DISPLAY": None, "XAUTHORITY": None}, "wayland", True),
        ("a DISPLAY that no server answers", {"DISPLAY": NO_SERVER}, "wayland", False),
    ]
    for what, changes, expected, modes in cases:
        env = {k: v for k, v in {**os.environ, **changes}.items() if v is not None}
        s = ActionSession(exe, env)
        try:
            taken = window_system(s.process.pid)
            check(taken == expected, f"with {what} the program starts on {expected} (got {taken})")
            windows = on_x_server()
            check(bool(windows) == (expected == "xcb"),
                  f"with {what} its main window is {'' if expected == 'xcb' else 'not '}an X window ({windows})")
            if modes:
                wayland_modes(s, words)
        finally:
            s.process.kill()
            s.process.wait()


def wayland_modes(s, words):
    """On Wayland alone: the word shows and changes, the board shows and the ticks paint on it."""
    s.choose_file(words)
    wait_seen("the count", lambda: s.count_label().name, lambda name: name == COUNT_TEXT + str(len(LINES)))
    press_button(find(s.main, "push button", "старт"))
    first = wait_for("the floating word", lambda: word_window(s))[1].name
    wait_for("the next word", lambda: (lambda found: found and found[1].name != first)(word_window(s)))
    check(True, "on Wayland the floating word shows and changes")
    press_button(find(s.main, "push button", "стоп"))
    wait_for("the floating word to go", lambda: word_window(s) is None)

    find(s.main, "page tab list")[1].queryAction().doAction(0)
    start = wait_for("page two's start", lambda: next(
        (n for n in walk(s.main) if n.getRoleName() == "push button" and n.name == "старт" and showing(n)), None))
    press_button(start)
    shown = wait_for("the board", lambda: board(s))
    wait_for("the board on the screen", lambda: showing(shown))
    wait_for("line 2 painted", lambda: line_number(s).name == "2", 10)
    check(True, "on Wayland the board shows and the ticks paint on it")


def main():
    what, exe, shots = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tolvik-wayland-") as files:
        words = dictionary(files, LINES)
        if what == "platform":
            platform(exe, words)
        elif what == "mode-three":
            s = start_x_session(exe, shots)
            try:
                mode_three(s, words)
                end_by_closing(s)
            finally:
                s.process.kill()
        elif what in ("mode-one", "mode-two", "screenshots"):
            with_other_window(exe, shots, words, what)
        else:
            raise SystemExit(f"unknown check {what}")


def with_other_window(exe, shots, words, what):
    """Modes one and two with another program's window beneath: a checkerboard, so the see-through shows."""
    other = subprocess.Popen(["display", "-title", "behind", "-size", "1000x700", "pattern:checkerboard"])
    s = None
    try:
        behind = wait_for("the other window", lambda: xdotool("search", "--onlyvisible", "--name", "^behind").split()[0])
        xdotool("windowmove", "--sync", behind, "0", "0")
        s = start_x_session(exe, shots)
        snap = composited_screenshot if what == "screenshots" else None
        try:
            if what in ("mode-one", "screenshots"):
                mode_one(s, behind, words, shots, snap)
            if what in ("mode-two", "screenshots"):
                mode_two(s, words, shots, snap)
        except Exception:
            if snap:  # what the screen showed when the check failed
                snap(os.path.join(shots, "wayland_failure.png"))
            raise
        end_by_closing(s)
    finally:
        if s and s.process.poll() is None:
            s.process.kill()
        other.kill()


if __name__ == "__main__":
    main()

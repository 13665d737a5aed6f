#!/usr/bin/python3
"""Mode one in the real program, driven from outside on a virtual display under a window manager.

Another program's window lies beneath and holds the keyboard; the floating word must float over it
borderless and on top, see-through but for its text, at the place and size its formulas give, and
leave the keyboard where it was. Run it inside scripts/xsession.sh --a11y.
Usage: floating_word_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session_test import (Session, check, click, extents, find, find_screen_size, page_panel, press, top_windows,  # noqa: E402
                               type_text, wait_for, wait_seen, walk, xdotool)

import pyatspi  # noqa: E402

LINES = ["кот = cat", "дом = house", "вода = water"]
KEY = "#FF8080"


def word_window(s, lines=LINES):
    """The floating word window while it shows one of `lines`: a window of the program other than the
    main one; with the label that shows it."""
    for window in top_windows(s.app):
        if window.name == s.main.name:
            continue
        for node in walk(window):
            if node.getRoleName() == "label" and node.name in lines:
                return window, node
    return None


def counter(s):
    """The main window's number beside "слово номер" on the first page."""
    heading = find(s.main, "label", "слово номер")
    hx, hy, _, _ = extents(heading)
    for node in walk(s.main):
        if node.getRoleName() == "label" and node.name.lstrip("-").isdigit():
            x, y, _, _ = extents(node)
            if y == hy and x > hx and node.getState().contains(pyatspi.STATE_SHOWING):
                return node
    return None


def size_for(line, points=28):
    box_width, box_height = len(line) * points + 40, round(23 * points / 10)
    return round(10 * box_width / 17), round(10 * box_height / 13)


def pixel_colours(path, x, y, w, h):
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    colours = {}
    for row in out.splitlines()[1:]:
        colour = row.split()[2][:7].upper()
        colours[colour] = colours.get(colour, 0) + 1
    return colours


def run(s, behind, good):
    s.choose_file(good)
    wait_for("the count 3", lambda: s.count_label().name.endswith(" 3"))

    pause = find(page_panel(s.main, 0), "spin button", "пауза в показе милисек")
    click(pause)
    wait_for("the pause field to take the keyboard", lambda: pause.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    type_text("700")
    wait_for("the pause typed", lambda: pause.queryText().getText(0, -1) == "700")

    click(find(s.main, "push button", "старт"))
    window, label = wait_for("the floating word", lambda: word_window(s))
    check(label.name == LINES[0], f"the first tick shows line 0 ({label.name})")

    width, height = size_for(LINES[0])
    screen = find_screen_size()
    centre = ((screen[0] - width) // 2, (screen[1] - height) // 2)
    # The window manager maps and places the window after the program has shown it.
    wait_seen(f"the window at {centre}, {width} x {height} for its line at 28 points (x, y, width, height)",
              lambda: extents(window), lambda box: box == (*centre, width, height))
    check(True, f"the window is {width} x {height} for its line at 28 points, and the first showing centres it")

    # The program's window that stands where the word does (its size changes with each line).
    xid = wait_for("the floating word on the X server", lambda: next(
        (w for w in xdotool("search", "--onlyvisible", "--class", "tolvik").split()
         if f"Position: {centre[0]},{centre[1]} " in xdotool("getwindowgeometry", w)), None))
    def props():
        return subprocess.run(["xprop", "-id", xid, "_NET_WM_STATE", "_MOTIF_WM_HINTS", "WM_TRANSIENT_FOR"],
                              capture_output=True, text=True).stdout
    wait_for("the window manager to keep it above", lambda: "_NET_WM_STATE_ABOVE" in props())
    check(True, "it stays above other windows")
    hints = props().split("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ")[1].splitlines()[0].split(", ")
    # flags, functions, decorations: the decorations are asked for, and none are wanted.
    check(int(hints[0], 16) & 2 and int(hints[2], 16) == 0, f"it has no border or title bar ({hints})")
    check("WM_TRANSIENT_FOR(WINDOW): window id" not in props(), "no window of the program owns it")

    # The other program takes the keyboard; ticks go on and leave it there.
    xdotool("windowactivate", "--sync", behind)
    wait_for("the other window to hold the keyboard", lambda: xdotool("getactivewindow") == behind)
    seen = set()
    deadline = time.monotonic() + 15
    while len(seen) < 3 and time.monotonic() < deadline:
        found = word_window(s)
        if found:
            seen.add(found[1].name)
        time.sleep(0.05)
    check(seen == set(LINES), f"the lines come one a tick ({sorted(seen)})")
    check(xdotool("getactivewindow") == behind, "the window that had the keyboard still has it after the ticks")

    # The counter names the line on show.
    def agrees():
        found, number = word_window(s), counter(s)
        return found and number and LINES.index(found[1].name) == int(number.name)
    wait_for("the counter to name the line on show", agrees)
    check(True, "the main window's counter follows the floating word")

    # A picture of the word over the other window: its text in red, the key colour nowhere. The
    # screen is taken again until the word's paint has reached it.
    os.makedirs(s.shots, exist_ok=True)
    shot = os.path.join(s.shots, "floating_word.png")

    def picture():
        subprocess.run(["import", "-window", "root", shot], check=True)
        x, y, w, h = extents(window)
        return pixel_colours(shot, x, y, w, h)

    def painted(colours):
        return colours.get(KEY, 0) == 0 and colours.get("#FF0000", 0) > 50 and len(colours) > 2
    colours = wait_seen("the word painted: no key colour, its text in red, the window beneath around it "
                        "(the colours seen with their counts)", picture, painted)
    print("screenshot:", shot)
    check(colours.get(KEY, 0) == 0, f"no pixel of the key colour is seen ({colours.get(KEY, 0)})")
    check(colours.get("#FF0000", 0) > 50, f"the text shows in red ({colours.get('#FF0000', 0)} pixels)")
    check(len(colours) > 2, "the window beneath shows through around the text")

    xdotool("windowactivate", "--sync", s.xid)
    click(find(s.main, "push button", "стоп"))
    wait_for("the floating word to go", lambda: word_window(s) is None)
    check(True, "стоп hides the floating word")


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tolvik-mode-one-") as files:
        good = os.path.join(files, "good.txt")
        with open(good, "wb") as f:
            f.write("\r\n".join(LINES).encode("cp1251"))
        # Another program's window across the screen: a checkerboard, so the see-through shows.
        other = subprocess.Popen(["display", "-title", "behind", "-size", "1000x700", "pattern:checkerboard"])
        s = None
        try:
            behind = wait_for("the other window", lambda: xdotool("search", "--onlyvisible", "--name", "^behind").split()[0])
            xdotool("windowmove", "--sync", behind, "0", "0")
            s = Session(exe, shots)
            xdotool("windowmove", "--sync", s.xid, "0", "0")
            run(s, behind, good)
        finally:
            if s and s.process.poll() is None:
                s.process.kill()
            other.kill()


if __name__ == "__main__":
    main()

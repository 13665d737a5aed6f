#!/usr/bin/python3
"""Mode two in the real program, driven from outside as a user drives it: "старт" on page two
minimises the main window and brings up a maximised board on which tilted coloured lines appear;
closing the board restores the main window and stops the ticks.

Run it inside scripts/xsession.sh --a11y.
Usage: mode_two_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from user_session_test import (CAPTION, COUNT_TEXT, Session, check, click, extents, find, find_screen_size, press,
                               wait_for, wait_seen, walk, xdotool)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def board(s):
    """The board: the program's visible frame other than the main window (which, minimised, loses
    its name to assistive tools, so it is told apart by its place)."""
    main = extents(s.main)
    for window in s.app:
        if window is not None and window.getRoleName() == "frame" and window.name != CAPTION \
                and window.getState().contains(pyatspi.STATE_VISIBLE) and extents(window) != main:
            return window
    return None


def minimised(xid):
    state = subprocess.run(["xprop", "-id", xid, "_NET_WM_STATE"], capture_output=True, text=True).stdout
    return "_NET_WM_STATE_HIDDEN" in state


def line_number(s):
    """Label18: the number beside "слово номер" on page two."""
    heading = [n for n in walk(s.main) if n.getRoleName() == "label" and n.name == "слово номер" and showing(n)]
    if not heading:
        return None
    hx, hy, _, _ = extents(heading[0])
    for node in walk(s.main):
        if node.getRoleName() == "label" and node.name.isdigit() and showing(node):
            x, y, _, _ = extents(node)
            if abs(y - hy) <= 2 and x > hx:
                return node
    return None


def colours_in(path, box):
    """The number of different colours in a part of a screenshot."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-format", "%k", "info:"],
                         check=True, capture_output=True, text=True).stdout
    return int(out.strip())


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tolvik-mode-two-") as files:
        words = os.path.join(files, "words.txt")
        with open(words, "wb") as f:
            f.write("кот = cat\r\nдом = house\r\nвода = water\r\nхлеб = bread\r\n".encode("cp1251"))
        s = Session(exe, shots)
        try:
            run(s, words, shots)
        finally:
            if s.process.poll() is None:
                s.process.kill()


def run(s, words, shots):
    s.choose_file(words)
    wait_for("the count 4", lambda: s.count_label().name == COUNT_TEXT + "4")

    tabs = find(s.main, "page tab list")
    tabs[1].queryAction().doAction(0)
    wipe = find(s.main, "check box", "стирать предыдущие слова")
    wait_for("page two in front", lambda: showing(wipe))
    start = [n for n in walk(s.main) if n.getRoleName() == "push button" and n.name == "старт" and showing(n)][0]
    number = line_number(s)
    check(number is not None and number.name == "0", "page two shows line number 0 before the first start")

    click(start)
    shown = wait_for("the board", lambda: board(s))
    wait_for("the board to take the keyboard", lambda: shown.getState().contains(pyatspi.STATE_ACTIVE))
    wait_for("the main window to be minimised", lambda: minimised(s.xid))
    check(True, "start minimises the main window and brings the board to the front")
    screen = find_screen_size()
    x, y, width, height = wait_for("the board to fill the screen",
                                   lambda: extents(shown) if extents(shown)[2] >= screen[0] - 20 else None)
    check(width >= screen[0] - 20 and height >= screen[1] - 80,
          f"the board is maximised ({width} x {height} on {screen[0]} x {screen[1]})")

    wait_for("line 2 painted", lambda: line_number(s).name == "2", 10)
    check(True, "the ticks number the lines painted beside \"слово номер\"")
    # Some lines at the 200 ms pause; on a busy machine they come late.
    os.makedirs(shots, exist_ok=True)
    path = os.path.join(shots, "board.png")

    def colours_on_board():
        subprocess.run(["import", "-window", "root", path], check=True)
        return colours_in(path, (x, y, width, height))
    colours = wait_seen("lines in several colours on the board (colours seen)", colours_on_board,
                        lambda count: count >= 4)
    print("screenshot:", path)
    check(True, f"the board shows lines in several colours ({colours} colours on it)")

    # Closing the board through the window manager.
    press("alt+F4")
    wait_for("the board to close", lambda: board(s) is None)
    wait_for("the main window to come back", lambda: not minimised(s.xid))
    check(True, "closing the board restores the main window")
    painted = line_number(s).name
    time.sleep(1.0)
    check(line_number(s).name == painted, f"no line is painted after the board closed (stays at {painted})")

    xdotool("windowactivate", "--sync", s.xid)
    press("alt+F4")
    status = s.process.wait(timeout=15)
    check(status == 0, "the program ends when its main window is closed")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Mode three of the real program, driven from outside as a user drives it: after a load, "СТАРТ"
on page three shows the lines in turn in the main window, and "СТОП" stops them.

Run it inside scripts/xsession.sh --a11y.
Usage: read_aloud_session_test.py TOLVIK_EXECUTABLE [SCREENSHOT_FOLDER]
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session_test import COUNT_TEXT, Session, check, click, find, page_panel, press, type_text, wait_for  # noqa: E402

LINES = ["кот = cat", "дом = house", "вода = water"]


def shown_line(label):
    """The dictionary line that mode three's label shows now, if any."""
    return label.name if label.name in LINES else None


def watch(label, seconds, seen=None, until=None):
    """The lines shown over that time, each change once, after those already seen; with `until`,
    only until that many are seen."""
    seen = list(seen or [])
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and (until is None or len(seen) < until):
        line = shown_line(label)
        if line and (not seen or seen[-1] != line):
            seen.append(line)
        time.sleep(0.05)
    return seen


def run(s, good):
    s.choose_file(good)
    wait_for("the count 3", lambda: s.count_label().name == COUNT_TEXT + "3")

    tabs = find(s.main, "page tab list")
    tabs[2].queryAction().doAction(0)
    start = find(s.main, "push button", "СТАРТ")
    wait_for("page three in front", lambda: start.getState().contains(pyatspi.STATE_SHOWING))

    # A short pause, typed as a user types it, so that the lines come quickly after the first.
    pause = find(page_panel(s.main, 2), "spin button", "пауза в показе милисек")
    click(pause)
    wait_for("the pause field to take the keyboard", lambda: pause.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    type_text("500")
    wait_for("the typed pause", lambda: pause.queryText().getText(0, -1) == "500")

    label = find(s.main, "label", "слова по порядку")
    click(start)
    first = wait_for("the first line", lambda: shown_line(label), timeout=10)
    check(first == LINES[0], f"the first tick shows line 0 ({first!r})")
    seen = watch(label, 15, [first], until=4)
    check(len(seen) >= 4, f"the lines come in turn ({seen})")
    for earlier, later in zip(seen, seen[1:]):
        check(LINES.index(later) == (LINES.index(earlier) + 1) % len(LINES),
              f"{later!r} follows {earlier!r}, in file order and back to the first")

    shown = shown_line(label)
    click(find(s.main, "push button", "СТОП"))
    # A tick already under way may still show its line, the next one, however late it ends.
    after = watch(label, 3, [shown])
    under_way = len(after) == 2 and LINES.index(after[1]) == (LINES.index(shown) + 1) % len(LINES)
    check(len(after) == 1 or under_way, f"after СТОП no further line comes (shown {shown!r}, then {after[1:]})")
    check(s.box() is None, "no box was shown")
    # Stopped, the page keeps its last line: a steady picture of it.
    s.screenshot("page3-line.png")

    xid = s.xid
    subprocess.run(["xdotool", "windowactivate", "--sync", xid], check=True)
    press("alt+F4")
    check(s.process.wait(timeout=15) == 0, "the program ends when its main window is closed")


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-read-aloud-") as files:
        shots = sys.argv[2] if len(sys.argv) > 2 else files
        good = os.path.join(files, "good.txt")
        with open(good, "wb") as f:
            f.write("\r\n".join(LINES).encode("cp1251") + b"\r\n")
        s = Session(exe, shots)
        try:
            run(s, good)
        finally:
            if s.process.poll() is None:
                s.process.kill()


if __name__ == "__main__":
    main()

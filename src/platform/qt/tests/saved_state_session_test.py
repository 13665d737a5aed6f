#!/usr/bin/python3
"""The real program remembers its state between runs, and opens a file named on its command line.

Run it inside scripts/xsession.sh --a11y.
Usage: saved_state_session_test.py TOLVIK_EXECUTABLE
"""
import os
import sys
import tempfile

import pyatspi

from user_session_test import (COUNT_TEXT, Session, check, click, find, page_panel, press, top_windows, type_text,
                               wait_for, walk, xdotool)


def field(s, page, name):
    return find(page_panel(s.main, page), "spin button", name)


def text(node):
    return node.queryText().getText(0, -1)


def show_page(s, page):
    find(s.main, "page tab list")[page].queryAction().doAction(0)
    wait_for(f"page {page} in front", lambda: page_panel(s.main, page).getState().contains(pyatspi.STATE_SHOWING))


def type_into(s, page, name, value):
    show_page(s, page)
    node = field(s, page, name)
    click(node)
    wait_for(f"{name} to take the keyboard", lambda: node.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    type_text(value)
    wait_for(f"{name} to read {value}", lambda: text(node) == value)


def line_number(s):
    """Mode one's "слово номер" counter on page one."""
    for node in page_panel(s.main, 0):
        if node is not None and node.getRoleName() == "label" and node.name.isdigit():
            return node
    return None


def floating_word(s):
    """Mode one's floating word on show: a window of the program other than the main one, with a
    line of the dictionary in its label."""
    return any(node.getRoleName() == "label" and " = word" in node.name
               for window in top_windows(s.app) if window.name != s.main.name for node in walk(window))


def close(s):
    xdotool("windowactivate", "--sync", s.xid)
    press("alt+F4")
    check(s.process.wait(timeout=30) == 0, "the program ends when its main window is closed")


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-saved-") as files:
        config = os.path.join(files, "config")
        dictionary = os.path.join(files, "words.txt")
        other = os.path.join(files, "другой словарь.txt")
        with open(dictionary, "wb") as f:
            f.write("".join(f"слово{i} = word{i}\r\n" for i in range(10)).encode("cp1251"))
        with open(other, "wb") as f:
            f.write("кот = cat\r\nдом = house\r\n".encode("cp1251"))

        s = Session(exe, None, config=config)
        try:
            expected = first_run(s, dictionary)
        finally:
            if s.process.poll() is None:
                s.process.kill()
        ini = os.path.join(config, "tolvik", "tolvik.ini")
        check(os.path.isfile(ini), f"the state is saved in {ini}")
        with open(ini, encoding="utf-8") as f:
            print(f.read())

        s = Session(exe, None, config=config)
        try:
            second_run(s, expected)
        finally:
            if s.process.poll() is None:
                s.process.kill()

        s = Session(exe, None, args=[other], config=config)
        try:
            wait_for("the named file's count", lambda: s.count_label().name == COUNT_TEXT + "2")
            check(True, "a file named on the command line opens instead of the saved one")
            close(s)
        finally:
            if s.process.poll() is None:
                s.process.kill()


def first_run(s, dictionary):
    s.choose_file(dictionary)
    wait_for("the count 10", lambda: s.count_label().name == COUNT_TEXT + "10")
    type_into(s, 1, "размер шрифта", "40")
    box = find(page_panel(s.main, 1), "check box", "стирать предыдущие слова")
    click(box)
    wait_for("the box checked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))
    type_into(s, 0, "пауза в показе милисек", "300")
    type_into(s, 0, "с какого слово начать", "2")
    click(find(s.main, "push button", "старт"))
    wait_for("mode one at line 4", lambda: int(line_number(s).name) >= 4, timeout=15)
    wait_for("the floating word", lambda: floating_word(s))
    click(find(s.main, "push button", "стоп"))
    # The stop hides the floating word and stops the ticks at once: once it is gone, the number
    # shown is the last line.
    wait_for("стоп to hide the floating word", lambda: not floating_word(s))
    last = int(line_number(s).name)
    close(s)
    return str((last + 1) % 10)


def second_run(s, expected):
    wait_for("the saved dictionary's count", lambda: s.count_label().name == COUNT_TEXT + "10")
    check(True, "the saved dictionary opens at start")
    check(text(field(s, 0, "пауза в показе милисек")) == "300", "the pause comes back")
    check(text(field(s, 1, "размер шрифта")) == "40", "the font size comes back")
    box = find(page_panel(s.main, 1), "check box", "стирать предыдущие слова")
    check(box.getState().contains(pyatspi.STATE_CHECKED), "the check box comes back")
    start = text(field(s, 0, "с какого слово начать"))
    check(start == expected, f"mode one starts at the line after the one it showed last ({start}, {expected} wanted)")
    close(s)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Mode one of the real program in the learner's memory order, and its two grading keys.

A review log made up beforehand leaves two words of the dictionary due, neither of them its first
line. "по памяти" is chosen on the review page's list as a user chooses it; mode one then shows the
word that is remembered worst first, with its line in the file, and Ctrl+Alt+2 and Ctrl+Alt+1, sent
through the X server while a window of another program has the keyboard, grade it in the log while
that window keeps the keyboard and never sees the keys. Back in the dictionary's order, the same keys
go to that window and the log is left alone. Run it inside scripts/xsession.sh --a11y.
Usage: memory_order_session_test.py TOLVIK_EXECUTABLE
"""
import os
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timedelta, timezone

import pyatspi

from floating_word_session_test import word_window
from review_session_test import HEADER, log_lines, logged_time
from saved_state_session_test import line_number, show_page, type_into
from user_session_test import (Session, check, click, extents, find, page_panel, press, wait_for, wait_seen, walk,
                               xdotool)

CAT, HOUSE, WATER, BREAD, DOG = "кот = cat", "дом = house", "вода = water", "хлеб = bread", "пёс = dog"
WORDS = [CAT, HOUSE, WATER, BREAD, DOG]
EASY = "4"
# A first grade "легко" puts a word eight days ahead. "хлеб", reviewed longest ago, is remembered
# worst; "дом" is due too; "пёс" is not due yet; "кот" and "вода" are new.
REVIEWED = [(BREAD, 40), (HOUSE, 12), (DOG, 1)]
ORDER_NOTE = "поле «с какого слово начать» не нужно"
# Long enough for two grades of the word shown before the next one comes, on a busy machine too.
MEMORY_PAUSE = "12000"
DICTIONARY_PAUSE = "500"
# The keys as the X server reports them to the window that has the keyboard.
KEYSYMS = {"ctrl+alt+1": "keysym 0x31, 1)", "ctrl+alt+2": "keysym 0x32, 2)"}


def write_files(files):
    dictionary = os.path.join(files, "words.txt")
    with open(dictionary, "wb") as f:
        f.write("\r\n".join(WORDS).encode("utf-8"))
    folder = os.path.join(files, "data", "tolvik")
    os.makedirs(folder)
    now = datetime.now(timezone.utc)
    with open(os.path.join(folder, "reviews.tsv"), "w", encoding="utf-8") as f:
        f.write(HEADER + "\n")
        for word, days in REVIEWED:
            f.write(f"{now - timedelta(days=days):%Y-%m-%dT%H:%M:%SZ}\t{EASY}\t4000\t{word}\n")
    return dictionary


class KeyWatcher:
    """A window of another program (xev) that takes the keyboard and tells which keys reach it."""

    def __init__(self, files):
        self.out = os.path.join(files, "xev.txt")
        with open(self.out, "w") as out:
            self.process = subprocess.Popen(["xev", "-name", "keys-here", "-event", "keyboard"], stdout=out,
                                            stderr=subprocess.STDOUT)
        self.xid = wait_for("the other program's window",
                            lambda: xdotool("search", "--name", "^keys-here$").split()[0])

    def take_keyboard(self):
        xdotool("windowactivate", "--sync", self.xid)
        wait_for("the other window to hold the keyboard", self.holds_keyboard)

    def holds_keyboard(self):
        return xdotool("getactivewindow") == self.xid and xdotool("getwindowfocus") == self.xid

    def presses(self, key):
        """How many times `key` has been pressed in this window."""
        with open(self.out, encoding="utf-8", errors="replace") as f:
            events = f.read().split("\n\n")
        return sum(1 for event in events if event.startswith("KeyPress") and KEYSYMS[key] in event)


def order_list(s):
    """The review page's "порядок в режимах" list, which assistive tools name by its chosen item."""
    def labelled(node):
        return any(relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                   and relation.getTarget(0).name == "порядок в режимах"
                   for relation in node.getRelationSet())
    return next((node for node in walk(page_panel(s.main, 3))
                 if node.getRoleName() == "combo box" and labelled(node)), None)


def choose_order(s, item):
    """Opens the list with a click and clicks `item` in it."""
    show_page(s, 3)
    xdotool("windowactivate", "--sync", s.xid)
    box = wait_for("the list of orders", lambda: order_list(s))
    click(box)
    items = wait_for("the list open", lambda: next((n for n in box if n.getRoleName() == "list"
                                                    and n.getState().contains(pyatspi.STATE_SHOWING)), None))
    x, _, width, _ = extents(items)
    _, y, _, height = extents(wait_for(f"{item!r} in the open list", lambda: find(items, "list item", item)))
    # The items are as wide as their longest text may need, wider than the open list.
    xdotool("mousemove", str(x + width // 2), str(y + height // 2), "click", "1")
    wait_seen(f"the list to show {item!r}", lambda: order_list(s).name, lambda name: name == item)
    note = find(page_panel(s.main, 3), "label", ORDER_NOTE)
    wait_for("the note on the start field to follow the order",
             lambda: note.getState().contains(pyatspi.STATE_SHOWING) == (item == "по памяти"))
    check(True, f"{item!r} is chosen on the list")


def shown_word(s):
    """The line the floating word window shows, if it shows one."""
    found = word_window(s, WORDS)
    return found[1].name if found else None


def start_mode_one(s, pause):
    type_into(s, 0, "пауза в показе милисек", pause)
    xdotool("windowactivate", "--sync", s.xid)
    click(find(page_panel(s.main, 0), "push button", "старт"))


def stop_mode_one(s):
    show_page(s, 0)
    xdotool("windowactivate", "--sync", s.xid)
    click(find(page_panel(s.main, 0), "push button", "стоп"))
    wait_for("the floating word to go", lambda: shown_word(s) is None)


def grade_with_key(s, watcher, files, key, grade, word):
    """Presses `key` while the other window has the keyboard; the log takes a grade of `word`."""
    before = len(log_lines(files))
    pressed = datetime.now(timezone.utc).replace(microsecond=0)
    watcher.take_keyboard()
    press(key)
    lines = wait_seen(f"a line in the log after {key}", lambda: log_lines(files), lambda lines: len(lines) > before)
    fields = lines[-1].split("\t")
    check(len(lines) == before + 1 and fields[1::2] == [grade, word] and fields[2].isdigit()
          and pressed <= logged_time(lines[-1]) <= datetime.now(timezone.utc),
          f"{key} grades the word shown, {word!r}, with {grade}: {lines[-1]!r}")
    check(watcher.holds_keyboard(), f"the other window keeps the keyboard after {key}")
    check(watcher.presses(key) == 0, f"{key} does not reach the window that has the keyboard")
    check(shown_word(s) == word, f"the word shown is still {word!r}, so it is the one graded")


def memory_order(s, watcher, files):
    choose_order(s, "по памяти")
    ini = os.path.join(s.config, "tolvik", "tolvik.ini")
    wait_seen("the order kept in tolvik.ini", lambda: open(ini, encoding="utf-8").read() if os.path.exists(ini) else "",
              lambda text: "[Review]" in text and "ModesOrder=memory" in text)
    check(True, "the order is kept in tolvik.ini as ModesOrder=memory")

    start_mode_one(s, MEMORY_PAUSE)
    first = wait_for("the floating word", lambda: shown_word(s), timeout=30)
    check(first == BREAD, f"the word remembered worst comes first, not the file's first line ({first!r})")
    wait_seen("слово номер to name the file's line of the word", lambda: line_number(s).name,
              lambda number: number == str(WORDS.index(BREAD)))
    check(True, f"слово номер shows the word's line in the file, {WORDS.index(BREAD)}")

    grade_with_key(s, watcher, files, "ctrl+alt+2", "3", BREAD)
    grade_with_key(s, watcher, files, "ctrl+alt+1", "1", BREAD)

    # The round goes on at the mode's pace with the other due word.
    second = wait_seen("the next word of the round", lambda: shown_word(s), lambda word: word != BREAD, timeout=30)
    check(second == HOUSE, f"the other due word comes next ({second!r})")
    check(watcher.holds_keyboard(), "the other window still has the keyboard after the words changed")
    stop_mode_one(s)


def dictionary_order(s, watcher, files):
    choose_order(s, "по словарю")
    start_mode_one(s, DICTIONARY_PAUSE)
    first = wait_for("the floating word", lambda: shown_word(s), timeout=30)
    check(first == CAT, f"in the dictionary's order the file's first line comes first ({first!r})")
    logged = log_lines(files)
    for key in KEYSYMS:
        watcher.take_keyboard()
        press(key)
        wait_for(f"{key} to reach the window that has the keyboard", lambda: watcher.presses(key) == 1)
    check(True, "both keys reach the window that has the keyboard: the program holds neither")
    # The mode keeps going past a line or two, and the keys have been taken by then if ever.
    numbers = set()
    wait_seen("mode one to show three more lines (the numbers seen)",
              lambda: numbers.add(line_number(s).name) or numbers, lambda seen: len(seen) >= 3)
    time.sleep(0.5)
    check(log_lines(files) == logged, "the keys write nothing in the log in the dictionary's order")
    stop_mode_one(s)


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-memory-order-") as files:
        dictionary = write_files(files)
        watcher = KeyWatcher(files)
        os.makedirs(os.path.join(files, "config"))
        s = None
        try:
            s = Session(exe, None, args=[dictionary], config=os.path.join(files, "config"),
                        data=os.path.join(files, "data"), env={"HOME": files})
            memory_order(s, watcher, files)
            dictionary_order(s, watcher, files)
        finally:
            if s and s.process.poll() is None:
                s.process.kill()
            watcher.process.kill()


if __name__ == "__main__":
    main()

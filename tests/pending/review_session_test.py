#!/usr/bin/python3
"""The review tab of the real Linux program, with days made to pass by libfaketime.

Load a dictionary, review its words with the keys, close; start again eight days later and see the
counts, the order and the intervals; the review log in XDG_DATA_HOME throughout. It finds the
controls through AT-SPI and types through the X server, as user_session_test.py does, whose helpers
it takes: it belongs beside that file (src/platform/qt/tests/), run inside scripts/xsession.sh --a11y,
and needs Debian's faketime package (the qt-test group of scripts/deps.sh).
It waits for the Qt front end's shortcut keys: the keys 1-4, Space and Enter reach the tab through
them.
Usage: review_session_test.py TOLVIK_EXECUTABLE
"""
import glob
import os
import re
import sys
import tempfile

import pyatspi

from user_session_test import Session, check, find, page_panel, press, wait_for, wait_seen, walk, xdotool

# A zone two hours east of UTC, so that the local days the counts go by are not UTC's.
ZONE = "EET-2EEST,M3.5.0/3,M10.5.0/4"
WORDS = ["дом = house", "кот = cat", "пёс = dog"]
HEADER = "time\tgrade\tms\tcard"
INTERVAL = re.compile(r"^(снова|трудно|хорошо|легко) \d+(,\d)? (мин|ч|дн|мес|г)$")


def libfaketime():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not found:
        raise AssertionError("libfaketime is not installed (Debian's faketime)")
    return found[0]


def start(exe, files, dictionary, when):
    """The program with its wall clock at `when` (UTC, running on from there); its settings and its
    review log in `files`. Its timers go by the real monotonic clock, which is left alone."""
    faked = dict(LD_PRELOAD=libfaketime(), FAKETIME="@" + when, FAKETIME_DONT_FAKE_MONOTONIC="1",
                 FAKETIME_NO_CACHE="1", TZ=ZONE, XDG_DATA_HOME=os.path.join(files, "data"))
    saved = {name: os.environ.get(name) for name in faked}
    os.environ.update(faked)
    try:
        return Session(exe, None, args=[dictionary], config=os.path.join(files, "config"))
    finally:
        # Only the program's clock is faked, not the test's own tools.
        for name, value in saved.items():
            if value is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = value


def review_page(s):
    tabs = find(s.main, "page tab list")
    check(tabs[3].name == "Повторение", "the fourth page is captioned Повторение")
    tabs[3].queryAction().doAction(0)
    panel = page_panel(s.main, 3)
    wait_for("the review page in front", lambda: panel.getState().contains(pyatspi.STATE_SHOWING))
    # Keys typed with the keyboard in the window, on its tab strip, outside any field.
    xdotool("windowactivate", "--sync", s.xid)
    return panel


def labels(panel):
    return [n.name for n in walk(panel)
            if n.getRoleName() == "label" and n.getState().contains(pyatspi.STATE_SHOWING)]


def counts(panel):
    return next((name for name in labels(panel) if name.startswith("новые: ")), None)


def grade_buttons(panel):
    return [n.name for n in walk(panel) if n.getRoleName() == "push button" and INTERVAL.match(n.name)]


def answer(panel, question, shown, grade):
    """Waits for the question, shows its answer with Space and gives the grade with its key."""
    wait_seen(f"the question {question!r}", lambda: labels(panel), lambda seen: question in seen)
    press("space")
    wait_seen(f"the answer {shown!r}", lambda: labels(panel), lambda seen: shown in seen)
    press(grade)


def close(s):
    xdotool("windowactivate", "--sync", s.xid)
    press("alt+F4")
    check(s.process.wait(timeout=15) == 0, "the program ends when its main window is closed")


def log_lines(files):
    with open(os.path.join(files, "data", "tolvik", "reviews.tsv"), encoding="utf-8") as f:
        return f.read().splitlines()


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-review-") as files:
        dictionary = os.path.join(files, "words.txt")
        with open(dictionary, "wb") as f:
            f.write("\r\n".join(WORDS).encode("utf-8"))

        # Day one, 12:00 UTC (14:00 in the zone): three new words.
        s = start(exe, files, dictionary, "2026-03-10 12:00:00")
        try:
            panel = review_page(s)
            wait_seen("the counts", lambda: counts(panel), lambda c: c == "новые: 3, изучаемые: 0, к повторению: 0")
            check(True, "three new words to start with")
            wait_seen("the grade buttons with their intervals", lambda: grade_buttons(panel),
                      lambda names: names == ["снова 1 мин", "трудно 6 мин", "хорошо 10 мин", "легко 8 дн"])
            check(True, "each grade button is named by its whole text, the interval with it")
            answer(panel, "дом", "house", "4")
            answer(panel, "кот", "cat", "3")
            answer(panel, "пёс", "dog", "1")
            wait_seen("nothing more today", lambda: labels(panel), lambda seen: "на сегодня всё" in seen)
            nxt = next(name for name in labels(panel) if name.startswith("следующее слово"))
            check(nxt.startswith("следующее слово в 14:0"), f"the next word in a minute, local time ({nxt!r})")
        finally:
            close(s)

        lines = log_lines(files)
        check(lines[0] == HEADER and len(lines) == 4, f"the log: its header and a line a grade ({lines})")
        for line, grade, card in zip(lines[1:], "431", WORDS):
            fields = line.split("\t")
            check(fields[0].startswith("2026-03-10T12:0") and fields[0].endswith("Z") and fields[1] == grade
                  and fields[2].isdigit() and fields[3] == card, f"logged: {line!r}")

        # Eight days on: the learning steps are long due, "дом" is due today.
        s = start(exe, files, dictionary, "2026-03-18 09:00:00")
        try:
            panel = review_page(s)
            wait_seen("the counts after eight days", lambda: counts(panel),
                      lambda c: c == "новые: 0, изучаемые: 2, к повторению: 1")
            check(True, "the counts come from the replayed log")
            answer(panel, "пёс", "dog", "3")  # the step due first comes first
            answer(panel, "кот", "cat", "3")
            answer(panel, "дом", "house", "3")
            wait_seen("nothing more", lambda: labels(panel), lambda seen: "на сегодня всё" in seen)
        finally:
            close(s)
        check(len(log_lines(files)) == 7, "three more grades in the log")


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The review tab of the real Linux program, with days made to pass by libfaketime.

Day one: a dictionary of three words reviewed with the keys and with the buttons, a learning step
that comes back while the tab is open, Space on the focused check box; close. A week later, a minute
before local midnight: the counts and the intervals that the replayed log gives, the rest reviewed,
and the review that falls on the next day asked once midnight has come. The review log in
XDG_DATA_HOME throughout. It finds the controls through AT-SPI and types through the X server, as
user_session_test.py does. Run it inside scripts/xsession.sh --a11y; it needs Debian's faketime.
Usage: review_session_test.py TOLVIK_EXECUTABLE
"""
import glob
import os
import re
import sys
import tempfile
from datetime import datetime, timedelta, timezone

import pyatspi

from user_session_test import Session, check, click, find, page_panel, press, wait_for, wait_seen, walk, xdotool

# Three hours east of UTC all the year, so that the local days the counts go by are not UTC's.
ZONE = "<+03>-3"
ZONE_OFFSET = timedelta(hours=3)
DAY_ONE = datetime(2026, 3, 10, 22, 30, tzinfo=timezone.utc)  # 01:30 on the 11th in the zone
# A minute before midnight on the 18th in the zone (20:59 UTC): a word given eight days on day one falls
# due at 01:30 on the 19th here, which is 22:30 on the 18th in UTC.
WEEK_ON = datetime(2026, 3, 18, 20, 59, tzinfo=timezone.utc)
MIDNIGHT = datetime(2026, 3, 18, 21, 0, tzinfo=timezone.utc)
HOUSE, CAT, DOG = "дом = house", "кот = cat", "пёс = dog"
HEADER = "time\tgrade\tms\tcard"
GRADES = ("снова", "трудно", "хорошо", "легко")
DAYS = re.compile(r"^\d+(,\d)? (дн|мес|г)$")
SHOW = "показать перевод"


def libfaketime():
    found = glob.glob("/usr/lib/*/faketime/libfaketime.so.1")
    if not found:
        raise AssertionError("libfaketime is not installed (Debian's faketime)")
    return found[0]


def start(exe, files, dictionary, when, env=None):
    """The program with `dictionary` loaded, its wall clock starting at `when` and running on from
    there, its settings and its review log in `files`. Its timers go by the monotonic clock, which is
    left alone, and so do the test's own tools. `env` adds to the environment the program gets."""
    for folder in ("config", "data"):
        os.makedirs(os.path.join(files, folder), exist_ok=True)
    faked = dict(LD_PRELOAD=libfaketime(), FAKETIME_DONT_FAKE_MONOTONIC="1", TZ=ZONE,
                 # libfaketime reads a date in the program's local time.
                 FAKETIME="@" + (when + ZONE_OFFSET).strftime("%Y-%m-%d %H:%M:%S"), **(env or {}))
    return Session(exe, None, args=[dictionary], config=os.path.join(files, "config"),
                   data=os.path.join(files, "data"), env=faked)


def review_page(s):
    tabs = find(s.main, "page tab list")
    check(tabs[3].name == "Повторение", "the fourth page is captioned Повторение")
    tabs[3].queryAction().doAction(0)
    panel = page_panel(s.main, 3)
    wait_for("the review page in front", lambda: panel.getState().contains(pyatspi.STATE_SHOWING))
    # The keys go to the window in front.
    xdotool("windowactivate", "--sync", s.xid)
    return panel


def labels(panel):
    return [n.name for n in walk(panel)
            if n.getRoleName() == "label" and n.getState().contains(pyatspi.STATE_SHOWING)]


def expect_counts(panel, fresh, learning, due, why):
    text = f"новые: {fresh}, изучаемые: {learning}, к повторению: {due}"
    wait_seen(f"the counts {text!r}", lambda: labels(panel), lambda seen: text in seen)
    check(True, f"{text}: {why}")


def intervals(panel):
    """What each grade button's accessible name says after its grade: {"хорошо": "10 мин", ...}."""
    names = [n.name for n in walk(panel) if n.getRoleName() == "push button" and n.name.split(" ")[0] in GRADES]
    return {name.split(" ", 1)[0]: name.split(" ", 1)[1] if " " in name else "" for name in names}


def expect_intervals(panel, good, what):
    seen = wait_seen(f"the intervals of {what}", lambda: intervals(panel),
                     lambda seen: list(seen) == list(GRADES) and good(seen))
    check(True, f"the grade buttons are named with the intervals of {what}: {seen}")


def grade_button(panel, grade):
    return find(panel, "push button", startswith=grade + " ")


def ask(panel, question, answer, show, timeout=15.0):
    """Waits for the question with its answer hidden, and shows the answer with `show`."""
    wait_seen(f"the question {question!r} alone", lambda: labels(panel),
              lambda seen: question in seen and answer not in seen, timeout)
    show()
    wait_seen(f"the answer {answer!r} under it", lambda: labels(panel), lambda seen: {question, answer} <= set(seen))


def log_lines(files):
    with open(os.path.join(files, "data", "tolvik", "reviews.tsv"), encoding="utf-8") as f:
        return f.read().splitlines()


def logged_time(line):
    return datetime.strptime(line.split("\t")[0], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=timezone.utc)


def check_logged(lines, since, expected):
    """Each line a grade given since `since` (within ten minutes), with its time to answer, on the card."""
    for line, (grade, card) in zip(lines, expected):
        fields = line.split("\t")
        check(len(fields) == 4 and since <= logged_time(line) < since + timedelta(minutes=10) and fields[1] == grade
              and fields[2].isdigit() and fields[3] == card, f"logged: {line!r}")


def space_on_check_box(panel):
    """Space on the focused check box ticks it and leaves the answer hidden; again, unticks it."""
    box = find(panel, "check box", "читать перевод вслух")
    click(find(panel, "spin button", "помнить, %"))
    press("Tab")
    wait_for("the check box to have the keyboard", lambda: box.getState().contains(pyatspi.STATE_FOCUSED))
    press("space")
    wait_for("the check box ticked", lambda: box.getState().contains(pyatspi.STATE_CHECKED))
    check("house" not in labels(panel), "Space on the focused check box ticks it and shows no answer")
    press("space")
    wait_for("the check box clear again", lambda: not box.getState().contains(pyatspi.STATE_CHECKED))


def close(s):
    if s.process.poll() is not None:
        return
    xdotool("windowactivate", "--sync", s.xid)
    press("alt+F4")
    check(s.process.wait(timeout=15) == 0, "the program ends when its main window is closed")


def day_one(exe, files, dictionary):
    s = start(exe, files, dictionary, DAY_ONE)
    try:
        panel = review_page(s)
        expect_counts(panel, 3, 0, 0, "three new words to start with")
        expect_intervals(panel, lambda seen: seen == {"снова": "1 мин", "трудно": "6 мин", "хорошо": "10 мин",
                                                      "легко": "8 дн"}, "a new word")
        ask(panel, "дом", "house", lambda: press("space"))
        press("1")
        ask(panel, "кот", "cat", lambda: press("Return"))
        lines = log_lines(files)
        check(len(lines) == 2 and lines[0] == HEADER and lines[1].split("\t")[1::2] == ["1", HOUSE],
              f"the grade is in the log, after its header, before the next word shows ({lines})")
        expect_counts(panel, 2, 0, 0, "one new word started")
        click(grade_button(panel, "хорошо"))
        ask(panel, "пёс", "dog", lambda: click(find(panel, "push button", SHOW)))
        press("4")
        wait_seen("nothing more now", lambda: labels(panel), lambda seen: "на сегодня всё" in seen)
        expect_counts(panel, 0, 0, 0, "the day's new words started, no step due yet")
        # "дом" comes back a minute after its grade, by the local clock.
        back = logged_time(log_lines(files)[1]) + timedelta(minutes=1)
        when = "следующее слово в " + (back + ZONE_OFFSET).strftime("%H:%M")
        wait_seen(f"{when!r}", lambda: labels(panel), lambda seen: when in seen)
        check(True, f"the next word is told in local time: {when}")

        # The learning step falls due while the tab is open: within its minute and a margin for a
        # busy machine.
        def tick_then_show():
            space_on_check_box(panel)
            click(find(panel, "push button", SHOW))
        ask(panel, "дом", "house", tick_then_show, timeout=90)
        expect_counts(panel, 0, 1, 0, "a learning step due")
        expect_intervals(panel, lambda seen: seen["снова"] == "1 мин" and seen["хорошо"] == "10 мин",
                         "a word in its first learning step")
        press("3")
        wait_seen("nothing more today", lambda: labels(panel), lambda seen: "на сегодня всё" in seen)
    finally:
        close(s)
    lines = log_lines(files)
    check(lines[0] == HEADER and len(lines) == 5, f"the log: its header and a line a grade ({lines})")
    check_logged(lines[1:], DAY_ONE, [("1", HOUSE), ("3", CAT), ("4", DOG), ("3", HOUSE)])
    check(logged_time(lines[4]) >= logged_time(lines[1]) + timedelta(minutes=1),
          "the learning step came back no sooner than its minute")


def week_on(exe, files, dictionary):
    s = start(exe, files, dictionary, WEEK_ON)
    try:
        panel = review_page(s)
        # "кот" and "дом" stand in their ten-minute steps of day one; "пёс" is not due today by the
        # local date, though it would be by the UTC one.
        expect_counts(panel, 0, 2, 0, "the counts come from the replayed log, by local days")
        # The step due first comes first; both graduate.
        ask(panel, "кот", "cat", lambda: press("space"))
        expect_intervals(panel, lambda seen: seen["снова"] == "1 мин" and DAYS.match(seen["хорошо"])
                         and DAYS.match(seen["легко"]), "a word in its last learning step")
        click(grade_button(panel, "хорошо"))
        ask(panel, "дом", "house", lambda: press("Return"))
        press("3")
        # Local midnight comes while the tab is open, and with it the day "пёс" is due.
        ask(panel, "пёс", "dog", lambda: press("space"), timeout=90)
        expect_counts(panel, 0, 0, 1, "a new day, and the review falls on it")
        expect_intervals(panel, lambda seen: seen["снова"] == "10 мин"
                         and all(DAYS.match(seen[grade]) for grade in GRADES[1:]), "a word due for review")
        press("2")
        wait_seen("nothing more today", lambda: labels(panel), lambda seen: "на сегодня всё" in seen)
    finally:
        close(s)
    lines = log_lines(files)
    check(len(lines) == 8, f"three more grades in the log ({lines[5:]})")
    check_logged(lines[5:], WEEK_ON, [("3", CAT), ("3", HOUSE), ("2", DOG)])
    check(logged_time(lines[7]) >= MIDNIGHT, "the review was asked no sooner than its day")


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-review-") as files:
        dictionary = os.path.join(files, "words.txt")
        with open(dictionary, "wb") as f:
            f.write("\r\n".join([HOUSE, CAT, DOG]).encode("utf-8"))
        day_one(exe, files, dictionary)
        week_on(exe, files, dictionary)


if __name__ == "__main__":
    main()

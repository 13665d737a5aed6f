#!/usr/bin/python3
"""The statistics window of the real program over a made-up month of reviews.

Sixty words, fifty of them learnt two a day over a month, each reviewed now and then; the program's
wall clock set (libfaketime) to a day of its own in a zone east of UTC, where every review falls
early in the morning, before midnight in UTC. "статистика" on the review page opens "Статистика";
the figures that assistive tools read there must be the log's, counted by local days, and a picture
of the window goes to the screenshots folder. Run it inside scripts/xsession.sh --a11y; it needs
Debian's faketime.
Usage: statistics_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import os
import random
import re
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone

import pyatspi

from floating_word_session_test import pixel_colours
from review_session_test import HEADER, ZONE_OFFSET, start
from saved_state_session_test import show_page
from user_session_test import check, click, extents, find, page_panel, top_windows, wait_for, wait_seen, walk, xdotool

# Noon on 20 April in the zone; the reviews of each day start at 01:00 there, 22:00 UTC the day before.
NOW = datetime(2026, 4, 20, 9, 0, tzinfo=timezone.utc)
WORDS = [f"слово{i} = word{i}" for i in range(60)]
NEW_A_DAY = 2
REVIEWS_A_DAY = 8
ANSWER_MS = 5000
AGAIN, EASY = 1, 4
# Reviews 30 days back fall just outside the window's month; the last days add no new words, and
# today has had a few reviews so far.
FIRST_DAY, LAST_NEW_DAY, REVIEWS_TODAY = 30, 6, 3
TITLE = "Статистика"
# The charts' colours as the screen shows them: the reviews due, the reviews done.
CHART_COLOURS = ("#2060C0", "#309030")


class Month:
    """The made-up reviews and what they add up to: reviews by days before today, the cards that
    wait for a relearning step, and the reviews of cards in the review phase and of those not forgotten."""

    def __init__(self):
        rng = random.Random(30)
        self.lines = [HEADER]
        self.by_day = {}
        self.learnt = []
        again = set()  # cards whose last grade was "снова": in a relearning step
        self.retention_reviews = self.recalled = 0
        for days_ago in range(FIRST_DAY, -1, -1):
            morning = NOW.replace(hour=1) - ZONE_OFFSET - timedelta(days=days_ago)
            count = REVIEWS_TODAY if days_ago == 0 else min(len(self.learnt), REVIEWS_A_DAY)
            fresh = WORDS[len(self.learnt):len(self.learnt) + NEW_A_DAY] if days_ago >= LAST_NEW_DAY else []
            for i, word in enumerate(rng.sample(self.learnt, count) + fresh):
                if word in fresh:
                    grade = EASY  # a first grade "легко" puts a card in the review phase at once
                elif word in again:
                    grade = EASY  # and so does a relearning step answered "легко"
                else:
                    grade = rng.choices([1, 2, 3, 4], [1, 2, 6, 1])[0]
                    if days_ago < FIRST_DAY:
                        self.retention_reviews += 1
                        self.recalled += grade != AGAIN
                (again.add if grade == AGAIN else again.discard)(word)
                when = morning + timedelta(seconds=30 * i)
                self.lines.append(f"{when:%Y-%m-%dT%H:%M:%SZ}\t{grade}\t{ANSWER_MS}\t{word}")
            self.by_day[days_ago] = count + len(fresh)
            self.learnt += fresh
        self.relearning = len(again)

    def done(self, days):
        return sum(self.by_day[d] for d in range(days))

    def retention(self):
        tenths = (self.recalled * 1000 + self.retention_reviews // 2) // self.retention_reviews
        return f"{tenths // 10}" + (f",{tenths % 10}" if tenths % 10 else "") + " %"


def write_files(files, month):
    dictionary = os.path.join(files, "words.txt")
    with open(dictionary, "w", encoding="utf-8") as f:
        f.write("\n".join(WORDS))
    folder = os.path.join(files, "data", "tolvik")
    os.makedirs(folder)
    with open(os.path.join(folder, "reviews.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(month.lines) + "\n")
    return dictionary


def statistics_window(s):
    return next((w for w in top_windows(s.app) if w.name == TITLE), None)


def figures(window):
    return [n.name for n in walk(window)
            if n.getRoleName() == "label" and n.name and n.getState().contains(pyatspi.STATE_SHOWING)]


def check_figures(labels, month):
    # A long line may take several labels; what it says is read across them, whatever the spaces
    # and commas where they break.
    def plain(text):
        return " ".join(text.replace(",", " ").split())
    text = plain(" ".join(labels))
    # The design of the month, which the texts below name in full.
    check((len(month.learnt), month.by_day[0], month.done(7), month.done(30)) == (50, 3, 53, 271),
          f"the made-up month: 50 words learnt, 3 reviews today, 53 in 7 days, 271 in 30 ({month.by_day})")
    for line in ("новые: 10", f"изучаемые: {month.relearning}", "всего: 60",
                 "сегодня: 3 повторения, 15 с", "за 7 дней: 53 повторения, 4 мин"):
        check(line in labels, f"a line of its own: {line!r}")
    young, mature = (int(re.search(rf"\b{name}: (\d+)", text).group(1)) for name in ("молодые", "зрелые"))
    check(young + mature == len(month.learnt) - month.relearning,
          f"the cards past learning are young or mature, each once ({young} + {mature})")
    retention = f"удержание за 30 дней: {month.retention()} (желаемое 90 %)"
    check(plain(retention) in text, f"{retention!r} ({month.recalled} of {month.retention_reviews} not forgotten)")
    done = (f"повторено за 30 дней: {month.done(30)} — 29 дней назад {month.by_day[29]}, 28 дней назад "
            f"{month.by_day[28]}, 27 дней назад {month.by_day[27]}, 26 дней назад {month.by_day[26]},")
    check(plain(done) in text, f"the reviews of each local day of the month, from the first: {done!r}")
    last = f"2 дня назад {month.by_day[2]}, вчера {month.by_day[1]}, сегодня {month.by_day[0]}"
    check(plain(last) in text, f"... to today: {last!r}")
    due = re.search(r"к повторению в ближайшие 30 дней: (\d+) — сегодня (\d+)", text)
    check(due and month.relearning <= int(due.group(2)) <= int(due.group(1)) <= len(month.learnt),
          f"the reviews due start today with at least the {month.relearning} relearning steps, "
          f"at most one for each of the {len(month.learnt)} cards learnt ({due and due.group(0)!r})")
    check("веса по умолчанию" in labels, "the default weights are in use")


def screenshot(window, shots):
    """A picture of the window once both charts are on it."""
    os.makedirs(shots, exist_ok=True)
    path = os.path.join(shots, "statistics.png")
    xid = wait_for("the statistics window on the X server",
                   lambda: xdotool("search", "--onlyvisible", "--name", f"^{TITLE}$").split()[0])

    def picture():
        subprocess.run(["import", "-window", xid, path], check=True)
        _, _, width, height = extents(window)
        return pixel_colours(path, 0, 0, width, height)
    wait_seen("both charts drawn (the colours seen with their counts)", picture,
              lambda colours: all(colours.get(colour, 0) > 100 for colour in CHART_COLOURS))
    print("screenshot:", path)


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    month = Month()
    with tempfile.TemporaryDirectory(prefix="tolvik-statistics-") as files:
        s = start(exe, files, write_files(files, month), NOW, env={"HOME": files})
        try:
            show_page(s, 3)
            xdotool("windowactivate", "--sync", s.xid)
            click(find(page_panel(s.main, 3), "push button", "статистика"))
            window = wait_for("the statistics window", lambda: statistics_window(s))
            labels = wait_seen("the figures", lambda: figures(window), lambda seen: "всего: 60" in seen)
            print("\n".join(labels))
            check_figures(labels, month)
            screenshot(window, shots)
        finally:
            if s.process.poll() is None:
                s.process.kill()


if __name__ == "__main__":
    main()

"""Soak of the real Linux program: loads a dictionary through the dialog, runs all three modes at
once at a 1 ms pause, and prints the process's resident memory, open file descriptors and X resources
at the start and every minute, then the start, end and largest value of each.
Usage (on a virtual display with AT-SPI, see scripts/soak.sh): soak_linux.py EXE DICTIONARY MINUTES on|off"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "src", "platform", "qt", "tests"))
import pyatspi  # noqa: E402
from user_session_test import COUNT_TEXT, Session, click, find, page_panel, press, type_text, wait_for  # noqa: E402


def x_resources(pid, name="Толвик"):
    """Total X objects and pixmap KiB that the X server holds for the program's client, found by its
    process id or, where the server does not know it, by its window's name; with no name, for every
    client of the display."""
    out = subprocess.run(["xrestop", "-b", "-m", "1"], capture_output=True, text=True).stdout
    clients, current = [], None
    for line in out.splitlines():
        if not line.startswith("\t"):
            current = {"header": line}
            clients.append(current)
        elif current is not None:
            key, _, value = line.strip().partition(":")
            current[key.strip()] = value.strip().lstrip("~").split()[0] if value.strip() else "0"
    keys = ("windows", "GCs", "fonts", "pixmaps", "pictures", "glyphsets", "colormaps", "cursors", "unknowns")
    if name is None:
        # Every client but xrestop: on a display of its own, Wine's processes.
        chosen = [c for c in clients if "xrestop" not in c["header"]]
    else:
        chosen = [c for c in clients if f"PID: {pid} " in c["header"].replace("  ", " ") or name in c["header"]][:1]
    if not chosen:
        return -1, -1
    total = sum(int(c.get(k, "0")) for c in chosen for k in keys)
    return total, sum(int(c.get("pixmap bytes", "0")) for c in chosen) // 1024


def sample(pid):
    rss = 0
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    fds = len(os.listdir(f"/proc/{pid}/fd"))
    objects, pixmap_kib = x_resources(pid)
    return {"RSS KiB": rss, "fds": fds, "X objects": objects, "X pixmaps KiB": pixmap_kib}


def set_field(s, page, name, text):
    field = find(page_panel(s.main, page), "spin button", name)
    wait_for(f"{name} on screen", lambda: field.getState().contains(pyatspi.STATE_SHOWING))
    click(field)
    wait_for(f"{name} to take the keyboard", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    type_text(text)
    wait_for(f"{name} to read {text}", lambda: field.queryText().getText(0, -1) == text)


def show_page(s, index):
    tab = find(s.main, "page tab list")[index]
    tab.queryAction().doAction(0)
    time.sleep(0.5)


def showing_button(s, caption):
    for node in _buttons(s.main, caption):
        if node.getState().contains(pyatspi.STATE_SHOWING):
            return node
    raise AssertionError(f"no button {caption!r} on screen")


def _buttons(node, caption):
    if node.getRoleName() == "push button" and node.name == caption:
        yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from _buttons(child, caption)


def main():
    exe, dictionary, minutes, speech = sys.argv[1], sys.argv[2], float(sys.argv[3]), sys.argv[4] == "on"
    s = Session(exe, "/tmp")
    try:
        s.choose_file(dictionary)
        wait_for("the dictionary's count", lambda: s.count_label().name == COUNT_TEXT + "5000")

        # Every pause at 1 ms, speech as asked, then mode three, mode one and last mode two (whose
        # full-screen board covers the main window).
        show_page(s, 0)
        set_field(s, 0, "пауза в показе милисек", "1")
        show_page(s, 1)
        set_field(s, 1, "пауза в показе милисек", "1")
        show_page(s, 2)
        set_field(s, 2, "пауза в показе милисек", "1")
        box = find(s.main, "check box", "читать слова на английском")
        click(showing_button(s, "СТАРТ"))
        show_page(s, 0)
        click(showing_button(s, "старт"))
        show_page(s, 1)
        click(showing_button(s, "старт"))
        # Reading aloud blocks the program for every line it speaks, so that it answers assistive
        # tools only now and then: speech goes on last, through the box's own action.
        if speech:
            box.queryAction().doAction(0)

        pid = s.process.pid
        rows = []
        start = time.monotonic()
        for minute in range(int(minutes) + 1):
            while time.monotonic() < start + 60 * minute:
                time.sleep(1)
                if s.process.poll() is not None:
                    raise AssertionError(f"the program ended during the soak (status {s.process.returncode})")
            row = sample(pid)
            rows.append(row)
            print(f"minute {minute:3d}: " + "  ".join(f"{k} {v}" for k, v in row.items()), flush=True)
        print("figure           start       end   largest")
        for key in rows[0]:
            print(f"{key:14s} {rows[0][key]:9d} {rows[-1][key]:9d} {max(r[key] for r in rows):9d}")
    finally:
        if s.process.poll() is None:
            s.process.kill()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The real program at the display scales of high-DPI desktops, driven from outside on a virtual display.

At QT_SCALE_FACTOR 1, 1.5 and 2 the main window takes 577 x 209 times the scale; the floating word
over another program's window shows its letters whole and in red, with no pixel of the key colour
around them, and more of them the larger the scale; mode two's board is drawn in the screen's own
pixels, not blown up from a smaller picture. At 1.5 it keeps pictures of the main window, the word,
the board and the font dialog. Run it inside scripts/xsession.sh --a11y with a screen of 2048 x 1536.
Usage: scale_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session_test import Session, check, find, page_panel, top_windows, wait_for, wait_seen, xdotool  # noqa: E402

import pyatspi  # noqa: E402

LINE = "кот = cat"
KEY = "#FF8080"
# The layout's sizes, in 96-DPI pixels: the main window's client area, and the floating word's box for the
# line at 28 points (9 x 28 + 40 = 292 across and 64 down, 10/17 and 10/13 of those).
MAIN = (577, 209)
WORD = (172, 49)
# Each side times the scale, to the nearest pixel (a half upwards, as Qt rounds).
SCALES = {"1": 1.0, "1.5": 1.5, "2": 2.0}


def scaled(size, factor):
    return tuple(int(side * factor + 0.5) for side in size)


def geometry(xid):
    """A window's place on the screen and its size, in the screen's pixels."""
    info = {}
    for row in subprocess.run(["xwininfo", "-id", xid], check=True, capture_output=True, text=True).stdout.splitlines():
        key, _, value = row.strip().partition(":")
        info[key] = value.strip()
    return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
            int(info["Width"]), int(info["Height"]))


def program_windows():
    """The program's windows that the X server shows: none (no error) while all are hidden or iconic."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "tolvik"], capture_output=True, text=True)
    return found.stdout.split()


def pixels(path, box):
    """The colours of a part of a picture, as (x, y, "#RRGGBB") in that part."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "txt:-"],
                         check=True, capture_output=True, text=True).stdout
    for row in out.splitlines()[1:]:
        place, _, rest = row.partition(":")
        px, py = (int(v) for v in place.split(","))
        yield px, py, rest.split()[1][:7].upper()


def histogram(path, box):
    """How many pixels of each colour a part of a picture has."""
    x, y, w, h = box
    out = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "-format", "%c",
                          "histogram:info:-"], check=True, capture_output=True, text=True).stdout
    colours = {}
    for row in out.splitlines():
        count, _, rest = row.strip().partition(":")
        if count.isdigit():
            colours[rest.split("#")[1][:6].upper()] = int(count)
    return colours


def split_blocks(path, box):
    """The blocks of two by two pixels, from an even corner of the part, that are not of one colour."""
    x, y, w, h = box
    raw = subprocess.run(["convert", path, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                         check=True, capture_output=True).stdout
    def at(px, py):
        i = 3 * (py * w + px)
        return raw[i:i + 3]
    return sum(1 for py in range(0, h - 1, 2) for px in range(0, w - 1, 2)
               if not at(px, py) == at(px + 1, py) == at(px, py + 1) == at(px + 1, py + 1))


def counts(seen):
    colours = {}
    for _, _, colour in seen:
        colours[colour] = colours.get(colour, 0) + 1
    return colours


def snap(path):
    subprocess.run(["import", "-window", "root", path], check=True)


def crop(source, box, margin, path):
    x, y, w, h = box
    subprocess.run(["convert", source, "-crop", f"{w + 2 * margin}x{h + 2 * margin}+{max(0, x - margin)}+{max(0, y - margin)}",
                    "+repage", path], check=True)
    print("screenshot:", path)


def word(s, factor, shots, keep):
    """Starts mode one and checks the floating word; gives its red pixels' count and span."""
    click(find(page_panel(s.main, 0), "push button", "старт"))
    size = scaled(WORD, factor)

    def shown():
        for xid in program_windows():
            if xid != s.xid and geometry(xid)[2:] == size:
                return xid
        return None
    xid = wait_for(f"the floating word, {size[0]} x {size[1]}", shown)
    box = geometry(xid)
    check(True, f"at {factor} the floating word's box is {WORD[0]} x {WORD[1]} times the scale: {size}")

    shot = os.path.join(shots, f"scale-{factor}-root.png")

    def picture():
        snap(shot)
        return counts(pixels(shot, box))

    def painted(colours):
        return colours.get(KEY, 0) == 0 and colours.get("#FF0000", 0) > 50 and len(colours) > 2
    colours = wait_seen(f"the word painted at {factor}: its text in red, no key colour, the window beneath "
                        "around it (the colours seen with their counts)", picture, painted)
    red = [(x, y) for x, y, colour in pixels(shot, box) if colour == "#FF0000"]
    span = max(x for x, _ in red) - min(x for x, _ in red) + 1
    check(colours.get(KEY, 0) == 0, f"at {factor} no pixel of the key colour is seen")
    check(len(colours) > 2, f"at {factor} the window beneath shows through around the letters")
    print(f"at {factor}: {len(red)} red pixels across {span}")
    if keep:
        crop(shot, box, 40, os.path.join(shots, "floating_word_150.png"))
    os.remove(shot)
    click(find(page_panel(s.main, 0), "push button", "стоп"))
    wait_for("the floating word to go", lambda: shown() is None)
    return len(red), span


def board(s, factor, shots, keep):
    """Starts mode two and checks that the board is drawn in the screen's own pixels."""
    tabs = find(s.main, "page tab list")
    tabs[1].queryAction().doAction(0)
    start = find(page_panel(s.main, 1), "push button", "старт")
    wait_for("page 2 in front", lambda: start.getState().contains(pyatspi.STATE_SHOWING))
    click(start)
    xid = wait_for("the board", lambda: next((w for w in program_windows() if w != s.xid and geometry(w)[2] > 600), None))
    shot = os.path.join(shots, f"scale-{factor}-board.png")

    def drawn():
        snap(shot)
        # The lines drawn on the background, which is the board's commonest colour.
        colours = histogram(shot, geometry(xid))
        return sum(colours.values()) - max(colours.values())
    wait_seen(f"lines drawn on the board at {factor} (pixels not of the background)", drawn,
              lambda inked: inked > 20000)
    if factor == 2.0:
        # A picture made at half the size and blown up shows every pixel as a block of two by two;
        # drawn at the screen's own pixels, the letters' edges cut through such blocks.
        x, y, w, h = geometry(xid)
        finer = split_blocks(shot, (x, y, min(w, 1200) // 2 * 2, min(h, 900) // 2 * 2))
        check(finer > 200, f"at 2 the board's letters have edges finer than a logical pixel ({finer} blocks)")
    if keep:
        crop(shot, geometry(xid), 0, os.path.join(shots, "board_150.png"))
    os.remove(shot)
    # The close is asked of the board itself through the window manager, as its title bar's button
    # asks it, whichever window has the keyboard; asked again while the board stands.
    asked = [0.0]

    def board_closed():
        windows = program_windows()
        if xid in windows and time.monotonic() - asked[0] > 5:
            subprocess.run(["wmctrl", "-i", "-c", hex(int(xid))], check=False)
            asked[0] = time.monotonic()
        return windows
    wait_seen("the board to close and the main window to come back (windows shown)", board_closed,
              lambda windows: xid not in windows and s.xid in windows, timeout=30)
    tabs[0].queryAction().doAction(0)


def font_dialog(s, shots):
    """The font dialog at the scale, in a picture."""
    click(find(page_panel(s.main, 0), "push button", "шрифт цвет"))
    dialog = wait_for("the font dialog", lambda: next(
        (w for w in top_windows(s.app) if w.getRoleName() == "dialog"), None))
    time.sleep(0.5)
    xid = wait_for("the font dialog on the X server", lambda: next(
        (w for w in program_windows() if w != s.xid and geometry(w)[2] > 300), None))
    path = os.path.join(shots, "font_dialog_150.png")
    subprocess.run(["import", "-window", xid, path], check=True)
    print("screenshot:", path)
    xdotool("windowactivate", "--sync", xid)
    xdotool("key", "--clearmodifiers", "Escape")
    wait_for("the font dialog to close", lambda: dialog.getState() is None or not any(
        w.getRoleName() == "dialog" for w in top_windows(s.app)))


def click(node):
    """Presses a button through its action, as a screen reader does: no screen coordinates needed."""
    node.queryAction().doAction(0)


def run(exe, shots, dictionary):
    seen = {}
    for name, factor in SCALES.items():
        os.environ["QT_SCALE_FACTOR"] = name
        s = Session(exe, shots, args=(dictionary,))
        try:
            size = scaled(MAIN, factor)
            wait_seen(f"the main window at {factor} to be {size}", lambda: geometry(s.xid)[2:], lambda got: got == size)
            check(True, f"at {factor} the main window's client area is 577 x 209 times the scale: {size}")
            wait_for("the dictionary loaded", lambda: find(s.main, "label", "кооличество слов в словаре 1"))
            keep = factor == 1.5
            if keep:
                s.screenshot("main_150.png")
            seen[factor] = word(s, factor, shots, keep)
            board(s, factor, shots, keep)
            if keep:
                font_dialog(s, shots)
        finally:
            if s.process.poll() is None:
                s.process.kill()
    # Letters drawn at the scale: their width grows with it and their area with its square.
    (red1, span1), (red15, span15), (red2, span2) = seen[1.0], seen[1.5], seen[2.0]
    for factor, (red, span) in ((1.5, seen[1.5]), (2.0, seen[2.0])):
        check(abs(span - factor * span1) <= 2 * factor,
              f"at {factor} the letters span {span} pixels, {factor} times their {span1} at 1")
        check(0.7 * factor ** 2 <= red / red1 <= 1.3 * factor ** 2,
              f"at {factor} the letters have {red} red pixels, about {factor}² times their {red1} at 1")
    check(red1 < red15 < red2, "the letters' red pixels grow with the scale")


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="tolvik-scale-") as files:
        dictionary = os.path.join(files, "one.txt")
        with open(dictionary, "wb") as f:
            f.write((LINE + "\r\n").encode("cp1251"))
        # Another program's window across the screen: a checkerboard, so that the see-through shows.
        other = subprocess.Popen(["display", "-title", "behind", "-size", "2000x1500", "pattern:checkerboard"])
        try:
            behind = wait_for("the other window", lambda: xdotool("search", "--onlyvisible", "--name", "^behind").split()[0])
            xdotool("windowmove", "--sync", behind, "0", "0")
            run(exe, shots, dictionary)
        finally:
            other.kill()


if __name__ == "__main__":
    main()

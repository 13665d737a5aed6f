#!/usr/bin/python3
"""The real program from outside with lines and sizes at their extremes, and every way it is ended.

Lines of 1, 20,000, 200,000 and 1,000,000 characters in modes one, two and three, and mode two's font
at the int range's edges: the program stays up, the counter goes on, and the largest RSS is printed.
Then the ends: SIGTERM, and the main window closed from outside while each mode runs, while a line
is read aloud and while a box is open, each ending the process with status 0 within seconds.

Run it inside scripts/xsession.sh --a11y.
Usage: extreme_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from user_session_test import COUNT_TEXT, Session, check, click, find, find_screen_size, press, type_text, wait_for, walk, xdotool  # noqa: E402
from mode_two_session_test import board, line_number, minimised, showing  # noqa: E402

END_SECONDS = 5  # a close or a signal ends the program within this
FONT_SIZES = ["-2147483648", "-1", "0", "100000", "2147483647"]


def write_dictionary(path, lines):
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("cp1251") + b"\r\n")


def line_of(length):
    """A dictionary line of exactly `length` characters."""
    return "=" if length == 1 else "к=" + "a" * (length - 2)


def peak_rss_mb(process):
    with open(f"/proc/{process.pid}/status") as f:
        for row in f:
            if row.startswith("VmHWM:"):
                return int(row.split()[1]) / 1024
    return 0.0


def button(s, name):
    for node in walk(s.main):
        if node.getRoleName() == "push button" and node.name == name and showing(node):
            return node
    return None


def to_page(s, index, control_role, control_name):
    find(s.main, "page tab list")[index].queryAction().doAction(0)
    wait_for(f"page {index + 1} in front", lambda: any(
        n.getRoleName() == control_role and n.name == control_name and showing(n) for n in walk(s.main)))


def set_field(s, label, text):
    field = [n for n in walk(s.main) if n.getRoleName() == "spin button" and n.name == label and showing(n)][0]
    wait_for("the main window to have the keyboard", lambda: s.main.getState().contains(pyatspi.STATE_ACTIVE))
    # Focused through assistive tools: a window just back from being minimised may not yet tell
    # them where it is, and a click would land beside the field.
    field.queryComponent().grabFocus()
    wait_for(f"the field {label!r} to take the keyboard", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    xdotool("type", "--delay", "5", "--", text)  # "--": a leading minus is text, not an option
    wait_for(f"{text} typed into {label!r}", lambda: field.queryText().getText(0, -1) == text)


def counter_goes_on(s, what, timeout=30):
    """The number beside "слово номер" on the page in front changes twice more."""
    # Looked up afresh each time: a label's name, once read, is not updated in this process.
    seen = [wait_for(f"{what}: the counter", lambda: line_number(s)).name]
    deadline = time.monotonic() + timeout
    while len(seen) < 3 and time.monotonic() < deadline:
        try:
            name = line_number(s).name
        except Exception:  # the label is being changed while it is read
            name = seen[-1]
        if name != seen[-1]:
            seen.append(name)
        time.sleep(0.1)
    check(len(seen) >= 3, f"{what}: the counter goes on ({' → '.join(seen)})")


def press_button(s, name):
    # Through its action rather than the pointer, which a window of the program may cover.
    wait_for(f"the button {name!r}", lambda: button(s, name)).queryAction().doAction(0)


def alive(s, what):
    check(s.process.poll() is None, f"{what}: the program is still running")


def board_xid(s):
    """The board's X window: the program's other visible window as large as the screen."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "tolvik"],
                           capture_output=True, text=True).stdout.split()
    for xid in found:
        if int(xid) == int(s.xid):
            continue
        geometry = xdotool("getwindowgeometry", xid)
        width = int(geometry.split("Geometry:")[1].split("x")[0])
        if width >= 500:
            return xid
    return None


def start_mode(s, mode):
    if mode == 1:
        to_page(s, 0, "push button", "старт")
        press_button(s, "старт")
    elif mode == 2:
        to_page(s, 1, "check box", "стирать предыдущие слова")
        press_button(s, "старт")
        wait_for("the board", lambda: board(s))
    else:
        to_page(s, 2, "push button", "СТАРТ")
        press_button(s, "СТАРТ")


def stop_mode(s, mode):
    if mode == 1:
        press_button(s, "стоп")
    elif mode == 2:
        # Closed through the window manager, as its close button does.
        subprocess.run(["wmctrl", "-i", "-c", wait_for("the board on the X server", lambda: board_xid(s))], check=True)
        wait_for("the board to close", lambda: board(s) is None)
        wait_for("the main window to come back", lambda: not minimised(s.xid))
    else:
        press_button(s, "СТОП")


def red_pixels(picture, crop):
    histogram = subprocess.run(["convert", picture, "-crop", crop, "+repage", "-format", "%c", "histogram:info:-"],
                               check=True, capture_output=True, text=True).stdout
    return sum(int(row.split(":")[0]) for row in histogram.splitlines() if "#FF0000" in row.upper())


def check_clipped_word(s, shots):
    """While the long line is up, its letters run on to the screen's right edge, where no short line
    reaches."""
    os.makedirs(shots, exist_ok=True)
    picture = os.path.join(shots, "clipped-word.png")
    width, height = find_screen_size()
    right_half = f"{width // 2}x{height}+{width // 2}+0"
    red = 0
    for _ in range(20):  # the short line may come between the look and the picture
        wait_for("the long line", lambda: line_number(s).name == "0")
        subprocess.run(["import", "-window", "root", picture], check=True)
        red = red_pixels(picture, right_half)
        if red > 200:
            break
    print("screenshot:", picture)
    check(red > 200, f"the clipped word shows across the screen ({red} red pixels in its right half)")


def extreme_lines(exe, shots, files):
    for length in (1, 20000, 200000, 1000000):
        path = os.path.join(files, f"line-{length}.txt")
        write_dictionary(path, [line_of(length), "дом = house"])
        s = Session(exe, shots)
        try:
            s.choose_file(path)
            wait_for("the count 2", lambda: s.count_label().name == COUNT_TEXT + "2", timeout=30)
            for mode in (1, 2, 3):
                what = f"a line of {length} characters in mode {'one two three'.split()[mode - 1]}"
                if mode == 1:
                    set_field(s, "пауза в показе милисек", "300")
                start_mode(s, mode)
                counter_goes_on(s, what)
                if mode == 1 and length == 200000:
                    check_clipped_word(s, shots)
                stop_mode(s, mode)
                alive(s, what)
            print(f"figure: a line of {length} characters: largest RSS {peak_rss_mb(s.process):.1f} MB")
            close_and_wait(s, f"after a line of {length} characters")
        finally:
            if s.process.poll() is None:
                s.process.kill()


def font_sizes(exe, shots, words):
    s = Session(exe, shots)
    try:
        s.choose_file(words)
        wait_for("the count 3", lambda: s.count_label().name == COUNT_TEXT + "3")
        to_page(s, 1, "check box", "стирать предыдущие слова")
        for size in FONT_SIZES:
            set_field(s, "размер шрифта", size)
            start_mode(s, 2)
            counter_goes_on(s, f"mode two at font size {size}")
            stop_mode(s, 2)
            alive(s, f"mode two at font size {size}")
            to_page(s, 1, "check box", "стирать предыдущие слова")
        print(f"figure: mode two at the font sizes {', '.join(FONT_SIZES)}: "
              f"largest RSS {peak_rss_mb(s.process):.1f} MB")
        close_and_wait(s, "after the font sizes")
    finally:
        if s.process.poll() is None:
            s.process.kill()


def ended(s, what, seconds=END_SECONDS):
    try:
        status = s.process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{what}: the program was still running {seconds} s later")
    check(status == 0, f"{what}: the program ends with status 0 (status {status})")


def close_and_wait(s, what, seconds=END_SECONDS):
    # As a task bar's or window manager's close does: the window manager asks the window to close.
    subprocess.run(["wmctrl", "-i", "-c", s.xid], check=True)
    ended(s, f"{what}, the main window closed", seconds)


def ends(exe, shots, words, bad):
    for mode, end in ((1, "SIGTERM"), (1, "close"), (2, "close"), (3, "close")):
        s = Session(exe, shots)
        try:
            s.choose_file(words)
            wait_for("the count 3", lambda: s.count_label().name == COUNT_TEXT + "3")
            start_mode(s, mode)
            wait_for("the first line", lambda: line_number(s) is not None and line_number(s).name != "0")
            what = f"while mode {'one two three'.split()[mode - 1]} runs"
            if end == "SIGTERM":
                s.process.send_signal(signal.SIGTERM)
                ended(s, f"SIGTERM {what}")
            else:
                close_and_wait(s, what)
        finally:
            if s.process.poll() is None:
                s.process.kill()

    # A line read aloud: the close is taken once the reading and its pause are over.
    s = Session(exe, shots)
    try:
        s.choose_file(words)
        wait_for("the count 3", lambda: s.count_label().name == COUNT_TEXT + "3")
        to_page(s, 2, "push button", "СТАРТ")
        reading = find(s.main, "check box", "читать слова на английском")
        click(reading)
        wait_for("reading aloud on", lambda: reading.getState().contains(pyatspi.STATE_CHECKED))
        start_mode(s, 3)
        wait_for("the first line", lambda: line_number(s) is not None and line_number(s).name != "0")
        close_and_wait(s, "while a line is read aloud", END_SECONDS + 5)
    finally:
        if s.process.poll() is None:
            s.process.kill()

    # A message box open: the window manager's close still ends the program.
    s = Session(exe, shots)
    try:
        click(find(s.main, "push button", "Выбрать словарь"))
        dialog = wait_for("the open-file dialog", s.open_dialog)
        wait_for("the dialog to take the keyboard", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
        type_text(bad)
        press("Return")
        s.wait_box("the box about the line without \"=\"")
        close_and_wait(s, "while a message box is open")
    finally:
        if s.process.poll() is None:
            s.process.kill()


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tolvik-extreme-") as files:
        # Sound goes nowhere, so that reading aloud works without a sound card.
        os.environ["HOME"] = files
        with open(os.path.join(files, ".asoundrc"), "w") as f:
            f.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
        words = os.path.join(files, "words.txt")
        write_dictionary(words, ["кот = cat", "дом = house", "вода = water"])
        bad = os.path.join(files, "bad.txt")
        write_dictionary(bad, ["кот = cat", "дом"])
        which = sys.argv[3:] or ["ends", "fonts", "lines"]
        if "ends" in which:
            ends(exe, shots, words, bad)
        if "fonts" in which:
            font_sizes(exe, shots, words)
        if "lines" in which:
            extreme_lines(exe, shots, files)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The real program driven as a user drives it, on a virtual display under a window manager.

It finds the windows and reads the controls through AT-SPI, as assistive tools do, and presses
keys and the mouse through the X server. Run it inside scripts/xsession.sh --a11y.
Usage: user_session_test.py TOLVIK_EXECUTABLE SCREENSHOT_FOLDER
"""
import faulthandler
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

# A run that hangs prints where it stands and ends, shortly before the test runner would stop it
# without a word.
if float(os.environ.get("TOLVIK_HANG_REPORT_AFTER", "0")) > 0:
    faulthandler.dump_traceback_later(float(os.environ["TOLVIK_HANG_REPORT_AFTER"]), exit=True)

CAPTION = "Толвик ver. 1"
COUNT_TEXT = "кооличество слов в словаре "


def wait_for(what, probe, timeout=15.0):
    """Polls probe() until it gives something true; fails the run with `what` otherwise."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            found = probe()
        except Exception:  # a widget that goes away while it is being read
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.1)


def wait_seen(what, read, good, timeout=15.0):
    """Waits until good(read()); on a timeout fails with what read() gave last."""
    seen = [None]

    def probe():
        seen[0] = read()
        return good(seen[0])
    try:
        wait_for(what, probe, timeout)
    except AssertionError:
        raise AssertionError(f"timed out waiting for {what} (last seen: {seen[0]!r})") from None
    return seen[0]


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, startswith=None):
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is not None and node.name != name:
            continue
        if startswith is not None and not node.name.startswith(startswith):
            continue
        return node
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "tolvik" and app.childCount:
            return app
    return None


def page_panel(main, index):
    """The panel of the main window's page `index` (from 0), where that page's controls are."""
    pane = find(main, "layered pane")
    return pane[index] if pane is not None else None


def top_windows(app):
    return [w for w in app if w is not None and w.getState().contains(pyatspi.STATE_VISIBLE)]


def extents(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def xdotool(*args):
    return subprocess.run(["xdotool", *args], check=True, capture_output=True, text=True).stdout.strip()


def click(node):
    x, y, w, h = extents(node)
    xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")


def press(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def type_text(text):
    xdotool("type", "--delay", "5", text)


def find_screen_size():
    width, height = xdotool("getdisplaygeometry").split()
    return int(width), int(height)


def check(condition, message):
    if not condition:
        raise AssertionError(message)
    print("ok:", message)


def own_state(env, config=None, data=None):
    """`env` for a start of the program that keeps its settings in `config` and its review log under
    `data`, each a new empty folder unless given: no start reads what an earlier run kept, nor the
    user's own settings and review log."""
    def fresh(variable, kind):
        return tempfile.mkdtemp(prefix=f"tolvik-{kind}-", dir=env.get(variable))
    return dict(env, XDG_CONFIG_HOME=config or fresh("XDG_CONFIG_HOME", "config"),
                XDG_DATA_HOME=data or fresh("XDG_DATA_HOME", "data"))


class Session:
    def __init__(self, exe, shots, args=(), config=None, data=None, env=None):
        """Starts the program with the arguments; with its settings in `config` and its review log
        under `data`, or else in folders of their own, so that each start is the first unless a test
        says otherwise. `env` adds to the environment the program gets."""
        self.exe = exe
        self.shots = shots
        env = own_state(dict(os.environ, **(env or {})), config, data)
        self.config, self.data = env["XDG_CONFIG_HOME"], env["XDG_DATA_HOME"]
        self.process = subprocess.Popen([exe, *args], env=env)
        self.app = wait_for("the program on the accessibility bus", application)
        self.main = wait_for("the main window", lambda: find(self.app, "frame", CAPTION))
        self.xid = wait_for("the main window on the X server",
                            lambda: xdotool("search", "--onlyvisible", "--name", f"^{CAPTION}$").split()[0])

    def count_label(self):
        # "количество" at start, "кооличество" once a load has counted.
        for node in walk(self.main):
            if node.getRoleName() == "label" and " слов в словаре " in node.name:
                return node
        return None

    def box(self):
        """The modal box of the program that is open now, if any."""
        for window in top_windows(self.app):
            if window.getRoleName() == "alert":
                return window
        return None

    def wait_box(self, what):
        """The box once it is open and has the keyboard, so that keys reach it."""
        box = wait_for(what, self.box)
        wait_for(f"{what} to take the keyboard", lambda: box.getState().contains(pyatspi.STATE_ACTIVE))
        return box

    def open_dialog(self):
        for window in top_windows(self.app):
            if window.getRoleName() in ("dialog", "file chooser") and find(window, "text") is not None:
                return window
        return None

    def wait_active(self):
        """Waits until the main window has the keyboard again, as it has once a box or dialog has
        gone: a click sent while the closed one still stands on the screen would be lost on it."""
        wait_seen("the main window to be active (its states)", lambda: self.main.getState().getStates(),
                  lambda states: pyatspi.STATE_ACTIVE in states)

    def choose_file(self, name):
        """Clicks "Выбрать словарь", types the name into the open-file dialog and presses Enter."""
        self.wait_active()
        click(find(self.main, "push button", "Выбрать словарь"))
        dialog = wait_for("the open-file dialog", self.open_dialog)
        wait_for("the dialog to take the keyboard", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
        # The window can have the keyboard a moment before its name field does; keys typed then are lost.
        field = wait_for("the name field to have the keyboard", lambda: next(
            (n for n in walk(dialog) if n.getRoleName() == "text" and n.getState().contains(pyatspi.STATE_FOCUSED)),
            None))
        type_text(name)
        # Under load the dialog may go into the typed folder while the rest is typed, which leaves
        # the file's own name in the field: Return opens the same file then.
        wait_seen("the name typed into the field", lambda: field.queryText().getText(0, -1),
                  lambda text: text in (name, os.path.basename(name)))

        def still_open():
            try:
                return self.open_dialog() is not None, field.queryText().getText(0, -1)
            except Exception:  # the field went with the dialog
                return self.open_dialog() is not None, None
        # The completion list that typing opens takes the first Return when it is still showing; the
        # dialog, still open with the name in its field a while later, is given Return again.
        for attempt in range(3):
            press("Return")
            try:
                wait_seen("the open-file dialog to close (open, name field)", still_open,
                          lambda seen: not seen[0], timeout=5.0 if attempt < 2 else 15.0)
                return
            except AssertionError:
                if attempt == 2:
                    raise

    def cancel_dialog(self):
        """Clicks "Выбрать словарь" and closes the open-file dialog with Escape."""
        self.wait_active()
        click(find(self.main, "push button", "Выбрать словарь"))
        dialog = wait_for("the open-file dialog", self.open_dialog)
        wait_for("the dialog to take the keyboard", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
        press("Escape")
        wait_for("the open-file dialog to close", lambda: self.open_dialog() is None)

    def screenshot(self, name):
        os.makedirs(self.shots, exist_ok=True)
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", self.xid, path], check=True)
        print("screenshot:", path)


def main():
    exe, shots = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="tolvik-session-") as files:
        session(exe, shots, files)


def session(exe, shots, files):
    good = os.path.join(files, "good.txt")
    bad = os.path.join(files, "bad.txt")
    missing = os.path.join(files, "missing.txt")
    unicode = os.path.join(files, "unicode.txt")
    with open(unicode, "wb") as f:
        # As Notepad saves "Unicode": a byte-order mark, then UTF-16 LE.
        f.write(b"\xff\xfe" + "кот = cat\r\nдом = house\r\n".encode("utf-16-le"))
    with open(good, "wb") as f:
        f.write("кот = cat\r\nдом = house\r\nвода = water\r\n".encode("cp1251"))
    with open(bad, "wb") as f:
        f.write("кот = cat\r\nдом = house\r\nвода water\r\nхлеб = bread\r\n".encode("cp1251"))

    s = Session(exe, shots)
    try:
        run(s, good, bad, missing, unicode)
    finally:
        if s.process.poll() is None:
            s.process.kill()


def run(s, good, bad, missing, unicode):
    # The window manager may still be fitting its frame around the window.
    wait_seen("the main window's client area to be 577 x 209", lambda: extents(s.main)[2:],
              lambda size: size == (577, 209))
    check(True, "the main window's client area is 577 x 209")
    check(s.count_label().name == "количество слов в словаре 0", "the counter starts at 0")
    field = find(page_panel(s.main, 0), "spin button", "пауза в показе милисек")
    check(field is not None and field.queryText().getText(0, -1) == "1000",
          "a spin field is found by its heading and reads its text, 1000")
    notice = find(s.main, "label", "обнаружено обновление")
    check(notice is not None and not notice.getState().contains(pyatspi.STATE_SHOWING),
          "the update notice is there but hidden")

    # Each page in front in turn, through its tab's action as a screen reader presses it.
    tabs = find(s.main, "page tab list")
    pages = [("Режим один", "push button", "шрифт цвет"),
             ("Режим два", "check box", "стирать предыдущие слова"),
             ("Режим три", "check box", "читать слова на английском")]
    for index, (caption, role, name) in enumerate(pages):
        tab = tabs[index]
        check(tab.name == caption, f"page {index + 1} is captioned {caption}")
        tab.queryAction().doAction(0)
        control = find(s.main, role, name)
        wait_for(f"page {index + 1} in front", lambda: control.getState().contains(pyatspi.STATE_SHOWING))
        time.sleep(0.3)
        s.screenshot(f"page{index + 1}.png")
    tabs[0].queryAction().doAction(0)

    # Typing into a spin field from the keyboard: letters refused, the arrows step the value read.
    field = find(page_panel(s.main, 0), "spin button", "с какого слово начать")
    wait_for("page 1 in front again", lambda: field.getState().contains(pyatspi.STATE_SHOWING))
    click(field)
    wait_for("the field to take the keyboard", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    press("ctrl+a")
    type_text("4x2")
    wait_for("the typed digits", lambda: field.queryText().getText(0, -1) == "42")
    press("Up", "Up", "Down", "Return")
    wait_for("the stepped value", lambda: field.queryText().getText(0, -1) == "43")
    check(True, "a spin field takes digits only and steps with the arrow keys; Enter leaves it as it is")

    # The shipped dictionary stands beside the program, where the dialog starts.
    s.choose_file("slovar.txt")
    label = wait_for("the count of the shipped dictionary",
                     lambda: s.count_label() if s.count_label().name != "количество слов в словаре 0" else None)
    shipped = int(label.name[len(COUNT_TEXT):])
    check(label.name.startswith(COUNT_TEXT) and shipped >= 200,
          f"the shipped dictionary loads from the program's folder ({label.name})")

    s.choose_file(good)
    wait_for("the count 3", lambda: s.count_label().name == COUNT_TEXT + "3")
    check(True, "a good dictionary chosen in the dialog shows its count, 3")

    # The main window goes to a corner, so that a box centred on it would show.
    xdotool("windowmove", "--sync", s.xid, "0", "0")
    s.choose_file(bad)
    box = s.wait_box("the message box")
    check(find(box, "label", "в строке 2 нет знака =") is not None, "a line without = is named in the message box")
    check(box.name == "tolvik", f"the box's caption is the application title (got {box.name!r})")
    screen = find_screen_size()

    def centred(box_extents):
        bx, by, bw, bh = box_extents
        # Within the window manager's decorations, which Qt only estimates when it places the box.
        return abs(bx + bw // 2 - screen[0] // 2) <= 30 and abs(by + bh // 2 - screen[1] // 2) <= 30

    # The box moves to the middle once it has fitted its text and the window manager has framed it.
    wait_seen(f"the box in the middle of the {screen[0]} x {screen[1]} screen (x, y, width, height)",
              lambda: extents(box), centred)
    check(True, "the box stands in the middle of the screen")
    press("Return")
    wait_for("the message box to close on Enter", lambda: s.box() is None)
    check(s.count_label().name == COUNT_TEXT + "3", "the counter keeps its text after a rejected file")

    s.choose_file(missing)
    box = s.wait_box("the error box")
    text = find(box, "label", startswith='Cannot open file "')
    check(text is not None and text.name.startswith(f'Cannot open file "{missing}". ') and text.name.endswith("."),
          f"a missing file is reported in the error box ({text.name if text else None!r})")
    press("Escape")
    wait_for("the error box to close on Escape", lambda: s.box() is None)
    check(s.count_label().name == COUNT_TEXT + "3", "the counter keeps its text after a failed open")

    # A mistyped name in the dialog keeps the dictionary: the next dialog, cancelled, counts it again.
    s.choose_file(missing + "x")
    s.wait_box("the error box for a mistyped name")
    press("Escape")
    wait_for("the error box to close", lambda: s.box() is None)
    s.cancel_dialog()
    time.sleep(0.3)
    check(s.count_label().name == COUNT_TEXT + "3",
          f"a cancel after a mistyped name still counts the first dictionary ({s.count_label().name})")

    s.choose_file(unicode)
    wait_for("the count 2", lambda: s.count_label().name == COUNT_TEXT + "2")
    check(True, "a dictionary saved as UTF-16 LE with its mark shows its count, 2")

    # Closing the main window through the window manager ends the program.
    xdotool("windowactivate", "--sync", s.xid)
    press("alt+F4")
    try:
        status = s.process.wait(timeout=15)
    except subprocess.TimeoutExpired:
        s.process.kill()
        raise AssertionError("the program did not end when its main window was closed")
    check(status == 0, f"the program ends with status 0 when its main window is closed (got {status})")


if __name__ == "__main__":
    main()

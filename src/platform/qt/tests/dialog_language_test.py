#!/usr/bin/python3
"""Qt's own dialogs in the language of the locale the program starts under: the open-file dialog
reads "Открыть" and "Отмена" under a Russian locale and stays English under an English one, while
the program's message box keeps its one "OK" button in either.
Run it inside scripts/xsession.sh --a11y.
Usage: dialog_language_test.py TOLVIK_EXECUTABLE [SCREENSHOT_FOLDER]
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

from user_session_test import CAPTION, Session, application, check, click, find, own_state, press, wait_for, walk, xdotool

# Locale, the open-file dialog's two buttons.
LOCALES = [
    ("ru_RU.UTF-8", "Открыть", "Отмена"),
    ("en_US.UTF-8", "Open", "Cancel"),
]


class LocaleSession(Session):
    """The program under a locale of its own, found through AT-SPI alone: the X window's legacy
    title is in the locale's encoding, which a machine without that locale installed garbles."""

    def __init__(self, exe, env):
        self.exe = exe
        self.shots = None
        # Each start a first start, as in Session.
        self.process = subprocess.Popen([exe], env=own_state(env))
        self.app = wait_for("the program on the accessibility bus", application)
        self.main = wait_for("the main window", lambda: find(self.app, "frame", CAPTION))


def buttons(window):
    return [n.name for n in walk(window) if n.getRoleName() == "push button"]


def main():
    exe = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory(prefix="tolvik-language-") as files:
        bad = os.path.join(files, "bad.txt")
        with open(bad, "wb") as f:
            f.write("кот = cat\r\nдом\r\n".encode("cp1251"))
        for locale, accept, cancel in LOCALES:
            run(exe, locale, accept, cancel, bad, shots)


def run(exe, locale, accept, cancel, bad, shots):
    # The locale as a user's session sets it, for the program alone: the tools that drive it keep
    # this script's, which reads the Russian captions whatever the machine has installed.
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env["LANG"] = env["LC_ALL"] = locale
    wait_for("no program left on the accessibility bus", lambda: application() is None)
    s = LocaleSession(exe, env)
    try:
        s.wait_active()
        click(find(s.main, "push button", "Выбрать словарь"))
        dialog = wait_for("the open-file dialog", s.open_dialog)
        shown = buttons(dialog)
        check(accept in shown and cancel in shown, f"{locale}: the open-file dialog has {accept!r} and {cancel!r} ({shown})")
        wait_for("the dialog to take the keyboard", lambda: dialog.getState().contains(pyatspi.STATE_ACTIVE))
        if shots and locale.startswith("ru_"):
            time.sleep(0.5)  # the sizes and dates of the files come in after their names
            os.makedirs(shots, exist_ok=True)
            path = os.path.join(shots, "open-dialog-ru.png")
            subprocess.run(["import", "-window", xdotool("getactivewindow"), path], check=True)
            print("screenshot:", path)
        press("Escape")
        wait_for("the open-file dialog to close", lambda: s.open_dialog() is None)

        s.choose_file(bad)
        box = s.wait_box("the message box")
        check(buttons(box) == ["OK"], f"{locale}: the message box has its one button OK ({buttons(box)})")
        press("Return")
        wait_for("the message box to close", lambda: s.box() is None)
    finally:
        s.process.kill()
        s.process.wait()


if __name__ == "__main__":
    main()

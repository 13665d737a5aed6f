#!/usr/bin/python3
"""The installed program started once from where it was installed: its window comes up with the
program's icon, the sample dictionary beside it loads from the folder where the open-file dialog
starts, and closing the window ends it. Run it inside scripts/xsession.sh --a11y.
Usage: installed_test.py INSTALLED_TOLVIK (the bin/tolvik link)
"""
import subprocess
import sys

from user_session_test import COUNT_TEXT, Session, check, press, wait_for, xdotool


def main():
    s = Session(sys.argv[1], shots=None)
    try:
        icon = subprocess.run(["xprop", "-id", s.xid, "_NET_WM_ICON"], capture_output=True, text=True).stdout
        check("_NET_WM_ICON(CARDINAL) =" in icon, "the window has the program's icon")

        s.choose_file("slovar.txt")
        label = wait_for("the sample dictionary's count",
                         lambda: s.count_label() if s.count_label().name.startswith(COUNT_TEXT) else None)
        check(int(label.name[len(COUNT_TEXT):]) > 0, f"the sample dictionary beside the program loads ({label.name})")

        xdotool("windowactivate", "--sync", s.xid)
        press("alt+F4")
        check(s.process.wait(timeout=15) == 0, "closing the window ends the program with status 0")
    finally:
        if s.process.poll() is None:
            s.process.kill()


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""The real program keeps its state through what desktops meet: a nearly full disk, kill -9, a
second copy running at the same time, and a settings file that is a symbolic link.

Run it inside scripts/xsession.sh --a11y, as root or where user namespaces are allowed (the tiny
file system is mounted in one of its own).
Usage: saving_session_test.py TOLVIK_EXECUTABLE
"""
import configparser
import os
import signal
import subprocess
import sys
import tempfile

import pyatspi

from saved_state_session_test import close, field, line_number, text, type_into
from user_session_test import COUNT_TEXT, Session, check, click, find, own_state, wait_for, walk, xdotool

NOTICE = "настройки не сохранены: "


class OwnSession(Session):
    """A session that finds its own program among several on the accessibility bus and the X server."""

    def __init__(self, exe, config, args=()):
        self.exe, self.shots, self.config = exe, None, config
        self.process = subprocess.Popen([exe, *args], env=own_state(os.environ, config))
        self.app = wait_for("the program on the accessibility bus", self._own_app)
        self.main = wait_for("the main window", lambda: find(self.app, "frame", "Толвик ver. 1"))
        self.xid = wait_for("the main window on the X server", lambda: xdotool(
            "search", "--all", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Толвик ver. 1$").split()[0])

    def _own_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "tolvik" and app.childCount and app.get_process_id() == self.process.pid:
                return app
        return None

    def notice(self):
        for node in walk(self.main):
            if node.getRoleName() == "label" and node.name.startswith(NOTICE) and \
                    node.getState().contains(pyatspi.STATE_SHOWING):
                return node.name
        return None

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def ini_path(config):
    return os.path.join(config, "tolvik", "tolvik.ini")


def entries(config):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    try:
        parser.read(ini_path(config), encoding="utf-8")
    except (configparser.Error, OSError):
        return {}
    return {(s, k): v for s in parser.sections() for k, v in parser[s].items()}


def wait_on_disk(config, wanted, timeout=15):
    """Waits until the file on the disk holds every wanted entry; the entries it holds then."""
    def probe():
        now = entries(config)
        return now if all(now.get(k) == v for k, v in wanted.items()) else None
    return wait_for(f"{wanted} in {ini_path(config)}", probe, timeout)


class TinyDisk:
    """A file system of 256 KiB, mounted (in a mount namespace of its own when not root) for the
    settings folder."""

    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=256k", "tmpfs", folder], check=True)

    def fill(self, leave_kib):
        stats = os.statvfs(self.folder)
        free = stats.f_bavail * stats.f_frsize
        with open(os.path.join(self.folder, "filler"), "wb") as f:
            f.write(b"\0" * max(0, free - leave_kib * 1024))

    def close(self):
        subprocess.run(["umount", "-l", self.folder], check=False)


def nearly_full_disk(exe, files):
    """On a disk with 0, 1, 2 and 4 KiB free, a save leaves the old file whole or writes the new one
    whole, and a save that fails is told in the main window. (The file system counts whole pages of
    4 KiB, so 1 and 2 KiB free are no room at all, and 4 KiB is room for one small file.)"""
    for free in (0, 1, 2, 4):
        config = os.path.join(files, f"full-{free}")
        disk = TinyDisk(config)
        try:
            os.makedirs(os.path.join(config, "tolvik"))
            old = "[ModeOne]\nPause=300\n\n[ModeTwo]\nFontSize=40\n".encode()
            with open(ini_path(config), "wb") as f:
                f.write(old)
            disk.fill(free)
            s = OwnSession(exe, config)
            try:
                check(text(field(s, 0, "пауза в показе милисек")) == "300", f"{free} KiB free: the start reads the file")
                type_into(s, 0, "пауза в показе милисек", "700")
                # A save comes two seconds after the typing, later on a busy machine: it is waited
                # for until the new file is on the disk or the main window tells that it failed.
                wait_for(f"{free} KiB free: the save on the disk, or the main window telling it failed",
                         lambda: s.notice() or entries(config).get(("ModeOne", "Pause")) == "700", timeout=30)
                told = s.notice()
                close(s)
            finally:
                s.kill()
            with open(ini_path(config), "rb") as f:
                now = f.read()
            left = sorted(os.listdir(os.path.join(config, "tolvik")))
            check(left == ["tolvik.ini"], f"{free} KiB free: nothing left beside the file ({left})")
            if now == old:
                check(told is not None, f"{free} KiB free: the old file is whole and the main window says so: {told}")
            else:
                saved = entries(config)
                check(free >= 4 and saved.get(("ModeOne", "Pause")) == "700" and
                      saved.get(("ModeTwo", "FontSize")) == "40" and told is None,
                      f"{free} KiB free: the new file is whole, and nothing is said")
        finally:
            disk.close()


def killed(exe, files):
    """kill -9 while mode one runs: the next start has the changed fields and the line reached, as
    saved a few seconds before."""
    config = os.path.join(files, "killed")
    dictionary = os.path.join(files, "words.txt")
    with open(dictionary, "wb") as f:
        f.write("".join(f"слово{i} = word{i}\r\n" for i in range(1000)).encode("cp1251"))
    s = OwnSession(exe, config)
    try:
        s.choose_file(dictionary)
        wait_for("the count 1000", lambda: s.count_label().name == COUNT_TEXT + "1000")
        type_into(s, 1, "размер шрифта", "40")
        type_into(s, 0, "пауза в показе милисек", "200")
        click(find(s.main, "push button", "старт"))
        wait_for("mode one at line 30", lambda: int(line_number(s).name) >= 30, timeout=20)
        saved = wait_on_disk(config, {("ModeTwo", "FontSize"): "40", ("ModeOne", "Pause"): "200"})
        # The line reached, as the disk has it a moment before the kill.
        wait_for("mode one's line on the disk", lambda: int(entries(config).get(("ModeOne", "NextLine"), 0)) >= 30,
                 timeout=15)
        shown = int(line_number(s).name)
        on_disk = int(entries(config)[("ModeOne", "NextLine")])
        os.kill(s.process.pid, signal.SIGKILL)
        s.process.wait()
    finally:
        s.kill()
    check(shown - on_disk < 40, f"the disk was at most a few seconds behind the line shown ({on_disk}, {shown})")
    print(open(ini_path(config), encoding="utf-8").read())

    s = OwnSession(exe, config)
    try:
        wait_for("the saved dictionary's count", lambda: s.count_label().name == COUNT_TEXT + "1000")
        check(text(field(s, 1, "размер шрифта")) == "40", "after kill -9 the changed field comes back")
        check(text(field(s, 0, "пауза в показе милисек")) == "200", "and so does the pause")
        start = int(text(field(s, 0, "с какого слово начать")))
        check(start == int(entries(config)[("ModeOne", "NextLine")]) and start >= on_disk,
              f"mode one goes on from the line it reached ({start})")
        close(s)
    finally:
        s.kill()
    del saved


def two_at_once(exe, files):
    """Two copies running at once, each changing its own fields: both changes are kept."""
    config = os.path.join(files, "two")
    a = OwnSession(exe, config)
    b = None
    try:
        type_into(a, 1, "размер шрифта", "40")
        wait_on_disk(config, {("ModeTwo", "FontSize"): "40"})
        b = OwnSession(exe, config)
        type_into(b, 2, "пауза в показе милисек", "2500")
        wait_on_disk(config, {("ModeThree", "Pause"): "2500"})
        type_into(a, 0, "пауза в показе милисек", "300")
        close(b)
        close(a)
    finally:
        a.kill()
        if b:
            b.kill()
    saved = entries(config)
    check(saved.get(("ModeTwo", "FontSize")) == "40" and saved.get(("ModeThree", "Pause")) == "2500" and
          saved.get(("ModeOne", "Pause")) == "300", f"both programs' changes are kept: {saved}")


def linked(exe, files):
    """A settings file that is a symbolic link stays one; its target takes the save and keeps its mode."""
    config = os.path.join(files, "linked")
    dotfiles = os.path.join(files, "dotfiles")
    os.makedirs(os.path.join(config, "tolvik"))
    os.makedirs(dotfiles)
    target = os.path.join(dotfiles, "tolvik.ini")
    with open(target, "w", encoding="utf-8") as f:
        f.write("[ModeOne]\nPause=300\n")
    os.chmod(target, 0o600)
    os.symlink(target, ini_path(config))
    s = OwnSession(exe, config)
    try:
        check(text(field(s, 0, "пауза в показе милисек")) == "300", "the start reads the link's target")
        type_into(s, 0, "пауза в показе милисек", "700")
        close(s)
    finally:
        s.kill()
    check(os.path.islink(ini_path(config)) and os.readlink(ini_path(config)) == target, "the link is still a link")
    check("Pause=700" in open(target, encoding="utf-8").read(), "its target has the new value")
    check(os.stat(target).st_mode & 0o777 == 0o600, "and keeps its mode")
    check(sorted(os.listdir(dotfiles)) == ["tolvik.ini"], "nothing is left beside it")


def main():
    exe = sys.argv[1]
    if os.geteuid() != 0 and not os.environ.get("TOLVIK_IN_NAMESPACE"):
        # A mount namespace of one's own, where this user may mount the tiny file system.
        os.execvp("unshare", ["unshare", "-Urm", "--", "env", "TOLVIK_IN_NAMESPACE=1", sys.executable, *sys.argv])
    with tempfile.TemporaryDirectory(prefix="tolvik-saving-") as files:
        nearly_full_disk(exe, files)
        killed(exe, files)
        two_at_once(exe, files)
        linked(exe, files)


if __name__ == "__main__":
    main()

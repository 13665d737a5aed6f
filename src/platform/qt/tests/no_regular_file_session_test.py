#!/usr/bin/python3
"""The real program given paths that name no regular file: a FIFO, /dev/zero, a socket, a folder.

On the command line each gets the message that names it, and the window answers at once; saved in
tolvik.ini as the dictionary's path, a FIFO or a device is passed over at the start. No start
blocks, the memory stays small, and TERM ends the program.
Run it inside scripts/xsession.sh --a11y.
Usage: no_regular_file_session_test.py TOLVIK_EXECUTABLE
"""
import os
import signal
import socket
import sys
import tempfile

from user_session_test import COUNT_TEXT, Session, check, find, press, wait_for

START_COUNT = "количество слов в словаре 0"
# Far above what the program takes with a small dictionary, far below a read of /dev/zero.
MEMORY_BOUND_KB = 512 * 1024


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def start(exe, **options):
    """A Session; a program that never comes up (blocked at its start) is killed, not left behind."""
    try:
        return Session(exe, None, **options)
    except BaseException:
        for entry in os.listdir("/proc"):
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, ValueError, IndexError):
                continue
            if parent == os.getpid():
                os.kill(int(entry), signal.SIGKILL)
        raise


def answers(s, good):
    """The window takes a new dictionary through the dialog: its thread is not held anywhere."""
    s.choose_file(good)
    wait_for("the good dictionary's count", lambda: s.count_label().name == COUNT_TEXT + "2")
    check(True, "the window answers: a dictionary chosen in the dialog loads")


def end(s, what):
    peak = peak_memory_kb(s.process.pid)
    print(f"peak memory with {what}: {peak} KiB")
    check(peak < MEMORY_BOUND_KB, f"the memory stays bounded with {what} ({peak} KiB)")
    s.process.terminate()
    try:
        s.process.wait(timeout=15)
    except Exception:
        raise AssertionError(f"the program did not end on TERM with {what}") from None
    check(True, f"TERM ends the program with {what}")


def named_on_the_command_line(exe, path, kind, good):
    s = start(exe, args=[path])
    try:
        box = s.wait_box(f"the error box for {path}")
        expected = f"Нельзя открыть «{path}»: это {kind}, а не обычный файл."
        label = find(box, "label", startswith="Нельзя открыть «")
        check(label is not None and label.name == expected,
              f"{path} on the command line gets the message naming it ({label.name if label else None!r})")
        press("Return")
        wait_for("the error box to close", lambda: s.box() is None)
        check(s.count_label().name == START_COUNT, "nothing is loaded")
        answers(s, good)
        end(s, path)
    finally:
        if s.process.poll() is None:
            s.process.kill()


def saved_in_the_settings(exe, path, good, files):
    config = tempfile.mkdtemp(prefix="tolvik-config-", dir=files)
    os.makedirs(os.path.join(config, "tolvik"))
    with open(os.path.join(config, "tolvik", "tolvik.ini"), "w", encoding="utf-8") as f:
        f.write(f"[Dictionary]\nPath={path}\n")
    s = start(exe, config=config)
    try:
        check(s.box() is None and s.count_label().name == START_COUNT,
              f"a saved {path} is passed over at the start, without a message")
        answers(s, good)
        check(s.box() is None, "no message came meanwhile")
        end(s, f"{path} saved")
    finally:
        if s.process.poll() is None:
            s.process.kill()


def main():
    exe = sys.argv[1]
    with tempfile.TemporaryDirectory(prefix="tolvik-no-regular-file-") as files:
        good = os.path.join(files, "good.txt")
        with open(good, "wb") as f:
            f.write("кот = cat\r\nдом = house\r\n".encode("cp1251"))
        fifo = os.path.join(files, "fifo.txt")
        os.mkfifo(fifo)
        socket_path = os.path.join(files, "socket.txt")
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        listener.bind(socket_path)
        folder = os.path.join(files, "folder.txt")
        os.mkdir(folder)
        try:
            for path, kind in [(fifo, "именованный канал"), ("/dev/zero", "устройство"),
                               (socket_path, "сокет"), (folder, "папка")]:
                named_on_the_command_line(exe, path, kind, good)
            for path in [fifo, "/dev/zero"]:
                saved_in_the_settings(exe, path, good, files)
        finally:
            listener.close()


if __name__ == "__main__":
    main()

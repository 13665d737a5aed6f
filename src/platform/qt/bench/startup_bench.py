#!/usr/bin/python3
"""Start-up time to the main window on screen, and memory at rest, of programs on this display.

For each program, several runs in turns: the time from starting the process to the X server
mapping its first top-level window (seen as a MapNotify on the root window), then the resident set
size one second later, then the program is ended. Every round runs each program once, in turns. Prints
the median of each, and the median over the rounds of each program's ratio to each floor program of
the same round. Run it inside scripts/xsession.sh.
Usage: startup_bench.py RUNS FLOORS PROGRAM... (the first FLOORS programs are the floors)
"""
import ctypes
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19

xlib = ctypes.CDLL("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XPending.argtypes = [ctypes.c_void_p]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def one_run(display, exe, env):
    """Seconds to the first mapped window, and the RSS in KiB a second after it."""
    event = XEvent()
    while xlib.XPending(display):  # forget what earlier runs left behind
        xlib.XNextEvent(display, ctypes.byref(event))
    start = time.perf_counter()
    process = subprocess.Popen([exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        deadline = start + 30
        while True:
            if xlib.XPending(display):
                xlib.XNextEvent(display, ctypes.byref(event))
                if event.type == MAP_NOTIFY:
                    elapsed = time.perf_counter() - start
                    break
            elif time.perf_counter() > deadline:
                raise RuntimeError(f"{exe} showed no window")
            else:
                time.sleep(0.0005)
        time.sleep(1.0)
        return elapsed, rss_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait()


def main():
    runs = int(sys.argv[1])
    floors = int(sys.argv[2])
    programs = sys.argv[3:]
    display = xlib.XOpenDisplay(None)
    if not display:
        raise SystemExit("startup_bench.py: no X display")
    xlib.XSelectInput(display, xlib.XDefaultRootWindow(display), SUBSTRUCTURE_NOTIFY_MASK)
    xlib.XFlush(display)

    times = {exe: [] for exe in programs}
    memory = {exe: [] for exe in programs}
    # Settings and a review log of the bench's own, which start empty: the program loads no dictionary
    # named by the user's settings and replays none of the user's reviews.
    with tempfile.TemporaryDirectory(prefix="tolvik-startup-") as state:
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(state, "config"), XDG_DATA_HOME=os.path.join(state, "data"))
        one_run(display, programs[0], env)  # warm the file cache and the font cache
        for _ in range(runs):
            for exe in programs:  # in turns, so that drift hits every program alike
                elapsed, rss = one_run(display, exe, env)
                times[exe].append(elapsed)
                memory[exe].append(rss)

    print(f"start-up to the first window on screen and RSS at rest, median of {runs} rounds; each ratio is")
    print("the median of the ratios of the program to the floor within one round")
    for exe in programs:
        t = statistics.median(times[exe])
        m = statistics.median(memory[exe])
        line = f"  {os.path.basename(exe):16} {t * 1000:7.1f} ms {m / 1024:6.1f} MiB"
        for floor in programs[:floors]:
            if floor == exe:
                continue
            time_ratio = statistics.median(a / b for a, b in zip(times[exe], times[floor]))
            rss_ratio = statistics.median(a / b for a, b in zip(memory[exe], memory[floor]))
            line += f"   vs {os.path.basename(floor)}: {time_ratio:4.2f}x time, {rss_ratio:4.2f}x RSS"
        print(line)

if __name__ == "__main__":
    main()

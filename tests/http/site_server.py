#!/usr/bin/env python3
"""A stand-in for the maker's web site on a loopback address, for the update probe's tests.

  site_server.py -- command [args...]

starts the server on a free port of 127.0.0.1, runs the command with TOLVIK_TEST_SITE set to the
server's address (http://127.0.0.1:PORT) and TOLVIK_TEST_SITE_LOG to its log file, stops the server
and exits with the command's status. The log has one line per request as it arrived:
METHOD PATH|user-agent|cache-control|pragma. The log is printed at the end.

The command also finds a stand-in web browser first in PATH (as xdg-open, and in BROWSER): it
opens nothing and appends the address it was given to the file named in TOLVIK_TEST_OPENED.

What a path gets:
  /                                 200
  /new/soft/counter_tolvik/1.txt    200
  /b/BEHAVIOUR                      that behaviour (below)
  /s/ROOT/VERSION                   behaviour ROOT, and /s/ROOT/VERSION/new/soft/counter_tolvik/1.txt
                                    behaviour VERSION: a whole site in one address prefix
Behaviours:
  NNN                 an answer with status NNN and a short body
  silent              takes the request and never answers
  drip                a 200 answer sent one byte a second
  dripbody            a 404 answer at once, its long body one byte a second
  reset               closes the connection at once, unanswered
  loop                redirects to itself, for ever
  redirect            302 to /b/200
  redirect/PATH       302 to /PATH
  raw/LINE            LINE (percent-encoded) as the status line, then an empty header
  nothttp             a reply that is not HTTP: "ICY 200 OK" and an empty header
"""
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

VERSION_PATH = "/new/soft/counter_tolvik/1.txt"
stopping = threading.Event()
log_lock = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.record()
        self.behave(self.behaviour())

    do_HEAD = do_POST = do_GET

    def record(self):
        fields = [f"{self.command} {self.path}"]
        for name in ("User-Agent", "Cache-Control", "Pragma"):
            fields.append(self.headers.get(name, ""))
        with log_lock, open(self.server.log_path, "a", encoding="utf-8") as log:
            log.write("|".join(fields) + "\n")

    def behaviour(self):
        path = urllib.parse.urlsplit(self.path).path
        if path in ("/", VERSION_PATH):
            return "200"
        if path.startswith("/b/"):
            return path[3:]
        if path.startswith("/s/"):
            parts = path[3:].split("/", 2)
            if len(parts) == 2:
                return parts[0]
            if len(parts) == 3 and "/" + parts[2] == VERSION_PATH:
                return parts[1]
        return "404"

    def send_raw(self, data):
        self.wfile.write(data)
        self.wfile.flush()

    def behave(self, behaviour):
        if behaviour.isdigit():
            body = b"stand-in site\n"
            self.send_raw(f"HTTP/1.1 {behaviour} Status\r\nContent-Length: {len(body)}\r\n\r\n".encode() + body)
        elif behaviour == "silent":
            stopping.wait(120)
        elif behaviour == "drip":
            for byte in b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n":
                if stopping.wait(1):
                    return
                self.send_raw(bytes([byte]))
        elif behaviour == "dripbody":
            self.send_raw(b"HTTP/1.1 404 Not Found\r\nContent-Length: 1000\r\n\r\n")
            for _ in range(1000):
                if stopping.wait(1):
                    return
                self.send_raw(b"x")
        elif behaviour == "reset":
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.close_connection = True
        elif behaviour == "loop":
            self.redirect(self.path)
        elif behaviour == "redirect":
            self.redirect("/b/200")
        elif behaviour.startswith("redirect/"):
            self.redirect(behaviour[len("redirect"):])
        elif behaviour == "nothttp":
            self.send_raw(b"ICY 200 OK\r\n\r\n")
            self.close_connection = True
        elif behaviour.startswith("raw/"):
            line = urllib.parse.unquote(behaviour[4:])
            self.send_raw(line.encode("latin-1") + b"\r\nContent-Length: 0\r\n\r\n")
        else:
            self.behave("404")

    def redirect(self, target):
        self.send_raw(f"HTTP/1.1 302 Found\r\nLocation: {target}\r\nContent-Length: 0\r\n\r\n".encode())


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # a probe that hangs up early is one of the cases, not a fault


def main():
    args = sys.argv[1:]
    if args[:1] == ["--"]:
        args = args[1:]
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    fd, log_path = tempfile.mkstemp(prefix="tolvik-site-", suffix=".log")
    os.close(fd)
    server = Server(("127.0.0.1", 0), Handler)
    server.log_path = log_path
    threading.Thread(target=server.serve_forever, daemon=True).start()
    env = dict(os.environ)
    env["TOLVIK_TEST_SITE"] = f"http://127.0.0.1:{server.server_address[1]}"
    env["TOLVIK_TEST_SITE_LOG"] = log_path
    browser_dir = tempfile.mkdtemp(prefix="tolvik-browser-")
    opened_path = os.path.join(browser_dir, "opened")
    browser = os.path.join(browser_dir, "xdg-open")
    with open(browser, "w", encoding="utf-8") as script:
        script.write(f'#!/bin/sh\nprintf "%s\\n" "$1" >>"{opened_path}"\n')
    os.chmod(browser, 0o755)
    env["PATH"] = browser_dir + os.pathsep + env.get("PATH", "")
    env["BROWSER"] = browser
    env["TOLVIK_TEST_OPENED"] = opened_path
    # Only the stand-in site is asked: no proxy between the probe and the loopback address.
    for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"):
        env.pop(name, None)
    try:
        status = subprocess.call(args, env=env)
    finally:
        stopping.set()
        server.shutdown()
        server.server_close()
        with open(log_path, encoding="utf-8") as log:
            print(f"--- requests the stand-in site received ({log_path})\n{log.read()}", file=sys.stderr)
        os.unlink(log_path)
        shutil.rmtree(browser_dir, ignore_errors=True)
    return status


if __name__ == "__main__":
    sys.exit(main())

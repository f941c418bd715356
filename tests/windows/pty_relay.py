#!/usr/bin/env python3
"""Runs a Windows test program under wine with serial ports backed by
pseudo-terminals. Wine opens \\\\.\\COMn as the Unix device its prefix links
at dosdevices/comn; the program cannot open a pseudo-terminal itself, so it
asks this relay over a local TCP connection (port in KVZ_PTY_RELAY), one
connection per port: the relay opens a pseudo-terminal, links a free COMn to
it, answers the device's name and then serves requests, each one byte of
kind and a four-byte length before its bytes:
  D  bytes for the recorder's end to send          answer "k"
  S  the line settings the port has set            answer one text line
  H  the recorder's end hangs up                   answer "k"
The port goes when the connection closes.

    pty_relay.py --wineprefix DIR -- COMMAND [ARGUMENTS...]
"""
import argparse
import os
import pty
import signal
import socket
import struct
import subprocess
import sys
import termios
import threading
import tty

FIRST_PORT = 40
LAST_PORT = 99
CMSPAR = 0o10000000000
SPEEDS = {getattr(termios, name): int(name[1:]) for name in dir(termios)
          if name.startswith("B") and name[1:].isdigit()}

ports_lock = threading.Lock()
ports_in_use = set()


def take_port():
    with ports_lock:
        for n in range(FIRST_PORT, LAST_PORT + 1):
            if n not in ports_in_use:
                ports_in_use.add(n)
                return n
    raise RuntimeError("no free port number")


def hold_as_controlling_terminal(slave_name):
    """A process of its own session holds the slave as its controlling
    terminal, so that no wine process (wineserver is a session leader)
    takes it as its own and gets the hang-up signal of the master's close."""
    ready, release = os.pipe(), os.pipe()
    pid = os.fork()
    if pid == 0:
        os.setsid()
        signal.signal(signal.SIGHUP, signal.SIG_IGN)
        os.open(slave_name, os.O_RDWR)
        os.write(ready[1], b"x")
        os.read(release[0], 1)
        os._exit(0)
    os.read(ready[0], 1)
    for fd in (ready[0], ready[1], release[0]):
        os.close(fd)
    return pid, release[1]


def settings_line(master):
    iflag, _, cflag, _, ispeed, _, _ = termios.tcgetattr(master)
    sizes = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}
    values = [SPEEDS.get(ispeed, 0), sizes[cflag & termios.CSIZE],
              int(bool(cflag & termios.PARODD)), int(bool(cflag & CMSPAR)), int(bool(cflag & termios.CSTOPB)),
              int(bool(cflag & termios.CRTSCTS)), int(bool(iflag & termios.IXON)), int(bool(iflag & termios.IXOFF))]
    return " ".join(map(str, values)) + "\n"


def receive_exactly(conn, size):
    data = b""
    while len(data) < size:
        chunk = conn.recv(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def serve(conn, dosdevices):
    port = take_port()
    link = os.path.join(dosdevices, "com%d" % port)
    master, slave = pty.openpty()
    tty.setraw(master)
    slave_name = os.ttyname(slave)
    os.close(slave)
    holder, release = hold_as_controlling_terminal(slave_name)
    try:
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(slave_name, link)
        conn.sendall(b"\\\\.\\COM%d\n" % port)
        while True:
            head = receive_exactly(conn, 5)
            if head is None:
                break
            kind, size = head[:1], struct.unpack(">I", head[1:])[0]
            data = receive_exactly(conn, size)
            if data is None:
                break
            if kind == b"D":
                while data:
                    data = data[os.write(master, data):]
                conn.sendall(b"k")
            elif kind == b"S":
                conn.sendall(settings_line(master).encode())
            elif kind == b"H":
                os.close(master)
                master = -1
                conn.sendall(b"k")
    finally:
        conn.close()
        if master >= 0:
            os.close(master)
        os.close(release)
        os.waitpid(holder, 0)
        if os.path.islink(link):
            os.unlink(link)
        with ports_lock:
            ports_in_use.discard(port)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wineprefix", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    dosdevices = os.path.join(args.wineprefix, "dosdevices")

    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen()

    def accept():
        while True:
            conn, _ = server.accept()
            threading.Thread(target=serve, args=(conn, dosdevices), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    environment = dict(os.environ, KVZ_PTY_RELAY=str(server.getsockname()[1]))
    return subprocess.call(command, env=environment)


if __name__ == "__main__":
    sys.exit(main())

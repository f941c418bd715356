#!/usr/bin/env python3
"""Runs a Windows test program under wine and lends it what only the Linux
host has, over local TCP connections (the port is in KVZ_HOST_RELAY):

- serial ports backed by pseudo-terminals. Wine opens \\\\.\\COMn as the Unix
  device that its prefix links at dosdevices/comn; the program cannot open a
  pseudo-terminal itself, so the relay opens one and links a free COMn to it;
- the host's programs (pdfinfo, pdftotext) to read the files the program
  wrote, its Windows paths in their arguments turned into the host's.

A request is one byte of kind and a four-byte length before its bytes; an
answer is a four-byte length before its bytes:
  P  a port for this connection                    the device's name
  D  bytes for the recorder's end of it to send    nothing
  S  the line settings the port has set            one text line
  H  the recorder's end hangs up                   nothing
  R  a host program and its arguments, each ended by a zero byte
                                                   "0" or "1" (failed), then what it wrote
The port goes when its connection closes.

    host_relay.py --wineprefix DIR -- COMMAND [ARGUMENTS...]
"""
import argparse
import os
import pty
import re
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
        # Nothing else of the relay's: neither the test's output, which the
        # test run reads to its end, nor other ports' release pipes.
        keep = {ready[1], release[0]}
        null = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(null, fd)
        for fd in map(int, os.listdir("/proc/self/fd")):
            if fd > 2 and fd not in keep:
                try:
                    os.close(fd)
                except OSError:
                    pass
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


class Port:
    """A pseudo-terminal linked as a wine COM port."""

    def __init__(self, dosdevices):
        self.number = take_port()
        self.link = os.path.join(dosdevices, "com%d" % self.number)
        self.master, slave = pty.openpty()
        tty.setraw(self.master)
        slave_name = os.ttyname(slave)
        os.close(slave)
        self.holder, self.release = hold_as_controlling_terminal(slave_name)
        if os.path.lexists(self.link):
            os.unlink(self.link)
        os.symlink(slave_name, self.link)

    def send(self, data):
        while data:
            data = data[os.write(self.master, data):]

    def settings(self):
        iflag, _, cflag, _, ispeed, _, _ = termios.tcgetattr(self.master)
        sizes = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}
        flags = [cflag & termios.PARODD, cflag & CMSPAR, cflag & termios.CSTOPB, cflag & termios.CRTSCTS,
                 iflag & termios.IXON, iflag & termios.IXOFF]
        values = [SPEEDS.get(ispeed, 0), sizes[cflag & termios.CSIZE]] + [int(bool(f)) for f in flags]
        return " ".join(map(str, values)) + "\n"

    def hang_up(self):
        if self.master >= 0:
            os.close(self.master)
        self.master = -1

    def close(self):
        self.hang_up()
        os.close(self.release)
        os.waitpid(self.holder, 0)
        if os.path.islink(self.link):
            os.unlink(self.link)
        with ports_lock:
            ports_in_use.discard(self.number)


def host_path(argument, prefix):
    """A Windows path (X:\\... or X:/...) as the host's, through the drive
    links of the prefix; any other argument as it is."""
    match = re.match(r"^([A-Za-z]):[\\/](.*)$", argument)
    if not match:
        return argument
    drive = os.path.realpath(os.path.join(prefix, "dosdevices", match.group(1).lower() + ":"))
    return os.path.join(drive, *[part for part in re.split(r"[\\/]", match.group(2)) if part])


def run(arguments, prefix):
    command = [host_path(a, prefix) for a in arguments]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=120)
    except (OSError, subprocess.TimeoutExpired):
        return b"1"
    return (b"0" if done.returncode == 0 else b"1") + done.stdout


def receive_exactly(conn, size):
    data = b""
    while len(data) < size:
        chunk = conn.recv(size - len(data))
        if not chunk:
            return None
        data += chunk
    return data


def serve(conn, prefix):
    port = None
    try:
        while True:
            head = receive_exactly(conn, 5)
            if head is None:
                break
            kind, size = head[:1], struct.unpack(">I", head[1:])[0]
            data = receive_exactly(conn, size)
            if data is None:
                break
            answer = b""
            if kind == b"P":
                port = port or Port(os.path.join(prefix, "dosdevices"))
                answer = b"\\\\.\\COM%d" % port.number
            elif kind == b"D":
                port.send(data)
            elif kind == b"S":
                answer = port.settings().encode()
            elif kind == b"H":
                port.hang_up()
            elif kind == b"R":
                answer = run([a.decode() for a in data.split(b"\0")[:-1]], prefix)
            conn.sendall(struct.pack(">I", len(answer)) + answer)
    finally:
        conn.close()
        if port:
            port.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wineprefix", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command

    server = socket.socket()
    server.bind(("127.0.0.1", 0))
    server.listen()

    def accept():
        while True:
            conn, _ = server.accept()
            threading.Thread(target=serve, args=(conn, args.wineprefix), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    environment = dict(os.environ, KVZ_HOST_RELAY=str(server.getsockname()[1]))
    return subprocess.call(command, env=environment)


if __name__ == "__main__":
    sys.exit(main())

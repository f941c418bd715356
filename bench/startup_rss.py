#!/usr/bin/env python3
"""Peak and settled resident memory of the viewer starting on a large store.

Copies the store bench_show leaves (<build>/bench-show/DATA/KVZ.DAT, one
measurement of 1,000,000 rows) into a fresh home folder, starts the viewer
offscreen on it, reads its resident memory after --seconds, closes it with
SIGTERM (as a user closing the window) and reports the peak."""
import argparse
import os
import pathlib
import shutil
import signal
import subprocess
import tempfile
import time


def status_kib(pid, key):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()
    build = pathlib.Path(args.build)
    store = build / "bench-show" / "DATA" / "KVZ.DAT"
    if not store.exists():
        raise SystemExit(f"{store} is missing: run {build}/bench/bench_show first")
    with tempfile.TemporaryDirectory() as home:
        (pathlib.Path(home) / "DATA").mkdir()
        shutil.copy(store, pathlib.Path(home) / "DATA" / "KVZ.DAT")
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        viewer = subprocess.Popen([str(build / "app" / "kvzview"), "--home", home], env=env)
        time.sleep(args.seconds)
        settled = status_kib(viewer.pid, "VmRSS")
        peak = status_kib(viewer.pid, "VmHWM")
        viewer.send_signal(signal.SIGTERM)
        viewer.wait(timeout=60)
    size_mb = store.stat().st_size / 1e6
    print(f"store {size_mb:.0f} MB: peak {peak / 1024:.0f} MiB, settled {settled / 1024:.0f} MiB, "
          f"limit 1.5 x store + 80 MB = {(1.5 * size_mb + 80) / 1.048576:.0f} MiB")


if __name__ == "__main__":
    main()

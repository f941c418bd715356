#!/usr/bin/env python3
"""Compares `kvztool parse --summary` on a generated recorder file with
Python's csv module merely reading the same file and with `wc -l`.

usage: bench/compare_parse.py [--build DIR] [--megabytes N] [--runs N]

Each program runs --runs times; the best wall-clock time and the best CPU
time (user + system) are reported. Targets: kvztool at least 10x faster than
csv, and within 10x of wc -l.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

CSV_READ = (
    "import csv, sys\n"
    "with open(sys.argv[1], newline='', encoding='latin-1') as f:\n"
    "    for row in csv.reader(f):\n"
    "        pass\n"
)


def measure(command, runs):
    best_wall = best_cpu = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"failed: {' '.join(command)}")
        best_wall = min(best_wall, wall)
        best_cpu = min(best_cpu, usage.ru_utime + usage.ru_stime)
    return best_wall, best_cpu


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--megabytes", type=int, default=64)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "records.txt")
        subprocess.run([os.path.join(args.build, "bench", "bench_parse"), "--generate", path,
                        str(args.megabytes)], check=True)
        size_mb = os.path.getsize(path) / 1e6
        programs = {
            "kvztool parse --summary": [os.path.join(args.build, "tools", "kvztool"), "parse", "--summary", path],
            "python3 csv (read only)": [sys.executable, "-c", CSV_READ, path],
            "wc -l": ["wc", "-l", path],
        }
        results = {name: measure(command, args.runs) for name, command in programs.items()}

    print(f"file: {size_mb:.1f} MB, best of {args.runs} runs")
    print(f"{'program':26} {'wall s':>8} {'cpu s':>8}")
    for name, (wall, cpu) in results.items():
        print(f"{name:26} {wall:8.3f} {cpu:8.3f}")
    tool_wall, tool_cpu = results["kvztool parse --summary"]
    csv_wall, csv_cpu = results["python3 csv (read only)"]
    wc_wall, wc_cpu = results["wc -l"]
    print(f"csv / kvztool:  {csv_wall / tool_wall:5.1f}x wall, {csv_cpu / tool_cpu:5.1f}x cpu  (target >= 10)")
    print(f"kvztool / wc:   {tool_wall / wc_wall:5.1f}x wall, {tool_cpu / max(wc_cpu, 1e-3):5.1f}x cpu  (target <= 10)")


if __name__ == "__main__":
    main()

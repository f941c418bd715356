#!/usr/bin/env python3
"""Years of data: start, exit, a confirmed change and kvztool on a large store,
for this build beside another one (the commit before the store was read by
its index, built in a second folder), in the same run.

Makes a store of --measurements recordings of --rows one-minute rows under
one place (300 x 30,000: about 1.9 GB; it needs twice that free), measures
both builds on it and removes it. The viewer runs on a virtual display (Xvfb):
a start counts until its main window is shown, an exit from SIGTERM until the
process has ended. Memory is the resident size after the start has settled;
kvztool's is its peak (/usr/bin/time). bench_years runs the viewer in its own
process for 表示 and two confirmed changes saved; bench_trend (with a place of
--measurements recordings it makes itself) the first opening of 推移 beside
the start's load of that store."""
import argparse
import json
import os
import pathlib
import shutil
import signal
import struct
import subprocess
import tempfile
import time

SIGNATURE = b"df5gf1sdf_kvzview_20130831-v1"
MEAS_SIGNATURE = b"meas_20140817-v2"
CUSTOMER = "需要家"
PLACE = "第１変電室"
START_DAY = 42005.0  # 2015-01-01 as days since 1899-12-30


def counted(text):
    data = text.encode("cp932")
    assert len(data) < 255
    return bytes([len(data)]) + data


def count(n):
    return struct.pack("<H", n) if n < 0xFFFF else struct.pack("<HI", 0xFFFF, n)


def settings():
    line = [0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0xFF0064, 0x0064FF]
    mark = [0x000096, 0x009600, 0x960000, 0x960096, 0x969600, 0x009696, 0x960046, 0x004696]
    rows = b"".join(struct.pack("<IIiiii", line[ch], mark[ch], 0, 0, 0, 0) for ch in range(8))
    comm = struct.pack("<6i", 1, 115200, 8, 0, 0, 2)
    display = struct.pack("<i", 1) + struct.pack("<48i", *([1] * 48))
    return rows + comm + display


def value_blocks(rows):
    blocks = []
    for r in range(rows):
        values = []
        for ch in range(8):
            level = 5 + 4 * ch + (r % 700) / 100.0
            values += [level, level - 1, level + 2]
        blocks.append(struct.pack("<24d", *values))
    return blocks


def measure_bytes(k, rows, blocks):
    start = START_DAY + 25 * k
    head = struct.pack("<id", 0, start) + struct.pack("<8i", *([1] * 8))
    parts = [head, struct.pack("<3i", 15, 60, 0), count(rows)]
    for r in range(rows):
        parts.append(struct.pack("<hid", 0, 0, start + r / 1440.0))
        parts.append(blocks[r])
    no_setting = struct.pack("<8d", *([0.0] * 8))
    parts += [no_setting, count(0), count(0), no_setting, count(0), struct.pack("<3i", 15, 60, 0), count(0)]
    return b"".join(parts)


def measures_body(name, measures, rows, blocks, out):
    out.write(counted(name) + b"".join(counted(f"CH{ch + 1}") for ch in range(8)))
    out.write(count(len(measures)))
    for k in measures:
        out.write(measure_bytes(k, rows, blocks))


def make_store(path, measurements, rows):
    blocks = value_blocks(rows)
    with open(path, "wb") as out:
        out.write(counted(SIGNATURE.decode()) + struct.pack("<i", 8) + settings())
        out.write(count(1) + counted(CUSTOMER) + count(1))
        measures_body(PLACE, range(measurements), rows, blocks, out)
    return blocks


def make_data_file(path, k, rows, blocks):
    with open(path, "wb") as out:
        out.write(counted(MEAS_SIGNATURE.decode()) + struct.pack("<i", 8))
        measures_body(PLACE, [k], rows, blocks, out)


def status_kib(pid, key):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0


def window_shown(pid, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return found.returncode == 0 and found.stdout.strip() != b""


def file_stamp(path):
    st = os.stat(path)
    return (st.st_ino, st.st_size, st.st_mtime_ns)


def run_viewer(build, home, env, settle):
    """Seconds to the window, resident MiB after settling, seconds to exit."""
    started = time.monotonic()
    log = home / "viewer-output.txt"
    with open(log, "wb") as output:
        viewer = subprocess.Popen([str(build / "app" / "kvzview"), "--home", str(home)], env=env,
                                  stdout=output, stderr=subprocess.STDOUT)
    while not window_shown(viewer.pid, env):
        if viewer.poll() is not None:
            raise SystemExit(f"{build}: the viewer ended ({viewer.returncode}) before its window was shown:\n"
                             + log.read_text(errors="replace"))
        time.sleep(0.005)
    shown = time.monotonic() - started
    time.sleep(settle)
    rss = status_kib(viewer.pid, "VmRSS") / 1024
    stopping = time.monotonic()
    viewer.send_signal(signal.SIGTERM)
    viewer.wait(timeout=600)
    return shown, rss, time.monotonic() - stopping


def timed(command, env):
    """Seconds and peak resident MiB of a command (which must succeed)."""
    out = subprocess.run(["/usr/bin/time", "-f", "%e %M"] + command, env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    if out.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed: {out.stderr}")
    seconds, kib = out.stderr.strip().splitlines()[-1].split()
    return float(seconds), int(kib) / 1024


def copy_and_sync(source, target):
    started = time.monotonic()
    shutil.copyfile(source, target)
    fd = os.open(target, os.O_RDONLY)
    os.fsync(fd)
    os.close(fd)
    return time.monotonic() - started


def measure(build, store, data_file, work, env, settle):
    figures = {}
    empty = work / "empty"
    shutil.rmtree(empty, ignore_errors=True)
    empty.mkdir()
    figures["start, empty home (s)"], _, _ = run_viewer(build, empty, env, settle)
    home = work / "home"
    shutil.rmtree(home, ignore_errors=True)
    (home / "DATA").mkdir(parents=True)
    stored = home / "DATA" / "KVZ.DAT"
    copy_and_sync(store, stored)
    before = file_stamp(stored)
    shown, rss, exit_s = run_viewer(build, home, env, settle)
    figures["start, large store (s)"] = shown
    figures["memory after start (MiB)"] = rss
    figures["exit, nothing changed (s)"] = exit_s
    figures["store untouched by that exit"] = "yes" if file_stamp(stored) == before else "no"
    figures["cp + sync of the store (s)"] = copy_and_sync(store, work / "copy.DAT")
    os.remove(work / "copy.DAT")
    tool = str(build / "tools" / "kvztool")
    place = ["--customer", CUSTOMER, "--name", PLACE]
    for name, command in [
        ("sheet", [tool, "sheet", str(stored)] + place + ["--measure", "1", "--kind", "interval"]),
        ("print", [tool, "print", str(stored)] + place + ["--measure", "1", "--targets", "1", str(work / "out.pdf")]),
        ("export", [tool, "export", str(stored), str(work / "export.DAT")] + place),
        ("compare", [tool, "compare", str(stored)] + place),
        ("trend", [tool, "trend", str(stored)] + place + ["--channel", "1"]),
    ]:
        seconds, mib = timed(command, env)
        figures[f"kvztool {name} (s)"] = seconds
        figures[f"kvztool {name} peak (MiB)"] = mib
    seconds, mib = timed([tool, "import", str(stored), str(data_file), "--customer", "新しい需要家"], env)
    figures["import of one measurement, saved (s)"] = seconds
    figures["import peak (MiB)"] = mib
    figures["cp + sync of the store, again (s)"] = copy_and_sync(stored, work / "copy.DAT")
    os.remove(work / "copy.DAT")
    years = google_benchmark(build / "bench" / "bench_years",
                             dict(env, KVZ_YEARS_HOME=str(home), KVZ_YEARS_IMPORT=str(data_file)))
    figures["in-process start (s)"] = years["BM_Start"]["real_time"] / 1000
    figures["memory after in-process start (MiB)"] = years["BM_Start"]["rssMiB"]
    figures["表示 of one measurement (s)"] = years["BM_Show"]["real_time"] / 1000
    figures["memory after 表示 (MiB)"] = years["BM_Show"]["rssMiB"]
    figures["customer renamed, saved (s)"] = years["BM_RenameCustomerAndSave"]["real_time"] / 1000
    figures["one measurement imported, saved (s)"] = years["BM_ImportAndSave"]["real_time"] / 1000
    figures["peak after those saves (MiB)"] = years["BM_ImportAndSave"]["peakMiB"]
    shutil.rmtree(home, ignore_errors=True)
    return figures


def google_benchmark(program, env, extra=()):
    """The benchmarks' results by name (times in ms, counters as they are)."""
    out = subprocess.run([str(program), "--benchmark_format=json", *extra], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    if out.returncode != 0:
        raise SystemExit(f"{program} failed")
    return {b["name"].split("/")[0]: b for b in json.loads(out.stdout)["benchmarks"]}


def trend(build, recordings, work):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", KVZ_TREND_RECORDINGS=str(recordings), TMPDIR=str(work))
    results = google_benchmark(build / "bench" / "bench_trend", env,
                               ["--benchmark_filter=BM_StoreLoad|BM_TrendFirstOpening|BM_TrendLaterOpening|"
                                "BM_ViewerMemory"])
    return {
        "bench_trend: store load (s)": results["BM_StoreLoad"]["real_time"] / 1000,
        "bench_trend: 推移 first opening (s)": results["BM_TrendFirstOpening"]["real_time"] / 1000,
        # The commit before the store was read by its index does not count the peak.
        "bench_trend: peak growth in it (MiB)": results["BM_TrendFirstOpening"].get("peakGrowthMB", "-"),
        "bench_trend: later opening (s)": results["BM_TrendLaterOpening"]["real_time"] / 1000,
        "bench_trend: resident, store loaded (MiB)": results["BM_ViewerMemory"]["rssLoadedMB"],
    }


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build")
    parser.add_argument("--base", required=True, help="build folder of the commit to compare with")
    parser.add_argument("--measurements", type=int, default=300)
    parser.add_argument("--rows", type=int, default=30000)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--work", default=None, help="folder for the store (default: a temporary one)")
    parser.add_argument("--store", default=None, help="a store made before by this script, used as it is")
    parser.add_argument("--no-trend", action="store_true", help="leave out bench_trend")
    args = parser.parse_args()
    builds = {"this build": pathlib.Path(args.build).resolve(), "base": pathlib.Path(args.base).resolve()}
    with tempfile.TemporaryDirectory(dir=args.work) as folder:
        work = pathlib.Path(folder)
        store = pathlib.Path(args.store).resolve() if args.store else work / "store.DAT"
        blocks = value_blocks(args.rows) if args.store else make_store(store, args.measurements, args.rows)
        make_data_file(work / "one.DAT", args.measurements + 1, args.rows, blocks)
        print(f"store: {args.measurements} x {args.rows} rows, {store.stat().st_size / 1e6:.0f} MB")
        display = ":97"
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            time.sleep(1.0)
            env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
            results = {}
            for name, path in builds.items():
                results[name] = measure(path, store, work / "one.DAT", work, env, args.settle)
                print(name, results[name], flush=True)
        finally:
            xvfb.terminate()
            xvfb.wait()
        if not args.store:
            os.remove(store)
        if not args.no_trend:
            for name, path in builds.items():
                results[name].update(trend(path, args.measurements, work))
                print(name, results[name], flush=True)
    names = list(builds)
    print(f"{'':44}" + "".join(f"{n:>14}" for n in names))
    for key in results[names[0]]:
        cells = []
        for n in names:
            v = results[n][key]
            cells.append(f"{v:>14.2f}" if isinstance(v, float) else f"{v!s:>14}")
        print(f"{key:44}" + "".join(cells))


if __name__ == "__main__":
    main()

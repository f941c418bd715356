#!/usr/bin/env bash
# kvztool print on generated measurements: time, PDF size and peak resident
# memory of all four outputs over the whole range of 100,000 rows, and of
# the interval graph page alone for 1,000,000 rows. The memory baseline is
# kvztool sheet --kind outage on the same file (loads the measurement, prints
# almost nothing).
#   bench/print_bench.sh [build-folder]
set -euo pipefail
build="${1:-build}"
tool="$build/tools/kvztool"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Recorder text: rows every minute on eight channels, a trigger every 500
# rows, an outage and its recovery every 20,000 rows.
generate() {
    python3 - "$1" "$2" <<'PY'
import random, sys
rows, path = int(sys.argv[1]), sys.argv[2]
random.seed(7)
t0 = 1408233600
n = 0
# Record numbers wrap before 99998, the number that ends a block.
def line(kind, t, values):
    global n
    n = n + 1 if n < 90000 else 4
    return "%d,%s,%d,%s\n" % (n, kind, t, ",".join("%04d" % v for v in values))
with open(path, "w", newline="\r\n") as f:
    f.write("1,SF,0,0060,0001,0015\n")
    f.write("2,ST,0,0010,0020,0030,0040,0050,0060,0070,0080\n")
    f.write("3,VC,0,0001,0001,0001,0001,0001,0001,0001,0001\n")
    n = 3
    for r in range(rows):
        t = t0 + 60 * r
        cur = [random.randint(0, 40) for _ in range(8)]
        f.write(line("FX", t, cur))
        f.write(line("FL", t, [max(0, v - 2) for v in cur]))
        f.write(line("FH", t, [v + 3 for v in cur]))
        if r % 500 == 250:
            ch = 1 + (r // 500) % 8
            f.write(line("T%d" % ch, t + 10, [1000 + v for v in cur]))
            f.write(line("R%d" % ch, t + 40, cur))
        if r % 20000 == 10000:
            f.write(line("PD", t + 20, [0] * 8))
            f.write(line("PR", t + 50, cur))
    f.write("99998,,0\nEOF\n")
PY
}

measure() {  # label, command...
    local label="$1"; shift
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
    read -r seconds kib < "$work/time"
    printf '%-44s %7.2f s  %7.1f MB peak\n' "$label" "$seconds" "$(echo "$kib / 1024" | bc -l)"
}

for rows in 100000 1000000; do
    generate "$rows" "$work/rec.txt"
    "$tool" convert "$work/rec.txt" "$work/m.DAT" --name bench > /dev/null
    measure "load only, $rows rows (sheet --kind outage)" "$tool" sheet "$work/m.DAT" --kind outage
    if [ "$rows" = 100000 ]; then
        measure "print all four, $rows rows" "$tool" print "$work/m.DAT" "$work/all.pdf"
        cat "$work/out"
        echo "PDF: $(stat -c %s "$work/all.pdf") bytes, $(pdfinfo "$work/all.pdf" | awk '/^Pages/ {print $2}') pages"
    fi
    measure "interval graph page, $rows rows" "$tool" print "$work/m.DAT" --targets 1 "$work/graph.pdf"
    echo "PDF: $(stat -c %s "$work/graph.pdf") bytes"
done

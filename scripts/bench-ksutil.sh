#!/usr/bin/env bash
# Benchmark of the index builder: generates description lists with 1,000,000 entries in
# 200 areas, runs "ksutil -H" on them and prints its time and peak memory next to the time
# of merely reading the same lists. Not part of the tests.
# Usage: bash scripts/bench-ksutil.sh [areas] [entries-per-area]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
areas=${1:-200}
per_area=${2:-5000}
ksutil="$root/build/bin/ksutil"
if [ ! -x "$ksutil" ]; then
  cmake -S "$root" -B "$root/build" >/dev/null
  cmake --build "$root/build" -j2 --target ksutil >/dev/null
fi
work=$(mktemp -d /tmp/ksutil-bench-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/idx" "$work/areas"

{
  echo "HDMAININDEX $work/idx/hd.idx"
  echo "HDMAINPATHINDEX $work/idx/hd.pth"
  echo "HDMAINDESCINDEX $work/idx/hd.dsc"
  echo "BEGINMEHRZEILE |"
  for ((a = 1; a <= areas; a++)); do
    echo "HD A $work/areas/a$a $work/areas/a$a/files.bbs"
  done
} >"$work/ksutil.cfg"

# Every third entry has a continuation line, every seventh names its own subdirectory.
awk -v areas="$areas" -v per="$per_area" -v base="$work/areas" 'BEGIN {
  for (a = 1; a <= areas; a++) {
    dir = base "/a" a
    system("mkdir -p " dir)
    list = dir "/files.bbs"
    for (i = 1; i <= per; i++) {
      if (i % 7 == 0)
        printf "D:\\CD%d\\SUB%d\\F%07d.ZIP Archiv Nummer %d mit einer Beschreibung\r\n", a, i % 3, i, i > list
      else
        printf "F%07d.ZIP  %s Datei %d aus Bereich %d, eine typische Zeile\r\n", i, (i % 5 ? "[" i % 100 "]" : "\304\304"), i, a > list
      if (i % 3 == 0) printf "                         | zweite Zeile der Beschreibung\r\n" > list
    }
    close(list)
  }
}'

entries=$((areas * per_area))
bytes=$(cat "$work"/areas/*/files.bbs | wc -c)
echo "lists: $areas areas, $entries entries, $bytes bytes"

start=$(date +%s.%N)
cat "$work"/areas/*/files.bbs >/dev/null
end=$(date +%s.%N)
cat_time=$(echo "$end - $start" | bc -l 2>/dev/null || awk "BEGIN{print $end - $start}")

cd "$work"
/usr/bin/time -f "%e %M" -o "$work/time.txt" "$ksutil" -H >/dev/null
read -r ks_time ks_kb <"$work/time.txt"
printf 'cat of the lists:  %.2f s\n' "$cat_time"
printf 'ksutil -H:         %.2f s, peak memory %d KB\n' "$ks_time" "$ks_kb"
echo "index files: $(stat -c %s "$work"/idx/HD.IDX) / $(stat -c %s "$work"/idx/HD.PTH) / $(stat -c %s "$work"/idx/HD.DSC) bytes"

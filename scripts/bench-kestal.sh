#!/usr/bin/env bash
# Benchmark of the server's index search and of ksutil on a Linux file base. Not part of
# the tests.
#
# Realistic base: [areas] areas of [entries-per-area] files whose names are lower case on
# disk, as Linux areas have them, listed in upper case in their lists. ksutil -H is timed
# next to its floor (reading every list and writing the index files once; and the same
# with the area directories read, which finding the names as on disk needs). Then three
# calls are timed next to cat of the main index, each with its peak memory:
#   - 20 requests: 15 plain names, 5 patterns with a fixed start (10 files each);
#   - 1,000 plain request lines;
#   - 5 patterns without a fixed start (the whole main index is read).
# Synthetic sizes (the third argument, record counts, default "10000 1000000"): indexes
# built by ksutil from lists whose files are not on disk except those the calls request;
# the 20-request call is timed on each, to compare the largest with the smallest. Add
# 10000000 for the largest size of the goals (about 1 GB of lists and a few minutes).
# Usage: bash scripts/bench-kestal.sh [areas] [entries-per-area] ["sizes"] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
areas=${1:-200}
per_area=${2:-5000}
sizes=${3:-"10000 1000000"}
runs=${4:-3}
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2 --target kestal ksutil >/dev/null
ksutil="$root/build/bin/ksutil"
kestal="$root/build/bin/kestal"
work=$(mktemp -d /tmp/kestal-bench-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

# Wall time in milliseconds from bash's clock; peak memory in KB from /usr/bin/time.
timed() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/mem.txt" "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }') $(cat "$work/mem.txt")"
}
best() { sort -n | head -n 1; }
# Best time and its memory of runs of a command: "ms kb".
best_of() {
  for ((r = 0; r < runs; r++)); do timed "$@"; done | best
}

# A base in $1 with $2 areas of $3 entries; with $4 = files, every file is made on disk
# (lower-case names), otherwise only the lists are written.
make_base() {
  local base=$1 count=$2 per=$3 files=$4
  mkdir -p "$base/idx" "$base/areas" "$base/out" "$base/in"
  {
    echo "HDMAININDEX $base/idx/hd.idx"
    echo "HDMAINPATHINDEX $base/idx/hd.pth"
    echo "HDMAINDESCINDEX $base/idx/hd.dsc"
    for ((a = 1; a <= count; a++)); do echo "HD A $base/areas/a$a $base/areas/a$a/files.bbs"; done
  } >"$base/ksutil.cfg"
  # Record names: the area number (3 digits) and the entry number (5 digits).
  awk -v areas="$count" -v per="$per" -v base="$base/areas" 'BEGIN {
    for (a = 1; a <= areas; a++) {
      dir = base "/a" a
      system("mkdir -p " dir)
      list = dir "/files.bbs"
      for (i = 1; i <= per; i++)
        printf "%03d%05d.ZIP Datei %d aus Bereich %d, eine typische Beschreibungszeile\r\n", a % 1000, i % 100000, i, a > list
      close(list)
    }
  }'
  if [ "$files" = files ]; then
    python3 - "$base/areas" "$count" "$per" <<'PY'
import os, sys
base, areas, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for a in range(1, areas + 1):
    d = f"{base}/a{a}"
    for i in range(1, per + 1):
        os.close(os.open(f"{d}/{a % 1000:03d}{i % 100000:05d}.zip", os.O_CREAT | os.O_WRONLY, 0o644))
PY
  fi
  cat >"$base/kestal.cfg" <<CFG
PKTPATH $base/out
SYSOP Bench
ADDRESS * 2:246/1
PASSWORDFILE NEIN
KSHEADER $work/head.txt
KSFOOTER $work/foot.txt
PLIMITFILES * 100000
PLIMITKILOBYTE * 100000000
PLIMITMINUTEN * 10000000
HDMAININDEX $base/idx/hd.idx
HDMAINPATHINDEX $base/idx/hd.pth
HDMAINDESCINDEX $base/idx/hd.dsc
USERBBS N
USERTIC N
CFG
}

# Request lists of a base: 20 requests, 1,000 plain lines, patterns without a fixed
# start. The requested files are made on disk (1,000 bytes each, lower-case names).
make_requests() {
  local base=$1 count=$2 per=$3 a i name stem d
  : >"$base/in/twenty.req"
  for ((k = 1; k <= 15; k++)); do
    a=$(( (k * count) / 16 + 1 )); i=$(( (k * per) / 16 + 1 ))
    name=$(printf '%03d%05d' "$((a % 1000))" "$((i % 100000))")
    echo "$name.ZIP" >>"$base/in/twenty.req"
    head -c 1000 /dev/zero >"$base/areas/a$a/$name.zip"
  done
  for ((k = 1; k <= 5; k++)); do
    a=$(( (k * count) / 6 + 1 )); i=$(( (k * per) / 6 / 10 ))
    stem=$(printf '%03d%04d' "$((a % 1000))" "$((i % 10000))")
    echo "$stem?.ZIP" >>"$base/in/twenty.req"
    for d in 0 1 2 3 4 5 6 7 8 9; do head -c 1000 /dev/zero >"$base/areas/a$a/$stem$d.zip"; done
  done
  awk -v areas="$count" -v per="$per" 'BEGIN {
    for (k = 1; k <= 1000; k++) printf "%03d%05d.ZIP\r\n", (k * 7919 % areas + 1) % 1000, (k * 104729 % per + 1) % 100000
  }' >"$base/in/thousand.req"
  printf '?%02d00001.ZIP\r\n' 1 2 3 4 5 >"$base/in/nostart.req"
}

srif() {
  cat >"$1/call.srf" <<SRF
Sysop Bench Caller
AKA 2:246/13
Baud 115200
RequestList $1/in/call.req
ResponseList $1/in/call.rsp
RemoteStatus PROTECTED
SRF
}

# One call of a request list: "ms kb files".
call() {
  local base=$1 list=$2
  cp "$base/in/$list.req" "$base/in/call.req"
  local result
  result=$(for ((r = 0; r < runs; r++)); do
    rm -f "$base"/out/* "$base/kestal.usr"
    (cd "$base" && timed "$kestal" "$base/call.srf" 1)
  done | best)
  echo "$result $(grep -vc '^\^' "$base/in/call.rsp" || true)"
}

report_call() {
  local label=$1 base=$2 list=$3 cat_ms=$4
  read -r ms kb sent < <(call "$base" "$list")
  awk -v l="$label" -v m="$ms" -v k="$kb" -v s="$sent" -v c="$cat_ms" \
    'BEGIN { printf "  %-34s %8.1f ms %7d KB  %5d files  %.2fx cat\n", l, m, k, s, m / c }'
}

printf 'Hallo @YOURNAME\n' >"$work/head.txt"
printf '@ESFILES Files\n' >"$work/foot.txt"

echo "== realistic base: $areas areas x $per_area files, lower-case names on disk"
real="$work/real"
make_base "$real" "$areas" "$per_area" files
sync  # the new files written back before anything is timed
srif "$real"
cat "$real"/areas/*/files.bbs >/dev/null
read -r ks_ms ks_kb < <(cd "$real" && best_of "$ksutil" -H)
# Floor of ksutil: reading every list and writing the index files once.
floor() {
  cat "$real"/areas/*/files.bbs >/dev/null
  cat "$real"/idx/HD.IDX "$real"/idx/HD.DSC "$real"/idx/HD.PTH "$real"/idx/HD.IDX.lng >"$work/floor.out"
  sync -f "$work/floor.out" 2>/dev/null || true
}
# The same with the area directories read, which names as on disk need: every entry of
# every area directory read once, by a few lines of C (find and ls cost far more).
cat >"$work/readdirs.c" <<'C'
#include <dirent.h>
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    DIR* d = opendir(argv[i]);
    if (!d) return 1;
    while (readdir(d)) {}
    closedir(d);
  }
  return 0;
}
C
cc -O2 -o "$work/readdirs" "$work/readdirs.c"
floor_listed() {
  floor
  "$work"/readdirs "$real"/areas/*/
}
export -f floor floor_listed
export real work
read -r fl_ms fl_kb < <(best_of bash -c floor)
read -r fd_ms fd_kb < <(best_of bash -c floor_listed)
awk -v m="$ks_ms" -v k="$ks_kb" -v f="$fl_ms" -v d="$fd_ms" -v n="$((areas * per_area))" \
  'BEGIN { printf "  ksutil -H                          %8.1f ms %7d KB  (%.1f bytes/entry)  %.2fx floor (%.1f ms), %.2fx floor with the directories read (%.1f ms)\n", m, k, k * 1024 / n, m / f, f, m / d, d }'
make_requests "$real" "$areas" "$per_area"
sync
cat "$real"/idx/HD.IDX >/dev/null
read -r cat_ms cat_kb < <(best_of cat "$real"/idx/HD.IDX)
printf '  cat of the main index              %8.1f ms %7d KB\n' "$cat_ms" "$cat_kb"
report_call "20 requests (15 plain, 5 patterns)" "$real" twenty "$cat_ms"
report_call "1,000 plain request lines" "$real" thousand "$cat_ms"
report_call "5 patterns without a fixed start" "$real" nostart "$cat_ms"

for size in $sizes; do
  per=$(( size < 5000 ? size : 5000 ))
  count=$(( size / per ))
  echo "== synthetic index: $((count * per)) records ($count areas x $per), only requested files on disk"
  base="$work/s$size"
  make_base "$base" "$count" "$per" nofiles
  srif "$base"
  make_requests "$base" "$count" "$per"
  (cd "$base" && "$ksutil" -H >/dev/null)
  sync  # the new files written back before anything is timed
  cat "$base"/idx/HD.IDX >/dev/null
  read -r cat_ms cat_kb < <(best_of cat "$base"/idx/HD.IDX)
  printf '  cat of the main index              %8.1f ms %7d KB\n' "$cat_ms" "$cat_kb"
  report_call "20 requests (15 plain, 5 patterns)" "$base" twenty "$cat_ms"
  report_call "5 patterns without a fixed start" "$base" nostart "$cat_ms"
  rm -rf "$base/areas"
done

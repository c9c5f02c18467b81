#!/usr/bin/env bash
# Benchmark of the server's index search: builds a hard-disk index of 1,000,000 records in
# 200 areas with ksutil, then times a whole kestal call with 20 requests (15 plain names
# spread over the index, 5 wildcards of 10 files each; every matched file exists on disk
# and the limits let everything through) next to the time of reading the main index once,
# and prints the peak memory of both programs. Not part of the tests.
# Usage: bash scripts/bench-kestal.sh [areas] [entries-per-area] [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
areas=${1:-200}
per_area=${2:-5000}
runs=${3:-5}
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2 --target kestal ksutil >/dev/null
work=$(mktemp -d /tmp/kestal-bench-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
mkdir -p "$work/idx" "$work/areas" "$work/out" "$work/in"

{
  echo "HDMAININDEX $work/idx/hd.idx"
  echo "HDMAINPATHINDEX $work/idx/hd.pth"
  echo "HDMAINDESCINDEX $work/idx/hd.dsc"
  for ((a = 1; a <= areas; a++)); do echo "HD A $work/areas/a$a $work/areas/a$a/files.bbs"; done
} >"$work/ksutil.cfg"

# Record names are the area number (3 digits) and the entry number (5 digits).
awk -v areas="$areas" -v per="$per_area" -v base="$work/areas" 'BEGIN {
  for (a = 1; a <= areas; a++) {
    dir = base "/a" a
    system("mkdir -p " dir)
    list = dir "/files.bbs"
    for (i = 1; i <= per; i++)
      printf "%03d%05d.ZIP Datei %d aus Bereich %d, eine typische Beschreibungszeile\r\n", a, i, i, a > list
    close(list)
  }
}'
(cd "$work" && "$root/build/bin/ksutil" -H >/dev/null)

# 15 plain requests spread over the areas, 5 wildcards; the matched files exist.
: >"$work/in/call.req"
for ((k = 1; k <= 15; k++)); do
  a=$(( (k * areas) / 16 + 1 )); i=$(( (k * per_area) / 16 + 1 ))
  name=$(printf '%03d%05d.ZIP' "$a" "$i")
  echo "$name" >>"$work/in/call.req"
  head -c 1000 /dev/zero >"$work/areas/a$a/$name"
done
for ((k = 1; k <= 5; k++)); do
  a=$(( (k * areas) / 6 + 1 )); i=$(( (k * per_area) / 6 / 10 ))
  stem=$(printf '%03d%04d' "$a" "$i")
  echo "$stem?.ZIP" >>"$work/in/call.req"
  for d in 0 1 2 3 4 5 6 7 8 9; do head -c 1000 /dev/zero >"$work/areas/a$a/$stem$d.ZIP"; done
done

printf 'Hallo @YOURNAME\n' >"$work/head.txt"
printf '@ESFILES Files\n' >"$work/foot.txt"
cat >"$work/kestal.cfg" <<CFG
PKTPATH $work/out
SYSOP Bench
ADDRESS * 2:246/1
PASSWORDFILE NEIN
KSHEADER $work/head.txt
KSFOOTER $work/foot.txt
PLIMITFILES * 10000
PLIMITKILOBYTE * 10000000
PLIMITMINUTEN * 1000000
HDMAININDEX $work/idx/hd.idx
HDMAINPATHINDEX $work/idx/hd.pth
HDMAINDESCINDEX $work/idx/hd.dsc
USERBBS N
USERTIC N
CFG
cat >"$work/call.srf" <<SRF
Sysop Bench Caller
AKA 2:246/13
Baud 115200
RequestList $work/in/call.req
ResponseList $work/in/call.rsp
RemoteStatus PROTECTED
SRF

index_bytes=$(stat -c %s "$work"/idx/HD.IDX)
echo "main index: $((index_bytes / 36)) records, $index_bytes bytes; 20 requests"
cat "$work"/idx/HD.IDX >/dev/null  # warm the page cache for both

# Wall time in milliseconds from bash's clock; peak memory from /usr/bin/time.
timed() {
  local start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$work/mem.txt" "$@" >/dev/null
  local end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }') $(cat "$work/mem.txt")"
}
best() { sort -n | head -n 1; }
for ((r = 0; r < runs; r++)); do timed cat "$work"/idx/HD.IDX; done >"$work/cat.txt"
for ((r = 0; r < runs; r++)); do
  rm -f "$work"/out/* "$work/kestal.usr"
  (cd "$work" && timed "$root/build/bin/kestal" "$work/call.srf" 1)
done >"$work/kestal.txt"
read -r cat_ms cat_kb < <(best <"$work/cat.txt")
read -r ks_ms ks_kb < <(best <"$work/kestal.txt")
delivered=$(grep -vc '^\^' "$work/in/call.rsp" || true)
printf 'cat of the main index: %s ms, peak memory %d KB (best of %d)\n' "$cat_ms" "$cat_kb" "$runs"
printf 'kestal call:           %s ms, peak memory %d KB (%s files delivered, best of %d)\n' "$ks_ms" "$ks_kb" "$delivered" "$runs"
awk -v k="$ks_ms" -v c="$cat_ms" 'BEGIN { if (c > 0) printf "ratio to the floor:    %.2f\n", k / c }'

#!/usr/bin/env bash
# Benchmark of hostile pattern lists against the area indexes. Not part of the tests.
#   - 1,000 distinct patterns with a fixed start ("0*0001.ZIP" ...), each matching every
#     record of a 200,000-record index (40 areas x 5,000 files on disk);
#   - 40 distinct patterns of 79 characters ("*aaa...a12*") against 20,000 names of 210
#     characters, which no pattern matches: the worst case of step-by-step matching.
# Prints wall time and peak memory of each call. KESTAL=<binary> times another build.
# Usage: bash scripts/bench-patterns.sh [records] [long-names]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
records=${1:-200000}
long_names=${2:-20000}
cmake --build "$root/build" -j2 --target kestal ksutil >/dev/null
ksutil="$root/build/bin/ksutil"
kestal=${KESTAL:-$root/build/bin/kestal}
work=$(mktemp -d /tmp/kestal-patterns-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
printf 'Hallo @YOURNAME\n' >"$work/head.txt"
printf '@ESFILES Files\n' >"$work/foot.txt"

# Configurations of a base in $1 whose area lines are in $2.
configure() {
  local base=$1 areas=$2
  mkdir -p "$base/idx" "$base/out" "$base/in"
  printf 'HDMAININDEX %s/idx/hd.idx\nHDMAINPATHINDEX %s/idx/hd.pth\nHDMAINDESCINDEX %s/idx/hd.dsc\n%s\n' \
    "$base" "$base" "$base" "$areas" >"$base/ksutil.cfg"
  cat >"$base/kestal.cfg" <<CFG
PKTPATH $base/out
SYSOP Bench
ADDRESS * 2:246/1
PASSWORDFILE NEIN
KSHEADER $work/head.txt
KSFOOTER $work/foot.txt
HDMAININDEX $base/idx/hd.idx
HDMAINPATHINDEX $base/idx/hd.pth
HDMAINDESCINDEX $base/idx/hd.dsc
USERBBS N
USERTIC N
CFG
  cat >"$base/call.srf" <<SRF
Sysop Bench Caller
AKA 2:246/13
Baud 115200
RequestList $base/in/call.req
ResponseList $base/in/call.rsp
RemoteStatus UNPROTECTED
SRF
}

# One call: "seconds peak-KB exit-code response-lines".
call() {
  local base=$1
  rm -f "$base"/out/* "$base/kestal.usr"
  set +e
  (cd "$base" && /usr/bin/time -f "%e %M" -o "$work/time.txt" "$kestal" "$base/call.srf" 1 \
    >/dev/null 2>&1)
  local code=$?
  set -e
  echo "$(cat "$work/time.txt" | tail -n 1) $code $(wc -l <"$base/in/call.rsp" 2>/dev/null || echo 0)"
}

echo "== $records records, 1,000 patterns with a fixed start"
fixed="$work/fixed"
per=5000
count=$((records / per))
areas=""
for ((a = 1; a <= count; a++)); do areas+="HD A $fixed/a$a $fixed/a$a/files.bbs"$'\n'; done
configure "$fixed" "$areas"
python3 - "$fixed" "$count" "$per" <<'PY'
import os, sys
base, areas, per = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
for a in range(1, areas + 1):
    d = f"{base}/a{a}"
    os.makedirs(d, exist_ok=True)
    with open(f"{d}/files.bbs", "w") as lst:
        for i in range(1, per + 1):
            name = f"{a % 1000:03d}{i % 100000:05d}"
            lst.write(f"{name}.ZIP Datei {i} aus Bereich {a}\r\n")
            os.close(os.open(f"{d}/{name}.zip", os.O_CREAT | os.O_WRONLY, 0o644))
with open(f"{base}/in/call.req", "w") as req:
    for k in range(1, 1001):
        req.write(f"0*{k:04d}.ZIP\r\n")
PY
(cd "$fixed" && "$ksutil" -H >/dev/null)
read -r s kb code lines < <(call "$fixed")
echo "  kestal: $s s, peak $kb KB, exit code $code, $lines response lines"
rm -rf "$fixed"

echo "== $long_names names of 210 characters, 40 patterns of 79 characters"
long="$work/long"
configure "$long" "HD A $long/area $long/area/files.bbs"
mkdir -p "$long/area"
python3 - "$long" "$long_names" <<'PY'
import sys
base, count = sys.argv[1], int(sys.argv[2])
with open(f"{base}/area/files.bbs", "w") as lst:
    for i in range(count):
        lst.write("a" * 201 + f"{i:05d}.zip Langer Name\r\n")
with open(f"{base}/in/call.req", "w") as req:
    for k in range(40):
        req.write("*" + "a" * (77 - len(str(k + 10))) + str(k + 10) + "*\r\n")
PY
(cd "$long" && "$ksutil" -H >/dev/null)
read -r s kb code lines < <(call "$long")
echo "  kestal: $s s, peak $kb KB, exit code $code, $lines response lines"

#!/usr/bin/env bash
# Stress test: 9 kestal calls in parallel, in a loop (four on the same task 1, as binkd
# starts them, four on tasks of their own, and a hostile caller whose request lists hold
# 10,000 lines of repeats, wildcards and control bytes), against one kestal.usr, while the
# editor's file operations rewrite and delete records beside them. Afterwards every record must be whole,
# none lost or doubled, and every response list must name only complete files of its own
# call. Not part of the tests.
# Usage: bash scripts/stress.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2 --target kestal ksutil stress_editor stress_check >/dev/null
kestal="$root/build/bin/kestal"
work=$(mktemp -d /tmp/kestal-stress-XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"
mkdir -p files out tmp idx
printf '0123456789' >files/A.ZIP
printf 'points' >files/POINTS.LST
printf 'nodes' >files/NODES.LST
printf 'A.ZIP        Ein Archiv\r\nPOINTS.LST   Pointliste\r\nNODES.LST    Nodeliste\r\n' >files/FILES.BBS
cat >ksutil.cfg <<CFG
HDMAININDEX idx/hd.idx
HDMAINPATHINDEX idx/hd.pth
HDMAINDESCINDEX idx/hd.dsc
HD A $work/files $work/files/FILES.BBS
CFG
"$root/build/bin/ksutil" -H >/dev/null
printf 'Hallo @YOURNAME\n' >head.txt
printf '@ESFILES Files\n' >foot.txt
cat >kestal.cfg <<CFG
PKTPATH out
TEMPDIR tmp
SYSOP Stress Sysop
ADDRESS * 2:240/5853
PASSWORDFILE NEIN
MAILER BINKLEY
KSHEADER head.txt
KSFOOTER foot.txt
HDMAININDEX idx/hd.idx
HDMAINPATHINDEX idx/hd.pth
HDMAINDESCINDEX idx/hd.dsc
USERCRC Y
CFG

# The hostile caller's list: 10,000 lines, the same names again and again (each line a
# request of its own through its password part), wildcards, control bytes, a long line.
hostile_list() {
  local n
  for ((n = 1; n <= 2000; n++)); do
    printf 'A.ZIP !%d\r\n*.LST !%d\r\nNIX\001\033[2J.ZIP\r\n%%TIC ON\r\n*.* %d\r\n' "$n" "$n" "$n"
  done
  head -c 5000 /dev/zero | tr '\0' 'X'
  printf '\r\n'
}
hostile_list >hostile.req

worker() {
  local w=$1 task=$2 end=$3 i=0
  mkdir -p "w$w"
  while [ "$(date +%s)" -lt "$end" ]; do
    i=$((i + 1))
    local call="w$w/$i"
    if [ "$w" = 9 ]; then
      cp hostile.req "$call.req"
    else
      printf 'A.ZIP\r\n*.LST\r\nNIX.ZIP\r\n%%TIC ON\r\n' >"$call.req"
    fi
    cat >"$call.srf" <<SRF
Sysop Caller $w-$i
AKA 2:240/$((w * 10000 + i))@fidonet
Baud 115200
RequestList $work/$call.req
ResponseList $work/$call.rsp
RemoteStatus PROTECTED
SRF
    local rc=0
    LC_ALL=C "$kestal" "$work/$call.srf" "$task" >"$call.out" 2>&1 || rc=$?
    echo "$rc" >"$call.rc"
  done
}

end=$(( $(date +%s) + seconds ))
"$root/build/bin/stress_editor" "$work/kestal.usr" "$seconds" >editor.log 2>editor.err &
editor=$!
pids=()
for w in 1 2 3 4; do worker "$w" 1BINKD "$end" & pids+=($!); done
for w in 5 6 7 8 9; do worker "$w" "${w}BINKD" "$end" & pids+=($!); done
wait "${pids[@]}"
wait "$editor"

echo "stress: $seconds s"
cat editor.err
"$root/build/bin/stress_check"

#!/usr/bin/env bash
# Stress test: 8 kestal calls in parallel, in a loop (four on the same task 1, as binkd
# starts them, four on tasks of their own), against one kestal.usr, while the editor's file
# operations rewrite and delete records beside them. Afterwards every record must be whole,
# none lost or doubled, and every response list must name only complete files of its own
# call. Not part of the tests.
# Usage: bash scripts/stress.sh [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2 --target kestal ksutil stress_editor >/dev/null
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

worker() {
  local w=$1 task=$2 end=$3 i=0
  mkdir -p "w$w"
  while [ "$(date +%s)" -lt "$end" ]; do
    i=$((i + 1))
    local call="w$w/$i"
    printf 'A.ZIP\r\n*.LST\r\nNIX.ZIP\r\n%%TIC ON\r\n' >"$call.req"
    cat >"$call.srf" <<SRF
Sysop Caller $w-$i
AKA 2:240/$((w * 10000 + i))@fidonet
Baud 115200
RequestList $work/$call.req
ResponseList $work/$call.rsp
RemoteStatus PROTECTED
SRF
    local rc=0
    "$kestal" "$work/$call.srf" "$task" >"$call.out" 2>&1 || rc=$?
    echo "$rc" >"$call.rc"
  done
}

end=$(( $(date +%s) + seconds ))
"$root/build/bin/stress_editor" "$work/kestal.usr" "$seconds" >editor.log 2>editor.err &
editor=$!
pids=()
for w in 1 2 3 4; do worker "$w" 1BINKD "$end" & pids+=($!); done
for w in 5 6 7 8; do worker "$w" "${w}BINKD" "$end" & pids+=($!); done
wait "${pids[@]}"
wait "$editor"

fail=0
problem() { echo "PROBLEM: $*"; fail=1; }
calls=0; created=0
declare -A expected=()
for out in w*/*.out; do
  call=${out%.out}
  calls=$((calls + 1))
  w=${call%%/*}; w=${w#w}; i=${call##*/}
  name="Caller $w-$i"; aka="2:240/$((w * 10000 + i))"
  [ "$(cat "$call.rc")" = 0 ] || problem "$call ended with exit code $(cat "$call.rc")"
  # A call that found kestal.usr taken says so and makes no record.
  grep -aq "kestal.usr kann nicht angelegt\|Derzeit keine .nderung m.glich" "$out" ||
    { expected["$name|$aka"]=1; created=$((created + 1)); }
  [ -f "$call.rsp" ] || { problem "$call has no response list"; continue; }
  while read -r line; do
    path=${line#[-+^]}
    [ -f "$path" ] || { problem "$call names a missing file $path"; continue; }
    case "$path" in
      *.pkt)
        serial=$(basename "$path" .pkt)
        [ "$(tail -c 3 "$path" | od -An -tx1 | tr -d ' \n')" = 000000 ] || problem "$path is not complete"
        grep -aq "MSGID: 2:240/5853 $serial" "$path" || problem "$path carries another serial"
        [ "$(tail -c +93 "$path" | head -c 36 | tr '\000' '\n' | head -n 1)" = "$name" ] ||
          problem "$path is not addressed to $name" ;;
      *.tic) grep -aq "^To $name, " "$path" || problem "$path is not for $name" ;;
    esac
  done <"$call.rsp"
done

size=$(stat -c %s kestal.usr)
[ $((size % 208)) = 0 ] || problem "kestal.usr holds a partial record ($size bytes)"
records=$((size / 208))
declare -A seen=()
for ((n = 0; n < records; n++)); do
  name=$(tail -c +$((n * 208 + 1)) kestal.usr | head -c 36 | tr '\000' '\n' | head -n 1)
  aka=$(tail -c +$((n * 208 + 37)) kestal.usr | head -c 25 | tr '\000' '\n' | head -n 1)
  [ -n "${seen[$name|$aka]:-}" ] && problem "record $name $aka is there twice"
  seen["$name|$aka"]=1
  [ -n "${expected[$name|$aka]:-}" ] || problem "record $((n + 1)) ($name $aka) belongs to no call"
done
deleted=0
while read -r _ entry; do
  deleted=$((deleted + 1))
  [ -z "${seen[$entry]:-}" ] || problem "deleted record $entry is back"
  unset "expected[$entry]"
done <editor.log
for key in "${!expected[@]}"; do
  [ -n "${seen[$key]:-}" ] || problem "record $key is lost"
done
echo "stress: $seconds s, $calls calls, $created records made, $deleted deleted by the editor, $records in kestal.usr"
cat editor.err
[ "$fail" = 0 ] && echo "stress: every record whole, none lost or doubled; every response list names complete files of its own call"
exit "$fail"

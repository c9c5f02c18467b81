#!/usr/bin/env bash
# Builds kestal and runs sample calls on the sample configuration in a scratch copy of samples/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" >/dev/null
cmake --build "$root/build" -j2 --target kestal ksutil >/dev/null
work="$root/build/sample-run"
rm -rf "$work"
cp -r "$root/samples" "$work"
cd "$work"
kestal="$root/build/bin/kestal"

echo "== ksutil -H (area indexes of the sample file area)"
"$root/build/bin/ksutil" -H || echo "exit code $?"
ls -l "$work"/index/HD.*
echo
echo "== kestal CFG (configuration test)"
"$kestal" CFG || echo "exit code $?"
echo
echo "== kestal call.srf 1 (a protected caller on task 1)"
rc=0; "$kestal" "$work/call.srf" 1 || rc=$?
echo "exit code $rc"
echo
echo "== kestal twit.srf 2BINKD (a refused caller on task 2 of binkd)"
rc=0; "$kestal" "$work/twit.srf" 2BINKD || rc=$?
echo "exit code $rc"
echo
echo "== response list of the refused caller"
cat "$work/inbound/03e70001.rsp"
echo
echo "== refusal netmail packet (code page 850, shown as UTF-8; kludge lines start with @)"
packet=$(ls "$work"/out/*.pkt | head -n 1)
# After the packet header (58 bytes) and the fixed part of the message (14 bytes) come the
# date, the names and the subject, each ended by a zero byte, then the text, whose lines
# end with a carriage return (and a line feed).
tail -c +73 "$packet" | tr -d '\n' | tr '\000\r\001' '\036\n@' |
  awk -v RS='\036' 'NR == 1 { print "Datum:   " $0 } NR == 2 { print "An:      " $0 }
    NR == 3 { print "Von:     " $0 } NR == 4 { print "Betreff: " $0 "\n" } NR == 5 { print }' |
  iconv -f CP850 -t UTF-8
echo
for log in "$work"/log/KESTAL1.LOG "$work"/log/KESTAL2.LOG; do
  echo "== activity log $log"
  cat "$log"
done

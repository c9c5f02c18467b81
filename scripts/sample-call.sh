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

# Texts in templates, lists and packets are code page 850; shown here as UTF-8.
cp850() { iconv -f CP850 -t UTF-8; }
# A netmail packet: after the packet header (58 bytes) and the fixed part of the message
# (14 bytes) come the date, the names and the subject, each ended by a zero byte, then the
# text, whose lines end with a carriage return (and a line feed); kludge lines start with @.
packet_text() {
  tail -c +73 "$1" | tr -d '\n' | tr '\000\r\001' '\036\n@' |
    awk -v RS='\036' 'NR == 1 { print "Date:    " $0 } NR == 2 { print "To:      " $0 }
      NR == 3 { print "From:    " $0 } NR == 4 { print "Subject: " $0 "\n" } NR == 5 { print }' |
    cp850
}

echo "== ksutil -H (area indexes of the sample file area)"
"$root/build/bin/ksutil" -H || echo "exit code $?"
ls -l "$work"/index/HD.* "$work"/index/*FILES.*
echo
echo "== kestal CFG (configuration test)"
LC_ALL=C "$kestal" CFG | cp850 || echo "exit code $?"
echo
echo "== request list of the admitted caller"
cat "$work/inbound/00f004d2.req"
for call in 1 2; do
  echo
  echo "== kestal call.srf 1 (a protected caller on task 1, call $call)"
  rc=0; LC_ALL=C "$kestal" "$work/call.srf" 1 | cp850 || rc=$?
  echo "exit code $rc"
done
echo
rsp="$work/inbound/00f004d2.rsp"
echo "== response list of the admitted caller (second call; the service's own line first)"
cat "$rsp"
echo
echo "== report netmail of the second call (magic name FILES, service STATUS)"
packet_text "$(grep '\.pkt$' "$rsp" | head -n 1 | cut -c 2-)"
echo
echo "== the file list the magic name FILES sent (written by ksutil -H above)"
cp850 < "$(grep -i 'allfiles\.txt$' "$rsp" | head -n 1 | sed 's/^[-^#~]//')"
echo
echo "== text file the service STATUS (samples/bin/status.sh) listed"
cp850 < "$(head -n 1 "$rsp" | cut -c 2-)"
echo
echo "== BBS list of the second call"
cp850 < "$(grep -E '^[-^].*\.bbs$' "$rsp" | cut -c 2-)"
echo
echo "== first TIC file of the second call"
cp850 < "$(grep '\.tic$' "$rsp" | head -n 1 | cut -c 2-)"
echo
echo "== caller record in kestal.usr (the %TICAREA command of the second call applied)"
od -A d -c "$work/kestal.usr"
echo
echo "== kestal twit.srf 2BINKD (a refused caller on task 2 of binkd)"
rc=0; LC_ALL=C "$kestal" "$work/twit.srf" 2BINKD | cp850 || rc=$?
echo "exit code $rc"
echo
echo "== response list of the refused caller"
cat "$work/inbound/03e70001.rsp"
echo
echo "== refusal netmail"
packet_text "$(cut -c 2- "$work/inbound/03e70001.rsp" | head -n 1)"
echo
for log in "$work"/log/KESTAL1.LOG "$work"/log/KESTAL2.LOG "$work"/log/REQFILES.LOG; do
  echo "== log $log"
  cp850 < "$log"
done

# The same calls in English: a scratch copy of its own whose kestal.cfg takes the English
# templates and refusal texts and says LANGUAGE en, as under binkd, whose locale is C.
work_en="$root/build/sample-run-en"
rm -rf "$work_en"
cp -r "$root/samples" "$work_en"
cd "$work_en"
sed -e 's#^\([A-Z]*TEMPLATE\|KSHEADER\|KSFOOTER\|KSNOTFOUND\) C:\\TEMPLATES\\#\1 C:\\TEMPLATES\\EN\\#' \
    -e 's|^TEXTFILENOTFOUND .*|TEXTFILENOTFOUND File not found|' \
    -e 's|^TEXTLIMFILES .*|TEXTLIMFILES File limit reached|' \
    -e 's|^TEXTLIMKILOB .*|TEXTLIMKILOB KB limit reached|' \
    -e 's|^TEXTLIMMINUT .*|TEXTLIMMINUT Time limit reached|' \
    -e 's|^TEXTPWERROR .*|TEXTPWERROR Wrong password|' \
    -e 's|^TEXTNOACCESS .*|TEXTNOACCESS No access|' \
    -e 's|^TEXTNOREQ .*|TEXTNOREQ Not requestable|' \
    -e 's|\$Die Liste aller Dateien der Sample-Box$|$The list of all files of the Sample Box|' \
    -e 's|\$Die Liste aller Dateien, gepackt$|$The list of all files, compressed|' \
    -e 's|\$Die neuen Dateien der Sample-Box$|$The new files of the Sample Box|' \
    "$root/samples/kestal.cfg" > kestal.cfg
echo "LANGUAGE en" >> kestal.cfg
echo
echo "== English: the lines of kestal.cfg that differ from the German sample"
diff "$root/samples/kestal.cfg" kestal.cfg || true
"$root/build/bin/ksutil" -H >/dev/null
echo
echo "== English: kestal call.srf 1 (the admitted caller's first call)"
rc=0; LC_ALL=C "$kestal" "$work_en/call.srf" 1 | cp850 || rc=$?
echo "exit code $rc"
echo
echo "== English: report netmail"
packet_text "$(grep '\.pkt$' "$work_en/inbound/00f004d2.rsp" | head -n 1 | cut -c 2-)"
echo
echo "== English: kestal twit.srf 2BINKD (the refused caller)"
rc=0; LC_ALL=C "$kestal" "$work_en/twit.srf" 2BINKD | cp850 || rc=$?
echo "exit code $rc"
echo
echo "== English: refusal netmail"
packet_text "$(cut -c 2- "$work_en/inbound/03e70001.rsp" | head -n 1)"
echo
for log in "$work_en"/log/KESTAL1.LOG "$work_en"/log/KESTAL2.LOG; do
  echo "== English: log $log"
  cp850 < "$log"
done

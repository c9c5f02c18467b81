#!/usr/bin/env bash
# Checks that every catalog in po/ translates every text the programs mark for translation:
# no text of an English (or other) run falls back to German. Also run by the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$root"
find platform common server editor indexer convert -name '*.cpp' -o -name '*.h' |
  grep -v '_test\.cpp$' | sort > "$work/sources"
xgettext --keyword=tr --keyword=trn:1,2 --keyword=trMark --from-code=CP850 \
  --files-from="$work/sources" -o "$work/kestal.pot"
[ -f "$work/kestal.pot" ] || : > "$work/kestal.pot"  # nothing marked yet
status=0
for po in po/*.po; do
  msgfmt --check -o /dev/null "$po" || status=1
  # msgcmp names every marked text the catalog lacks or leaves untranslated.
  msgcmp "$po" "$work/kestal.pot" || status=1
done
exit $status

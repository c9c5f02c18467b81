#!/usr/bin/env bash
# For translators: collects the texts the programs mark into po/kestal.pot and merges them
# into every po/<language>.po (new texts come in untranslated, changed ones marked fuzzy).
# A new language: msginit -i po/kestal.pot -l fr -o po/fr.po, translate, build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
find platform common server editor indexer convert -name '*.cpp' -o -name '*.h' |
  grep -v '_test\.cpp$' | sort |
  xgettext --keyword=tr --keyword=trn:1,2 --keyword=trMark --from-code=CP850 --add-comments \
    --package-name=kestal --files-from=- -o po/kestal.pot
for po in po/*.po; do
  msgmerge --quiet --update --backup=none "$po" po/kestal.pot
done

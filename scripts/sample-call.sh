#!/usr/bin/env bash
# Builds kestal and runs it on the sample configuration in a scratch copy of samples/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -DKESTAL_TESTS=OFF >/dev/null
cmake --build "$root/build" -j2 >/dev/null
work="$root/build/sample-run"
rm -rf "$work"
cp -r "$root/samples" "$work"
cd "$work"
echo "== kestal CFG (configuration test)"
"$root/build/bin/kestal" CFG || echo "exit code $?"
echo
echo "== kestal SRIF 1 (a call on task 1)"
set +e
"$root/build/bin/kestal" "$work/call.srf" 1
echo "exit code $?"
set -e
echo
echo "== activity log ($work/LOG/KESTAL1.LOG)"
cat "$work"/log/KESTAL1.LOG

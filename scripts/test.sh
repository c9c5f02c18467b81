#!/usr/bin/env bash
# Builds everything with the tests and runs them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" = 0 ]; then bash "$root/scripts/install-deps.sh"; fi
cmake -S "$root" -B "$root/build" -DKESTAL_TESTS=ON >/dev/null
cmake --build "$root/build" -j2
ctest --test-dir "$root/build" --output-on-failure -j2

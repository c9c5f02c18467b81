#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for the given number
# of seconds (default 60), starting from the seed corpus in fuzz/corpus/<target>/. New
# inputs, any crash and the files the target wrote go to build-fuzz/fuzz-out/<target>/; the
# seeds stay as they are.
# As root the targets run as the user nobody, so that no input can reach a system file.
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
if ! command -v clang++ >/dev/null; then
  if [ "$(id -u)" = 0 ]; then
    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends clang
  else
    echo "clang++ is missing (apt-get install clang)" >&2
    exit 1
  fi
fi
CXX=clang++ cmake -S "$root" -B "$build" -DKESTAL_FUZZ=ON -DKESTAL_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2
run_as=()
if [ "$(id -u)" = 0 ]; then run_as=(setpriv --reuid=nobody --regid=nogroup --clear-groups); fi
failed=0
for corpus in "$root"/fuzz/corpus/*/; do
  target=$(basename "$corpus")
  out="$build/fuzz-out/$target"
  rm -rf "$out"
  mkdir -p "$out/corpus" "$out/crashes"
  cp "$corpus"* "$out/corpus/"
  if [ ${#run_as[@]} -gt 0 ]; then chown -R nobody:nogroup "$out"; fi
  echo "== $target"
  if ! (cd "$out" && "${run_as[@]}" "$build/fuzz/${target}_fuzz" -max_total_time="$seconds" \
          -timeout=10 -rss_limit_mb=1024 -artifact_prefix="$out/crashes/" -print_final_stats=1 \
          "$out/corpus" >"$out/log.txt" 2>&1); then
    failed=1
    echo "   FINDING: see $out/log.txt and $out/crashes/"
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$out/log.txt" | sed 's/^/   /' || true
done
exit $failed

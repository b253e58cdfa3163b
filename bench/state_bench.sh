#!/usr/bin/env bash
# Instructions per value of the host state calls, counted by callgrind, for the plugin and
# for the yardstick (a plain JUCE plugin with 1439 parameters):
#   bash bench/state_bench.sh [build folder]     (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target StateBench
out=$(mktemp -d)
for op in save load ref-save ref-load worst-load worst-save worst-refused dense-load; do
    values=$(valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$out/$op.out" \
                 "$build/bench/StateBench" "$op" 2>/dev/null | sed -n 's/^values //p')
    instructions=$(sed -n 's/^totals: //p' "$out/$op.out" | head -1)
    printf '%-13s %12s instructions  %8d per value\n' "$op" "$instructions" $((instructions / values))
done
rm -rf "$out"

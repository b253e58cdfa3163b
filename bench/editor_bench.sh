#!/usr/bin/env bash
# The editor's cost, counted by callgrind under a private Xvfb display:
#   bash bench/editor_bench.sh [build folder]     (default build)
# Opening: instructions and wall time to construct the editor and paint its first frame at
# 882 x 329, and the instance's memory without and with the editor. Running: instructions on
# the message thread per second while a host plays three busy tracks at 120 BPM (and with
# the transport stopped), also in units of one full repaint of the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target EditorBench
bench="$build/bench/EditorBench"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_DATA_HOME="$out/home/data"
mkdir -p "$HOME"

run() { # mode
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
        valgrind --tool=callgrind --separate-threads=yes --instr-atstart=no \
                 --callgrind-out-file="$out/$1.out" "$bench" "$1" 2>/dev/null
}
# Instructions of the main (message) thread of a run.
mainThread() { sed -n 's/^totals: //p' "$out/$1.out-01" | head -1; }

echo "== opening (natively, wall time and memory)"
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$bench" open
echo "== opening (callgrind)"
run open > /dev/null
open=$(mainThread open)
printf 'construct + first frame: %s instructions\n' "$open"

run repaint > /dev/null
repaint=$(( $(mainThread repaint) / 20 ))
printf 'one full repaint on screen: %s instructions\n' "$repaint"

for mode in play-bare play idle-bare idle; do
    info=$(run $mode)
    seconds=$(echo "$info" | sed -n 's/^measured_seconds //p')
    beats=$(echo "$info" | sed -n 's/^beats_played //p')
    total=$(mainThread $mode)
    perSecond=$(( total / seconds ))
    printf '%s: %s instructions per second on the message thread = %s full repaints per second (%s beats in %s s)\n' \
        "$mode" "$perSecond" "$(awk -v a="$perSecond" -v b="$repaint" 'BEGIN { printf "%.2f", a / b }')" "$beats" "$seconds"
done
echo "(-bare: no editor open; the editor's own share is the difference)"

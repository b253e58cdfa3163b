#!/usr/bin/env bash
# Runs the built VST2 module inside Ardour's headless Lua session tool on the dummy audio
# backend: Ardour scans it, a session with the plugin plays a pattern set by parameters,
# is saved, and a fresh process reloads it and plays it again.
#
#   run-daw-test.sh <path to KY-ZAN_vell.so> <work folder (emptied)>
#
# Everything Ardour writes (config, cache, session) stays in the work folder: HOME and the
# XDG folders point there, and the plugin path names only a private copy of the module.
set -euo pipefail

module=${1:?path to the VST2 module}
work=${2:?work folder}
here=$(cd "$(dirname "$0")" && pwd)
lua_tool=ardour7-lua
scanner=/usr/lib/ardour7/ardour-vst-scanner
run_timeout=90

fail() { echo "FAIL $*" >&2; exit 1; }

command -v "$lua_tool" >/dev/null || fail "$lua_tool is missing (scripts/setup.sh installs the ardour package)"
[ -x "$scanner" ] || fail "$scanner is missing (scripts/setup.sh installs the ardour package)"
[ -f "$module" ] || fail "no module at $module"

rm -rf "$work"
mkdir -p "$work"/{home,config,data,cache,vst}
work=$(cd "$work" && pwd)
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export LXVST_PATH="$work/vst" VST_PATH="$work/vst"
unset DISPLAY

# A private copy of the module, dated a minute back so the scan cache written now is newer
# (Ardour ignores a cache entry that is not newer than its plugin).
plugin="$work/vst/$(basename "$module")"
cp "$module" "$plugin"
touch -d "@$(( $(date +%s) - 60 ))" "$plugin"

echo "== scan"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -f "$plugin" || fail "ardour-vst-scanner rejected $plugin"
mapfile -t caches < <(find "$XDG_CACHE_HOME/ardour7" -name '*.v2i')
[ ${#caches[@]} -eq 1 ] || fail "expected one scan cache file, found ${#caches[@]}"
grep -q 'name="KY-ZAN_vell"' "${caches[0]}" || fail "the scan cache does not name the plugin"
# Ardour routes a plugin's MIDI on to the next processor only when the scan found an output.
grep -q 'n_midi_outputs="1"' "${caches[0]}" || fail "the scan found no MIDI output"
touch "${caches[0]}"

# The logger is a Lua DSP script; Ardour finds it in the private config folder.
mkdir -p "$XDG_CONFIG_HOME/ardour7/scripts"
cp "$here/KyTestMidiLogger.lua" "$XDG_CONFIG_HOME/ardour7/scripts/"

run_phase() {
    local phase=$1
    echo "== $phase"
    local rc=0
    (cd "$work" && timeout -k 10 "$run_timeout" stdbuf -oL -eL "$lua_tool" "$here/daw_session.lua" "$phase" \
        "$work/session") > "$work/$phase.log" 2>&1 || rc=$?
    # Ardour notes each of the plugin's non-automatable parameters on a reload; skip those.
    grep -v '^Ignored automation data for non-automatable parameter' "$work/$phase.log" || true
    [ $rc -ne 124 ] || fail "$phase run timed out after $run_timeout s"
    [ $rc -eq 0 ] || fail "$phase run failed (exit code $rc)"
    grep -q "^$phase: 0 failed checks" "$work/$phase.log" || fail "$phase run did not finish its checks"
    grep '^EVENT' "$work/$phase.log" > "$work/$phase.events" || true
}

run_phase create
# The plugin keeps its state in a chunk; Ardour stores it only when the plugin hands one over.
grep -q '<chunk' "$work/session/kyzan.ardour" || fail "the saved session holds no state chunk of the plugin"
echo "ok   the saved session holds the plugin's state chunk"
run_phase reload

# Both runs must send the same messages in the same order (positions are checked against
# the expected notes inside each run).
diff <(cut -d' ' -f3- "$work/create.events") <(cut -d' ' -f3- "$work/reload.events") \
    || fail "the reloaded session sent other MIDI messages than the first run"
echo "ok   the reloaded session sent the same messages as the first run"
echo "DAW test passed"

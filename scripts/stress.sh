#!/usr/bin/env bash
# The thread-contract stress for minutes: every case of the VST2 harness's stress test (with
# the editor closed and, under Xvfb, open) and the in-process stresses (solos from a host
# thread and the message thread, host writes racing the model's own, host threads against
# undo and redo), each run under its watchdog (a hang fails the run).
#
#   stress.sh [runs] [seconds]   runs of each case (default 5) and seconds per run (default 60)
#   KYZAN_BUILD_DIR              build folder (default build)
#   KYZAN_VST_MODULE_UNDER_TEST  another build of the module to load instead of the one built
set -uo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
seconds=${2:-60}
build_dir=${KYZAN_BUILD_DIR:-build}
failed=0

for case in 1 2 3 4 5; do
    for run in $(seq 1 "$runs"); do
        if KYZAN_STRESS_CASE=$case KYZAN_STRESS_RUNS=1 KYZAN_STRESS_SECONDS=$seconds \
            "$build_dir/tests/vst_thread_tests" --gtest_filter='VstStress.*' 2>&1 | grep -E "no hang|HANG|Failure|resident"; then :; fi
        [ "${PIPESTATUS[0]}" -eq 0 ] || failed=$((failed + 1))
    done
done

for run in $(seq 1 "$runs"); do
    KYZAN_STRESS_SECONDS=$seconds tests/common/run-under-xvfb.sh "$build_dir/tests/vst_editor_tests" \
        --gtest_filter='VstEditorStress.*' 2>&1 | grep -E "no hang|HANG|Failure"
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed=$((failed + 1))
done

for run in $(seq 1 "$runs"); do
    KYZAN_STRESS_SECONDS=$seconds "$build_dir/tests/thread_tests" \
        --gtest_filter='ThreadContract.AHost*:ThreadContract.HostWrites*:ThreadContract.HostThreads*' 2>&1 \
        | grep -E "HANG|Failure|OK|FAILED"
    [ "${PIPESTATUS[0]}" -eq 0 ] || failed=$((failed + 1))
done

echo "stress: $failed failed runs"
[ "$failed" -eq 0 ]

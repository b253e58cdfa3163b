#!/usr/bin/env bash
# Builds and runs the tests in three passes, each in a build folder of its own:
#   1. build/       the plain build: every test, the DAW integration test included;
#   2. build-asan/  Debug with AddressSanitizer and UndefinedBehaviorSanitizer: JUCE's
#                   assertions are live and a fired one fails the test that fired it;
#   3. build-tsan/  ThreadSanitizer with live assertions: the tests labelled threads;
#   4. build-fuzz/  the fuzz targets only (clang, libFuzzer), each run briefly from its
#                   seeds (KYZAN_FUZZ_SECONDS per target, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)

echo "== Plain build and run"
bash scripts/build.sh
ctest --test-dir "${KYZAN_BUILD_DIR:-build}" --output-on-failure --parallel "$jobs" --timeout 900

echo "== Sanitizer build (Debug, live assertions, AddressSanitizer, UndefinedBehaviorSanitizer)"
sanitize_dir=${KYZAN_SANITIZE_BUILD_DIR:-build-asan}
KYZAN_BUILD_DIR="$sanitize_dir" KYZAN_BUILD_TYPE=Debug bash scripts/build.sh -DKYZAN_SANITIZE=ON
# The DAW test loads the module into a host that carries no sanitizer runtime: it runs in
# the plain build above only.
echo "== Sanitizer run: the DAW integration test (label daw) is skipped here, it ran above"
# intercept_tls_get_addr=0: this compiler's leak checker guesses the layout of a module's
# thread-local block from its address, and a block that happens to sit 16 bytes into a page
# (about one in 128 runs of a test that loads the module) is read as an old C library's
# header; the checker then scans from a stack id as an address and crashes at the exit of a
# test that passed. With the option off the checker still scans the heap, the stacks and the
# static thread-local blocks; the module's own block is a heap block the C library points to.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" --timeout 900 --label-exclude daw

echo "== ThreadSanitizer build (live assertions; the threaded test binaries and the module only)"
tsan_dir=${KYZAN_TSAN_BUILD_DIR:-build-tsan}
KYZAN_BUILD_DIR="$tsan_dir" KYZAN_BUILD_TARGETS="thread_tests vst_thread_tests" \
    bash scripts/build.sh -DKYZAN_TSAN=ON -DKYZAN_ASSERTIONS=ON
echo "== ThreadSanitizer run: the tests labelled threads (none found fails the pass)"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir "$tsan_dir" --output-on-failure --parallel "$jobs" --timeout 900 -L threads --no-tests=error

echo "== Fuzz build (the fuzz targets only) and a short run of each"
# A fixed seed: every run tries the same inputs in the same order, as many as its time allows.
KYZAN_FUZZ_SEED="${KYZAN_FUZZ_SEED:-1}" bash scripts/fuzz.sh "${KYZAN_FUZZ_SECONDS:-20}"

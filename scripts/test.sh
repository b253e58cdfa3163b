#!/usr/bin/env bash
# Builds and runs the tests in two passes, each in a build folder of its own:
#   1. build/       the plain build: every test, the DAW integration test included;
#   2. build-asan/  Debug with AddressSanitizer and UndefinedBehaviorSanitizer: JUCE's
#                   assertions are live and a fired one fails the test that fired it.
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
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$jobs" --timeout 900 --label-exclude daw


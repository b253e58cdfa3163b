#!/usr/bin/env bash
# Builds everything and runs the whole test suite with ctest; then builds the same tests
# with AddressSanitizer and UndefinedBehaviorSanitizer in a second folder and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
ctest --test-dir "${KYZAN_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 900

echo "== Sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
sanitize_dir=${KYZAN_SANITIZE_BUILD_DIR:-build-asan}
KYZAN_BUILD_DIR="$sanitize_dir" bash scripts/build.sh -DKYZAN_SANITIZE=ON
# The DAW test loads the module into a host that carries no sanitizer runtime: it runs in
# the plain build above only.
echo "== Sanitizer run: the DAW integration test (label daw) is skipped here, it ran above"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS=suppressions="$PWD/tests/common/lsan.supp":print_suppressions=0 \
    ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$(nproc)" --timeout 900 --label-exclude daw

#!/usr/bin/env bash
# Builds everything and runs the whole test suite with ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
ctest --test-dir "${KYZAN_BUILD_DIR:-build}" --output-on-failure --parallel "$(nproc)" --timeout 900

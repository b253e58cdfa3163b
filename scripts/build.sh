#!/usr/bin/env bash
# Builds the VST2 module and every test into build/ (installing what is missing first).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${KYZAN_BUILD_DIR:-build}
# ccache with paths relative to the tree: every checkout and build folder shares one cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)"
echo "Built: $build_dir/KyZanVell_artefacts/RelWithDebInfo/VST/KY-ZAN_vell.so"

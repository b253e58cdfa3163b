#!/usr/bin/env bash
# Builds the VST2 module and every test into build/ (installing what is missing first).
#
#   KYZAN_BUILD_DIR      build folder (default build)
#   KYZAN_BUILD_TYPE     CMake build type (default RelWithDebInfo)
#   KYZAN_BUILD_TARGETS  targets to build, separated by blanks (default all)
#   arguments            passed on to CMake's configure step (-DKYZAN_SANITIZE=ON, ...)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build_dir=${KYZAN_BUILD_DIR:-build}
build_type=${KYZAN_BUILD_TYPE:-RelWithDebInfo}
# ccache with paths relative to the tree: every checkout and build folder shares one cache.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
targets=()
for t in ${KYZAN_BUILD_TARGETS:-}; do
    targets+=(--target "$t")
done

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "${launcher[@]}" "$@"
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
if [ -f "$build_dir/module/KY-ZAN_vell.so" ]; then
    echo "Built: $build_dir/module/KY-ZAN_vell.so (with debug information: $build_dir/KyZanVell_artefacts/$build_type/VST/KY-ZAN_vell.so)"
fi

#!/usr/bin/env bash
# Fuzzes the host state chunk (setStateInformation, then a save and a snapshot switch)
# with clang's libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer, for a
# bounded time:
#
#   bash scripts/fuzz.sh [seconds]      (default 120)
#
# Starts from the seeds in fuzz/corpus/. An input that crashes is written to
# fuzz/regressions/; commit it: the processor tests replay every file there.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
bash scripts/setup.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKYZAN_FUZZ=ON "${launcher[@]}"
cmake --build build-fuzz --target state_fuzzer --parallel "$(nproc)"

# The run's own corpus grows in the build folder; the committed seeds stay as they are.
mkdir -p build-fuzz/corpus fuzz/regressions
cp -n fuzz/corpus/* build-fuzz/corpus/ 2>/dev/null || true

build-fuzz/fuzz/state_fuzzer -max_total_time="$seconds" -max_len=65536 -timeout=20 -rss_limit_mb=4096 \
    -dict=fuzz/state.dict -artifact_prefix=fuzz/regressions/ -print_final_stats=1 \
    build-fuzz/corpus fuzz/regressions

#!/usr/bin/env bash
# Fuzzes the three roads outside text takes into the state, with clang's libFuzzer under
# AddressSanitizer and UndefinedBehaviorSanitizer, each for a bounded time:
#
#   bash scripts/fuzz.sh [seconds per target] [target...]     (default 120; all targets)
#
#   state   the host state chunk (setStateInformation, then a save and a snapshot switch)
#   paste   clipboard text through the state reader into the processor
#   preset  preset files through the preset archive reader into the processor
#
# Each target starts from its seeds in fuzz/corpus/<target>/ with the dictionary
# fuzz/state.dict. An input that crashes is written to fuzz/regressions/<target>/; commit
# it: the processor tests replay every file in both folders. Inputs grow up to the largest
# state this program writes (its preset document, every value at its longest, is about
# 560 KB). KYZAN_FUZZ_SEED fixes the
# random seed (0, the default, draws a new one each run).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-120}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(state paste preset)

if ! command -v clang++ >/dev/null || ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends clang libclang-rt-dev
fi
bash scripts/setup.sh

export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

build_dir=${KYZAN_FUZZ_BUILD_DIR:-build-fuzz}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKYZAN_FUZZ=ON "${launcher[@]}"
build_targets=()
for t in "${targets[@]}"; do
    build_targets+=(--target "${t}_fuzzer")
done
cmake --build "$build_dir" --parallel "$(nproc)" "${build_targets[@]}"

for t in "${targets[@]}"; do
    echo "== Fuzzing $t for $seconds s"
    # The run's own corpus grows in the build folder; the committed seeds stay as they are.
    mkdir -p "$build_dir/corpus/$t" "fuzz/regressions/$t"
    cp -n "fuzz/corpus/$t"/* "$build_dir/corpus/$t/" 2>/dev/null || true

    "$build_dir/fuzz/${t}_fuzzer" -max_total_time="$seconds" -max_len=655360 -timeout=20 -rss_limit_mb=4096 \
        -seed="${KYZAN_FUZZ_SEED:-0}" \
        -dict=fuzz/state.dict -artifact_prefix="fuzz/regressions/$t/" -print_final_stats=1 \
        "$build_dir/corpus/$t" "fuzz/regressions/$t"
done

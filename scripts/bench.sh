#!/usr/bin/env bash
# Sets up what is missing, builds the benchmarks (<build>/bench/bench_*) and runs one of them:
# scripts/bench.sh [host|raster|view|present|flight] [benchmark options...] (default: host).
# DROV_JOBS bounds the parallel compile jobs (default: the number of processors); DROV_BUILD_TYPE, when
# set, is the build's CMake build type (Release for figures to compare); DROV_BUILD_DIR is the build
# folder (default: build).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
name=host
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  name=$1
  shift
fi
build=${DROV_BUILD_DIR:-build}
build_type=()
if [ -n "${DROV_BUILD_TYPE:-}" ]; then
  build_type=(-DCMAKE_BUILD_TYPE="$DROV_BUILD_TYPE")
fi
cmake -S . -B "$build" -G Ninja -DDROV_TESTS=OFF -DDROV_BENCH=ON "${build_type[@]}" >/dev/null
ninja -C "$build" -j "${DROV_JOBS:-$(nproc)}" "bench_$name"
exec "$build"/bench/"bench_$name" "$@"

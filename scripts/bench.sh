#!/usr/bin/env bash
# Sets up what is missing, builds the benchmarks (build/bench/bench_*) and runs one of them:
# scripts/bench.sh [host|raster|view|present] [benchmark options...] (default: host).
# DROV_JOBS bounds the parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
name=host
if [ $# -gt 0 ] && [[ $1 != -* ]]; then
  name=$1
  shift
fi
cmake -S . -B build -G Ninja -DDROV_TESTS=OFF -DDROV_BENCH=ON >/dev/null
ninja -C build -j "${DROV_JOBS:-$(nproc)}" "bench_$name"
exec build/bench/"bench_$name" "$@"

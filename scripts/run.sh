#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the engine's host program on the bundled sample data.
# DROV_JOBS bounds the parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DDROV_TESTS=OFF >/dev/null
ninja -C build -j "${DROV_JOBS:-$(nproc)}" drovhost
cd data/host
exec ../../build/host/drovhost "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the engine's host program on the bundled sample data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DDROV_TESTS=OFF -DDROV_BENCH=OFF >/dev/null
ninja -C build drovhost
cd data
exec ../build/host/drovhost "$@"

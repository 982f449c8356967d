#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the game drovsw with the software renderer in a window on the
# bundled sample data. The game runs in build/game-run/, a copy of data/game/ that is also its program
# folder (it writes its "save" folder there), so that the checked-in tree stays as it is; saves and the
# configuration are kept from one run to the next. Options after the script go to the game.
# DROV_JOBS bounds the parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DDROV_TESTS=OFF >/dev/null
ninja -C build -j "${DROV_JOBS:-$(nproc)}" drovsw
mkdir -p build/game-run
cp -r data/game/. build/game-run/
ln -f build/drovsw/drovsw build/game-run/drovsw 2>/dev/null || cp -f build/drovsw/drovsw build/game-run/drovsw
cd build/game-run
# -arp: the software renderer; -arw: in a window.
exec ./drovsw -arp -arw "$@"

#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the game drovsw with the software renderer in a window on the
# bundled sample data. The game runs in build/game-run/, a copy of data/game/ that is also its program
# folder (it writes its "save" folder there), so that the checked-in tree stays as it is; saves and the
# configuration are kept from one run to the next. Options after the script go to the game.
#
# The same folder is the installation the launchers know: the start-up front end startup, the network
# session launcher lobbyrun and the driver profiler mprofile lie beside the game, and the engine's host
# program, with its sample world (a copy of data/host/), stands in for the network build as "Dronetsw".
# build/registry.ini is a registry file whose installation folder is build/game-run/:
#   DROV_REGISTRY="$PWD/build/registry.ini" build/game-run/startup
#   cd build/game-run && ./lobbyrun -arp
# DROV_JOBS bounds the parallel compile jobs (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DDROV_TESTS=OFF -DDROV_BENCH=OFF >/dev/null
ninja -C build -j "${DROV_JOBS:-$(nproc)}" drovsw startup lobbyrun mprofile drovhost
mkdir -p build/game-run
cp -r data/game/. build/game-run/
cp -r data/host/. build/game-run/
# A hard link where the file system allows it, else a copy; the host program under the network build's name.
place() { ln -f "$1" "build/game-run/$2" 2>/dev/null || cp -f "$1" "build/game-run/$2"; }
place build/drovsw/drovsw drovsw
place build/launch/startup startup
place build/launch/lobbyrun lobbyrun
place build/launch/mprofile mprofile
place build/host/drovhost Dronetsw
# The registry's installation folder in Windows spelling: C: is the root folder, "/" becomes "\".
folder="$(pwd)/build/game-run"
printf '; drov registry\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe]\nPath=C:%s\n' \
  "${folder//\//\\}" >build/registry.ini.tmp
mv -f build/registry.ini.tmp build/registry.ini
cd build/game-run
# -arp: the software renderer; -arw: in a window.
exec ./drovsw -arp -arw "$@"

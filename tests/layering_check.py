#!/usr/bin/env python3
"""Fails when a library includes a header of a library above it in the build order.

The order, lowest first: platform, math, engine, graphics, gui, game, sim, simclass, launch.
raster stands alone (it includes nothing of ours) and only graphics, which wraps it, includes it: the
libraries above reach the rasteriser's records through graphics' headers. host, the engine's test host,
may use every library below gui, and drovsw, the game program, every library up to simclass. Only
platform/ may include the system's media libraries."""
import os
import re
import sys

ORDER = ['platform', 'math', 'engine', 'graphics', 'gui', 'game', 'sim', 'simclass', 'launch']
ALLOWED = {lib: set(ORDER[:i + 1]) for i, lib in enumerate(ORDER)}
ALLOWED['graphics'] |= {'raster'}
ALLOWED['raster'] = {'raster'}
ALLOWED['host'] = set(ORDER[:ORDER.index('graphics') + 1]) | {'host'}
ALLOWED['drovsw'] = set(ORDER[:ORDER.index('simclass') + 1])
SYSTEM_ONLY_IN_PLATFORM = re.compile(r'#include\s*<(SDL2?/|SDL\.h|AL/|libav|libsw|fluidsynth)')
INCLUDE = re.compile(r'#include\s*"([a-z0-9_]+)/')


def check(root):
    faults = []
    for lib in ALLOWED:
        top = os.path.join(root, lib)
        for folder, _, files in os.walk(top):
            for name in files:
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding='utf-8') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line.strip())
                        if match and match.group(1) in ALLOWED and match.group(1) not in ALLOWED[lib]:
                            faults.append(f'{os.path.relpath(path, root)}:{number}: {lib} includes {line.strip()}')
                        if lib != 'platform' and SYSTEM_ONLY_IN_PLATFORM.match(line.strip()):
                            faults.append(f'{os.path.relpath(path, root)}:{number}: media library outside platform/')
    return faults


if __name__ == '__main__':
    faults = check(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
    for fault in faults:
        print(fault)
    print(f'layering: {len(faults)} include(s) against the library order')
    sys.exit(1 if faults else 0)

"""The fixed installations' shapes and engine sound for make_game_data.py: the two defence satellites and
the space turret of "sstation.dat" (their SHAPE is the whole file name), the space station of either side
(the stem followed by "pa.fsd" for the pirates and "ca.fsd" for everyone else) with the ruins a destroyed
station leaves ("sspapd.fsd", "sspacd.fsd"), the pirate base of "piratbas.dat" (the stem followed by
"a.fsd"), the pirates' turret mount "pir_cana.fsd" with its broken form "pir_cand.fsd", every component
shape the two tables name with its broken form (the character before ".fsd" becomes "d"; a name that
already has "d" there is its own broken form), and the installations' engine hum "s_hum.wav".

Satellites are small boxes with solar wings; the turret a squat base with a gun block; the space station
a hub with a ring of spokes around it, in the side's colour; the pirate base a wide octagonal hull with a
tower. A turret mount stands at the base's origin and turns there, so its shape is a gun on top of the
base's hull, its barrel along z. Broken forms are the same blocks crushed flat and scorched. Every polygon
is a textured triangle (game_shapes). The hum is sox-made, in the repeatable mode without dither."""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402

RANGE_M = 20000  # installations are seen from far away
HULL = game_media.PALETTE[game_media.shade("grey", 0.5)]
DECK = game_media.PALETTE[game_media.shade("grey", 0.65)]
PART = game_media.PALETTE[game_media.shade("grey", 0.55)]
WING = game_media.PALETTE[game_media.shade("panel", 0.55)]
GUN = game_media.PALETTE[game_media.shade("grey", 0.3)]
BROKEN = game_media.PALETTE[game_media.shade("rust", 0.15)]
SCORCHED = game_media.PALETTE[game_media.shade("grey", 0.2)]
PIRATE_ACCENT = game_media.PALETTE[game_media.shade("rust", 0.7)]
OTHER_ACCENT = game_media.PALETTE[game_media.shade("panel", 0.8)]

STATION_STEM = "sspa"
PIRATE_MOUNT = "pir_cana.fsd"
PIRATE_MOUNT_BROKEN = "pir_cand.fsd"
# Component sizes in metres by a part of the file name: width, height, length.
PART_SIZES = {"panel": (12, 1, 5), "stbase": (12, 4, 12), "cmd": (12, 8, 12), "lock": (6, 5, 6), "lck": (8, 6, 8),
              "arm": (20, 4, 4), "dok": (16, 6, 16)}
DEFAULT_PART_SIZE = (8, 6, 8)

# The engine hum: a low, steady drone, made to loop.
HUM = ["synth", "1.5", "brownnoise", "synth", "1.5", "sine", "mix", "55", "lowpass", "220", "vol", "0.6"]
SOUND_RATE = "22050"
OCTAGON = 8


def block(s, centre, size, colour, top_colour=None):
    """A box of width, height, length around centre."""
    cx, cy, cz = centre
    w, h, l = (v / 2 for v in size)
    corner = [(cx + sx * w, cy + sy * h, cz + sz * l) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
    top = top_colour if top_colour is not None else colour

    def c(sx, sy, sz):
        return corner[((sx + 1) // 2) * 4 + ((sy + 1) // 2) * 2 + (sz + 1) // 2]

    quads = [
        ([c(-1, -1, -1), c(-1, 1, -1), c(1, 1, -1), c(1, -1, -1)], (0, 0, -1), colour),
        ([c(-1, -1, 1), c(1, -1, 1), c(1, 1, 1), c(-1, 1, 1)], (0, 0, 1), colour),
        ([c(-1, 1, -1), c(-1, 1, 1), c(1, 1, 1), c(1, 1, -1)], (0, 1, 0), top),
        ([c(-1, -1, -1), c(1, -1, -1), c(1, -1, 1), c(-1, -1, 1)], (0, -1, 0), colour),
        ([c(-1, -1, -1), c(-1, -1, 1), c(-1, 1, 1), c(-1, 1, -1)], (-1, 0, 0), colour),
        ([c(1, -1, -1), c(1, 1, -1), c(1, 1, 1), c(1, -1, 1)], (1, 0, 0), colour),
    ]
    for corners, outward, shade in quads:
        s.face([corners[0], corners[1], corners[2]], outward, shade)
        s.face([corners[0], corners[2], corners[3]], outward, shade)


def prism(s, centre, radius, height, colour, top_colour):
    """An upright octagonal prism: the sides, a top fan and a bottom fan."""
    cx, cy, cz = centre
    ring = [(cx + radius * math.cos(2 * math.pi * (k + 0.5) / OCTAGON), cz + radius * math.sin(2 * math.pi * (k + 0.5) /
                                                                                               OCTAGON))
            for k in range(OCTAGON)]
    low, high = cy - height / 2, cy + height / 2
    for k in range(OCTAGON):
        (x0, z0), (x1, z1) = ring[k], ring[(k + 1) % OCTAGON]
        outward = ((x0 + x1) / 2 - cx, 0, (z0 + z1) / 2 - cz)
        s.face([(x0, low, z0), (x1, low, z1), (x1, high, z1)], outward, colour)
        s.face([(x0, low, z0), (x1, high, z1), (x0, high, z0)], outward, colour)
        s.face([(cx, high, cz), (x0, high, z0), (x1, high, z1)], (0, 1, 0), top_colour)
        s.face([(cx, low, cz), (x1, low, z1), (x0, low, z0)], (0, -1, 0), colour)


def satellite(wide):
    s = game_shapes.Shape(RANGE_M)
    block(s, (0, 0, 0), (6, 6, 6), HULL, DECK)
    span = 14 if wide else 10
    for side in (-1, 1):
        block(s, (side * (3 + span / 2), 0, 0), (span, 0.5, 5), WING)
    block(s, (0, 4, 0), (2, 2, 2), GUN)
    return s


def space_turret():
    s = game_shapes.Shape(RANGE_M)
    prism(s, (0, 0, 0), 8, 4, HULL, DECK)
    block(s, (0, 4, 0), (6, 4, 8), PART, DECK)
    block(s, (0, 5, 7), (1.5, 1.5, 8), GUN)
    return s


def space_station(accent, ruined):
    s = game_shapes.Shape(RANGE_M)
    hull, deck = (SCORCHED, BROKEN) if ruined else (HULL, DECK)
    if ruined:
        # The hub broken open and sunk, two spokes left of the ring.
        prism(s, (0, -4, 0), 16, 10, hull, deck)
        block(s, (-22, -4, 0), (18, 3, 4), BROKEN)
        block(s, (0, -4, 20), (4, 3, 14), BROKEN)
        return s
    prism(s, (0, 0, 0), 18, 20, hull, deck)
    block(s, (0, 12, 0), (10, 4, 10), deck, accent)
    for x, z, size in ((-26, 0, (16, 4, 4)), (26, 0, (16, 4, 4)), (0, -26, (4, 4, 16)), (0, 26, (4, 4, 16))):
        block(s, (x, 0, z), size, PART)
    for x, z in ((-36, 0), (36, 0), (0, -36), (0, 36)):
        block(s, (x, 0, z), (8, 8, 8), accent)
    return s


def pirate_base():
    s = game_shapes.Shape(RANGE_M)
    prism(s, (0, 0, 0), 45, 20, HULL, DECK)
    prism(s, (0, 14, 0), 20, 8, PART, PIRATE_ACCENT)
    block(s, (0, -14, 0), (16, 8, 16), PART)
    return s


def pirate_mount(broken):
    """The gun on top of the base's hull, its barrel along z."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, 22.75, 0), (7, 1.5, 7), BROKEN)
        block(s, (1, 23.5, 3), (1.5, 1, 5), SCORCHED)
    else:
        block(s, (0, 23.5, 0), (6, 3, 6), GUN, PIRATE_ACCENT)
        block(s, (0, 24.5, 6), (1.5, 1.5, 9), GUN)
    return s


def part_shape(size, colour, crushed):
    s = game_shapes.Shape(RANGE_M)
    w, h, l = size
    if crushed:
        block(s, (0, -h / 4, 0), (w * 1.1, max(h / 2, 0.5), l * 0.8), colour)
    else:
        block(s, (0, 0, 0), size, colour, DECK)
    return s


def part_size(name):
    stem = name[:-4]
    for key, size in PART_SIZES.items():
        if key in stem:
            return size
    return DEFAULT_PART_SIZE


def broken_name(name):
    """The broken form of a component's shape file: the character before ".fsd" becomes "d"."""
    return name[:-5] + "d" + name[-4:]


def component_names():
    names = set()
    for unit in game_unit_tables.STATIONS + game_unit_tables.PIRATE_BASE:
        names.update(c[1] for c in unit.components)
    return sorted(names)


def engine_sound():
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, "s_hum.wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", SOUND_RATE, "-c", "1", "-e", "ima-adpcm", target] + HUM,
                       check=True)
        with open(target, "rb") as f:
            return f.read()


def station_files():
    files = {}
    satellites, turret, station = game_unit_tables.STATIONS[:2], game_unit_tables.STATIONS[2], \
        game_unit_tables.STATIONS[3]
    for unit, wide in zip(satellites, (False, True)):
        files.update(game_shapes.shape_files(unit.shape, lambda wide=wide: satellite(wide)))
    files.update(game_shapes.shape_files(turret.shape, space_turret))
    assert station.shape == STATION_STEM, station.shape
    for letter, accent in (("p", PIRATE_ACCENT), ("c", OTHER_ACCENT)):
        files.update(game_shapes.shape_files(STATION_STEM + letter + "a.fsd",
                                             lambda accent=accent: space_station(accent, False)))
        files.update(game_shapes.shape_files(STATION_STEM + letter + "d.fsd",
                                             lambda accent=accent: space_station(accent, True)))
    for unit in game_unit_tables.PIRATE_BASE:
        files.update(game_shapes.shape_files(unit.shape + "a.fsd", pirate_base))
    files.update(game_shapes.shape_files(PIRATE_MOUNT, lambda: pirate_mount(False)))
    files.update(game_shapes.shape_files(PIRATE_MOUNT_BROKEN, lambda: pirate_mount(True)))
    for name in component_names():
        size = part_size(name)
        files.update(game_shapes.shape_files(name, lambda size=size: part_shape(size, PART, False)))
        broken = broken_name(name)
        if broken != name:
            files.update(game_shapes.shape_files(broken, lambda size=size: part_shape(size, BROKEN, True)))
    samples = {sample for unit in game_unit_tables.STATIONS for kind, sample in unit.sounds if kind == "ENGINE"}
    assert samples == {"s_hum"}, samples
    files["data/wavs/s_hum.wav"] = engine_sound
    return files


FILES = station_files()

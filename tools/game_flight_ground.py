"""The ground units' shapes for make_game_data.py: the tank hulls that "tanks.dat" names (the ATAV and
the mobile SAM of each of the teams 4 to 7), their parts with their broken forms (the character before
".fsd" becomes "d"), the fixed turrets ("lasa.fsd", "cupola.fsd", "sama.fsd" and the point-defence cannon
"canna1a.fsd") and the rotating cannon's turntable "canna2a.fsd" and gun "canna3a.fsd" with the broken
forms of the tower and both parts.

Every shape stands on its own origin at ground level (the flight puts a ground unit's origin on the
terrain): hulls and turret bases rise from y = 0. A part's shape is drawn around the point at which its
row mounts it. Tanks carry a stripe in their team's colour. Every polygon is a textured triangle
(game_shapes); broken forms are the same blocks crushed flat and scorched."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_flight_capitals  # noqa: E402
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402

RANGE_M = 6000  # ground units are seen from low over the moon
block = game_flight_capitals.block
broken_name = game_flight_capitals.broken_name

BODY_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.4)]
TOP_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.55)]
GUN_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.3)]
BROKEN_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.15)]
TEAM_ACCENT = {"me": ("amber", 0.6), "ve": ("amber", 0.95), "ea": ("planet", 0.5), "ma": ("rust", 0.95)}
LASER_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.8)]
CUPOLA_COLOUR = game_media.PALETTE[game_media.shade("planet", 0.45)]
SAM_COLOUR = game_media.PALETTE[game_media.shade("amber", 0.45)]

# Hull sizes in metres by kind (the stem before the team's letters): width, height, length. The rows
# mount their parts 2 m up and their guns 3 m up, on top of these.
HULLS = {"atav": (6, 2, 9), "msam": (6, 2.5, 10)}


def tank_hull(kind, accent):
    w, h, l = HULLS[kind]
    s = game_shapes.Shape(RANGE_M)
    # Tracks either side, the body between them with a sloping front, the team's stripe on the deck.
    for side in (-1, 1):
        block(s, (side * (w / 2 - 0.6), 0.6, 0), (1.2, 1.2, l), GUN_COLOUR)
    block(s, (0, h / 2 + 0.3, 0), (w - 2.4, h - 0.6, l * 0.9), BODY_COLOUR, TOP_COLOUR, taper=0.4)
    block(s, (0, h + 0.05, -l * 0.2), (w * 0.15, 0.1, l * 0.4), accent)
    return s


def atav_turret(broken):
    """The ATAV's gun turret, mounted 2 m up: a low box and a short barrel ahead."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, 0.2, 0), (3.4, 0.4, 3.0), BROKEN_COLOUR, taper=0.3)
        return s
    block(s, (0, 0.5, 0), (3, 1, 3), TOP_COLOUR, taper=0.3)
    block(s, (0, 0.6, 2.5), (0.4, 0.4, 3), GUN_COLOUR)
    return s


def sam_rack(broken):
    """The mobile SAM's launcher rack, mounted 2 m up: two tubes on a cradle."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, 0.2, 0), (3.6, 0.4, 4), BROKEN_COLOUR, taper=0.3)
        return s
    block(s, (0, 0.3, 0), (3, 0.6, 3), TOP_COLOUR)
    for side in (-1, 1):
        block(s, (side * 1, 1.1, 0.5), (0.8, 0.8, 4), SAM_COLOUR, taper=0.3)
    return s


PARTS = {"atavtur.fsd": atav_turret, "msamrack.fsd": sam_rack}


def laser_turret():
    """The point-defence laser: a squat pillbox and its emitter at the 1 m mount."""
    s = game_shapes.Shape(RANGE_M)
    block(s, (0, 0.5, 0), (4, 1, 4), BODY_COLOUR, TOP_COLOUR, taper=0.3)
    block(s, (0, 1.2, 1), (0.6, 0.6, 3), LASER_COLOUR)
    return s


def cupola():
    """The laser cupola: a broad faceted dome."""
    s = game_shapes.Shape(RANGE_M)
    block(s, (0, 0.75, 0), (9, 1.5, 9), BODY_COLOUR)
    block(s, (0, 2.25, 0), (7, 1.5, 7), CUPOLA_COLOUR, taper=0.5)
    block(s, (0, 3.2, 0.5), (2, 0.6, 2), CUPOLA_COLOUR, taper=0.5)
    return s


def sam_site():
    """The SAM site: a pad with a raised launcher."""
    s = game_shapes.Shape(RANGE_M)
    block(s, (0, 0.25, 0), (8, 0.5, 8), BODY_COLOUR)
    block(s, (0, 1.2, 0), (3, 1.4, 5), SAM_COLOUR, TOP_COLOUR, taper=0.4)
    return s


def cannon_tower(broken):
    """The point-defence cannon's tower: 17 m tall, its turntable sits on top."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, 2, 0), (10, 4, 10), BROKEN_COLOUR, taper=0.5)
        return s
    block(s, (0, 1.5, 0), (10, 3, 10), BODY_COLOUR)
    block(s, (0, 10, 0), (6, 14, 6), BODY_COLOUR, TOP_COLOUR, taper=0.2)
    return s


def cannon_turntable(broken):
    """The turntable, mounted at the tower's top (17 m): a flat drum."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, 0.4, 0), (8, 0.8, 8), BROKEN_COLOUR, taper=0.3)
        return s
    block(s, (0, 1.5, 0), (8, 3, 8), TOP_COLOUR, taper=0.2)
    return s


def cannon_gun(broken):
    """The gun, mounted 22 m up and 3 m to the side: a breech and a long barrel pointing ahead."""
    s = game_shapes.Shape(RANGE_M)
    if broken:
        block(s, (0, -0.5, 0), (3, 1, 5), BROKEN_COLOUR, taper=0.3)
        return s
    block(s, (0, 0, -1), (3, 3, 5), GUN_COLOUR)
    block(s, (0, 0, 6), (0.8, 0.8, 10), GUN_COLOUR)
    return s


def tank_names():
    """Every tank hull the table names: (file name, kind, team letters)."""
    return [(unit.shape, unit.shape[:-6], unit.shape[-6:-4]) for unit in game_unit_tables.TANKS]


def ground_files():
    files = {}
    for name, kind, letters in tank_names():
        accent = game_media.PALETTE[game_media.shade(*TEAM_ACCENT[letters])]
        files.update(game_shapes.shape_files(name, lambda kind=kind, accent=accent: tank_hull(kind, accent)))
    for name, make in PARTS.items():
        files.update(game_shapes.shape_files(name, lambda make=make: make(False)))
        files.update(game_shapes.shape_files(broken_name(name), lambda make=make: make(True)))
    files.update(game_shapes.shape_files("lasa.fsd", laser_turret))
    files.update(game_shapes.shape_files("cupola.fsd", cupola))
    files.update(game_shapes.shape_files("sama.fsd", sam_site))
    for stem, make in (("canna1", cannon_tower), ("canna2", cannon_turntable), ("canna3", cannon_gun)):
        files.update(game_shapes.shape_files(stem + "a.fsd", lambda make=make: make(False)))
        files.update(game_shapes.shape_files(stem + "d.fsd", lambda make=make: make(True)))
    return files


# Every part the tank rows name has its shape here.
assert {c[1] for unit in game_unit_tables.TANKS for c in unit.components} == set(PARTS)
FILES = ground_files()

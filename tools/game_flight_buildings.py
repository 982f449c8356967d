"""The surface bases for make_game_data.py: the shapes of the eighteen building types that "building.dat"
names (the stem followed by "a.fsd" whole, "d.fsd" destroyed), the buildings' component shapes with their
broken forms (the character before ".fsd" becomes "d"), a few scenery shapes (boulders, a pipeline and a
fuel tank), and the world file "bases.dat" in every terrain height folder, which the mission placement
loads for the defenders of a surface mission: one building of every type around a mine, and scenery
among them.

Buildings stand on their shape's origin: y = 0 is the ground, and a foundation reaches 3 m below it so
that a building on a slope does not float. A component's shape stands on its own origin too, the point
its COMPONENT line gives. Destroyed forms are low heaps of scorched rubble. Every polygon is a textured
triangle (game_shapes).

"bases.dat" is a world file ("QXTPC 5"): one record a line, class, name ("nil"), x, y and z in metres
(y = -1: settled on the ground at the first frame), three angles in degrees, the record's shape ("nil"
for buildings, which take their type's shape) and the parameter block, where a building names its type
with ":type".
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_flight_backdrop  # noqa: E402
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402

RANGE_M = 12000  # buildings are seen from far above the ground
SCENERY_RANGE_M = 4000
NEWLINE = "\r\n"
FOUNDATION_M = 3
WORLD_FILE = "bases.dat"


def colour(ramp, level):
    return game_media.PALETTE[game_media.shade(ramp, level)]


WALL = colour("grey", 0.45)
ROOF = colour("grey", 0.65)
DARK = colour("grey", 0.25)
ACCENT = colour("panel", 0.8)
WARNING = colour("amber", 0.6)
GLASS = colour("planet", 0.7)
RUBBLE = colour("rust", 0.15)
ASH = colour("grey", 0.12)
ROCK = colour("rust", 0.35)
PIPE = colour("grey", 0.55)

# The ":type" words in type order (the rows of "building.dat").
TYPE_WORDS = ["MINE_HEAD", "MINE_HEAD2", "REFINERY_1", "REFINERY_2", "HABITAT", "OPERATIONS", "STORAGE_1",
              "STORAGE_2", "HANGER", "LAUNCH_PAD", "LANDING_PAD", "CONVEYOR", "BASE_1", "BASE_2", "BUNKER",
              "SML_SENSOR", "LGE_SENSOR", "COMMS_MAST"]


def box(s, low, high, wall, roof=None, taper=0.0):
    """A box from corner low to corner high (metres); the top narrowed by taper (0 to 1) toward its
    middle."""
    x0, y0, z0 = low
    x1, y1, z1 = high
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    tx0, tx1 = cx + (x0 - cx) * (1 - taper), cx + (x1 - cx) * (1 - taper)
    tz0, tz1 = cz + (z0 - cz) * (1 - taper), cz + (z1 - cz) * (1 - taper)
    bottom = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]
    top = [(tx0, y1, tz0), (tx1, y1, tz0), (tx1, y1, tz1), (tx0, y1, tz1)]
    top_colour = roof if roof is not None else wall
    quads = [
        (top, (0, 1, 0), top_colour),
        (bottom, (0, -1, 0), wall),
        ([bottom[0], bottom[1], top[1], top[0]], (0, 0, -1), wall),
        ([bottom[3], bottom[2], top[2], top[3]], (0, 0, 1), wall),
        ([bottom[0], bottom[3], top[3], top[0]], (-1, 0, 0), wall),
        ([bottom[1], bottom[2], top[2], top[1]], (1, 0, 0), wall),
    ]
    for corners, outward, c in quads:
        s.face([corners[0], corners[1], corners[2]], outward, c)
        s.face([corners[0], corners[2], corners[3]], outward, c)


def centred(s, x, z, width, length, y0, y1, wall, roof=None, taper=0.0):
    box(s, (x - width / 2, y0, z - length / 2), (x + width / 2, y1, z + length / 2), wall, roof, taper)


def building(width, length, height, roof=ROOF, taper=0.0):
    """A shape with a building's body over its foundation."""
    s = game_shapes.Shape(RANGE_M)
    centred(s, 0, 0, width, length, -FOUNDATION_M, height, WALL, roof, taper)
    return s


# ---- The whole buildings, by stem. Heights and sizes fit the COMPONENT and LIGHT lines of the table.

def mine_head(scale):
    def make():
        s = building(16 * scale, 16 * scale, 6 * scale)
        # The headframe: two legs that carry the winding wheel.
        for x in (-3, 3):
            centred(s, x * scale, 0, 1.2, 1.2, 6 * scale, 12 * scale + 3, DARK)
        centred(s, 0, 5 * scale, 6, 4, 6 * scale, 8 * scale, WARNING)
        return s
    return make


def refinery(width):
    def make():
        s = building(width, 14, 8)
        centred(s, -width / 4, 0, 4, 10, 8, 10, PIPE)
        return s
    return make


def habitat():
    s = building(16, 16, 4, GLASS)
    centred(s, 0, 0, 10, 10, 4, 7, WALL, GLASS, taper=0.4)
    return s


def operations():
    s = building(14, 14, 7)
    centred(s, 5, 5, 1, 1, 7, 20, DARK)  # the mast that carries the strobe
    centred(s, 0, 0, 0.8, 0.8, 7, 20, DARK)
    return s


def storage(tanks):
    def make():
        if tanks == 1:
            return building(12, 20, 6, ACCENT)
        s = building(24, 12, 1)
        for x in (-6, 6):
            centred(s, x, 0, 9, 9, 1, 8, PIPE, ROOF, taper=0.2)
        return s
    return make


def hangar():
    s = building(30, 28, 12, ROOF, taper=0.15)
    centred(s, 0, 14.5, 22, 1, 0, 1, WARNING)  # the apron's sill in front of the door
    return s


def launch_pad():
    s = building(30, 30, 1, DARK)
    centred(s, 0, 0, 10, 10, 1, 1.3, WARNING)
    centred(s, 14, 0, 2, 2, 1, 18, WALL)  # the gantry
    centred(s, 11, 0, 6, 1, 14, 15, WALL)
    return s


def landing_pad():
    s = building(24, 24, 0.5, DARK)
    centred(s, 0, 0, 14, 2, 0.5, 0.7, WARNING)
    centred(s, 0, 0, 2, 14, 0.5, 0.7, WARNING)
    return s


def conveyor():
    s = game_shapes.Shape(RANGE_M)
    for z in (-16, 0, 16):
        centred(s, 0, z, 1, 1, -FOUNDATION_M, 3, DARK)
    centred(s, 0, 0, 4, 40, 3, 4, PIPE, ACCENT)
    return s


def command_base(size, height):
    def make():
        s = building(size, size, height, ROOF)
        centred(s, size / 2 - 2, size / 2 - 2, 3, 3, height, height + 2, WALL)
        centred(s, 0, 0, 0.8, 0.8, height, 20, DARK)  # the mast that carries the strobe
        return s
    return make


def bunker():
    return building(16, 16, 4, DARK, taper=0.35)


def small_sensor():
    s = building(3, 3, 1, DARK)
    centred(s, 0, 0, 0.6, 0.6, 1, 6, DARK)
    return s


def large_sensor():
    s = building(6, 6, 10, ROOF, taper=0.2)
    centred(s, 0, 0, 1.5, 1.5, 10, 12, DARK)
    return s


def comms_mast():
    s = building(4, 4, 2, DARK)
    centred(s, 0, 0, 1.5, 1.5, 2, 20, WALL, ROOF, taper=0.6)
    return s


WHOLE = {
    "minehd": mine_head(1.0), "minehd2": mine_head(7 / 6), "refin1": refinery(20), "refin2": refinery(26),
    "habitat": habitat, "operat": operations, "store1": storage(1), "store2": storage(2), "hangar": hangar,
    "launch": launch_pad, "landpad": landing_pad, "convey": conveyor, "base1": command_base(30, 10),
    "base2": command_base(36, 12), "bunker": bunker, "smsens": small_sensor, "sensor": large_sensor,
    "comms": comms_mast,
}


def rubble(width, length, height):
    """A destroyed building: a low scorched heap on the foundation and a few broken chunks."""
    def make():
        s = game_shapes.Shape(RANGE_M)
        centred(s, 0, 0, width, length, -FOUNDATION_M, max(0.5, height / 4), ASH, RUBBLE, taper=0.3)
        for k, (fx, fz) in enumerate(((-0.25, -0.2), (0.2, 0.25), (0.3, -0.3))):
            size = max(1.0, min(width, length) / (4 + k))
            centred(s, fx * width, fz * length, size, size * 0.8, 0, max(1.0, height / (3 + k)), RUBBLE, ASH,
                    taper=0.3)
        return s
    return make


# Footprints (width, length, height) of the destroyed forms, by stem.
FOOTPRINTS = {
    "minehd": (16, 16, 12), "minehd2": (19, 19, 14), "refin1": (20, 14, 8), "refin2": (26, 14, 8),
    "habitat": (16, 16, 7), "operat": (14, 14, 7), "store1": (12, 20, 6), "store2": (24, 12, 8),
    "hangar": (30, 28, 12), "launch": (30, 30, 4), "landpad": (24, 24, 1), "convey": (4, 40, 4),
    "base1": (30, 30, 10), "base2": (36, 36, 12), "bunker": (16, 16, 4), "smsens": (3, 3, 4),
    "sensor": (6, 6, 10), "comms": (4, 4, 6),
}


# ---- Components, standing on the point their line gives.

def component(kind):
    def make():
        s = game_shapes.Shape(RANGE_M)
        if kind == "wheel":
            centred(s, 0, 0, 1, 6, -3, 3, WARNING)
        elif kind == "stack":
            centred(s, 0, 0, 3, 3, -2, 8, PIPE, DARK, taper=0.2)
        elif kind == "dome":
            centred(s, 0, 0, 8, 8, 0, 3, GLASS, GLASS, taper=0.5)
        elif kind == "door":
            centred(s, 0, 0, 20, 1, 0, 10, ACCENT)
        elif kind == "command":
            centred(s, 0, 0, 10, 10, 0, 5, WALL, GLASS, taper=0.2)
        elif kind == "small dish":
            centred(s, 0, 0, 4, 0.6, 0, 4, ROOF)
        else:  # the large dish, on its turning post
            centred(s, 0, 0, 1, 1, 0, 2, DARK)
            centred(s, 0, 0.8, 8, 0.6, 2, 8, ROOF)
        return s
    return make


COMPONENTS = {"minewhl.fsd": "wheel", "refstack.fsd": "stack", "opsdome.fsd": "dome", "hangdoor.fsd": "door",
              "basecmd.fsd": "command", "smdish.fsd": "small dish", "lgdish.fsd": "large dish"}


def broken_component():
    s = game_shapes.Shape(RANGE_M)
    centred(s, 0, 0, 3, 3, -0.5, 1, RUBBLE, ASH, taper=0.4)
    return s


def broken_name(name):
    return name[:-5] + "d" + name[-4:]


# ---- Scenery.

def boulder(width, height):
    def make():
        s = game_shapes.Shape(SCENERY_RANGE_M)
        centred(s, 0, 0, width, width * 0.8, -1, height, ROCK, ROCK, taper=0.45)
        return s
    return make


def pipeline():
    s = game_shapes.Shape(SCENERY_RANGE_M)
    for z in (-20, 0, 20):
        centred(s, 0, z, 1, 1, -1, 2, DARK)
    centred(s, 0, 0, 1.5, 50, 2, 3.5, PIPE)
    return s


def fuel_tank():
    s = game_shapes.Shape(SCENERY_RANGE_M)
    centred(s, 0, 0, 8, 8, -1, 9, PIPE, WARNING, taper=0.25)
    return s


SCENERY = {"boulder1.fsd": boulder(6, 4), "boulder2.fsd": boulder(10, 6), "pipeline.fsd": pipeline,
           "fueltank.fsd": fuel_tank}


# ---- "bases.dat": every building type once around the mine heads, with scenery among them. Places in
# metres from the base's centre, heading in degrees.

BASE_LAYOUT = [
    ("MINE_HEAD", 0, 0, 0), ("MINE_HEAD2", 60, 20, 0), ("REFINERY_1", -70, 10, 90), ("REFINERY_2", -80, 80, 0),
    ("CONVEYOR", 30, 10, 90), ("STORAGE_1", 120, -20, 0), ("STORAGE_2", 130, 40, 0), ("HABITAT", -60, -90, 0),
    ("OPERATIONS", 0, -110, 0), ("BASE_1", 90, -120, 0), ("BASE_2", -150, -40, 0), ("HANGER", 200, 80, 180),
    ("LANDING_PAD", 220, -60, 0), ("LAUNCH_PAD", -220, 90, 0), ("BUNKER", -40, 180, 0),
    ("SML_SENSOR", 160, 170, 0), ("LGE_SENSOR", -180, -160, 0), ("COMMS_MAST", 40, -200, 0),
]
SCENERY_LAYOUT = [
    ("boulder1.fsd", 300, 120, 30), ("boulder2.fsd", -280, -220, 70), ("boulder1.fsd", -320, 200, 140),
    ("boulder2.fsd", 260, -260, 10), ("pipeline.fsd", -20, 60, 90), ("fueltank.fsd", 100, 60, 0),
    ("fueltank.fsd", 100, 80, 0), ("boulder1.fsd", 20, 320, 200),
]
# The base of each height folder stands around a point of its own, near the origin where the ground is.
BASE_CENTRES = [(0, 0), (400, -300), (-500, 200), (300, 500)]


def bases_world(number):
    cx, cz = BASE_CENTRES[number % len(BASE_CENTRES)]
    lines = ["QXTPC 5", "# The surface base: one building of every type around the mine heads, and scenery."]
    for word, x, z, heading in BASE_LAYOUT:
        assert word in TYPE_WORDS, word
        lines.append("building nil %d -1 %d 0 %d 0 nil ( :type %s )" % (cx + x, cz + z, heading, word))
    for shape, x, z, heading in SCENERY_LAYOUT:
        assert shape in SCENERY, shape
        lines.append("scenery nil %d -1 %d 0 %d 0 %s ( )" % (cx + x, cz + z, heading, shape))
    lines.append("Paths")
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def check_tables():
    """Every stem, component and light of "building.dat" has its shape here."""
    stems = [unit.shape for unit in game_unit_tables.BUILDINGS]
    assert len(stems) == len(TYPE_WORDS) == 18
    assert sorted(stems) == sorted(WHOLE) == sorted(FOOTPRINTS), stems
    assert sorted({layout[0] for layout in BASE_LAYOUT}) == sorted(TYPE_WORDS)
    for unit in game_unit_tables.BUILDINGS:
        for _, shape, _, _ in unit.components:
            assert shape in COMPONENTS, shape
        for light in unit.lights:
            assert light[0] == game_unit_tables.STROBE, light
    for name in list(COMPONENTS) + list(SCENERY):
        assert len(name) <= game_unit_tables.SHAPE_NAME_LIMIT, name


def building_files():
    check_tables()
    files = {}
    for stem, make in WHOLE.items():
        files.update(game_shapes.shape_files(stem + "a.fsd", make))
        files.update(game_shapes.shape_files(stem + "d.fsd", rubble(*FOOTPRINTS[stem])))
    for name, kind in COMPONENTS.items():
        files.update(game_shapes.shape_files(name, component(kind)))
        files.update(game_shapes.shape_files(broken_name(name), broken_component))
    for name, make in SCENERY.items():
        files.update(game_shapes.shape_files(name, make))
    for number in range(game_flight_backdrop.HEIGHT_FOLDERS):
        files[f"data/moons/Heights/Height{number:02d}/{WORLD_FILE}"] = (lambda n=number: bases_world(n))
    return files


FILES = building_files()

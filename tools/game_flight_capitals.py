"""The capital ships' shapes and engine sounds for make_game_data.py: every destroyer hull that
"destroyr.dat" completes for the teams that can fly it (the stem's fourth and fifth characters become the
team's letters, then "a.fsd"), the three transport hulls of "transpor.dat" (the stem, then "a.fsd"), every
component shape the two tables name with its broken form (the character before ".fsd" becomes "d"), and
the destroyers' and transports' engine loops "d_engine.wav" and "t_engine.wav".

A hull is a long block with a tapered bow, a raised deck and a tail; a stripe in the team's colour runs
along the deck. Components are small blocks (command towers, engine pods, airlocks, cargo pods); a broken
form is the same block crushed flat and scorched. Every polygon is a textured triangle (game_shapes).
The sounds are sox-made, in the repeatable mode without dither, as game_flight_sounds.py makes its own."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_shapes  # noqa: E402
import game_unit_tables  # noqa: E402

RANGE_M = 20000  # capital ships are seen from far away
SHAPES = "data/shapes/"

# Team letters by team id (two blanks for team 0, which flies nothing).
TEAM_LETTERS = ["  ", "up", "al", "pi", "me", "ve", "ea", "ma"]
TEAM_ACCENT = {"up": ("panel", 0.9), "al": ("planet", 0.8), "pi": ("rust", 0.7), "me": ("amber", 0.6),
               "ve": ("amber", 0.95), "ea": ("planet", 0.5), "ma": ("rust", 0.95)}
HULL_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.75)]
DECK_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.9)]
PART_COLOUR = game_media.PALETTE[game_media.shade("grey", 0.8)]
BROKEN_COLOUR = game_media.PALETTE[game_media.shade("rust", 0.15)]

# The final destroyer types each team can fly (requested types 0, 5 and 6 through the team's table,
# super variants included): stems "ast" (types 0 to 3), "suf" (4), "ish" (5), "flt" (6 to 9), "suc" (10).
# Teams 1 to 3 fly the plain astrofortress and flat top; team 3 also the ishigaki.
DESTROYER_TEAMS = {
    "ast": [1, 2, 3, 4, 5, 6, 7],
    "suf": [7],
    "ish": [3],
    "flt": [1, 2, 3, 4, 5, 6, 7],
    "suc": [6],
}
# Hull sizes in metres by stem: length, beam, height (the mounts and components of the tables sit on them).
HULLS = {
    "ast": (150, 34, 14),
    "suf": (170, 38, 16),
    "ish": (140, 30, 12),
    "flt": (150, 40, 10),
    "suc": (170, 44, 12),
    "assault": (70, 20, 10),
    "onedin": (80, 22, 12),
    "freight": (70, 22, 12),
}
# Component sizes in metres by shape file: width, height, length.
PART_SIZES = {"cmd": (10, 8, 14), "eng": (8, 8, 16), "lock": (6, 4, 6), "cargo": (10, 8, 14), "lck": (6, 4, 6)}
DEFAULT_PART_SIZE = (8, 6, 10)

# Engine loops: a deep rumble for destroyers, a lighter drone for transports; made to loop.
ENGINES = {
    "d_engine": ["synth", "1.2", "brownnoise", "synth", "1.2", "sine", "mix", "42", "lowpass", "300", "vol", "0.7"],
    "t_engine": ["synth", "1.0", "brownnoise", "synth", "1.0", "sine", "mix", "75", "lowpass", "600", "vol", "0.6"],
}
SOUND_RATE = "22050"


def block(s, centre, size, colour, top_colour=None, taper=0.0):
    """A box of width, height, length around centre; the front (+z) end narrowed by taper (0 to 1)."""
    cx, cy, cz = centre
    w, h, l = (v / 2 for v in size)
    fw = w * (1 - taper)
    fh = h * (1 - taper / 2)
    back = [(cx - w, cy - h, cz - l), (cx + w, cy - h, cz - l), (cx + w, cy + h, cz - l), (cx - w, cy + h, cz - l)]
    front = [(cx - fw, cy - fh, cz + l), (cx + fw, cy - fh, cz + l), (cx + fw, cy + fh, cz + l),
             (cx - fw, cy + fh, cz + l)]
    top = top_colour if top_colour is not None else colour
    quads = [
        ([back[0], back[3], back[2], back[1]], (0, 0, -1), colour),
        ([front[0], front[1], front[2], front[3]], (0, 0, 1), colour),
        ([back[3], front[3], front[2], back[2]], (0, 1, 0), top),
        ([back[0], back[1], front[1], front[0]], (0, -1, 0), colour),
        ([back[0], front[0], front[3], back[3]], (-1, 0, 0), colour),
        ([back[1], back[2], front[2], front[1]], (1, 0, 0), colour),
    ]
    for corners, outward, c in quads:
        s.face([corners[0], corners[1], corners[2]], outward, c)
        s.face([corners[0], corners[2], corners[3]], outward, c)


def hull_shape(stem, accent):
    length, beam, height = HULLS[stem]
    s = game_shapes.Shape(RANGE_M)
    # The main block, its bow tapered; the deck; the stripe along the deck in the team's colour.
    block(s, (0, 0, 0), (beam, height, length * 0.8), HULL_COLOUR, DECK_COLOUR, taper=0.5)
    block(s, (0, height * 0.7, -length * 0.1), (beam * 0.5, height * 0.4, length * 0.4), DECK_COLOUR)
    block(s, (0, height * 0.95, -length * 0.1), (beam * 0.12, height * 0.1, length * 0.38), accent)
    # The tail that carries the engine pods.
    block(s, (0, 0, -length * 0.45), (beam * 0.7, height * 0.7, length * 0.1), HULL_COLOUR)
    return s


def part_shape(size, colour, crushed):
    s = game_shapes.Shape(RANGE_M)
    w, h, l = size
    if crushed:
        block(s, (0, -h / 4, 0), (w * 1.1, h / 2, l * 0.8), colour, taper=0.3)
    else:
        block(s, (0, 0, 0), size, colour, taper=0.2)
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


def destroyer_names():
    return {stem + TEAM_LETTERS[team] + "a.fsd": (stem, TEAM_LETTERS[team])
            for stem, teams in DESTROYER_TEAMS.items() for team in teams}


def component_names():
    names = set()
    for unit in game_unit_tables.DESTROYERS + game_unit_tables.TRANSPORTS:
        names.update(c[1] for c in unit.components)
    return sorted(names)


def engine_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", SOUND_RATE, "-c", "1", "-e", "ima-adpcm", target] +
                       ENGINES[name], check=True)
        with open(target, "rb") as f:
            return f.read()


def capital_files():
    files = {}
    for name, (stem, letters) in destroyer_names().items():
        colour = game_media.PALETTE[game_media.shade(*TEAM_ACCENT[letters])]
        files.update(game_shapes.shape_files(name, lambda stem=stem, colour=colour: hull_shape(stem, colour)))
    for unit in game_unit_tables.TRANSPORTS:
        accent = game_media.PALETTE[game_media.shade("panel", 0.6)]
        files.update(game_shapes.shape_files(unit.shape + "a.fsd",
                                             lambda stem=unit.shape, c=accent: hull_shape(stem, c)))
    for name in component_names():
        size = part_size(name)
        files.update(game_shapes.shape_files(name, lambda size=size: part_shape(size, PART_COLOUR, False)))
        broken = broken_name(name)
        if broken != name:
            files.update(game_shapes.shape_files(broken, lambda size=size: part_shape(size, BROKEN_COLOUR, True)))
    for name in ENGINES:
        files["data/wavs/" + name + ".wav"] = (lambda name=name: engine_sound(name))
    return files


# Every shape name the destroyer and transport rows complete to is made here.
assert all(len(name) <= game_unit_tables.SHAPE_NAME_LIMIT for name in destroyer_names())
FILES = capital_files()

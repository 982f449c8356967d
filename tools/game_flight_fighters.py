"""The AI fighters' sample data for make_game_data.py: the fighter shapes that the stems of "fighter.dat"
complete to for the teams that fly them, the three wreck pieces "owrk<team letters><1 to 3>.fsd" of every
team with fighters or destroyers, the strobe, engine glow and ground shadow shapes that the fighter rows
and the fighters' shadows name, and the fighters' engine sample "f_engine.wav" with the wingman's engines
"ftrsmall.wav" and "ftrlarge.wav".

A fighter's shape completes its type's stem as the flight does: the fourth and fifth characters become
the team's two letters and "a.fsd" follows ("dltxx" for the pirates: "dltpia.fsd"). Which types a team
flies follows the flight's choice of the final type from the requested kind ("delta", "catapult", "gamma",
"hornisse") and the team, with and without the teams' super variants. Each fighter is built and painted
by game_craft (a hull with a canopy, wings, fins and engines, its picture in the team's colours), as long
as the type's wing lights and engine glow are placed (about 12 metres, wing tips 5 metres out); each
wreck piece is a bent plate of hull in the team's colour, darker (game_shapes' panel textures).
Sounds are made with sox like game_flight_sounds.py's.
"""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_unit_tables  # noqa: E402
import game_shapes  # noqa: E402
import game_craft  # noqa: E402

RATE = "22050"
RANGE_M = 4000  # the shapes are seen out to this many metres

# Team letters by team id 0 to 7.
TEAM_LETTERS = ["  ", "up", "al", "pi", "me", "ve", "ea", "ma"]
TEAMS = range(1, 8)
# Requested kinds: delta, catapult, gamma, hornisse.
REQUESTED = [0, 5, 11, 12]
PICTURE_SIZE = 128
# A team's hull colour (the wreck pieces' too).
TEAM_HULLS = {
    1: game_media.shade("grey", 0.8), 2: game_media.shade("planet", 0.7), 3: game_media.shade("rust", 0.7),
    4: game_media.shade("amber", 0.5), 5: game_media.shade("amber", 0.9), 6: game_media.shade("panel", 0.9),
    7: game_media.INDEX["red"],
}
# A team's fighters: the hull's brightest colour and the markings' (UPN blue, aliens' teal, pirates' rust,
# Mercury amber, Venus yellow, Earth green, Mars red).
TEAM_COLOURS = {
    1: ((226, 230, 238), (64, 128, 240)), 2: ((190, 222, 212), (40, 200, 170)), 3: ((206, 190, 172), (220, 84, 36)),
    4: ((230, 220, 200), (236, 160, 40)), 5: ((236, 232, 206), (240, 216, 60)), 6: ((210, 220, 234), (70, 180, 90)),
    7: ((226, 206, 200), (210, 44, 40)),
}


def final_type(requested, team, super_4, super_10):
    """The fighter type the flight gives a requested kind for a team (the flight's own table)."""
    if requested == 0:
        if team == 4:
            return 4 if super_4 else 0
        return team - 4 if 5 <= team <= 7 else 0
    if requested == 5:
        return {3: 5, 4: 6, 5: 10 if super_10 else 7, 6: 8, 7: 9}.get(team, 5)
    if requested == 11:
        return 4 if team == 4 and super_4 else 11 if team == 3 else 0
    if requested == 12:
        return 10 if team == 5 and super_10 else 12 if team == 3 else 5
    return requested


def flown_types():
    """(type, team) pairs that some requested kind gives a team."""
    pairs = set()
    for team in TEAMS:
        for requested in REQUESTED:
            for super_4 in (False, True):
                for super_10 in (False, True):
                    pairs.add((final_type(requested, team, super_4, super_10), team))
    return sorted(pairs)


def shape_name(stem, team):
    return stem[:3] + TEAM_LETTERS[team] + stem[5:] + "a.fsd"


def fighter_names():
    """Every fighter shape file with the team that flies it."""
    names = {}
    for fighter_type, team in flown_types():
        names.setdefault(shape_name(game_unit_tables.FIGHTERS[fighter_type].shape, team), team)
    return names


# A fighter's build by the stem's first three letters (game_craft.Design): length, span, body half width
# and half height in metres, then the wings and fittings. Deltas are darts on a delta wing, catapults
# heavier with engine pods on straight wings, the gamma has forward-swept wings, the hornisse a fat hull
# with stubby drooping wings; the super types carry canards and more fins.
def fighter_design(stem):
    if stem == "dlt":
        return game_craft.Design(12, 10, 1.1, 0.7, (0.35, -0.9, -0.82, -0.96), 5.0, wing_y=-0.1,
                                 canopy=(0.6, 0.2))
    if stem == "sdl":
        return game_craft.Design(13, 10.5, 1.2, 0.75, (0.4, -0.9, -0.8, -0.95), 5.2, wing_y=-0.1, fins="twin",
                                 fin_height=1.0, canards=(0.62, 0.45, 0.5, 0.42, 2.4))
    if stem == "cat":
        return game_craft.Design(13, 10, 1.3, 0.8, (0.05, -0.55, -0.12, -0.58), 5.0, fins="twin", fin_height=1.1,
                                 pods="wing", pod_radius=0.5)
    if stem == "sct":
        return game_craft.Design(14, 11, 1.4, 0.85, (0.05, -0.55, -0.15, -0.6), 5.5, fins="triple",
                                 fin_height=1.2, pods="wing", pod_radius=0.55, canards=(0.6, 0.42, 0.48, 0.4, 2.6))
    if stem == "gam":
        return game_craft.Design(11, 9.5, 0.95, 0.6, (-0.15, -0.8, 0.2, -0.2), 4.75, wing_y=-0.05,
                                 canopy=(0.65, 0.25))
    return game_craft.Design(12, 9, 1.7, 1.0, (0.1, -0.6, -0.25, -0.65), 4.5, wing_y=-0.3, dihedral=-0.6,
                             fins="twin", fin_height=1.0, pods="body", pod_radius=0.55, canopy=(0.55, 0.15))


def fighter_files(name, team):
    """A fighter's shape, texture definitions and picture in the team's colours."""
    design = fighter_design(name[:3])
    craft = game_craft.build(design, RANGE_M)
    atlas = game_craft.paint(design, craft, PICTURE_SIZE)
    hull, team_colour = TEAM_COLOURS[team]
    belly = tuple(c * 7 // 8 for c in hull)
    picture = "f_%s.pcx" % name[:-4]
    return game_craft.files(name, craft, atlas, picture, [(picture, game_craft.craft_palette(hull, belly, team_colour))])


def wreck_piece(team, piece):
    """A bent plate of hull, a little different for each of the three pieces."""
    s = game_shapes.Shape(RANGE_M)
    colour = game_media.PALETTE[TEAM_HULLS[team]]
    w = 1.0 + 0.4 * piece
    corners = [(-w, 0, -w * 0.7), (w, 0.2 * piece, -w * 0.5), (w * 0.6, 0, w), (-w * 0.8, 0.3, w * 0.6)]
    ridge = (0, 0.5 + 0.2 * piece, 0)
    for k in range(4):
        a, b = corners[k], corners[(k + 1) % 4]
        s.face([a, b, ridge], (a[0] + b[0], 1, a[2] + b[2]), colour)
        s.face([a, b, (0, -0.2, 0)], (a[0] + b[0], -1, a[2] + b[2]), colour)
    return s


def flat_square(half, colour):
    """A flat square in the x-y plane facing the viewer (-z) and away: the strobe's spot."""
    s = game_shapes.Shape(RANGE_M)
    a, b, c, d = (-half, -half, 0), (half, -half, 0), (half, half, 0), (-half, half, 0)
    for outward in ((0, 0, -1), (0, 0, 1)):
        s.face([a, b, c], outward, colour)
        s.face([a, c, d], outward, colour)
    return s


def engine_glow():
    """The engine glow: an octagonal disc facing back and forward, a pale core inside two rings that
    darken outwards through amber to a deep orange, so that the spot reads as light fading from the
    nozzle rather than a flat patch."""
    s = game_shapes.Shape(RANGE_M)
    rings = [(0.0, 0.22, 1.0), (0.22, 0.42, 0.7), (0.42, 0.6, 0.35)]
    sides = 8
    corners = [(math.cos(2 * math.pi * (k + 0.5) / sides), math.sin(2 * math.pi * (k + 0.5) / sides))
               for k in range(sides)]
    for inner, outer, level in rings:
        colour = game_media.PALETTE[game_media.shade("amber", level)]
        for k in range(sides):
            (x0, y0), (x1, y1) = corners[k], corners[(k + 1) % sides]
            for outward in ((0, 0, -1), (0, 0, 1)):
                if inner == 0.0:
                    s.face([(0, 0, 0), (outer * x0, outer * y0, 0), (outer * x1, outer * y1, 0)], outward, colour)
                    continue
                quad = [(inner * x0, inner * y0, 0), (outer * x0, outer * y0, 0), (outer * x1, outer * y1, 0),
                        (inner * x1, inner * y1, 0)]
                s.face(quad[:3], outward, colour)
                s.face([quad[0], quad[2], quad[3]], outward, colour)
    return s


def shadow_shape():
    """A flat dark diamond on the ground plane, seen from above."""
    s = game_shapes.Shape(RANGE_M)
    colour = game_media.PALETTE[game_media.shade("grey", 0.1)]
    front, back, left, right = (0, 0, 4), (0, 0, -3), (-4, 0, -1), (4, 0, -1)
    s.face([front, left, back], (0, 1, 0), colour)
    s.face([front, back, right], (0, 1, 0), colour)
    return s


# The engines: a steady hum over noise, made to loop; the wingman's small and large craft differ in pitch.
ENGINE_SOUNDS = {
    "f_engine": ["synth", "1.0", "pinknoise", "synth", "1.0", "sine", "mix", "110", "lowpass", "900", "vol", "0.5"],
    "ftrsmall": ["synth", "1.0", "pinknoise", "synth", "1.0", "sine", "mix", "160", "lowpass", "1400", "vol", "0.5"],
    "ftrlarge": ["synth", "1.0", "brownnoise", "synth", "1.0", "sine", "mix", "80", "lowpass", "700", "vol", "0.55"],
}


def adpcm_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", RATE, "-c", "1", "-e", "ima-adpcm", target]
                       + ENGINE_SOUNDS[name], check=True)
        with open(target, "rb") as f:
            return f.read()


FILES = {}
for _name, _team in fighter_names().items():
    FILES.update({path: (lambda data=data: data) for path, data in fighter_files(_name, _team).items()})
for _team in TEAMS:
    for _piece in (1, 2, 3):
        FILES.update(game_shapes.shape_files("owrk%s%d.fsd" % (TEAM_LETTERS[_team], _piece),
                                             lambda team=_team, piece=_piece: wreck_piece(team, piece)))
FILES.update(game_shapes.shape_files(
    game_unit_tables.STROBE, lambda: flat_square(0.3, game_media.PALETTE[game_media.shade("grey", 1.0)])))
FILES.update(game_shapes.shape_files(game_unit_tables.FLARE, engine_glow))
FILES.update(game_shapes.shape_files("genshad.fsd", shadow_shape))
FILES.update({f"data/wavs/{name}.wav": (lambda name=name: adpcm_sound(name)) for name in ENGINE_SOUNDS})

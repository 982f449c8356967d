"""The aliens' shared sample data for make_game_data.py, and the writers every alien kind's generator uses.

Writers (imported by the alien kinds' generator modules):
- PartShape: a textured shape (game_shapes.Shape) built part by part, each part's points kept together
  in file order, so that one keyframe node can move them; part() starts a part, counts() gives each
  part's point and face counts for the animation's nodes.
- body(), limb(): rounded bodies and tapering limbs made of triangles, for quick organic shapes.
- keyframes(): the text of a keyframe animation (".fkf", "QXTAnimation" version 1): a node per part,
  nested by dotted paths, with translation, scale and rotation keys. Rotation keys are written as the
  flight reads them, each one turning on from the key before: give absolute angles in degrees and the
  writer writes the steps. Translations are in metres (the file holds shape units, twice the world's
  1024 a metre), scales in whole numbers (the file holds 65536 for 1).
- shape_list_files(): the shape files of a SHAPELIST (nearest entry first), each with its textures
  and, when given, its keyframe animation under the same stem with ".fkf".
- animated_shape_files(): one shape with its animation.

Shared data written here: the three samples every alien type names in "aliens.dat" ("a_ambient.wav" a
slow wet pulse, "a_injury.wav" a short shriek, "a_death.wav" a falling howl) and the shapes of the two
types that are never made into objects but are named by the table: the blob ("blob.fsd") and the
banger ("banger.fsd"). Sounds are made with sox as game_flight_sounds.py makes them (repeatable, no
dither).
"""
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import game_shapes  # noqa: E402

RATE = "22050"
RANGE_M = 4000
SHAPE_UNITS = 2 * game_shapes.UNITS  # a shape file's units per metre
SCALE_ONE = 65536
END_FRAME = -2
KEY_TRANSLATION, KEY_SCALE, KEY_ROTATION = 0, 1, 2


class PartShape(game_shapes.Shape):
    """A shape whose points are grouped by part: a point is shared only within its own part."""

    def __init__(self, range_m):
        super().__init__(range_m)
        self.parts = []  # (name, first point, first face, pivot in metres or None)

    def part(self, name, pivot=None):
        """Starts a part; the pivot (metres) is the point its keyframe node turns about."""
        self.parts.append((name, len(self.points), len(self.faces), pivot))

    def point(self, p):
        key = tuple(int(round(c * game_shapes.UNITS)) for c in p)
        first = self.parts[-1][1] if self.parts else 0
        if key in self.points[first:]:
            return first + self.points[first:].index(key)
        self.points.append(key)
        return len(self.points) - 1

    def counts(self):
        """(name, point count, face count) of every part, in file order."""
        ends = self.parts[1:] + [(None, len(self.points), len(self.faces), None)]
        return [(name, end[1] - first, end[2] - faces) for (name, first, faces, _), end in zip(self.parts, ends)]

    def pivot(self, k):
        """A part's pivot: the one given, else its first point."""
        _, first, _, given = self.parts[k]
        return given if given is not None else tuple(c / game_shapes.UNITS for c in self.points[first])


def _ring(centre, radii, latitude, steps):
    cx, cy, cz = centre
    rx, ry, rz = radii
    y = cy + ry * math.sin(latitude)
    c = math.cos(latitude)
    return [(round(cx + rx * c * math.cos(2 * math.pi * k / steps), 3), round(y, 3),
             round(cz + rz * c * math.sin(2 * math.pi * k / steps), 3)) for k in range(steps)]


def body(shape, centre, radii, rgb, steps=6, bands=3):
    """A closed rounded body (a faceted ellipsoid) about the centre with half-sizes radii in metres."""
    cx, cy, cz = centre
    top, bottom = (cx, round(cy + radii[1], 3), cz), (cx, round(cy - radii[1], 3), cz)
    rings = [_ring(centre, radii, math.pi * (b / bands - 0.5), steps) for b in range(1, bands)]
    for k in range(steps):
        n = (k + 1) % steps
        first, last = rings[0], rings[-1]
        shape.face([bottom, first[k], first[n]], _out(centre, [bottom, first[k], first[n]]), rgb)
        shape.face([top, last[n], last[k]], _out(centre, [top, last[n], last[k]]), rgb)
        for low, high in zip(rings, rings[1:]):
            quad = [low[k], low[n], high[n], high[k]]
            shape.face(quad[:3], _out(centre, quad[:3]), rgb)
            shape.face([quad[0], quad[2], quad[3]], _out(centre, [quad[0], quad[2], quad[3]]), rgb)


def limb(shape, root, tip, width, rgb):
    """A tapering three-sided limb from root to tip, width metres thick at the root."""
    d = [t - r for t, r in zip(tip, root)]
    side = (d[1], -d[0], 0) if abs(d[0]) + abs(d[1]) > 1e-6 else (1, 0, 0)
    length = math.sqrt(sum(c * c for c in side))
    side = [c / length * width for c in side]
    up = [d[1] * side[2] - d[2] * side[1], d[2] * side[0] - d[0] * side[2], d[0] * side[1] - d[1] * side[0]]
    length = math.sqrt(sum(c * c for c in up)) or 1
    up = [c / length * width for c in up]
    base = [tuple(round(r + s, 3) for r, s in zip(root, side)), tuple(round(r - s, 3) for r, s in zip(root, side)),
            tuple(round(r + u, 3) for r, u in zip(root, up))]
    tip = tuple(round(c, 3) for c in tip)
    middle = [sum(p[i] for p in base) / 3 for i in range(3)]
    for k in range(3):
        a, b = base[k], base[(k + 1) % 3]
        outward = [(a[i] + b[i]) / 2 - middle[i] for i in range(3)]
        shape.face([a, b, tip], outward, rgb)
    shape.face(base, [-c for c in d], rgb)


def _out(centre, corners):
    return [sum(p[i] for p in corners) / len(corners) - centre[i] for i in range(3)]


def colour(name, level):
    """A palette colour as red, green and blue."""
    return game_media.PALETTE[game_media.shade(name, level)]


def keyframes(frame_count, nodes):
    """The ".fkf" text. nodes: in file order, each a dict with "path" (dotted: "body", "body.tail"),
    "name", "points" and "faces" (the part's counts), "pivot" (metres, relative to the parent's pivot),
    and optional "turns": [(frame, (x, y, z) degrees absolute)], "moves": [(frame, (x, y, z) metres
    relative to the parent's pivot)], "scales": [(frame, (x, y, z) factors)]."""
    lines = ["QXTAnimation 1", "%d 0 %d" % (len(nodes), frame_count)]
    for node in nodes:
        lines.append('%s "%s" %d %d 0 0 0' % (node["path"], node["name"], node["points"], node["faces"]))
        moves = node.get("moves") or [(0, node["pivot"])]
        if moves[0][0] != 0:
            moves = [(0, node["pivot"])] + moves
        for frame, place in moves:
            lines.append("  %d 0 %d %d %d" % ((frame,) + tuple(int(round(c * SHAPE_UNITS)) for c in place)))
        for frame, factors in node.get("scales") or [(0, (1, 1, 1))]:
            lines.append("  %d 1 %d %d %d" % ((frame,) + tuple(int(round(f * SCALE_ONE)) for f in factors)))
        turns = node.get("turns") or [(0, (0, 0, 0))]
        if turns[0][0] != 0:
            turns = [(0, (0, 0, 0))] + turns
        previous = (0, 0, 0)
        for frame, angles in turns:
            step = tuple(int(a - p) for a, p in zip(angles, previous))
            lines.append("  %d 2 %d %d %d" % ((frame,) + step))
            previous = angles
        lines.append("  %d End" % END_FRAME)
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


def _animation_name(shape_name):
    return game_shapes.SHAPE_FOLDER + shape_name[:-4] + ".fkf"


def animated_shape_files(name, make, animate=None):
    """The shape of make() -> Shape under name, and, when animate(shape) -> bytes is given, its keyframe
    animation under the same stem."""
    files = game_shapes.shape_files(name, make)
    if animate:
        made = {}

        def text():
            if "text" not in made:
                made["text"] = animate(make())
            return made["text"]
        files[_animation_name(name)] = text
    return files


def shape_list_files(entries):
    """The files of a SHAPELIST: entries (name, make, animate or None), nearest first."""
    files = {}
    for name, make, animate in entries:
        files.update(animated_shape_files(name, make, animate))
    return files


def simple_animation(period, sway_degrees):
    """An animation for a PartShape: its first part the root, every other part a child that sways
    about its pivot by the angle (alternate parts the other way) over the period in frames."""
    def animate(shape):
        nodes = []
        for k, (name, points, faces) in enumerate(shape.counts()):
            node = {"path": "root" if k == 0 else "root.p%d" % k, "name": name, "points": points, "faces": faces,
                    "pivot": (0, 0, 0)}
            if k > 0:
                node["pivot"] = shape.pivot(k)
                sign = 1 if k % 2 else -1
                node["turns"] = [(0, (0, 0, 0)), (period // 2, (0, 0, sign * sway_degrees)), (period, (0, 0, 0))]
            nodes.append(node)
        return keyframes(period, nodes)
    return animate


# ---- the shared data

def blob_shape():
    s = game_shapes.Shape(RANGE_M)
    body(s, (0, 0, 0), (3, 2, 3), colour("planet", 0.5), steps=7)
    return s


def banger_shape():
    s = game_shapes.Shape(RANGE_M)
    body(s, (0, 0, 0), (1.5, 1.5, 2.5), colour("rust", 0.8))
    for x in (-1, 1):
        limb(s, (x, 0, 0), (3 * x, 0, -2), 0.4, colour("rust", 0.5))
    return s


SOUNDS = {
    "a_ambient": ["synth", "1.2", "brownnoise", "synth", "1.2", "sine", "mix", "55", "tremolo", "2", "80",
                  "lowpass", "500", "vol", "0.5"],
    "a_injury": ["synth", "0.35", "sawtooth", "900-1500", "synth", "0.35", "whitenoise", "mix", "fade", "0", "0.35",
                 "0.2", "vol", "0.5"],
    "a_death": ["synth", "1.1", "sawtooth", "700-90", "synth", "1.1", "brownnoise", "mix", "fade", "0", "1.1", "0.6",
                "vol", "0.6"],
}


def adpcm_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", RATE, "-c", "1", "-e", "ima-adpcm", target] + SOUNDS[name],
                       check=True)
        with open(target, "rb") as f:
            return f.read()


FILES = {}
FILES.update(game_shapes.shape_files("blob.fsd", blob_shape))
FILES.update(game_shapes.shape_files("banger.fsd", banger_shape))
FILES.update({f"data/wavs/{name}.wav": (lambda name=name: adpcm_sound(name)) for name in SOUNDS})


def demo_shape():
    """A body with two limbs, each limb a part of its own: the writers' example and the tests' fixture."""
    s = PartShape(RANGE_M)
    s.part("body")
    body(s, (0, 0, 0), (2, 1, 3), colour("planet", 0.6))
    for x in (-1, 1):
        s.part("limb", pivot=(2 * x, 0, 0))
        limb(s, (2 * x, 0, 0), (5 * x, 0, 1), 0.5, colour("rust", 0.7))
    return s


DEMO_PERIOD = 10
DEMO_SWAY = 40

if __name__ == "__main__":
    # --demo FOLDER: writes the example "wiggle.fsd", "WIGGLE.FTI" and "wiggle.fkf" with its textures.
    if len(sys.argv) == 3 and sys.argv[1] == "--demo":
        os.makedirs(sys.argv[2], exist_ok=True)
        demo = animated_shape_files("wiggle.fsd", demo_shape, simple_animation(DEMO_PERIOD, DEMO_SWAY))
        demo.update(game_shapes.texture_files())
        for relative, make in demo.items():
            with open(os.path.join(sys.argv[2], os.path.basename(relative)), "wb") as f:
                f.write(make())
    else:
        sys.exit("usage: game_flight_aliens.py --demo FOLDER")

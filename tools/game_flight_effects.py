"""The flight effects' shapes ("shapes" under the data folder): the explosion flashes by colour, the
smoke puff, the space-dust streak and the jump gate's ring. Text ".FSD" shapes of one level, points
in half world units (2048 to the metre). The flashes and the smoke are squares across the line of
sight, 1 metre from their centre to each side, that show one frame of an animation drawn in their own
texture (below): the game scales a flash by its size in metres and turns every flash and puff to face
the viewer. The streak is a line coloured from the sample palette. The gate is a ring of 1 metre
radius, its faces textured (game_shapes), that the game scales to the ship passing through it."""
import math
import struct

import game_media
import game_shapes

NEWLINE = "\r\n"
UNITS = 1024
# The dust is drawn unlit, at its palette colour: dim, so that it streaks past behind the tracers.
DUST_COLOUR = (96, 96, 104)
GATE_COLOURS = [(80, 214, 242), (20, 84, 116)]
GATE_SEGMENTS = 12
GATE_INNER = 0.8


def fsd(range_m, points, faces):
    """Points are given in world units; the file holds them in half units."""
    lines = ["1", "QXTShape", "1", str(range_m), str(len(points))]
    lines += ["%d %d %d" % tuple(2 * c for c in p) for p in points]
    lines.append(str(len(faces)))
    lines += ["%x %d %s" % (code, len(ix), " ".join(map(str, ix))) for code, ix in faces]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def nearest(colour):
    """The palette entry nearest the colour (first of equals), never entry 0 (transparent black)."""
    def distance(entry):
        return sum((a - b) ** 2 for a, b in zip(game_media.PALETTE[entry], colour))
    return min(range(1, len(game_media.PALETTE)), key=distance)


# ---- line colours: the flight's palette ("COLS.FCD") has room past the pictures' colours, and shapes
# drawn as lines (the tracers, the dust) take their colours from it. These entries sit at fixed places
# there, from LINE_COLOUR_FIRST on; game_flight_data writes them into the palette.
LINE_COLOUR_FIRST = 200
LINE_COLOURS = []


def line_colour(colour):
    """The palette entry of a line colour, made when first asked for."""
    colour = tuple(colour)
    if colour not in LINE_COLOURS:
        LINE_COLOURS.append(colour)
        assert LINE_COLOUR_FIRST + len(LINE_COLOURS) <= 252, "too many line colours"
    return LINE_COLOUR_FIRST + LINE_COLOURS.index(colour)


def flight_palette(colours):
    """The pictures' palette with the line colours in their places."""
    colours = list(colours)
    for k, colour in enumerate(LINE_COLOURS):
        assert colours[LINE_COLOUR_FIRST + k] == (0, 0, 0), "a line colour over a picture colour"
        colours[LINE_COLOUR_FIRST + k] = colour
    return colours


def streak():
    """A 2 metre line along the line of flight."""
    return fsd(400, [(0, 0, -UNITS), (0, 0, UNITS)], [(nearest(DUST_COLOUR), [0, 1])])


def gate():
    """A flat ring of quads across the line of flight, alternating two colours, seen from both sides."""
    shape = game_shapes.Shape(20000)
    ring = []
    for k in range(GATE_SEGMENTS):
        angle = 2 * math.pi * k / GATE_SEGMENTS
        ring.append([(round(radius * math.cos(angle), 4), round(radius * math.sin(angle), 4), 0)
                     for radius in (1.0, GATE_INNER)])
    for k in range(GATE_SEGMENTS):
        (outer, inner), (next_outer, next_inner) = ring[k], ring[(k + 1) % GATE_SEGMENTS]
        corners = [outer, next_outer, next_inner, inner]
        shape.face(corners, (0, 0, -1), GATE_COLOURS[k % 2])
        shape.face(corners, (0, 0, 1), GATE_COLOURS[k % 2])
    return shape


# ---- the animated flashes and smoke puffs. A flash or a puff shows one cell of its texture at a time:
# the texture is a grid of 4 x 4 cells, frame k in column k mod 4 and row k div 4, and the game moves
# the faces' texture corners from cell to cell (the flash every 83 ms over its 16 frames, the puff at
# its own pace). A cell is a 64 x 64 picture in the texture's own palette: entry 0 see-through (the
# rasteriser's translucent modes leave those pixels alone), entries 1 to 255 a ramp from cold smoke to
# white heat. The flash's picture is a fireball: a white-hot core that swells, cools through the
# flash's colour to red embers and dims away. The smoke puff is a grey ball that thins away.
#
# A flash close to the viewer fills the screen with its 64 texels, ten pixels each at 640 x 480, so
# the pictures are smooth: the heat varies over several texels (no texel-sized speckle), the ball has
# no see-through texels inside its edge (they showed as black holes), and it fades by cooling, not by
# thinning into holes. Each flash is drawn once, added to what lies behind (colour index 255): the dark
# entries add almost nothing, so its edge and its dimming embers melt into the scene and the hot core
# glows over it. The puff's face (the first, the one the game animates) uses the halving blend alone,
# so that the smoke dims what it covers.

CELL = 64
GRID = 4
ATLAS = CELL * GRID
FRAMES = GRID * GRID
FIREBALL_HALF_SIDE_M = 1.0  # the fireball's full radius fills the cell: 1 m, which the game scales by size
BLEND_HALF = 0xFD  # colour index 253: alpha code 1, the 50 per cent blend
BLEND_ADD = 0xFF  # colour index 255: alpha code 3, added
WHITE = (255, 255, 245)

# Ramps by flash: the ember red, the flash's deep colour and the flash colour itself; black below and
# the white heat above are shared.
FLASH_RAMPS = {
    "bangnorm.fsd": ((130, 30, 10), (225, 90, 20), (250, 170, 60)),
    "bangyell.fsd": ((140, 40, 10), (235, 130, 30), (255, 225, 90)),
    "bangreen.fsd": ((20, 90, 30), (50, 180, 60), (150, 250, 130)),
    "bangpurp.fsd": ((70, 20, 100), (150, 60, 220), (215, 150, 255)),
    "banggrey.fsd": ((70, 70, 75), (140, 140, 150), (210, 210, 220)),
    "photfizz.fsd": ((50, 40, 120), (120, 110, 240), (200, 195, 255)),
    "bangpgnd.fsd": ((60, 90, 30), (140, 200, 80), (210, 250, 170)),
}
SMOKE_DARK = (30, 28, 27)
SMOKE_LIGHT = (96, 92, 88)


def mix(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def ramp_palette(stops):
    """255 colours (entries 1 to 255) through the stops (position 0 to 1, colour)."""
    colours = []
    for k in range(255):
        h = k / 254
        for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
            if h <= p1:
                colours.append(mix(c0, c1, (h - p0) / (p1 - p0)))
                break
    return colours


def flash_palette(name):
    """From black (which adds nothing) through the embers and the flash's colour to white heat."""
    ember, deep, colour = FLASH_RAMPS[name]
    return ramp_palette([(0.0, (0, 0, 0)), (0.3, mix((0, 0, 0), ember, 0.6)), (0.45, ember), (0.6, deep),
                         (0.76, colour), (0.9, mix(colour, WHITE, 0.6)), (1.0, WHITE)])


def smoke_palette():
    return ramp_palette([(0.0, SMOKE_DARK), (0.6, SMOKE_LIGHT), (1.0, (170, 166, 160))])


def hash01(x, y, seed):
    """A repeatable number 0 to 1 for a lattice point (integer arithmetic only)."""
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535


def value_noise(x, y, scale, seed):
    """Smoothly interpolated lattice noise, 0 to 1, with lattice points every scale texels."""
    gx, gy = x / scale, y / scale
    x0, y0 = int(gx // 1), int(gy // 1)
    fx, fy = gx - x0, gy - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    top = hash01(x0, y0, seed) + (hash01(x0 + 1, y0, seed) - hash01(x0, y0, seed)) * sx
    bottom = hash01(x0, y0 + 1, seed) + (hash01(x0 + 1, y0 + 1, seed) - hash01(x0, y0 + 1, seed)) * sx
    return top + (bottom - top) * sy


def turbulence(x, y, seed):
    """Soft noise over several texels: a magnified cell shows gentle shading, not blocks."""
    return 0.65 * value_noise(x, y, 14, seed) + 0.35 * value_noise(x, y, 7, seed + 7)


# The fireball by frame: its radius (of the cell's half width), its heat at the centre, and how far it
# has cooled (0 not at all, 1 to nothing).
FIREBALL_RADIUS = [0.42, 0.6, 0.72, 0.8, 0.86, 0.9, 0.93, 0.95, 0.96, 0.97, 0.97, 0.98, 0.98, 0.98, 0.98, 0.98]
FIREBALL_HEAT = [1.05, 1.02, 0.99, 0.95, 0.91, 0.86, 0.79, 0.7, 0.6, 0.5, 0.41, 0.34, 0.29, 0.25, 0.22, 0.2]
FIREBALL_THIN = [0, 0, 0, 0, 0, 0, 0, 0.04, 0.1, 0.18, 0.28, 0.4, 0.52, 0.64, 0.76, 0.88]
SMOKE_RADIUS = [0.55 + 0.028 * k for k in range(FRAMES)]
SMOKE_HEAT = [0.95 - 0.03 * k for k in range(FRAMES)]
SMOKE_THIN = [0.05 * k for k in range(FRAMES)]
EDGE_SOFTNESS = 0.25  # the outer part of the radius over which the ball fades to its edge
HOLE_SOFTNESS = 0.15  # how far in the smoke's noise it darkens toward a hole


def cell_pixels(frame, radius, heat, thin, seed, hot_core):
    """One 64 x 64 cell as palette entries. A fireball (hot_core) is see-through only outside its
    ragged edge and cools in place; smoke, drawn with the halving blend, thins away in soft patches of
    see-through texels, which leave what lies behind as it was, darkening toward them."""
    rows = []
    half = CELL / 2
    for y in range(CELL):
        row = []
        for x in range(CELL):
            dx, dy = (x + 0.5 - half) / half, (y + 0.5 - half) / half
            q = math.sqrt(dx * dx + dy * dy) / radius
            n = turbulence(x + 5 * frame, y + 3 * frame, seed)
            edge = q + 0.3 * (n - 0.5)
            if edge >= 1.0:
                row.append(0)
                continue
            h = heat * (1 - 0.5 * q * q) + 0.35 * (n - 0.5) - 0.15 * (q * q) * (q * q)
            if hot_core:
                h += max(0.0, 0.25 - q) * heat
            h *= min(1.0, (1.0 - edge) / EDGE_SOFTNESS)  # the edge fades out
            patch = turbulence(x, y, seed + 31)
            margin = patch - thin * (0.55 + 0.6 * q)
            if not hot_core and margin < 0:
                row.append(0)
                continue
            if not hot_core and thin > 0:
                # The smoke darkens toward its holes, so that a hole's texel-sized steps meet the scene
                # in the dark end of the ramp, which the halving blend all but leaves out.
                h *= min(1.0, margin / HOLE_SOFTNESS)
            if hot_core:
                h *= 1.0 - thin * (0.5 + 0.5 * patch)  # cooling, unevenly
            level = min(1.0, max(0.0, h))
            row.append(1 + int(level * 254))
        rows.append(row)
    return rows


def atlas(radii, heats, thins, seed, hot_core):
    image = [[0] * ATLAS for _ in range(ATLAS)]
    for frame in range(FRAMES):
        cell = cell_pixels(frame, radii[frame], heats[frame], thins[frame], seed, hot_core)
        ox, oy = (frame % GRID) * CELL, (frame // GRID) * CELL
        for y in range(CELL):
            image[oy + y][ox:ox + CELL] = cell[y]
    return image


def indexed_pcx(image, colours):
    """An 8-bit PCX with its own palette: entry 0 black (see-through), then the colours."""
    height, width = len(image), len(image[0])
    header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, width - 1, height - 1, 72, 72)
    header += bytes(48) + bytes([0, 1]) + struct.pack("<HHHH", width, 1, width, height)
    header += bytes(128 - len(header))
    data = b"".join(game_shapes.pcx_rle(bytes(row)) for row in image)
    palette = bytes(3) + b"".join(bytes(c) for c in colours)
    palette += bytes(768 - len(palette))
    return header + data + b"\x0c" + palette


def animated_square(name, texture, range_m, half_side, blends):
    """A square across the line of sight: on its -z side one face per blend (the first the one the
    billboards animate), and one face on the +z side; every face shows the texture's first cell."""
    h = round(half_side * UNITS)
    points = [(-h, -h, 0), (h, -h, 0), (h, h, 0), (-h, h, 0)]
    # Front-facing order toward -z (seen from the viewer in front of the square) and toward +z.
    toward_viewer, away = [0, 3, 2, 1], [0, 1, 2, 3]
    faces = [((1 << 8) | blend, toward_viewer) for blend in blends]
    faces.append(((1 << 8) | blends[0], away))
    last = (CELL - 1) << 16
    fti = ["FTI 3", "1 4", "0 0", "%d 0" % last, "%d %d" % (last, last), "0 %d" % last,
           "%s %d %d" % (texture, ATLAS, ATLAS)]
    stem = name[:-4]
    return {
        game_shapes.SHAPE_FOLDER + name: lambda: fsd(range_m, points, faces),
        game_shapes.SHAPE_FOLDER + stem.upper() + ".FTI": lambda: (NEWLINE.join(fti) + NEWLINE).encode("ascii"),
    }


def texture_name(shape_name):
    return "x" + shape_name[:-4][:7] + ".pcx"


FILES = {}
for seed, name in enumerate(FLASH_RAMPS):
    texture = texture_name(name)
    FILES.update(animated_square(name, texture, 10000, FIREBALL_HALF_SIDE_M, [BLEND_ADD]))
    FILES[game_shapes.SHAPE_FOLDER + texture] = (
        lambda seed=seed, name=name: indexed_pcx(
            atlas(FIREBALL_RADIUS, FIREBALL_HEAT, FIREBALL_THIN, 101 + seed, True), flash_palette(name)))
FILES.update(animated_square("smoke.fsd", texture_name("smoke.fsd"), 5000, FIREBALL_HALF_SIDE_M, [BLEND_HALF]))
FILES[game_shapes.SHAPE_FOLDER + texture_name("smoke.fsd")] = (
    lambda: indexed_pcx(atlas(SMOKE_RADIUS, SMOKE_HEAT, SMOKE_THIN, 77, False), smoke_palette()))
FILES.update(game_shapes.shape_files("gate.fsd", gate))
FILES["data/shapes/st_line.fsd"] = streak

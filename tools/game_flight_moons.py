"""The moons' ground for surface missions: the terrain height folders and the ground texture folders
that the location files name (the "Heights" and "Textures" folders under the ground root "moons").

Height folder "Heights/HeightNN": the four tile files around the origin ("T_01_01" to "T000000"), each
128 x 128 samples of 100 m tiles, the texture words of every 4 x 4 block (".FTC") and an empty ground
shape list (".FTS") for the file at the origin. Every folder has the same tile size, since the ground
engine keeps the size of the first terrain it loads. The ground stays above 0 everywhere: the flight
counts ground at height 0 or below as no ground at all.

Texture folder "Textures/TextNN": the four ground texture atlases ("GNDTEXA.SUR" finest to
"GNDTEXD.SUR"), the distance textures "GNDDIST.SUR", the texture list "GNDTEX.FTI" and the cloud layers'
texture "clouds.sur" (grey cover whose alpha is the cloud), in the layout of tools/make_terrain.py's
sample patch, tinted per folder.

The ground is four materials by height (dust in the lowlands, then rock, dark regolith, pale ridges),
each in three variants, and a block of 4 x 4 tiles takes its material's variant by a hash of its
place, so no pattern repeats at a regular step. Every texture is seamless: its noise wraps at the
texture's edges, and all textures share the same noise in a narrow band along their edges and the same
colour at them (the material and variant show inside), so neighbouring blocks meet without a seam;
blocks are neither turned nor mirrored, which would break that. The noise has no octave coarser than
an eighth of a texture, so no texture holds a blob that would repeat at every block; the materials'
colours lie close together and their shading is smooth (no rounding into bands), and the four distance
textures, taken by a hash of the place too, are the same noise without its finest octave and grain, so
that the ground seen from high up shows the same ground, not patches of flat colour.

The numbers of the folders are those the location files of tools/game_flight_backdrop.py use.
"""
import functools
import math
import os
import tempfile

import game_flight_backdrop
import make_terrain

TILE_METRES = 100
MATERIALS = 4
VARIANTS = 3
TEXTURE_COUNT = MATERIALS * VARIANTS
COARSE_TEXTURE = 32  # pixels of one texture in the coarse atlas; the finest has four times that
DISTANCE_SIZE = 64
DISTANCE_TEXTURES = 4
FILES_AROUND_ORIGIN = [(-1, -1), (-1, 0), (0, -1), (0, 0)]

# Height folders: (lowest ground in metres, relief factor, wavelength factor) - flat plains, rolling
# hills, a cratered upland and steep ridges.
HEIGHT_STYLES = [(20, 0.6, 1.0), (30, 1.0, 0.8), (40, 1.4, 0.6), (25, 2.0, 1.3)]
# Texture folders: a tint (blue, green, red in hundredths) of the sample patch's colours.
TEXTURE_TINTS = [(100, 100, 100), (80, 95, 120), (120, 105, 85)]


def folder_numbers():
    """The height and texture folder numbers the location files name."""
    return range(game_flight_backdrop.HEIGHT_FOLDERS), range(game_flight_backdrop.TEXTURE_FOLDERS)


def ground_height(style, gx, gz):
    """Metres of global sample (gx, gz): at least the folder's lowest ground, never 0."""
    low, relief, wave = HEIGHT_STYLES[style]
    x, z = gx / wave, gz / wave
    hills = 45 + 35 * math.sin(x / 9.0) * math.cos(z / 11.0) + 20 * math.sin((x + z) / 17.0)
    ridges = 15 * abs(math.sin((x - 2 * z) / 23.0 + style))
    return int(low + relief * max(hills + ridges, 0))


# The materials by height above the folder's lowest ground (metres): below each bound the material
# of that place; their colours (blue, green, red) before the folder's tint, two hundredths apart at most,
# so that a block of another material does not stand out as a patch of another colour.
MATERIAL_BOUNDS = [40, 75, 105]
MATERIAL_COLOURS = [(118, 136, 152), (116, 134, 150), (114, 132, 148), (118, 137, 152)]
# The noise's coarsest octave: 8 cells across a texture (50 m on the ground). Coarser octaves drew one
# or four blobs in every texture, which the ground then showed at every block, 400 m apart.
COARSEST_CELLS = 8
# The part of a texture's half width near its edges where all textures agree. A wide shared band drew a
# frame around every block (a grid over the ground); a narrow one blends into each texture's own noise.
EDGE_SHARE = 0.08
# The seed of the noise that all textures share along their edges. Every block's edges show the same
# lines of it, so those lines must have the mean of the noise as a whole: a line of seed 100 lay 0.09
# above or below it (about six levels of colour), and the ground showed a grid of seams 400 m apart (the
# ground textures) and 800 m apart (the distance textures). Seed 481's lines, the first two texels from
# each edge at every atlas size, lie within 0.02 of it.
SHARED_SEED = 481


def block_hash(bx, bz, seed):
    h = (bx * 73856093 ^ bz * 19349663 ^ seed * 83492791) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return h ^ (h >> 16)


def ground_word(style, bx, bz):
    """The texture word of a 4 x 4 block: the material by height, its variant and its distance texture
    each by a hash of the place; no turn, no mirror (the textures' edges would no longer meet)."""
    h = ground_height(style, bx * 4 + 2, bz * 4 + 2) - HEIGHT_STYLES[style][0]
    material = sum(1 for bound in MATERIAL_BOUNDS if h >= bound)
    variant = block_hash(bx, bz, style) % VARIANTS
    distance = block_hash(bx, bz, style + 7) % DISTANCE_TEXTURES
    return (1 + material * VARIANTS + variant) | distance << 12


def lattice(ix, iy, cells, seed):
    """A repeatable value 0 to 1 at a lattice point, wrapping every cells points."""
    ix, iy = ix % cells, iy % cells
    h = (ix * 374761393 + iy * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535


def wrapping_noise(u, v, cells, seed):
    """Smooth value noise over the unit square, cells lattice cells across, that wraps at its edges."""
    gx, gy = u * cells, v * cells
    x0, y0 = int(gx // 1), int(gy // 1)
    fx, fy = gx - x0, gy - y0
    sx, sy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
    a, b = lattice(x0, y0, cells, seed), lattice(x0 + 1, y0, cells, seed)
    c, d = lattice(x0, y0 + 1, cells, seed), lattice(x0 + 1, y0 + 1, cells, seed)
    top = a + (b - a) * sx
    return top + (c + (d - c) * sx - top) * sy


def layered_noise(u, v, seed, finest=32, coarsest=COARSEST_CELLS):
    """Octaves from coarsest cells across down to finest cells, each half as strong: 0 to 1."""
    total, weight, cells, amplitude = 0.0, 0.0, coarsest, 1.0
    while cells <= finest:
        total += amplitude * wrapping_noise(u, v, cells, seed + cells)
        weight += amplitude
        cells *= 2
        amplitude *= 0.55
    return total / weight


def ground_texel(texture, u, v):
    """BGRA of a ground texture (0 .. TEXTURE_COUNT - 1) at (u, v) in the unit square."""
    material, variant = divmod(texture, VARIANTS)
    shared = layered_noise(u, v, SHARED_SEED)
    own = layered_noise(u, v, 200 + 10 * material + variant)
    edge = min(u, 1 - u, v, 1 - v) * 2 / EDGE_SHARE  # 0 at the edge, 1 from EDGE_SHARE in
    w = 0.0 if edge <= 0 else 1.0 if edge >= 1 else edge * edge * (3 - 2 * edge)
    n = shared + (own - shared) * w
    # The finest grain, each texture its own: one grain in every texture repeated texel for texel at
    # every block, 400 m apart, and the ground showed a grid along the blocks' edges. The grain is
    # texel-sized, so where two textures meet it changes no more than from texel to texel inside.
    grain = wrapping_noise(u, v, 64, 300 + texture)
    shade = 0.72 + 0.5 * n + 0.1 * (grain - 0.5)
    colour = [m + (c - m) * centre_weight(u, v) for c, m in zip(MATERIAL_COLOURS[material], mean_colour())]
    return bytes([min(255, int(c * shade)) for c in colour] + [255])


def centre_weight(u, v):
    """0 at a texture's edges rising smoothly to 1 at its centre: the material's colour fades into the
    mean colour over the whole texture, so that no edge band of another colour frames a block."""
    t = min(u, 1 - u, v, 1 - v) * 2
    return t * t * (3 - 2 * t)


def mean_colour():
    """The materials' mean colour: every texture takes it at its edges, its material's colour inside."""
    return [sum(c[k] for c in MATERIAL_COLOURS) // MATERIALS for k in range(3)]


def distance_texel(index, u, v):
    """A distance texture: the ground's noise without its finest octaves, in the materials' mean colour,
    shared near the edges like the ground textures and of its own inside."""
    shared = layered_noise(u, v, SHARED_SEED, finest=16)
    own = layered_noise(u, v, 400 + index, finest=16)
    edge = min(u, 1 - u, v, 1 - v) * 2 / EDGE_SHARE
    w = 0.0 if edge <= 0 else 1.0 if edge >= 1 else edge * edge * (3 - 2 * edge)
    n = shared + (own - shared) * w
    return bytes([min(255, int(c * (0.72 + 0.5 * n))) for c in mean_colour()] + [255])


def through_files(names, writer):
    """The bytes a make_terrain writer puts in files of those names."""
    with tempfile.TemporaryDirectory() as folder:
        writer(folder)
        contents = []
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                contents.append(f.read())
        return contents


def through_file(name, writer):
    """The bytes a make_terrain writer puts in a file of that name."""
    return through_files([name], writer)[0]


@functools.lru_cache(maxsize=None)
def tile_files(style, fx, fz):
    """The heights (".FTD") and texture words (".FTC") of one tile file by extension: written together."""
    def write(folder):
        make_terrain.write_tile(folder, fx, fz, lambda gx, gz: ground_height(style, gx, gz),
                                lambda bx, bz: ground_word(style, bx, bz), TILE_METRES)
    extensions = ("FTD", "FTC")
    return dict(zip(extensions, through_files([make_terrain.tile_name(fx, fz, e) for e in extensions], write)))


def tile_bytes(style, fx, fz, extension):
    return tile_files(style, fx, fz)[extension]


def placements_bytes():
    return through_file(make_terrain.tile_name(0, 0, "FTS"),
                        lambda folder: make_terrain.write_placements(folder, 0, 0, 2, []))


@functools.lru_cache(maxsize=None)
def tinted(colour, tint):
    return bytes([min(255, colour[i] * tint[i] // 100) for i in range(3)] + [colour[3]])


# The untinted texels of the atlases and the distance texture, row by row: every texture folder tints the same.

@functools.lru_cache(maxsize=None)
def atlas_texels(size):
    return [ground_texel(x // size, (x % size + 0.5) / size, (y + 0.5) / size)
            for y in range(size) for x in range(size * TEXTURE_COUNT)]


@functools.lru_cache(maxsize=None)
def distance_texels():
    """Four distance textures of 64 x 64 in a 128 x 128 picture, texture i at ((i & 1) x 64, (i & 2) x 32)."""
    half = DISTANCE_SIZE
    return [distance_texel((x // half) + 2 * (y // half), (x % half + 0.5) / half, (y % half + 0.5) / half)
            for y in range(2 * half) for x in range(2 * half)]


def atlas_bytes(tint, size):
    texels = atlas_texels(size)

    def pixel(x, y):
        return tinted(texels[y * size * TEXTURE_COUNT + x], tint)
    return through_file("atlas.sur", lambda folder: make_terrain.write_surface(
        os.path.join(folder, "atlas.sur"), size * TEXTURE_COUNT, size, pixel, 0))


def distance_bytes(tint):
    texels = distance_texels()

    def pixel(x, y):
        return tinted(texels[y * 128 + x], tint)
    return through_file("dist.sur", lambda folder: make_terrain.write_surface(
        os.path.join(folder, "dist.sur"), 128, 128, pixel, 0))


# The cloud texture's grey levels, from the thinnest cover to the thickest.
CLOUD_GREY, CLOUD_GREY_SPAN = 100, 40


def cloud_level(x, y):
    """Soft cloud cover 0 to 255 from three octaves of a fixed lattice of values, wrapping at 128."""
    def lattice(ix, iz, period):
        ix, iz = ix % period, iz % period
        return (ix * 7919 + iz * 104729 + ix * iz * 31) % 256

    def smooth(cell, period):
        fx, fz = x % cell, y % cell
        ix, iz = x // cell, y // cell
        a, b = lattice(ix, iz, period), lattice(ix + 1, iz, period)
        c, d = lattice(ix, iz + 1, period), lattice(ix + 1, iz + 1, period)
        top = a * (cell - fx) + b * fx
        bottom = c * (cell - fx) + d * fx
        return (top * (cell - fz) + bottom * fz) // (cell * cell)

    value = (4 * smooth(32, 4) + 2 * smooth(16, 8) + smooth(8, 16)) // 7
    return max(0, min(255, (value - 96) * 2))


@functools.lru_cache(maxsize=None)
def cloud_bytes():
    """The same in every texture folder. Mid-grey: lit by the sun the layers stay dark enough for the
    HUD's texts drawn over them (tools/check_flight_data.py)."""
    def pixel(x, y):
        level = cloud_level(x, y)
        grey = CLOUD_GREY + level * CLOUD_GREY_SPAN // 255
        return bytes([grey, grey, grey, level])
    return through_file("clouds.sur", lambda folder: make_terrain.write_surface(
        os.path.join(folder, "clouds.sur"), 128, 128, pixel, 1))


def fti_bytes():
    return through_file("GNDTEX.FTI", lambda folder: make_terrain.write_fti(
        os.path.join(folder, "GNDTEX.FTI"), COARSE_TEXTURE, TEXTURE_COUNT))


def height_files(number):
    style = number % len(HEIGHT_STYLES)
    base = f"data/moons/Heights/Height{number:02d}"
    files = {}
    for fx, fz in FILES_AROUND_ORIGIN:
        for extension in ("FTD", "FTC"):
            name = make_terrain.tile_name(fx, fz, extension)
            files[f"{base}/{name}"] = lambda fx=fx, fz=fz, extension=extension: tile_bytes(style, fx, fz, extension)
    files[f"{base}/{make_terrain.tile_name(0, 0, 'FTS')}"] = placements_bytes
    return files


def texture_files(number):
    tint = TEXTURE_TINTS[number % len(TEXTURE_TINTS)]
    base = f"data/moons/Textures/Text{number:02d}"
    # Atlas D is the coarsest (half the coarse size), A the finest (four times it).
    sizes = {"D": COARSE_TEXTURE // 2, "C": COARSE_TEXTURE, "B": COARSE_TEXTURE * 2, "A": COARSE_TEXTURE * 4}
    files = {f"{base}/GNDTEX{level}.SUR": (lambda size=size: atlas_bytes(tint, size)) for level, size in sizes.items()}
    files[f"{base}/GNDDIST.SUR"] = lambda: distance_bytes(tint)
    files[f"{base}/GNDTEX.FTI"] = fti_bytes
    # The cloud layers' texture, which the sky of a surface mission loads from the ground textures.
    files[f"{base}/clouds.sur"] = cloud_bytes
    return files


def all_files():
    heights, textures = folder_numbers()
    files = {}
    for number in heights:
        files.update(height_files(number))
    for number in textures:
        files.update(texture_files(number))
    return files


FILES = all_files()

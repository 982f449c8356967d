"""The moons' ground for surface missions: the terrain height folders and the ground texture folders
that the location files name (the "Heights" and "Textures" folders under the ground root "moons").

Height folder "Heights/HeightNN": the four tile files around the origin ("T_01_01" to "T000000"), each
128 x 128 samples of 100 m tiles, the texture words of every 4 x 4 block (".FTC") and an empty ground
shape list (".FTS") for the file at the origin. Every folder has the same tile size, since the ground
engine keeps the size of the first terrain it loads. The ground stays above 0 everywhere: the flight
counts ground at height 0 or below as no ground at all.

Texture folder "Textures/TextNN": the four ground texture atlases ("GNDTEXA.SUR" finest to
"GNDTEXD.SUR"), the distance texture "GNDDIST.SUR", the texture list "GNDTEX.FTI" and the cloud layers'
texture "clouds.sur" (grey cover whose alpha is the cloud), in the layout of
tools/make_terrain.py's sample patch, tinted per folder.

The numbers of the folders are those the location files of tools/game_flight_backdrop.py use.
"""
import functools
import math
import os
import tempfile

import game_flight_backdrop
import make_terrain

TILE_METRES = 100
TEXTURE_COUNT = 4
COARSE_TEXTURE = 32  # pixels of one texture in the coarse atlas; the finest has four times that
SHADES = 5           # shading steps: long runs for the run-length coding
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


def ground_word(style, bx, bz):
    """The texture word of a 4 x 4 block: the texture by height, a quarter turn by place."""
    h = ground_height(style, bx * 4 + 2, bz * 4 + 2) - HEIGHT_STYLES[style][0]
    texture = 1 if h < 45 else 2 if h < 85 else 3 + ((bx ^ bz) & 1)
    return texture | ((bx + bz) & 3) << 14 | (1 if h < 45 else 2 if h < 85 else 0) << 12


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
    return [make_terrain.texture_colour(x // size, x % size, y, size, SHADES)
            for y in range(size) for x in range(size * TEXTURE_COUNT)]


@functools.lru_cache(maxsize=None)
def distance_texels():
    return [make_terrain.texture_colour(((x // 64) + 2 * (y // 64)) % 3, x % 64, y % 64, 64, SHADES)
            for y in range(128) for x in range(128)]


def atlas_bytes(tint, size):
    texels = atlas_texels(size)

    def pixel(x, y):
        return tinted(texels[y * size * TEXTURE_COUNT + x], tint)
    return through_file("atlas.sur", lambda folder: make_terrain.write_surface(
        os.path.join(folder, "atlas.sur"), size * TEXTURE_COUNT, size, pixel, 1))


def distance_bytes(tint):
    texels = distance_texels()

    def pixel(x, y):
        return tinted(texels[y * 128 + x], tint)
    return through_file("dist.sur", lambda folder: make_terrain.write_surface(
        os.path.join(folder, "dist.sur"), 128, 128, pixel, 1))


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

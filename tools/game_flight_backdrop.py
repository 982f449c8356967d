"""The flight's backdrop: the sun, planet, moon and asteroid-belt pictures ("graphics" under the data
folder), the star positions "starposn.dat", the seven mist grids "p_mist0.dat" to "p_mist6.dat", a
location file for every moon (the "data" folder under the ground root "moons") and the cloud texture
that the moons with a sky name (the "Textures" folder under the ground root).

Location files: a word, the terrain height and ground texture folder numbers, the distance colour
(red, green, blue), ON or OFF for a sky, then with a sky the quoted cloud texture name (at most 14
characters), the lower cloud height in metres and one ignored number; ON or OFF for fog, then either
near, far (metres) and the fog colour, or five ignored numbers. The file is named after the first 8
characters of the moon's name."""
import math

import game_media
from game_media import INDEX, canvas, planet, shade

NEWLINE = "\r\n"
DEGREE = 182  # 16-bit angle units per degree
CLOUD_TEXTURE = "clouds.sur"


def text_file(lines):
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- pictures: balls on a see-through ground (index 0), the sun bright all over.

def ball_picture(size, ramp, light=(-0.6, -0.7)):
    """A planet or moon: a lit ball on see-through pixels, so the sky shows around its disc."""
    image = canvas(size, size, fill=0)
    planet(image, size // 2, size // 2, size // 2 - 2, ramp, light)
    return image


def sun_picture():
    size = 64
    image = canvas(size, size, fill=0)
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
            if d < 1.0:
                pixels[x, y] = shade("amber", round((1.0 - d * d) * 8) / 8)
    return image


GREY_STEPS = game_media.RAMPS["grey"][2]


def belt_picture():
    """A band of dust and rocks: a faint haze that thickens toward the middle rows, rippled along the
    band, with a few dim rocks of one texel in it.

    The flight stretches the whole picture over each of the belt's eight quads, about 15 degrees of sky
    each way, so the picture is square: its texels come out square on the screen, several pixels wide,
    and bright specks scattered texel by texel read as a television's static. The haze varies slowly
    (sines of whole periods across the picture, so the quads meet without a seam), and the rocks are
    few and dim. The rocks are placed from the high bits of the generator (its low bits repeat with a
    short period and would line the rocks up in rows)."""
    size = 64
    image = canvas(size, size)
    pixels = image.load()
    for y in range(size):
        band = math.exp(-((y + 0.5 - size / 2) / (size / 5)) ** 2)
        for x in range(size):
            # Ripples along the band keep the ramp's steps from lying in straight stripes; they are
            # slight, so that the picture's repeats around the sky do not show as lumps.
            drift = 1.0 + 0.18 * math.sin(2 * math.pi * 3 * x / size + y / 3.0) \
                + 0.1 * math.sin(2 * math.pi * 5 * x / size - y / 2.0)
            # Where the haze thins to nothing the sky stays black. (A dither between the ramp's steps
            # reads as a checkerboard once the texels are stretched.)
            step = round(0.17 * band * drift * (GREY_STEPS - 1))
            pixels[x, y] = shade("grey", step / (GREY_STEPS - 1)) if step > 0 else INDEX["black"]
    state = 7

    def draw():
        nonlocal state
        state = (state * 1103515245 + 12345) & 0x7FFFFFFF
        return state >> 15

    for _ in range(70):
        x = draw() % size
        # Three draws averaged: the rocks gather about the middle rows.
        y = (draw() % size + draw() % size + draw() % size) // 3
        pixels[x, y] = shade("grey", 0.3 + (draw() % 4) / 16)
    return image


def cloud_picture():
    """Soft grey cloud banks; the red level is the density the sky reads under the viewer."""
    size = 64
    image = canvas(size, size, shade("grey", 0.2))
    pixels = image.load()
    for y in range(size):
        for x in range(size):
            a = math.sin(2 * math.pi * x / size) + math.sin(2 * math.pi * (x + 2 * y) / size)
            b = math.cos(2 * math.pi * 3 * y / size) * 0.5
            pixels[x, y] = shade("grey", round(max(0.0, min(1.0, 0.5 + (a + b) / 5)) * 8) / 8)
    return image


PLANET_PICTURES = {"jupiter": "rust", "saturn": "amber", "uranus": "planet", "neptune": "panel", "pluto": "grey"}
MOON_RAMPS = ["grey", "rust", "planet", "amber", "panel", "grey"]


def picture_files():
    files = {"data/graphics/sun.sur": lambda: game_media.sur(sun_picture(), "sun.sur"),
             "data/graphics/ast_belt.sur": lambda: game_media.sur(belt_picture(), "ast_belt.sur")}
    for name, ramp in PLANET_PICTURES.items():
        files[f"data/graphics/{name}.sur"] = lambda name=name, ramp=ramp: game_media.sur(
            ball_picture(128, ramp), f"{name}.sur")
    for number, ramp in enumerate(MOON_RAMPS, start=1):
        light = (-0.6 + 0.2 * number, -0.7 + 0.1 * number)
        files[f"data/graphics/moon{number}.sur"] = lambda number=number, ramp=ramp, light=light: game_media.sur(
            ball_picture(32, ramp, light), f"moon{number}.sur")
    files[f"data/moons/Textures/{CLOUD_TEXTURE}"] = lambda: game_media.sur(cloud_picture(), CLOUD_TEXTURE)
    return files


# ---- "starposn.dat": places for the planet and the moons, spread around the sky; more above the
# horizon than below, so that a surface mission (which needs elevations above 0, 20 degrees for the
# planet) finds places too.

STAR_POSITIONS = [
    # elevation, azimuth (degrees)
    (35, 10), (25, 60), (50, 115), (22, 170), (40, 220), (28, 275), (60, 320),
    (12, 35), (8, 140), (15, 250), (5, 300),
    (-20, 80), (-35, 190), (-15, 340), (-50, 20), (-25, 150),
]


def starposn_dat():
    lines = ["# Star positions: count, then elevation and azimuth of each as 16-bit angles",
             str(len(STAR_POSITIONS))]
    for elevation, azimuth in STAR_POSITIONS:
        assert -90 <= elevation <= 90 and 0 <= azimuth < 360
        lines.append(f"{elevation * DEGREE} {(azimuth * DEGREE) - (65536 if azimuth * DEGREE >= 32768 else 0)}")
    return text_file(lines)


# ---- "p_mist%d.dat": rows and columns (at most 10 by 5), then column by column, row by row:
# azimuth, elevation (degrees), alpha, red, green, blue. Faint clouds, clear at their edges: every
# point see-through (alpha 90 inside, 0 at the edges), in the cloud's own tint. The software rasteriser
# cannot lay a see-through colour over the stars (it would fill each triangle opaque, in one colour), so
# it leaves these clouds out and the stars show; a renderer that blends by alpha shows them faintly.

MIST_TINTS = [(90, 40, 120), (40, 70, 130), (120, 50, 40), (40, 110, 90), (110, 90, 40), (70, 40, 100),
              (50, 90, 120)]


def mist_dat(number):
    rows, columns = 5, 4
    red, green, blue = MIST_TINTS[number]
    centre_azimuth = number * 51
    lines = [f"# Space mist {number}: rows, columns, then per point azimuth, elevation, alpha, red, green, blue",
             f"{rows} {columns}"]
    for c in range(columns):
        for r in range(rows):
            azimuth = centre_azimuth + (c - 1) * 15
            elevation = (r - 2) * 12 + number * 3 - 9
            edge = r in (0, rows - 1) or c in (0, columns - 1)
            alpha = 0 if edge else 90
            lines.append(f"{azimuth} {elevation} {alpha} {red} {green} {blue}")
    assert rows <= 10 and columns <= 5
    return text_file(lines)


# ---- location files. A few moons have a sky with clouds and fog; the rest are bare rock under black.

def moon_names():
    import make_game_data
    return [moon for _, _, majors, minors in make_game_data.OUTER_PLANETS for moon in majors + minors]


# The HUD draws its texts in plain lines over the view, so a sky stays dark enough for the HUD's green
# to stand out (tools/check_flight_data.py): the fog colour is the sky and the haze, and the clouds are
# lit by a sun of half the fog colour plus 127.
#
# Under the clouds the horizon runs from the sky (the fog colour) at the clouds' far edge down to the
# horizon colour; below the horizon it stays at the ground colour down to the ground's far edge. Where
# the fog ends beyond 2500 m both are the distance colour; within 2500 m they are the fog colour too, and
# the background is one flat fill. The software renderer draws no fog, so nothing fades the ground into
# that band: the distance colour is the far ground's own colour as this moon's sun lights it (measured
# in flight, in the screen's 5-bit steps), so that the ground runs on to the horizon, and the sky's
# brighter haze glows down into it across the rows above the horizon. Above the clouds the haze runs
# from the black sky to the fog colour, which the deck of clouds takes.
SKIES = {
    # moon: (distance colour, cloud height in metres, fog near and far in metres, fog colour)
    "Titan": ((100, 65, 30), 900, (200, 2200), (120, 75, 35)),
    "Io": ((74, 66, 36), 1200, (400, 4000), (110, 95, 35)),
    "Triton": ((42, 50, 66), 700, (300, 3000), (60, 75, 105)),
}
# The fog of these moons ends beyond 2500 m, so that their sky, horizon and ground colours differ.
HAZED_SKIES = ("Io", "Triton")
CLEAR_FOG_LIMIT = 2500
assert all(SKIES[moon][2][1] > CLEAR_FOG_LIMIT and SKIES[moon][0] != SKIES[moon][3] for moon in HAZED_SKIES)


# The moons share this many terrain height folders and ground texture folders (tools/game_flight_moons.py).
HEIGHT_FOLDERS = 4
TEXTURE_FOLDERS = 3


def location_folders(index):
    """The terrain height and ground texture folder numbers of the moon at that place in the list."""
    return index % HEIGHT_FOLDERS, index % TEXTURE_FOLDERS


def location_dat(moon, index):
    heights, textures = location_folders(index)
    lines = [f"# Location of {moon}: word, height and texture folders, distance colour, sky, fog",
             moon.upper(), f"{heights} {textures}"]
    if moon in SKIES:
        distance, cloud_height, (near, far), fog = SKIES[moon]
        assert len(CLOUD_TEXTURE) <= 14
        lines += [" ".join(map(str, distance)), "ON", f'"{CLOUD_TEXTURE}" {cloud_height} 0',
                  "ON", f"{near} {far} " + " ".join(map(str, fog))]
    else:
        lines += [" ".join(map(str, bare_ground_distance(textures))), "OFF", "OFF", "0 0 0 0 0"]
    return text_file(lines)


# Under a black sky the rows below the horizon are the ground haze, from the black horizon down to the
# distance colour, which the haze reaches only past the ground's far edge (the depth that the horizon
# takes from the terrain's reach lies about a quarter beyond it). The renderer draws no fog, so the
# ground ends in an edge 4 to 6 km ahead, where the haze shows about three fifths of the distance colour.
# The distance colour is the ground's own, the mean colour of the folder's distance textures as the sun
# lights them (about three fifths), so that the haze runs towards the ground's colour; a brighter one
# would meet the ground at its edge but would leave the HUD's green without its contrast over it
# (tools/check_flight_data.py), and a dark blue-grey left flat stripes between the ground and the horizon.
BARE_GROUND_LIGHT = 0.6


def bare_ground_distance(texture_folder):
    import game_flight_moons
    blue, green, red = (c * t // 100 for c, t in zip(game_flight_moons.mean_colour(),
                                                        game_flight_moons.TEXTURE_TINTS[texture_folder]))
    return tuple(int(c * BARE_GROUND_LIGHT) for c in (red, green, blue))


def location_files():
    files = {}
    names = set()
    for index, moon in enumerate(moon_names()):
        name = moon[:8].lower() + ".dat"
        assert name not in names, name
        names.add(name)
        files[f"data/moons/data/{name}"] = lambda moon=moon, index=index: location_dat(moon, index)
    return files


FILES = {"data/starposn.dat": starposn_dat}
FILES.update({f"data/p_mist{n}.dat": (lambda n=n: mist_dat(n)) for n in range(7)})
FILES.update(picture_files())
FILES.update(location_files())

"""The mission briefings' movies, for make_game_data.py: one Smacker movie for every name the briefing
screens' movie region can ask for ("fmv%d.smk", "fmv%da.smk" in the GUI's "video" folder), so that every
offer's briefing shows and replays a picture.

The movie choice names a movie by the offer's sponsor, type and sides from the program's tables
(mirrored below); the movies of one mission type share their pictures: a transmission from command over
the type's scene, with the mission's kind lettered across it. They are 320 x 240, the size of the
briefing screens' movie box, and play once: the last frame stays until REPLAY starts them again.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import make_smk  # noqa: E402
from game_media import INDEX, canvas, centred, planet, shade, stars, triangle  # noqa: E402

SIZE = (320, 240)
FRAMES = 8
RATE_MS = 120
FOLDER = "gui_data/video"

# The movie tables by sponsor team (UPN 1, Mercury 4, Venus 5, Earth 6, Mars 7): defend mine, capture
# mine, attack convoy, defend convoy (columns by team 0 to 7), attack infestation.
TABLES = {
    1: ([5, 0, 2, 0, 0, 0, 3, 0], [101, 0, 102, 100, 4, 0, 2, 3], [20, 21, 18, 19, 0, 17, 86, 87],
        [68, 69, 67, 0, 0, 46, 45, 44], 85),
    4: ([0, 0, 37, 0, 0, 36, 35, 34], [68, 69, 67, 0, 0, 46, 45, 44], [60, 126, 27, 93, 0, 66, 65, 64],
        [77, 0, 53, 54, 0, 52, 51, 50], 60),
    5: ([35, 34, 103, 0, 101, 0, 102, 100], [0, 46, 45, 44, 111, 0, 112, 110], [0, 66, 65, 64, 131, 0, 132, 130],
        [51, 50, 119, 120, 117, 0, 118, 116], 126),
    6: ([102, 100, 4, 0, 2, 3, 0, 1], [111, 0, 112, 110, 12, 13, 0, 11], [131, 0, 132, 130, 32, 33, 0, 31],
        [118, 116, 20, 21, 18, 19, 0, 17], 27),
    7: ([0, 1, 70, 0, 68, 69, 67, 0], [12, 13, 0, 11, 78, 79, 77, 0], [32, 33, 0, 31, 98, 99, 97, 0],
        [0, 17, 86, 87, 84, 85, 83, 0], 93),
}
ALIENS = 2
UPN_INFESTATION = [139, 141, 138, 140]  # by the mine's owner planet
FIXED = {6: [142], 10: [147, 148], 11: [144, 145, 146], 12: [143]}
TYPE_TITLES = {1: "DEFEND THE MINE", 2: "CAPTURE THE MINE", 3: "ATTACK THE CONVOY", 4: "DEFEND THE CONVOY",
               5: "CLEAR THE INFESTATION", 6: "RAID THE PIRATE BASE", 10: "RECONNAISSANCE",
               11: "ALIEN RESEARCH", 12: "FINAL ENCOUNTER"}


def situation_movies():
    """Movie name -> mission type, for every situation movie the choice can name."""
    names = {}

    def add(number, form, kind):
        if number > 0:
            names.setdefault("fmv%d%s.smk" % (number, form), kind)
    for sponsor, (dm, cm, ac, dc, inf) in TABLES.items():
        for team in range(8):
            for variant in (0, 1):
                extra_dm = [1, 0] if team == ALIENS else [0]
                for extra in extra_dm:
                    add(dm[team] + extra + (0 if variant else 5), "" if team == ALIENS else "a", 1)
                add(cm[team] + (0 if variant else 3), "a", 2)
                add(dc[team] + (0 if variant else 5), "" if team < 4 else "a", 4)
            add(ac[team], "", 3)
        for variant in (0, 1):
            if sponsor == 1:
                for number in UPN_INFESTATION:
                    add(number, "", 5)
            else:
                for minor in (0, 1):
                    add(inf + minor + (0 if variant else 2), "", 5)
    for kind, numbers in FIXED.items():
        for number in numbers:
            add(number, "", kind)
    return names


def scene(image, kind, frame):
    """The mission type's scene at a frame: ships and bodies moving a little each frame."""
    width, height = image.size
    draw = ImageDraw.Draw(image)
    shift = 6 * frame
    if kind in (1, 2):  # a mine on a moon, ships closing in
        planet(image, 160, 300, 150, "grey")
        draw.rectangle((150, 142, 170, 152), fill=shade("amber", 0.8))
        for k in range(3):
            x = 40 + shift + 30 * k
            triangle(image, [(x, 70 + 14 * k), (x - 16, 63 + 14 * k), (x - 16, 77 + 14 * k)], shade("grey", 0.9))
    elif kind in (3, 4):  # freighters crossing the belt
        for k in range(6):
            planet(image, (k * 57) % width, 40 + (k * 37) % 120, 5 + k % 3, "rust")
        for k in range(3):
            x = 60 + shift + 70 * k
            draw.rectangle((x - 18, 110 + 8 * k, x + 18, 122 + 8 * k), fill=shade("grey", 0.7))
    elif kind == 6:  # the pirate base
        planet(image, 230, 110, 40, "rust")
        x = 40 + 2 * shift
        triangle(image, [(x, 150), (x - 18, 142), (x - 18, 158)], INDEX["red"])
    else:  # aliens: a glowing swarm round a moon
        planet(image, 110, 120, 50, "planet")
        for k in range(10):
            x, y = 200 + (k * 19 + shift) % 100, 50 + (k * 31) % 140
            draw.rectangle((x, y, x + 2, y + 2), fill=INDEX["red"])


def movie_pictures(kind):
    width, height = SIZE
    pictures = []
    for frame in range(FRAMES):
        image = canvas(width, height)
        game_media.sky(image, 0.0, 0.7)
        stars(image, 40 + kind, 60)
        scene(image, kind, frame)
        draw = ImageDraw.Draw(image)
        draw.rectangle((0, 0, width - 1, 22), fill=shade("panel", 0.3))
        centred(image, "TRANSMISSION", "hud", 6, shade("amber", 1.0))
        centred(image, TYPE_TITLES[kind], "hud", height - 24, shade("grey", 1.0))
        draw.rectangle((0, 0, width - 1, height - 1), outline=shade("panel", 0.9))
        pictures.append(image)
    return pictures


ENCODED = {}


def movie_bytes(kind):
    """A type's movie, encoded once and shared by every name of that type."""
    if kind not in ENCODED:
        width, height = SIZE
        blocks = []
        for image in movie_pictures(kind):
            data = image.tobytes()
            blocks.append(make_smk.blocks_from_pixels([data[y * width:(y + 1) * width] for y in range(height)]))
        palette = game_media.six_bit(game_media.PALETTE, 255)
        ENCODED[kind] = make_smk.encode(width, height, blocks, [palette] * FRAMES, RATE_MS, 0, None, 0)
    return ENCODED[kind]


FILES = {"%s/%s" % (FOLDER, name): (lambda kind=kind: movie_bytes(kind))
         for name, kind in sorted(situation_movies().items())}

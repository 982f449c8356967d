"""The news, planet status, asteroid belt, deep space, alien display and outer moon screens of the strategy
hub, for make_game_data.py, with their pictures, movies, FLC animations, news sounds and moon descriptions.

Kept screens are added with game_gui.add_screen at import (their widgets load at start-up and stay):

- "news_screen" (newsscrn.dat): the turn's news one at a time ("news_headline", a News_list, drawn in the
  centred owFont "centred_font"), "larrow_select_news" and "rarrow_select_news", the counter "news_x_of_y"
  (update_screen 6), the clip player "News_clip_player_current" (News_player) over the title region
  "news_current_title" with its looping FLC, the news reel "News_interesting_video" (init_screen 6) and
  "archive_button". The file also holds what the other screens of this module share: the moon pictures
  "{colour}_moon_{small,large}" and their "_anim" FLC variants, the moon panel's picture
  "moon_info_picture", and the font.
- "news_archive_screen" (newsarch.dat): "news_history_list" (Hist_list), "News_clip_player_history", the
  count "news_archive_x_of_y" (update_screen 7) and "News_arch_interesting_video" (init_screen 7).
- "planet_status_screen" (status.dat): the inner planets' lights "earth_status_ST" ... "venus_status_EV"
  (gui_inn), "status_mercury_suceed" ..., and the sixteen history graph objects (a well and a StabGraph of the planet for each light) "earth_ST_graph_bground" ...
  "mars_EV_graph" (update_screen 26).
- "belt_screen" (belt.dat): "belt_group" (BeltGrp) of twenty convoy panels and the two pirate base panels
  (BeltInfo), their text box and buttons.
- "deep_space_screen" (deep.dat): "deep_group" (DeepGrp) of three panels (DeepInfo) and the creature
  pictures "slugger_on_bit" ... "crystal_high_bit" that the research recon panel shows.
- "alien_display_screen" (alienscr.dat): three ali_show buttons with their low, normal and full pictures.

Screens that load their widgets at each entry (a campaign's moons must exist when a moon's ":name" is
read): "{planet}_moons_screen" ({pl}moons.dat, the moon map: moons in a moon_grp with markers, owner,
mine and text objects and buttons) and "{planet}_info_screen" ({pl}info.dat, MoonInfo buttons with the
moon's picture "m..."/"n..." from graphics/informat and its description from the language folder's
"informat"). Their widgets files hold only regions at top level, each a child of its screen, and
inline objects named "nil".

The hub gets buttons to the news and the planet status; the mission offers screen gets buttons to the
belt, deep space and moon screens. News clips: the news records name their pictures (graphics/news),
movies (video/news, 160 x 120 shown doubled; the aliens' arrival full-screen) and sounds (sound/news, IMA
ADPCM) here (news_clip), and make_game_data's "news.dat" writes them.
"""
import functools
import math
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
import make_flc  # noqa: E402
import make_smk  # noqa: E402
import make_surface  # noqa: E402
from game_gui import BODY, CONTROLLER, DIM, HEADING, LABEL, WARNING, Obj, actions, button, label, picture  # noqa: E402
from game_media import INDEX, RAMPS, bevel, canvas, centred, disc, shade, stars, triangle, well  # noqa: E402

NEWLINE = "\r\n"
SELF = -6666
HUB = "in_game_start"
SITUATION = "situation_screen"
SCREEN_W, SCREEN_H = game_gui.SCREEN_W, game_gui.SCREEN_H
SMALL_W, SMALL_H = game_media.SMALL_BUTTON
BIG_W, BIG_H = game_media.BUTTON

game_gui.REGION_CLASSES.update({"News_player", "News_list", "Hist_list", "BeltInfo", "BeltGrp", "DeepInfo",
                                "DeepGrp", "moons", "moon_grp", "gui_inn", "MoonInfo", "ali_show"})
game_gui.OTHER_CLASSES.update({"gui_flc", "owFont"})
game_gui.FONT_FILES["centred_font"] = "lith10pt"

# ---- colours: the shared palette, with green and blue ramps added past its last entry for the pictures
# of this module (the moons' owners), so that no existing picture changes.

EXTRA_RAMPS = {"green": ((6, 36, 10), (150, 250, 130), 16), "blue": ((8, 16, 70), (130, 176, 255), 16)}


def extended_palette():
    used = 1 + sum(count for _, _, count in RAMPS.values()) + len(game_media.SINGLE)
    colours = list(game_media.PALETTE[:used])
    index = {}
    for name, (start, end, count) in EXTRA_RAMPS.items():
        index[name] = len(colours)
        colours += game_media.ramp(start, end, count)
    assert len(colours) <= 256
    return colours + [(0, 0, 0)] * (256 - len(colours)), index


PALETTE, EXTRA_INDEX = extended_palette()


def tone(name, level):
    """An entry of a ramp, of the shared palette or of the added ones, at level 0.0 to 1.0."""
    if name in EXTRA_RAMPS:
        count = EXTRA_RAMPS[name][2]
        return EXTRA_INDEX[name] + min(count - 1, max(0, int(level * (count - 1) + 0.5)))
    return shade(name, level)


def sur(image, name):
    """A picture of the extended palette as a surface file (colour-keyed when it has see-through pixels)."""
    width, height = image.size
    indexes = image.tobytes()  # one palette index a pixel, row by row
    keyed = 0 in indexes
    if keyed:
        assert all(not (r < 8 and g < 4 and b < 8) for r, g, b in (PALETTE[i] for i in set(indexes) - {0})), name
    return make_surface.indexed_surface(name, width, height, PALETTE, indexes,
                                        flags=game_media.COLOUR_KEY if keyed else 0)


def register(file, size, opaque):
    game_media.GUI_PICTURES[file] = tuple(size) + (opaque,)


def ball(image, cx, cy, radius, ramp_name):
    """A lit ball in bands of one ramp, lit from the upper left."""
    box = game_media.visible_box(image, cx, cy, radius)
    stamp, mask = ball_disc(radius, ramp_name, box)
    image.paste(stamp, (cx + box[0], cy + box[1]), mask)


@functools.lru_cache(maxsize=None)
def ball_disc(radius, ramp_name, box):
    """The ball's pixels in the box around its centre (see game_media.visible_box) as a picture, and a mask
    of the pixels it covers: drawn once for every picture that has that ball in the same place."""
    left, top, right, bottom = box
    stamp = Image.new("P", (max(0, right - left), max(0, bottom - top)), 0)
    mask = Image.new("1", stamp.size, 0)
    pixels, covered = stamp.load(), mask.load()
    for y in range(top, bottom):
        for x in range(left, right):
            dx, dy = (x + 0.5) / radius, (y + 0.5) / radius
            d2 = dx * dx + dy * dy
            if d2 > 1.0:
                continue
            lit = max(0.0, -0.6 * dx - 0.7 * dy + 0.35 * (1.0 - d2) ** 0.5)
            pixels[x - left, y - top] = tone(ramp_name, round(min(1.0, 0.12 + 0.85 * lit) * 6) / 6)
            covered[x - left, y - top] = 255
    return stamp, mask


def lettered(image, text, font, y, colour):
    centred(image, text, font, y, colour)


# ---- the strategy backdrops of this module's screens

LEFT_PANEL = (12, 58, 455, 412)
RIGHT_PANEL = (462, 58, 631, 412)
RIGHT_TEXT = (468, 64, 625, 226)
RIGHT_DATA = (468, 232, 625, 300)
# The news screen: the clip's well, the reel's below it, clear of BACK at the bottom left.
NEWS_WELL = (18, 52, 341, 295)  # the clip: 320 x 240 inside
NEWS_CLIP = (20, 54, 320, 240)
NEWS_PANEL = (352, 58, 627, 412)
REEL_WELL = (98, 298, 261, 421)
REEL = (100, 300, 160, 120)
# The archive: the list over the panel on the left (BACK below it) and the clip's well on the right.
ARCHIVE_LIST = (12, 58, 627, 196)
ARCHIVE_WELL = (304, 204, 627, 447)
ARCHIVE_CLIP = (306, 206, 320, 240)
ARCHIVE_PANEL = (12, 204, 287, 412)
ARCHIVE_REEL_WELL = (68, 252, 231, 375)
ARCHIVE_REEL = (70, 254, 160, 120)
STATUS_PANEL = (12, 58, 627, 412)
DEEP_PANELS = [(24 + 144 * k, 70, 159 + 144 * k, 230) for k in range(3)]


def screen_backdrop(seed, panels, wells=(), planet_at=None):
    image = game_media.strategy_backdrop(seed, panels, planet_at)
    for box in wells:
        well(image, box)
    return image


BACKDROPS = {}


def backdrop(file, make):
    BACKDROPS[file] = make
    register(file, game_media.SCREEN, True)
    return file


# ---- pictures: news clips, lights, panels, moons, markers, creatures

NEWS_PICTURE = (320, 240)


def news_picture_of(seed, scene, caption):
    """A news still: a starry scene of the subject with a caption bar."""
    image = canvas(*NEWS_PICTURE)
    game_media.sky(image, 0.0, 0.6)
    stars(image, seed, 70)
    scene(image)
    bevel(image, (0, 204, 319, 239), shade("panel", 0.2), shade("panel", 0.6), INDEX["outline"])
    centred(image, caption, "lith10pt", 214, shade("amber", 1.0))
    return image


def planet_scene(ramp_name):
    def draw(image):
        ball(image, 160, 100, 70, ramp_name)
    return draw


def alien_scene(image):
    ball(image, 230, 110, 60, "planet")
    for k in range(9):
        x, y = 40 + 17 * k, 50 + (k * 37) % 100
        triangle(image, [(x, y), (x + 16, y + 5), (x, y + 10)], INDEX["red"])


def pirate_scene(image):
    for k in range(14):
        x, y = 20 + (k * 53) % 280, 40 + (k * 29) % 140
        ball(image, x, y, 6 + k % 4, "rust")
    triangle(image, [(130, 120), (190, 100), (190, 140)], shade("grey", 0.8))


def crew_scene(image):
    for k in range(5):
        x = 40 + 60 * k
        ball(image, x, 110, 18, "panel")
        ImageDraw.Draw(image).rectangle((x - 20, 132, x + 20, 190), fill=shade("panel", 0.5))


def mine_scene(image):
    ball(image, 160, 120, 80, "grey")
    draw = ImageDraw.Draw(image)
    for k in range(4):
        draw.rectangle((110 + 26 * k, 90 - 8 * k, 124 + 26 * k, 150), fill=shade("amber", 0.4 + 0.15 * k))


def research_scene(image):
    draw = ImageDraw.Draw(image)
    for k in range(6):
        draw.ellipse((100 + 3 * k, 40 + 10 * k, 220 - 3 * k, 180 - 10 * k), outline=INDEX["cyan"])
    ball(image, 160, 110, 16, "amber")


def council_scene(image):
    draw = ImageDraw.Draw(image)
    for k in range(5):
        draw.rectangle((60 + 44 * k, 70, 80 + 44 * k, 190), fill=shade("grey", 0.5 + 0.08 * k))
    draw.rectangle((50, 56, 270, 70), fill=shade("grey", 0.85))
    triangle(image, [(50, 56), (270, 56), (160, 20)], shade("grey", 0.7))


def general_scene(image):
    ball(image, 80, 90, 40, "planet")
    ball(image, 240, 120, 26, "rust")
    triangle(image, [(130, 150), (170, 140), (170, 160)], shade("grey", 0.9))


NEWS_PICTURES = {
    "nmercury.sur": (61, planet_scene("amber"), "MERCURY"),
    "nvenus.sur": (62, planet_scene("green"), "VENUS"),
    "nearth.sur": (63, planet_scene("blue"), "EARTH"),
    "nmars.sur": (64, planet_scene("rust"), "MARS"),
    "naliens.sur": (65, alien_scene, "ALIEN THREAT"),
    "npirates.sur": (66, pirate_scene, "PIRATES"),
    "ncrew.sur": (67, crew_scene, "SQUADRON NEWS"),
    "nmines.sur": (68, mine_scene, "THE MINES"),
    "nresrch.sur": (69, research_scene, "RESEARCH"),
    "ncouncil.sur": (70, council_scene, "THE COUNCIL"),
    "ngeneral.sur": (71, general_scene, "SYSTEM NEWS"),
}
for _file in NEWS_PICTURES:
    register(_file, NEWS_PICTURE, True)


def news_picture(file):
    seed, scene, caption = NEWS_PICTURES[file]
    return sur(news_picture_of(seed, scene, caption), file[:-4])


# The news movies: 160 x 120, shown doubled; a still with a moving part, fading in and out.
NEWS_MOVIE = (160, 120)
NEWS_MOVIE_FRAMES = 24


def movie_palettes(frames, fade):
    out = []
    for f in range(frames):
        level = 255 if not fade else min(255, 255 * (f + 1) // 6, 255 * (frames - f) // 6)
        out.append([tuple((c * level // 255) >> 2 for c in colour) for colour in PALETTE])
    return out


def news_movie(kind, fade=True, frames=NEWS_MOVIE_FRAMES):
    width, height = NEWS_MOVIE
    pictures = []
    for f in range(frames):
        image = canvas(width, height)
        game_media.sky(image, 0.0, 0.6)
        stars(image, 80 + len(kind), 30)
        draw = ImageDraw.Draw(image)
        if kind == "scan":  # a planet swept by a scanner line
            ball(image, 80, 60, 36, "planet")
            x = 8 + 144 * f // frames
            draw.line([(x, 8), (x, 111)], fill=INDEX["cyan"])
        elif kind == "swarm":  # red sparks closing on a moon
            ball(image, 120, 60, 22, "grey")
            for k in range(12):
                sx, sy = (k * 13) % 60, 10 + (k * 23) % 100
                x, y = sx + (110 - sx) * f // (frames + 6), sy + (60 - sy) * f // (frames + 6)
                draw.rectangle((x, y, x + 1, y + 1), fill=INDEX["red"])
        elif kind == "pirate":  # a raider crossing the belt
            for k in range(8):
                ball(image, (k * 41) % 160, 20 + (k * 31) % 80, 4 + k % 3, "rust")
            x = 4 + 150 * f // frames
            triangle(image, [(x, 60), (x - 14, 54), (x - 14, 66)], shade("grey", 0.9))
        elif kind == "fleet":  # ships launching past the planet
            ball(image, 40, 90, 30, "blue")
            for k in range(3):
                x = 10 + (150 * f // frames + 30 * k) % 150
                triangle(image, [(x, 30 + 20 * k), (x - 12, 25 + 20 * k), (x - 12, 35 + 20 * k)],
                         shade("amber", 0.9))
        else:  # reel n: a planet of one of the reel's colours turning under a caption
            ramp_name = ["planet", "rust", "amber", "green", "blue", "grey", "panel"][int(kind[-1]) - 1]
            ball(image, 80, 54, 34, ramp_name)
            x = 46 + (68 * f // frames)
            draw.line([(x, 24), (x, 84)], fill=tone(ramp_name, 1.0))
            centred(image, "NEWS REEL %s" % kind[-1], "hud", 104, shade("amber", 1.0))
        pictures.append(image)
    blocks = []
    for image in pictures:
        data = image.tobytes()
        blocks.append(make_smk.blocks_from_pixels([data[y * width:(y + 1) * width] for y in range(height)]))
    return make_smk.encode(width, height, blocks, movie_palettes(frames, fade), 80, 0, None, 0)


NEWS_REELS = 7  # "news1.smk" ... "news7.smk", the filler movies the screen flow draws from
NEWS_MOVIES = {"nscan.smk": "scan", "nswarm.smk": "swarm", "npirate.smk": "pirate", "nfleet.smk": "fleet"}
NEWS_MOVIES.update({"news%d.smk" % n: "reel%d" % n for n in range(1, NEWS_REELS + 1)})
FULL_SCREEN_MOVIE = "alien320.smk"  # game_media's aliens' arrival, 320 x 240

# The news sounds: short IMA ADPCM clips (sox synth), in sound/news below the GUI root.
NEWS_SOUNDS = {
    "nalarm.wav": ["synth", "0.8", "square", "880", "square", "660", "tremolo", "6", "80", "fade", "0", "0.8",
                   "0.2", "vol", "0.3"],
    "nchime.wav": ["synth", "0.7", "sine", "1320", "fade", "0", "0.7", "0.6", "vol", "0.4"],
    "nfanfare.wav": ["synth", "0.9", "triangle", "523", "triangle", "659", "fade", "0", "0.9", "0.3", "vol", "0.4"],
    "njingle.wav": ["synth", "0.5", "sine", "784", "sine", "988", "fade", "0", "0.5", "0.4", "vol", "0.35"],
}


def news_sound(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name)
        subprocess.run(["sox", "-D", "-R", "-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm", target]
                       + NEWS_SOUNDS[name], check=True)
        with open(target, "rb") as f:
            return f.read()


# Second kinds of "news.dat": 1 a picture, 2 a looping movie, 4 a movie played once, 5 full screen.
PICTURE, LOOP, SOLID, FULL = 1, 2, 4, 5
PLANET_PICTURES = {"Mercury": "nmercury.sur", "Venus": "nvenus.sur", "Earth": "nearth.sur", "Mars": "nmars.sur"}
PLANET_NEWS = {  # news numbers about one planet (secession, danger, still in danger, warnings, recovery)
    "Earth": [1, 5, 9, 34, 38, 39, 43, 62], "Mars": [2, 6, 10, 35, 41, 45, 63],
    "Venus": [3, 7, 11, 36, 131, 42, 64], "Mercury": [4, 8, 12, 37, 40, 44, 65],
}


def news_clip(number, research=False):
    """(first file, second file, second kind) of a news record: its sound, its picture or movie and how the
    player shows it."""
    for planet, numbers in PLANET_NEWS.items():
        if number in numbers:
            return ("njingle.wav" if number in (1, 2, 3, 4) else "", PLANET_PICTURES[planet], PICTURE)
    if number == 0:
        return ("nalarm.wav", FULL_SCREEN_MOVIE, FULL)
    if number == 21:
        return ("", "npirate.smk", SOLID)  # played once without a sound: ends with its movie
    if number == 48:
        return ("nalarm.wav", "nswarm.smk", LOOP)
    if number == 66:
        return ("nfanfare.wav", "nfleet.smk", SOLID)
    if research:
        return ("nchime.wav", "nresrch.sur", PICTURE)
    if number in (99, 46, 47, 75) or 100 <= number <= 105:
        return ("nalarm.wav" if number in (99, 75) else "", "naliens.sur" if number % 2 else "nswarm.smk",
                PICTURE if number % 2 else LOOP)
    if 13 <= number <= 20 or 49 <= number <= 51:
        return ("", "nmines.sur", PICTURE)
    if 22 <= number <= 31:
        return ("", "ncouncil.sur", PICTURE)
    if number in (32, 33, 74) or 67 <= number <= 72:
        return ("njingle.wav" if number != 32 else "", "ncouncil.sur", PICTURE)
    if 52 <= number <= 61 or number == 73 or 94 <= number <= 98:
        return ("", "ncrew.sur", PICTURE)
    # fillers: a general picture, now and then the scanner movie or the pirates' picture
    if 114 <= number <= 116:
        return ("", "npirates.sur", PICTURE)
    return ("", "nscan.smk" if number % 3 == 0 else "ngeneral.sur", LOOP if number % 3 == 0 else PICTURE)


# Planet lights: a bar of the light's full width (12 steps of 8 pixels and 4) in each colour.
LIGHT = (100, 12)
LIGHT_FILES = {"red": "innred.sur", "yellow": "innyel.sur", "green": "inngrn.sur"}
LIGHT_RAMPS = {"red": "rust", "yellow": "amber", "green": "green"}
for _file in LIGHT_FILES.values():
    register(_file, LIGHT, True)


def light_picture(colour):
    image = canvas(*LIGHT)
    draw = ImageDraw.Draw(image)
    for y in range(LIGHT[1]):
        draw.line([(0, y), (LIGHT[0] - 1, y)], fill=tone(LIGHT_RAMPS[colour], 1.0 - 0.5 * y / (LIGHT[1] - 1)))
    for k in range(1, 13):
        draw.line([(8 * k + 3, 0), (8 * k + 3, LIGHT[1] - 1)], fill=tone(LIGHT_RAMPS[colour], 0.35))
    return sur(image, LIGHT_FILES[colour][:-4])


# Panel icons of the belt and deep space screens.
PANEL_ICON = (48, 48)
ICON_LOOK = {"off": ("panel", 0.35, "panel", 0.8), "on": ("amber", 0.8, "amber", 1.0),
             "high": ("panel", 0.6, "grey", 1.0)}


def emblem(image, kind, state):
    fill = tone(*ICON_LOOK[state][:2])
    rim = tone(*ICON_LOOK[state][2:])
    if kind == "recon":  # an eye
        disc(image, 24, 24, 20, rim)
        disc(image, 24, 24, 17, fill)
        disc(image, 24, 24, 8, rim)
        disc(image, 24, 24, 4, INDEX["outline"])
    elif kind == "rnd":  # an atom
        draw = ImageDraw.Draw(image)
        for k in range(3):
            draw.ellipse((6 + 5 * k, 14 - 4 * k, 42 - 5 * k, 34 + 4 * k), outline=rim)
        disc(image, 24, 24, 6, fill if state != "off" else rim)
    elif kind == "final":  # a star burst
        for k in range(8):
            a = math.pi * k / 4
            tip = (24 + round(21 * math.cos(a)), 24 + round(21 * math.sin(a)))
            side1 = (24 + round(7 * math.cos(a + 0.6)), 24 + round(7 * math.sin(a + 0.6)))
            side2 = (24 + round(7 * math.cos(a - 0.6)), 24 + round(7 * math.sin(a - 0.6)))
            triangle(image, [tip, side1, side2], rim)
        disc(image, 24, 24, 9, fill)
    elif kind == "slugger":  # a fat segmented worm
        for k in range(4):
            disc(image, 12 + 8 * k, 28 - 2 * k, 8 - k, rim if k % 2 else fill)
        disc(image, 40, 20, 3, INDEX["red"])
    elif kind == "thunderer":  # a horned head
        disc(image, 24, 28, 14, fill)
        triangle(image, [(12, 20), (4, 2), (18, 14)], rim)
        triangle(image, [(36, 20), (44, 2), (30, 14)], rim)
        disc(image, 19, 28, 3, INDEX["red"])
        disc(image, 29, 28, 3, INDEX["red"])
    else:  # crystal: a cluster of shards
        for k, (x, h) in enumerate(((14, 30), (24, 40), (34, 26))):
            triangle(image, [(x - 6, 44), (x + 6, 44), (x, 44 - h)], rim if k != 1 else fill)


def panel_icon(kind, state):
    image = canvas(*PANEL_ICON, fill=0)
    emblem(image, kind, state)
    return sur(image, "%s_%s" % (kind[:4], state))


PANEL_KINDS = ["recon", "rnd", "final", "slugger", "thunderer", "crystal"]
PANEL_FILES = {(kind, state): "%s_%s.sur" % (kind[:4], state) for kind in PANEL_KINDS for state in ICON_LOOK}
for _file in PANEL_FILES.values():
    register(_file, PANEL_ICON, False)

# The alien display: three creatures, each at three levels of detail, and an unknown face.
ALIEN_PICTURE = (96, 96)
ALIENS = [("slugger", "SLUGGER", 0), ("thunderer", "THUNDERER", 3), ("crystal", "CRYSTAL", 4)]
ALIEN_DETAILS = ["low", "normal", "full"]
ALIEN_FILES = {(kind, detail): "a%s%d.sur" % (kind[:4], k) for kind, _, _ in ALIENS
               for k, detail in enumerate(ALIEN_DETAILS)}
for _file in ALIEN_FILES.values():
    register(_file, ALIEN_PICTURE, True)
register("aunknown.sur", ALIEN_PICTURE, True)


def alien_picture(kind, detail):
    """A creature seen through a scanner: a blurred silhouette (low), its shape (normal), its colours and
    a data strip (full)."""
    image = canvas(*ALIEN_PICTURE)
    well(image, (0, 0, ALIEN_PICTURE[0] - 1, ALIEN_PICTURE[1] - 1))
    icon = canvas(*PANEL_ICON, fill=0)
    emblem(icon, kind, "on")
    pixels, source = image.load(), icon.load()
    level = ALIEN_DETAILS.index(detail)
    for y in range(PANEL_ICON[1]):
        for x in range(PANEL_ICON[0]):
            value = source[x, y]
            if not value or (level == 0 and (x + y) % 2):
                continue
            if level < 2:
                value = tone("green", 0.35 if level == 0 else 0.75)
            for dx in (0, 1):
                for dy in (0, 1):
                    tx, ty = 2 * x + dx, 2 * y + dy - 10
                    if 2 <= tx < ALIEN_PICTURE[0] - 2 and 2 <= ty < 82:
                        pixels[tx, ty] = value
    if level == 2:
        draw = ImageDraw.Draw(image)
        for k in range(4):
            draw.rectangle((10 + 20 * k, 84, 24 + 20 * k, 88), fill=shade("amber", 0.5 + 0.15 * k))
    return sur(image, ALIEN_FILES[(kind, detail)][:-4])


def unknown_picture():
    image = canvas(*ALIEN_PICTURE)
    well(image, (0, 0, ALIEN_PICTURE[0] - 1, ALIEN_PICTURE[1] - 1))
    centred(image, "?", "lith18pt", 36, shade("panel", 0.7))
    return sur(image, "aunknown")


# Moons: a ball on see-through ground, large or small, in the owner's colour; the "_anim" variants are
# FLC loops of the ball with a light circling it (the moon that is on).
MOON = (28, 28)
MOON_COLOURS = {"yellow": "amber", "green": "green", "blue": "blue", "red": "rust", "black": "panel",
                "white": "grey"}
MOON_SIZES = {"small": 8, "large": 12}
MOON_FILES = {(colour, size): "%s%s.sur" % (colour[:3], size[0]) for colour in MOON_COLOURS for size in MOON_SIZES}
MOON_ANIMS = {(colour, size): "%s%s.flc" % (colour[:3], size[0]) for colour in MOON_COLOURS for size in MOON_SIZES}
MOON_ANIM_FRAMES = 12
for _file in MOON_FILES.values():
    register(_file, MOON, False)


def moon_image(colour, size, frame=None):
    image = canvas(*MOON, fill=0)
    radius = MOON_SIZES[size]
    if colour == "black":
        disc(image, 14, 14, radius, tone("panel", 0.1))
        draw = ImageDraw.Draw(image)
        draw.line([(14 - radius // 2, 14 - radius // 2), (14 + radius // 2, 14 + radius // 2)], fill=INDEX["red"])
        draw.line([(14 - radius // 2, 14 + radius // 2), (14 + radius // 2, 14 - radius // 2)], fill=INDEX["red"])
    else:
        ball(image, 14, 14, radius, MOON_COLOURS[colour])
    if frame is not None:
        # a cyan ring round the moon with a bright light running along it
        pixels = image.load()
        ring = min(radius + 2, 13)
        steps = 4 * ring
        for k in range(steps):
            a = 2 * math.pi * k / steps
            x, y = 14 + math.floor(ring * math.cos(a)), 14 + math.floor(ring * math.sin(a))
            lead = (k - frame * steps // MOON_ANIM_FRAMES) % steps
            pixels[x, y] = shade("grey", 1.0) if lead < 3 else INDEX["cyan"]
    return image


def moon_picture(colour, size):
    return sur(moon_image(colour, size), MOON_FILES[(colour, size)][:-4])


def flc_animation(images, speed_ms):
    """An FLC loop of the pictures (of the extended palette), with its ring frame."""
    width, height = images[0].size
    rows = []
    for image in images:
        data = list(image.getdata())
        rows.append([data[y * width:(y + 1) * width] for y in range(height)])
    records = [make_flc.frame_record([make_flc.palette_chunk(PALETTE), make_flc.byte_run_chunk(rows[0])])]
    for f in range(1, len(rows)):
        records.append(make_flc.frame_record([make_flc.word_delta_chunk(rows[f - 1], rows[f])]))
    records.append(make_flc.frame_record([make_flc.word_delta_chunk(rows[-1], rows[0])]))
    return make_flc.assemble(width, height, len(rows), speed_ms, records)


def moon_animation(colour, size):
    return flc_animation([moon_image(colour, size, f) for f in range(MOON_ANIM_FRAMES)], 80)


# The news screen's title: the word NEWS over a slowly turning planet, looping.
NEWS_LOGO = (160, 120)
NEWS_LOGO_FILE = "newslogo.flc"
NEWS_LOGO_FRAMES = 16


def news_logo_animation():
    images = []
    for f in range(NEWS_LOGO_FRAMES):
        image = canvas(*NEWS_LOGO)
        game_media.sky(image, 0.0, 0.5)
        stars(image, 91, 24)
        ball(image, 80, 50, 30, "blue")
        x = 52 + 56 * f // NEWS_LOGO_FRAMES
        ImageDraw.Draw(image).line([(x, 26), (x, 74)], fill=tone("blue", 1.0))
        centred(image, "NEWS", "lith18pt", 88, shade("amber", 1.0))
        images.append(image)
    return flc_animation(images, 100)


# Markers drawn over a moon: an amber diamond (an offer this turn), a red triangle (a threat next turn),
# green spots (infested), and the aliens' sign.
MARKER_FILES = {"event": "mkevent.sur", "warning": "mkwarn.sur", "infested": "mkinfest.sur", "alien": "mkalien.sur"}
for _file in MARKER_FILES.values():
    register(_file, MOON, False)


def marker_picture(kind):
    image = canvas(*MOON, fill=0)
    if kind == "event":
        triangle(image, [(22, 0), (27, 5), (17, 5)], shade("amber", 1.0))
        triangle(image, [(17, 5), (27, 5), (22, 10)], shade("amber", 1.0))
    elif kind == "warning":
        triangle(image, [(22, 0), (27, 9), (17, 9)], INDEX["red"])
    elif kind == "infested":
        for x, y in ((3, 22), (7, 25), (2, 26), (9, 21)):
            disc(image, x, y, 2, tone("green", 0.8))
    else:
        disc(image, 23, 23, 4, tone("green", 0.5))
        disc(image, 23, 23, 2, INDEX["red"])
    return sur(image, MARKER_FILES[kind][:-4])


# Moon panel pictures: "m" + the first seven letters of the name with a mine, "n" without (informat).
MOON_PANEL_PICTURE = (80, 80)


def moon_panel_picture(name, mined, seed):
    image = canvas(*MOON_PANEL_PICTURE)
    game_media.sky(image, 0.0, 0.5)
    stars(image, seed, 14)
    ramp_name = ["grey", "rust", "planet", "amber"][seed % 4]
    ball(image, 40, 40, 30, ramp_name)
    if mined:
        draw = ImageDraw.Draw(image)
        draw.rectangle((30, 44, 50, 56), fill=shade("grey", 0.9))
        draw.rectangle((36, 32, 40, 44), fill=shade("grey", 0.8))
        draw.rectangle((33, 47, 47, 53), fill=shade("amber", 1.0))
    return sur(image, ("m" if mined else "n") + name[:7])


# ---- the moons of the sample campaign (make_game_data's planets.dat), by outer planet

def outer_planets():
    """(name, moons, minor moons) of each outer planet, from make_game_data's table (this module is imported
    at the end of make_game_data, whether it runs as the program or is imported)."""
    data = sys.modules.get("make_game_data")
    if data is None or not hasattr(data, "OUTER_PLANETS"):
        data = sys.modules["__main__"]
    return [(name, list(major) + list(minor), set(minor)) for name, _, major, minor in data.OUTER_PLANETS]


MOON_INFO_TEXTS = {
    "major": "Deep ore bodies under the crust make this a major mining site. A large mine here feeds the "
             "inner planets with metal for a whole season.",
    "minor": "Thin seams of ice and metal support a small mining outpost with a handful of workers.",
}


def moon_description_file(name, planet, minor):
    lines = [name.upper(), "", "A moon of %s." % planet, MOON_INFO_TEXTS["minor" if minor else "major"]]
    return ("\r\n".join(lines) + "\r\n").encode("ascii")


# The archive's selected story: a bar behind its line.
SELECTED_BAR = (ARCHIVE_LIST[2] - ARCHIVE_LIST[0] - 15, 16)
register("newssel.sur", SELECTED_BAR, False)


def selected_picture():
    image = canvas(*SELECTED_BAR, fill=0)
    bevel(image, (0, 0, SELECTED_BAR[0] - 1, SELECTED_BAR[1] - 1), shade("panel", 0.45), shade("panel", 0.8),
          shade("panel", 0.2))
    game_media.cut_corners(image, 2)
    return sur(image, "newssel")


# ---- screens

def dim_face(file, text):
    """A small button's face for its greyed state: the shared face, dulled, with its word in grey."""
    size = game_media.SMALL_BUTTON

    def make():
        image = canvas(*size)
        bevel(image, (0, 0, size[0] - 1, size[1] - 1), shade("panel", 0.15), shade("panel", 1.0), INDEX["outline"],
              INDEX["deep_cyan"])
        game_media.cut_corners(image, 3)
        centred(image, text, "lith10pt", (size[1] - game_media.text_height("lith10pt")) // 2, shade("grey", 0.45))
        return sur(image, file[:-4])
    BACKDROPS[file] = make
    register(file, size, False)
    return file


def small_button(name, parent, at, text, *steps, keys=()):
    return button(name, parent, at, text, *steps, small=True, keys=keys)


def text_window(name, parent, box, keys=()):
    x0, y0, x1, y1 = box
    return Obj("TextWin", name, (":area", x0 + 3, y0 + 3, x1 - x0 - 5, y1 - y0 - 5), (":parent", parent), (":trans",),
               (":font", "small_font"), (":text_buf", 400), (":text_colour",) + BODY, (":use_text_buffer",), *keys)


def enable(names):
    return [("GUI_enable", n) for n in names]


def disable(names):
    return [("GUI_disable", n) for n in names]


def flc(name, file, box, keys=()):
    x, y, w, h = box
    return Obj("gui_flc", name, (":area", 0, 0, w, h), (":file", file), *keys)


# -- the objects this module's screens share, in the news screen's file (loaded at start-up)

def shared_objects():
    objects = [Obj("owFont", "centred_font", (":file", "lith10pt"), (":cache", 128), (":centre",))]
    for (colour, size), file in MOON_FILES.items():
        objects.append(picture("%s_moon_%s" % (colour, size), file, trans=True))
        objects.append(flc("%s_moon_%s_anim" % (colour, size), MOON_ANIMS[(colour, size)], (0, 0) + MOON,
                           keys=[(":loop",), (":trans",)]))
    objects.append(picture("moon_alien_symbol", MARKER_FILES["alien"], trans=True))
    first = outer_planets()[0][1][0]
    objects.append(Obj("Bitmap", "moon_info_picture", (":area", 0, 0) + MOON_PANEL_PICTURE,
                       (":file", "n%s.sur" % first[:7]), (":sub_path", "informat")))
    return objects


# -- "news_screen"

NEWS_ARROWS = ["larrow_select_news", "rarrow_select_news"]


def clip_player(name, parent, title, clip, full=(0, 0, SCREEN_W, SCREEN_H), finished=()):
    """A News_player over the title region; its clips fill the well (movies doubled) or the screen."""
    x, y, w, h = clip
    movie_w, movie_h = NEWS_MOVIE
    keys = [(":area",) + tuple(clip), (":parent", parent), (":trans",), (":disabled",), (":news_title", title),
            (":news_bitmap_area",) + tuple(clip), (":news_video_loop_area",) + tuple(clip),
            (":news_video_solid_area",) + tuple(clip), (":news_video_full_area",) + tuple(full)]
    if finished:
        keys.append(actions(":Finished", *finished))
    keys += [
        (":video_loop", Obj("GUI_video", name + "_loop", (":area", 0, 0, movie_w, movie_h), (":file", "nscan.smk"),
                            (":sub_path", "news"), (":doubled",), (":loop",), (":no_sound",))),
        (":video_solid", Obj("GUI_video", name + "_solid", (":area", 0, 0, movie_w, movie_h),
                             (":file", "nfleet.smk"), (":sub_path", "news"), (":doubled",), (":no_sound",))),
        (":bitmap", Obj("Bitmap", name + "_picture", (":area", 0, 0) + NEWS_PICTURE, (":file", "ngeneral.sur"),
                        (":sub_path", "news"))),
    ]
    return Obj("News_player", name, *keys)


def title_region(name, parent, clip):
    """What the clip well shows while no clip plays: the looping news title."""
    x, y, w, h = clip
    lx, ly = x + (w - NEWS_LOGO[0]) // 2, y + (h - NEWS_LOGO[1]) // 2
    return Obj("sRegion", name, (":area", lx, ly) + NEWS_LOGO, (":parent", parent), (":trans",),
               (":graphic", flc(name + "_anim", NEWS_LOGO_FILE, (0, 0) + NEWS_LOGO, keys=[(":loop",)])))


def reel(name, video, parent, box):
    x, y, w, h = box
    return Obj("Video_player", name, (":area",) + tuple(box), (":parent", parent), (":trans",),
               (":graphic", Obj("GUI_video", video, (":area", 0, 0, w, h), (":file", "news1.smk"),
                                (":sub_path", "news"), (":loop",), (":no_sound",))))


def news_objects():
    parent = "news_screen"
    px0, py0, px1, py1 = NEWS_PANEL
    pw = px1 - px0 + 1
    objects = shared_objects() + [
        title_region("news_current_title", parent, NEWS_CLIP),
        clip_player("News_clip_player_current", parent, "news_current_title", NEWS_CLIP),
        reel("news_reel", "News_interesting_video", parent, REEL),
        label("news_panel_title", parent, (px0 + 8, py0 + 8, pw - 16, 20), "text_font", "THIS TURN", LABEL),
        Obj("News_list", "news_headline", (":area", px0 + 8, py0 + 36, pw - 16, 124), (":parent", parent),
            (":trans",), (":font", "centred_font"), (":text_buf", 160), (":text_colour",) + BODY),
    ]
    objects += [
        small_button("larrow_select_news", parent, (px0 + 12, py0 + 168), "PREVIOUS",
                     ("next_news", "news_headline", -1), ("update_screen", CONTROLLER, 6, 2),
                     ("GUI_disable", "News_clip_player_current")),
        small_button("rarrow_select_news", parent, (px1 - 12 - SMALL_W, py0 + 168), "NEXT",
                     ("next_news", "news_headline", 1), ("update_screen", CONTROLLER, 6, 1),
                     ("GUI_disable", "News_clip_player_current")),
        game_gui.value("news_x_of_y", parent, (px0 + 8, py0 + 208, pw - 16, 20), "0 of 0", keys=[(":dummy", 1)]),
        small_button("news_play", parent, (px0 + (pw - SMALL_W) // 2, py0 + 240), "PLAY",
                     ("play_news", "news_headline", 0)),
        # Greyed while the archive is empty (the first turn): its greyed face keeps its word, dimmed.
        small_button("archive_button", parent, (px0 + (pw - SMALL_W) // 2, py0 + 290), "ARCHIVE",
                     ("GUI_enter", "news_archive_screen"),
                     keys=[(":graphic_grayed", picture("archive_grey_bit", dim_face("archgrey.sur", "ARCHIVE"),
                                                       trans=True))]),
        button("news_back", parent, (20, 424), "BACK", ("GUI_enter", HUB)),
    ]
    return objects


def news_enter_steps():
    """The arrows back, the counter at the first item (update_screen 6 0), a new reel (init_screen 6)."""
    return enable(NEWS_ARROWS) + [("GUI_set_dummy", "news_x_of_y", 1), ("update_screen", CONTROLLER, 6, 0),
                                  ("init_screen", CONTROLLER, 6)]


# -- "news_archive_screen"

def archive_objects():
    parent = "news_archive_screen"
    x0, y0, x1, y1 = ARCHIVE_LIST
    px0, py0, px1, py1 = ARCHIVE_PANEL
    pw = px1 - px0 + 1
    item = 16
    return [
        picture("news_selected_bit", "newssel.sur", trans=True),
        Obj("Hist_list", "news_history_list", (":area", x0 + 4, y0 + 4, x1 - x0 - 7, y1 - y0 - 7), (":parent", parent),
            (":trans",), (":font", "small_font"), (":text_colour",) + BODY,
            (":internal_area", 4, 4, x1 - x0 - 15, item * 8), (":item_height", item),
            actions(":Modified", ("play_news", "news_history_list", 0)), (":selected_graphic", "news_selected_bit")),
        title_region("news_history_title", parent, ARCHIVE_CLIP),
        clip_player("News_clip_player_history", parent, "news_history_title", ARCHIVE_CLIP),
        game_gui.value("news_archive_x_of_y", parent, (px0 + 8, py0 + 14, pw - 16, 20), "0", font="small_font",
                       colour=LABEL),
        reel("news_archive_reel", "News_arch_interesting_video", parent, ARCHIVE_REEL),
        label("news_archive_hint", parent, (px0 + 8, py0 + 180, pw - 16, 16), "small_font",
              "CHOOSE A STORY TO PLAY ITS CLIP", BODY),
        button("news_archive_back", parent, (20, 424), "BACK", ("GUI_enter", "news_screen")),
    ]


def archive_enter_steps():
    return [("update_screen", CONTROLLER, 7, 0), ("init_screen", CONTROLLER, 7)]


# -- "planet_status_screen"

STATUS_PLANETS = ["mercury", "venus", "earth", "mars"]  # the lights' dummies: the inner planet 0 to 3
STATUS_KINDS = [("ST", "STABILITY", 190), ("EV", "ECONOMY", 360)]
STATUS_ROW_Y, STATUS_ROW_STEP = 128, 64
# The history page's graphs: as high as a row allows, over every turn of a campaign, values up to the
# top of the lights' scale and a little more.
HISTORY_RISE, HISTORY_HEIGHT = 16, 44
HISTORY_TURNS, HISTORY_TOP = 29, 15


def status_objects():
    parent = "planet_status_screen"
    objects = [picture("status_%s_bit" % colour, file) for colour, file in LIGHT_FILES.items()]
    objects += [label("status_planet_title", parent, (30, 84, 140, 20), "text_font", "PLANET", LABEL, left=True)]
    for kind, title, x in STATUS_KINDS:
        objects.append(label("status_%s_title" % kind, parent, (x - 10, 84, 160, 20), "text_font", title, LABEL,
                             left=True))
    for k, planet in enumerate(STATUS_PLANETS):
        y = STATUS_ROW_Y + STATUS_ROW_STEP * k
        # The names in the labels' own colour: the lights' green, yellow and red carry the planets' state.
        objects.append(label("status_%s_name" % planet, parent, (30, y - 4, 140, 20), "text_font", planet.upper(),
                             LABEL, left=True))
        for kind, _, x in STATUS_KINDS:
            # The history page: in place of each light, the planet's own line over the campaign's turns.
            gx, gy, gw, gh = x, y - HISTORY_RISE, LIGHT[0], HISTORY_HEIGHT
            objects.append(Obj("sRegion", "%s_%s_graph_bground" % (planet, kind), (":area", gx - 2, gy - 2, gw + 4,
                                                                                     gh + 4),
                               (":parent", parent), (":trans",), (":disabled",),
                               (":graphic", Obj("Bitmap", "nil", (":area", 0, 0, gw + 4, gh + 4),
                                                (":file", "histwell.sur")))))
            chart = Obj("StabGraph", "status_%s_%s_chart" % (planet, kind), (":area", 0, 0, gw, gh),
                        (":max_y", HISTORY_TOP), (":number_turns_displayed", HISTORY_TURNS), (":single", planet),
                        *([(":EV",)] if kind == "EV" else []))
            objects.append(Obj("sRegion", "%s_%s_graph" % (planet, kind), (":area", gx, gy, gw, gh),
                               (":parent", parent), (":trans",), (":disabled",), (":graphic", chart)))
            objects.append(Obj("gui_inn", "%s_status_%s" % (planet, kind), (":area", x, y) + LIGHT,
                               (":parent", parent), (":trans",), (":dummy", k), (":red", "status_red_bit"),
                               (":yellow", "status_yellow_bit"), (":green", "status_green_bit"),
                               *([(":EV",)] if kind == "EV" else [])))
        objects.append(label("status_%s_suceed" % planet, parent, (500, y - 4, 110, 20), "text_font", "SECEDED",
                             WARNING, keys=[(":disabled",)], left=True))
    objects += [
        # The lights' key, shown with the lights.
        label("status_hint", parent, (30, 380, 420, 16), "small_font", "GREEN STEADY, YELLOW UNEASY, RED IN DANGER",
              BODY, left=True),
        # Shown over the history page on the first turn, whose graphs hold no line yet.
        label("status_history_none", parent, (30, 356, 560, 16), "small_font",
              "NO HISTORY YET: THE LINES BEGIN ON THE SECOND TURN", HEADING, keys=[(":disabled",)], left=True),
    ]
    objects += history_key(parent)
    objects += [
        small_button("status_lights", parent, (360, 426), "LIGHTS", ("update_screen", CONTROLLER, 26, 1),
                     *status_key_steps(False)),
        small_button("status_scale", parent, (490, 426), "HISTORY", ("update_screen", CONTROLLER, 26, 2),
                     *status_key_steps(True)),
        button("status_back", parent, (20, 424), "BACK", ("GUI_enter", HUB)),
    ]
    return objects


# The history page's lines are drawn in their planets' own colours (the stability graph's), not in the
# lights' green, yellow and red: its key names each planet in its colour. (The alpha, red, green, blue of
# a text colour.)
HISTORY_COLOURS = [("MERCURY", (255, 255, 255, 0)), ("VENUS", (255, 0, 255, 0)), ("EARTH", (255, 0, 127, 255)),
                   ("MARS", (255, 255, 0, 0))]
HISTORY_KEY_Y = 374


def history_key(parent):
    """The history page's key, hidden with the lights: the line colours, then what height means."""
    font = game_gui.FONT_FILES["small_font"]
    title = "EACH LINE IN ITS PLANET'S COLOUR:"
    hidden = [(":disabled",)]
    objects = [label("status_history_key", parent, (30, HISTORY_KEY_Y, 260, 16), "small_font", title, BODY,
                     keys=hidden, left=True)]
    x = 30 + game_media.text_width(font, title) + 12
    for planet, colour in HISTORY_COLOURS:
        width = game_media.text_width(font, planet)
        objects.append(label("status_history_key_%s" % planet.lower(), parent, (x, HISTORY_KEY_Y, width + 2, 16),
                             "small_font", planet, colour, keys=hidden, left=True))
        x += width + 12
    assert x < 600, x
    objects.append(label("status_history_scale", parent, (30, HISTORY_KEY_Y + 18, 560, 16), "small_font",
                         "THE HIGHER THE LINE, THE STEADIER OR STRONGER", BODY, keys=hidden, left=True))
    return objects


def history_key_names():
    return ["status_history_key", "status_history_scale"] + \
        ["status_history_key_%s" % planet.lower() for planet, _ in HISTORY_COLOURS]


def status_key_steps(history):
    """The key of the page shown: the lights' words or the history's line colours."""
    shown, hidden = (history_key_names(), ["status_hint"]) if history else (["status_hint"], history_key_names())
    return enable(shown) + disable(hidden)


register("histwell.sur", (LIGHT[0] + 4, HISTORY_HEIGHT + 4), True)


def status_well_picture():
    width, height = LIGHT[0] + 4, HISTORY_HEIGHT + 4
    image = canvas(width, height)
    well(image, (0, 0, width - 1, height - 1))
    return sur(image, "histwell")


def status_enter_steps():
    return [("update_screen", CONTROLLER, 26, 0), ("update_screen", CONTROLLER, 26, 1)] + status_key_steps(False)


# -- "belt_screen": the asteroid belt's convoys and the pirates' base

BELT_ROWS = [("NEXT TURN: CONVOYS IN DANGER", 1), ("THIS TURN: CONVOY MISSIONS", 6),
             ("LAST TURN: LOST OR FAILED", 11), ("LAST TURN: SUCCESSES", 16)]
BELT_ICON_X, BELT_ICON_STEP = 40, 48
PANEL_BUTTONS = ["accept", "vmail", "preempt"]


def panel_buttons(prefix, parent, group):
    """ACCEPT, BRIEFING and PRE-EMPT for the panel that is on, under the text box."""
    x = (RIGHT_PANEL[0] + RIGHT_PANEL[2] + 1 - SMALL_W) // 2
    rows = [("accept", "ACCEPT", [("accept_mission", group), ("GUI_enter", HUB)]),
            ("vmail", "BRIEFING", [("choose_mission", group)]),
            ("preempt", "PRE-EMPT", [("preempt_mission", group), ("GUI_enter", HUB)])]
    return [small_button("%s_%s_button" % (prefix, kind), parent, (x, 308 + 36 * k), text, *steps,
                         keys=[(":disabled",)]) for k, (kind, text, steps) in enumerate(rows)]


def panel_keys(prefix):
    return [(":text_obj", prefix + "_text_box"), (":accept_button", prefix + "_accept_button"),
            (":vmail_button", prefix + "_vmail_button"), (":preempt_button", prefix + "_preempt_button")]


def belt_panel(name, kind, at, pirate, icon):
    keys = [(":area",) + at + game_media.ICON, (":parent", "belt_group"), (":trans",), (":radio",), (":dummy", kind),
            (":on", icon + "_icon_on_bit"), (":off", icon + "_icon_off_bit"), (":high", icon + "_icon_high_bit")]
    if pirate:
        keys.append((":pirate_base",))
    return Obj("BeltInfo", name, *keys, *panel_keys("belt"))


def belt_objects():
    parent = "belt_screen"
    x0, y0, x1, y1 = LEFT_PANEL
    objects = [text_window("belt_text_box", parent, RIGHT_TEXT)] + panel_buttons("belt", parent, "belt_group")
    objects.append(Obj("BeltGrp", "belt_group", (":area", x0 + 4, y0 + 4, x1 - x0 - 7, y1 - y0 - 7),
                       (":parent", parent), (":trans",), (":max", 1)))
    for row, (title, first) in enumerate(BELT_ROWS):
        y = y0 + 10 + 64 * row
        objects.append(label("belt_row_%d" % row, parent, (x0 + 12, y, 400, 20), "text_font", title, LABEL, left=True))
        for k in range(5):
            objects.append(belt_panel("belt_panel_%d" % (first + k), first + k,
                                      (BELT_ICON_X + BELT_ICON_STEP * k, y + 24), False,
                                      "transport" if row < 2 else "mission"))
    y = y0 + 10 + 64 * len(BELT_ROWS)
    objects.append(label("belt_pirate_title", parent, (x0 + 12, y, 400, 20), "text_font", "THE PIRATES' BASE", LABEL,
                         left=True))
    objects.append(belt_panel("belt_pirate_panel_1", 1, (BELT_ICON_X, y + 24), True, "pirate"))
    objects.append(belt_panel("belt_pirate_panel_2", 2, (BELT_ICON_X + BELT_ICON_STEP, y + 24), True, "pirate"))
    objects.append(label("belt_pirate_hint", parent, (BELT_ICON_X + 2 * BELT_ICON_STEP, y + 28, 280, 16),
                         "small_font", "AN ATTACK ON IT, OR ITS RUINS", BODY, left=True))
    objects.append(button("belt_back", parent, (20, 424), "BACK", ("GUI_enter", SITUATION)))
    return objects


def panel_enter_steps(prefix):
    return disable([prefix + "_text_box"] + ["%s_%s_button" % (prefix, k) for k in PANEL_BUTTONS])


# -- "deep_space_screen"

DEEP_PANELS_KINDS = [(1, "rnd", "RESEARCH RECON"), (2, "recon", "RECONNAISSANCE"), (3, "final", "FINAL BATTLE")]


def deep_objects():
    parent = "deep_space_screen"
    objects = []
    for kind in PANEL_KINDS:
        for state in ICON_LOOK:
            objects.append(picture("%s_%s_bit" % (kind, state), PANEL_FILES[(kind, state)], trans=True))
    objects += [text_window("deep_text_box", parent, RIGHT_TEXT)] + panel_buttons("deep", parent, "deep_group")
    x0, y0, x1, y1 = LEFT_PANEL
    objects.append(Obj("DeepGrp", "deep_group", (":area", x0 + 4, y0 + 4, x1 - x0 - 7, 190), (":parent", parent),
                       (":trans",), (":max", 1)))
    for k, (kind, look, title) in enumerate(DEEP_PANELS_KINDS):
        bx0, by0, bx1, by1 = DEEP_PANELS[k]
        w = bx1 - bx0 + 1
        objects.append(Obj("DeepInfo", "deep_panel_%d" % kind,
                           (":area", bx0 + (w - PANEL_ICON[0]) // 2, by0 + 24) + PANEL_ICON, (":parent", "deep_group"),
                           (":trans",), (":radio",), (":dummy", kind), (":on", look + "_on_bit"),
                           (":off", look + "_off_bit"), (":high", look + "_high_bit"), *panel_keys("deep")))
        objects.append(label("deep_title_%d" % kind, parent, (bx0 + 2, by0 + 90, w - 4, 16), "small_font", title,
                             LABEL))
    objects += [
        label("deep_hint_1", parent, (x0 + 12, 250, 420, 16), "small_font", "MISSIONS BEYOND THE OUTER PLANETS:", BODY,
              left=True),
        label("deep_hint_2", parent, (x0 + 12, 270, 420, 16), "small_font", "SCOUT THE ALIENS AND STRIKE AT THEIR HEART",
              BODY, left=True),
        small_button("deep_aliens", parent, (x0 + 12, 320), "ALIENS", ("GUI_enter", "alien_display_screen")),
        button("deep_back", parent, (20, 424), "BACK", ("GUI_enter", SITUATION)),
    ]
    return objects


# -- "alien_display_screen"

ALIEN_X, ALIEN_STEP, ALIEN_Y = 60, 190, 80


def alien_objects():
    parent = "alien_display_screen"
    objects = [picture("alien_unknown_bit", "aunknown.sur")]
    for kind, _, _ in ALIENS:
        for detail in ALIEN_DETAILS:
            objects.append(picture("alien_%s_%s_bit" % (kind, detail), ALIEN_FILES[(kind, detail)]))
    x0, y0, x1, y1 = LEFT_PANEL[0], LEFT_PANEL[1], 627, 412
    objects.append(Obj("Group", "alien_display_group", (":area", x0 + 4, y0 + 4, x1 - x0 - 7, 200), (":parent", parent),
                       (":trans",)))
    for k, (kind, title, stage_index) in enumerate(ALIENS):
        x = ALIEN_X + ALIEN_STEP * k
        objects.append(Obj("ali_show", "alien_%s_display" % kind, (":area", x, ALIEN_Y) + ALIEN_PICTURE,
                           (":parent", "alien_display_group"), (":trans",), (":dummy", stage_index),
                           (":off", "alien_unknown_bit"), (":high", "alien_%s_normal_bit" % kind),
                           (":low", "alien_%s_low_bit" % kind), (":normal", "alien_%s_normal_bit" % kind),
                           (":full", "alien_%s_full_bit" % kind), (":on", "alien_%s_low_bit" % kind)))
        objects.append(label("alien_%s_name" % kind, parent, (x - 20, 186, 136, 20), "text_font", title, LABEL))
    objects += [
        label("alien_hint_1", parent, (40, 260, 560, 16), "small_font",
              "WHAT THE FLEET KNOWS OF THE ALIENS. EACH FILE GROWS AS", BODY, left=True),
        label("alien_hint_2", parent, (40, 280, 560, 16), "small_font",
              "THE SCIENTISTS LEARN MORE, TURN BY TURN.", BODY, left=True),
        button("alien_back", parent, (20, 424), "BACK", ("GUI_enter", "deep_space_screen")),
    ]
    return objects


# -- the moon maps and the moon panels (widgets loaded at each entry)

OUTER_SHORT = {"Jupiter": "jup", "Saturn": "sat", "Uranus": "ura", "Neptune": "nep", "Pluto": "plu"}
MAP_CENTRE = (234, 232)
MAP_PLANET_RADIUS = 54
MAP_OWNERS = [("mercury", "MERCURY'S MINE"), ("venus", "VENUS'S MINE"), ("earth", "EARTH'S MINE"),
              ("mars", "MARS'S MINE")]
RELOADING = []  # (screen record, widgets file, objects, header) of the screens whose widgets reload


def moon_positions(count):
    """Places on two rings round the planet, inner ring first."""
    inner = min(count, 6)
    places = []
    for k in range(count):
        ring, index, size = (0, k, inner) if k < inner else (1, k - inner, count - inner)
        rx, ry = (110, 90) if ring == 0 else (190, 140)
        a = 2 * math.pi * index / size + (0.3 if ring else 0.0) - math.pi / 2
        places.append((MAP_CENTRE[0] + round(rx * math.cos(a)) - MOON[0] // 2,
                       MAP_CENTRE[1] + round(ry * math.sin(a)) - MOON[1] // 2))
    return places


MAP_HINT = "CHOOSE A MOON TO SEE ITS MINE"
MAP_HINT_BOX = (LEFT_PANEL[0] + 8, LEFT_PANEL[3] - 18, game_media.text_width("hud", MAP_HINT) + 2, 12)


def boxes_meet(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


def nil_marker(kind):
    return Obj("Bitmap", "nil", (":area", 0, 0) + MOON, (":file", MARKER_FILES[kind]), (":trans",))


def moon_map_objects(planet, moons, minor):
    short = OUTER_SHORT[planet]
    parent = "%s_moons_screen" % planet.lower()
    group = "%s_moon_group" % short
    rx0, ry0, rx1, ry1 = RIGHT_PANEL
    objects = [
        text_window(short + "_moon_text", parent, (rx0 + 6, ry0 + 6, rx1 - 6, ry0 + 96)),
    ]
    for k, (owner, text) in enumerate(MAP_OWNERS):
        objects.append(label("%s_owner_%s" % (short, owner), parent, (rx0 + 8, ry0 + 100, rx1 - rx0 - 14, 18),
                             "small_font", text, game_gui.PLANET_COLOURS[owner], keys=[(":disabled",)], left=True))
    objects += [
        label(short + "_mine_label", parent, (rx0 + 8, ry0 + 118, rx1 - rx0 - 14, 18), "small_font", "MINE AT WORK",
              BODY, keys=[(":disabled",)], left=True),
        label(short + "_infested_label", parent, (rx0 + 8, ry0 + 136, rx1 - rx0 - 14, 18), "small_font",
              "ALIENS IN THE MINE", WARNING, keys=[(":disabled",)], left=True),
        text_window(short + "_moon_data", parent, (rx0 + 6, ry0 + 156, rx1 - 6, ry0 + 244), keys=[(":disabled",)]),
    ]
    # The buttons and the offer's text start disabled at every entry: the widgets are read anew.
    objects += panel_buttons(short + "_moon", parent, group)
    x0, y0, x1, y1 = LEFT_PANEL
    objects.append(Obj("moon_grp", group, (":area", x0 + 4, y0 + 4, x1 - x0 - 7, y1 - y0 - 7), (":parent", parent),
                       (":trans",), (":max", 1)))
    for k, ((mx, my), moon) in enumerate(zip(moon_positions(len(moons)), moons)):
        size = "small" if moon in minor else "large"
        objects.append(Obj("moons", "%s_moon_%d" % (short, k + 1), (":area", mx, my) + MOON, (":parent", group),
                           (":trans",), (":radio",), (":name", moon), (":off", "white_moon_%s" % size),
                           (":on", "white_moon_%s_anim" % size), (":infested", short + "_infested_label"),
                           (":mercury", short + "_owner_mercury"), (":venus", short + "_owner_venus"),
                           (":earth", short + "_owner_earth"), (":mars", short + "_owner_mars"),
                           (":mine", short + "_mine_label"), (":moon_text", short + "_moon_text"),
                           (":data_text", short + "_moon_data"), (":accept_button", short + "_moon_accept_button"),
                           (":vmail_button", short + "_moon_vmail_button"),
                           (":preempt_button", short + "_moon_preempt_button"), (":alien_sym", "moon_alien_symbol"),
                           (":infested_marker", nil_marker("infested")), (":event_marker", nil_marker("event")),
                           (":warning_marker", nil_marker("warning"))))
        text = moon.upper()
        width = game_media.text_width("hud", text) + 2
        name_box = (mx + 14 - width // 2, my + 29, width, 10)
        # Every moon and its name lie inside the panel, clear of its border and of the hint.
        for box in ((mx, my) + MOON, name_box):
            assert x0 + 4 <= box[0] and box[0] + box[2] <= x1 - 4 and y0 + 4 <= box[1], (planet, moon, box)
            assert box[1] + box[3] <= y1 - 4 and not boxes_meet(box, MAP_HINT_BOX), (planet, moon, box)
        objects.append(label("%s_moon_%d_name" % (short, k + 1), parent, name_box, "small_font", text, DIM))
    objects += [
        label(short + "_map_hint", parent, MAP_HINT_BOX, "small_font", MAP_HINT, BODY, left=True),
        small_button(short + "_moon_files", parent, (260, 426), "FILES",
                     ("GUI_enter", "%s_info_screen" % planet.lower())),
        button(short + "_moon_back", parent, (20, 424), "BACK", ("GUI_enter", SITUATION)),
    ]
    return objects


PLATE = (132, 22)
for _state in ("on", "off", "high"):
    register("plate_%s.sur" % _state, PLATE, False)


def plate_picture(state):
    """A moon's name plate on the moon panels."""
    image = canvas(*PLATE, fill=0)
    face = {"on": shade("amber", 0.35), "off": shade("panel", 0.25), "high": shade("panel", 0.5)}[state]
    bevel(image, (0, 0, PLATE[0] - 1, PLATE[1] - 1), face, shade("panel", 0.9), INDEX["outline"])
    game_media.cut_corners(image, 3)
    return sur(image, "plate_" + state)


def moon_info_objects(planet, moons):
    short = OUTER_SHORT[planet]
    parent = "%s_info_screen" % planet.lower()
    group = "%s_info_group" % short
    rx0, ry0, rx1, ry1 = RIGHT_PANEL[0] - 150, RIGHT_PANEL[1], RIGHT_PANEL[2], RIGHT_PANEL[3]
    pw = rx1 - rx0 + 1
    objects = [
        Obj("sRegion", short + "_info_image", (":area", rx0 + (pw - 80) // 2, ry0 + 10) + MOON_PANEL_PICTURE,
            (":parent", parent), (":graphic", "moon_info_picture")),
        game_gui.value(short + "_info_mine", parent, (rx0 + 8, ry0 + 98, pw - 16, 18), "", font="small_font",
                       colour=HEADING),
        # The description is a file of the language folder's "informat" that the chosen moon names.
        Obj("TextWin", short + "_info_text", (":area", rx0 + 9, ry0 + 123, rx1 - rx0 - 17, ry1 - ry0 - 131),
            (":parent", parent), (":trans",), (":disabled",), (":font", "small_font"), (":text_colour",) + BODY,
            (":textfile", "informat", "%s.txt" % moons[0][:8])),
    ]
    x0, y0 = LEFT_PANEL[:2]
    objects.append(Obj("Group", group, (":area", x0 + 4, y0 + 4, 290, 346), (":parent", parent), (":trans",),
                       (":max", 1)))
    for k, moon in enumerate(moons):
        x, y = x0 + 10 + 144 * (k // 7), y0 + 12 + 48 * (k % 7)
        text = moon.upper()
        objects.append(Obj("MoonInfo", "%s_info_%d" % (short, k + 1), (":name", moon), (":area", x, y) + PLATE,
                           (":parent", group), (":trans",), (":radio",), (":font", "small_font"),
                           (":text", (PLATE[0] - game_media.text_width("hud", text)) // 2, 7, game_gui.quoted(text)),
                           (":text_colour",) + LABEL, (":textwin", short + "_info_text"),
                           (":image", "moon_info_picture"), (":minetext", short + "_info_mine"),
                           (":on", "plate_on_bit"), (":off", "plate_off_bit"), (":high", "plate_high_bit")))
    objects.append(button(short + "_info_back", parent, (20, 424), "BACK", ("GUI_enter", parent.replace("info",
                                                                                                      "moons"))))
    return objects


def reloading_screen(name, file, backdrop_file, heading, enter_steps, objects, header):
    """A screen whose widgets load at each entry (no ":load_widgets"): regions only, each a child of the
    screen (or of a region of it), inline objects named "nil". Its ":Enter" list may not name its own
    widgets: an action keeps the object it found first, and the widgets are made anew at each entry."""
    keys = [game_gui.screen_area(), (":widgets", file)]
    assert not enter_steps
    keys.append((":graphic", backdrop_file))
    screen = Obj("Screen", name, *keys)
    heading_box = (0, 0, SCREEN_W, game_media.HEADER_HEIGHT)
    objects = [label(name + "_heading", name, heading_box, "heading_font", heading, HEADING)] + objects
    RELOADING.append((screen, file, objects, header))
    game_gui.RELOADING_SCREENS.add(name)
    game_gui.CAMPAIGN_SCREENS.append(screen)
    return screen


# ---- backdrops

def news_backdrop():
    return sur(screen_backdrop(101, [NEWS_PANEL], [NEWS_WELL, REEL_WELL]), "newsscrn")


def archive_backdrop():
    return sur(screen_backdrop(103, [ARCHIVE_LIST, ARCHIVE_PANEL], [ARCHIVE_WELL, ARCHIVE_REEL_WELL]), "newsarch")


def status_backdrop():
    return sur(screen_backdrop(107, [STATUS_PANEL]), "status")


def belt_sockets():
    """Where the belt's panels sit: a small well per panel, empty while its panel is greyed."""
    x0, y0 = LEFT_PANEL[:2]
    places = [(BELT_ICON_X + BELT_ICON_STEP * k, y0 + 10 + 64 * row + 24) for row in range(len(BELT_ROWS))
              for k in range(5)]
    y = y0 + 10 + 64 * len(BELT_ROWS) + 24
    places += [(BELT_ICON_X, y), (BELT_ICON_X + BELT_ICON_STEP, y)]
    return [(x - 2, y - 2, x + game_media.ICON[0] + 1, y + game_media.ICON[1] + 1) for x, y in places]


def belt_backdrop():
    image = screen_backdrop(109, [LEFT_PANEL, RIGHT_PANEL], [RIGHT_TEXT] + belt_sockets())
    return sur(image, "belt")


def deep_backdrop():
    image = screen_backdrop(113, [LEFT_PANEL, RIGHT_PANEL], [RIGHT_TEXT] + DEEP_PANELS)
    draw = ImageDraw.Draw(image)
    for bx0, by0, bx1, _ in DEEP_PANELS:
        cx = (bx0 + bx1 + 1) // 2
        draw.ellipse((cx - 24, by0 + 24, cx + 23, by0 + 71), outline=shade("panel", 0.3))
    return sur(image, "deep")


def alien_backdrop():
    """The files' places, each saying NO DATA until its file opens over it."""
    image = screen_backdrop(127, [(12, 58, 627, 412)])
    for k in range(len(ALIENS)):
        x = ALIEN_X + ALIEN_STEP * k
        well(image, (x, ALIEN_Y, x + ALIEN_PICTURE[0] - 1, ALIEN_Y + ALIEN_PICTURE[1] - 1))
        game_media.lettering(image, "NO DATA", "hud", x + (ALIEN_PICTURE[0] - game_media.lettering_width("NO DATA", "hud"))
                             // 2, ALIEN_Y + 44, lambda row: shade("panel", 0.6))
    return sur(image, "alienscr")


PLANET_RAMPS = {"Jupiter": "amber", "Saturn": "grey", "Uranus": "planet", "Neptune": "blue", "Pluto": "rust"}


def moon_map_backdrop(planet, seed):
    image = screen_backdrop(seed, [LEFT_PANEL, RIGHT_PANEL], [(468, 64, 625, 154), (468, 212, 625, 302)])
    ball(image, MAP_CENTRE[0], MAP_CENTRE[1], MAP_PLANET_RADIUS, PLANET_RAMPS[planet])
    draw = ImageDraw.Draw(image)
    for rx, ry in ((110, 92), (190, 150)):
        for k in range(90):
            a = 2 * math.pi * k / 90
            x, y = MAP_CENTRE[0] + round(rx * math.cos(a)), MAP_CENTRE[1] + round(ry * math.sin(a))
            if LEFT_PANEL[0] + 3 < x < LEFT_PANEL[2] - 3 and LEFT_PANEL[1] + 3 < y < LEFT_PANEL[3] - 3:
                draw.point((x, y), fill=INDEX["deep_cyan"])
    return sur(image, OUTER_SHORT[planet] + "moons")


def moon_info_backdrop(planet, seed):
    rx0 = RIGHT_PANEL[0] - 150
    return sur(screen_backdrop(seed, [(12, 58, 305, 412), (rx0, 58, 631, 412)], [(rx0 + 6, 178, 625, 406)]),
               OUTER_SHORT[planet] + "info")


# ---- the screens, added at import

MOON_SCREEN_PLANETS = outer_planets()

game_gui.add_screen("news_screen", "newsscrn.dat", backdrop("newsscrn.sur", news_backdrop), "NEWS",
                    news_enter_steps(), news_objects(),
                    "The news of the turn: the headlines, their clips and the news reel.")
game_gui.add_screen("news_archive_screen", "newsarch.dat", backdrop("newsarch.sur", archive_backdrop),
                    "NEWS ARCHIVE", archive_enter_steps(), archive_objects(),
                    "The news of earlier turns: the list of stories and their clips.")
game_gui.add_screen("planet_status_screen", "status.dat", backdrop("status.sur", status_backdrop),
                    "PLANET STATUS", status_enter_steps(), status_objects(),
                    "The inner planets' stability and economic value lights.")
game_gui.add_screen("belt_screen", "belt.dat", backdrop("belt.sur", belt_backdrop), "ASTEROID BELT",
                    panel_enter_steps("belt"), belt_objects(),
                    "The asteroid belt: the convoys' missions and the pirates' base.")
game_gui.add_screen("deep_space_screen", "deep.dat", backdrop("deep.sur", deep_backdrop), "DEEP SPACE",
                    panel_enter_steps("deep"), deep_objects(),
                    "Deep space: reconnaissance, research reconnaissance and the final battle.")
game_gui.add_screen("alien_display_screen", "alienscr.dat", backdrop("alienscr.sur", alien_backdrop),
                    "ALIEN FILES", [], alien_objects(), "What the fleet knows of the aliens.")

for _k, (_planet, _moons, _minor) in enumerate(MOON_SCREEN_PLANETS):
    _short = OUTER_SHORT[_planet]
    _map = backdrop(_short + "moons.sur", lambda p=_planet, s=131 + _k: moon_map_backdrop(p, s))
    reloading_screen("%s_moons_screen" % _planet.lower(), _short + "moons.dat",
                     picture("%s_moons_picture" % _planet.lower(), _map), "%s MOONS" % _planet.upper(),
                     [], moon_map_objects(_planet, _moons, _minor),
                     "The moons of %s: their mines, owners and missions." % _planet)
    _info = backdrop(_short + "info.sur", lambda p=_planet, s=141 + _k: moon_info_backdrop(p, s))
    reloading_screen("%s_info_screen" % _planet.lower(), _short + "info.dat",
                     picture("%s_info_picture" % _planet.lower(), _info), "%s MOON FILES" % _planet.upper(),
                     [], moon_info_objects(_planet, _moons), "The moon files of %s." % _planet)

# The moons' name plates, in the news screen's file with the other shared objects.
next(objects for file, objects, _ in game_gui.WIDGETS_FILES if file == "newsscrn.dat")[0:0] = [
    picture("plate_%s_bit" % s, "plate_%s.sur" % s, trans=True) for s in ("on", "off", "high")]

# ---- ways in: the hub's news and status buttons, the mission offers' map buttons

HUB_EXTRA_Y = game_media.HUB_PANEL[1] + 16 + game_gui.HUB_ROW * 5
_hub = next(objects for file, objects, _ in game_gui.WIDGETS_FILES if file == "ingame.dat")
_hub += [
    small_button("hub_news", HUB, (190, HUB_EXTRA_Y), "NEWS", ("GUI_enter", "news_screen")),
    small_button("hub_status", HUB, (330, HUB_EXTRA_Y), "PLANETS", ("GUI_enter", "planet_status_screen")),
]
SITUATION_MAPS = [("belt", "belt_screen"), ("jupiter", "jupiter_moons_screen"), ("saturn", "saturn_moons_screen"),
                  ("uranus", "uranus_moons_screen"), ("neptune", "neptune_moons_screen"),
                  ("pluto", "pluto_moons_screen"), ("deep", "deep_space_screen")]
_situation = next(objects for file, objects, _ in game_gui.WIDGETS_FILES if file == "situatn.dat")
for _k, (_group, _screen_name) in enumerate(SITUATION_MAPS):
    _x0, _y0 = game_media.SITUATION_ROWS[_k][:2]
    # A button without a face over the place's name: its whole area takes the click.
    _situation.append(Obj("sButton", "situation_%s_map" % _group, (":area", _x0 + 4, _y0 + 4, 140, 28),
                          (":parent", SITUATION), (":trans",), (":active_area",),
                          actions(":MLButtonClk", ("GUI_enter", _screen_name))))
_rows_end = game_media.SITUATION_ROWS[-1][3]
_situation.append(label("situation_map_hint", SITUATION, (20, _rows_end + 32, 270, 16), "small_font",
                        "CLICK A PLACE'S NAME FOR ITS MAP", BODY, left=True))

# Names the program reaches on these screens (the kept ones; the reloading ones are checked below).
game_gui.REQUIRED.update({
    "news_screen": "Screen", "news_archive_screen": "Screen", "planet_status_screen": "Screen",
    "News_clip_player_current": "News_player", "News_clip_player_history": "News_player", "news_headline": "News_list",
    "news_history_list": "Hist_list", "archive_button": "sButton", "larrow_select_news": "sButton",
    "rarrow_select_news": "sButton", "news_x_of_y": "sRegion", "news_archive_x_of_y": "sRegion",
    "News_interesting_video": "GUI_video", "News_arch_interesting_video": "GUI_video",
})
for _colour in MOON_COLOURS:
    for _size in MOON_SIZES:
        game_gui.REQUIRED["%s_moon_%s" % (_colour, _size)] = "Bitmap"
        game_gui.REQUIRED["%s_moon_%s_anim" % (_colour, _size)] = "gui_flc"
for _kind in ("slugger", "thunderer", "crystal"):
    for _state in ("on", "off", "high"):
        game_gui.REQUIRED["%s_%s_bit" % (_kind, _state)] = "Bitmap"
for _planet in STATUS_PLANETS:
    game_gui.REQUIRED["status_%s_suceed" % _planet] = "sRegion"
    for _kind, _, _ in STATUS_KINDS:
        game_gui.REQUIRED["%s_status_%s" % (_planet, _kind)] = "gui_inn"
        game_gui.REQUIRED["%s_%s_graph_bground" % (_planet, _kind)] = "sRegion"
        game_gui.REQUIRED["%s_%s_graph" % (_planet, _kind)] = "sRegion"


# ---- checks of the reloading screens' widgets files and their writing

@functools.lru_cache(maxsize=None)
def check_reloading():
    """The rules of screens that reload: their objects after every start-up and kept script (checked once
    for all of their files)."""
    defined = dict(game_gui.check_scripts())
    for screen, file, objects, _ in RELOADING:
        assert len(file) <= game_gui.WIDGETS_NAME_LIMIT, file
        local = dict(defined)
        for obj in objects:
            assert obj.cls in game_gui.REGION_CLASSES, (file, obj.name, "only regions at top level")
            assert obj.key(":parent")[0] == screen.name or obj.key(":parent")[0] in local, (file, obj.name)
            assert obj.name not in local, (file, obj.name, "defined twice")
            for inner in obj.inline():
                assert inner.name == "nil", (file, obj.name, inner.name, "inline objects are named nil")
            for keyword in (":text_obj", ":accept_button", ":vmail_button", ":preempt_button", ":infested", ":mercury",
                            ":venus", ":earth", ":mars", ":mine", ":moon_text", ":data_text", ":alien_sym",
                            ":textwin", ":image", ":minetext", ":on", ":off", ":high"):
                if obj.key(keyword):
                    assert obj.key(keyword)[0] in local, (file, obj.name, keyword, "named object defined earlier")
            game_gui.check_object(obj, local, file)
            local[obj.name] = obj
            assert game_gui.block_length(game_gui.record_text(obj)) <= game_gui.BLOCK_LIMIT, (file, obj.name)
        for obj in objects:
            for key in obj.keys:
                if key[0] in (":Enter", ":MLButtonClk", ":Modified"):
                    count, rest = key[1], list(key[2:])
                    for _ in range(count):
                        argc, selector, target = rest[:3]
                        assert target in local, (obj.name, selector, target)
                        rest = rest[3 + argc:]


def reloading_file(file):
    def make():
        check_reloading()
        screen, _, objects, header = next(r for r in RELOADING if r[1] == file)
        parts = ["QXTPC 5", "# " + header]
        parts += [game_gui.record_text(obj) for obj in objects]
        parts.append("Paths")
        return (NEWLINE.join(parts) + NEWLINE).encode("ascii")
    return make


def moon_files():
    files = {}
    for planet, moons, minor in MOON_SCREEN_PLANETS:
        for moon in moons:
            register("m%s.sur" % moon[:7], MOON_PANEL_PICTURE, True)
            register("n%s.sur" % moon[:7], MOON_PANEL_PICTURE, True)
    for planet, moons, minor in MOON_SCREEN_PLANETS:
        for k, moon in enumerate(moons):
            seed = 200 + 7 * len(files) // 3
            files["gui_data/graphics/informat/m%s.sur" % moon[:7]] = \
                (lambda n=moon, s=seed: moon_panel_picture(n, True, s))
            files["gui_data/graphics/informat/n%s.sur" % moon[:7]] = \
                (lambda n=moon, s=seed: moon_panel_picture(n, False, s))
            files["data/language/english/informat/%s.txt" % moon[:8]] = \
                (lambda n=moon, p=planet, m=moon in minor: moon_description_file(n, p, m))
    return files


KEPT_FILES = ["newsscrn.dat", "newsarch.dat", "status.dat", "belt.dat", "deep.dat", "alienscr.dat"]
FILES = {"gui_data/data/" + file: game_gui.script_maker(file) for file in KEPT_FILES}
FILES.update({"gui_data/data/" + file: reloading_file(file) for _, file, _, _ in RELOADING})
FILES.update({"gui_data/graphics/" + file: make for file, make in BACKDROPS.items()})
FILES.update({"gui_data/graphics/news/" + file: (lambda f=file: news_picture(f)) for file in NEWS_PICTURES})
FILES.update({"gui_data/video/news/" + file: (lambda k=kind: news_movie(k)) for file, kind in NEWS_MOVIES.items()})
FILES.update({"gui_data/sound/news/" + file: (lambda f=file: news_sound(f)) for file in NEWS_SOUNDS})
FILES.update({"gui_data/graphics/" + file: (lambda c=colour: light_picture(c)) for colour, file in LIGHT_FILES.items()})
FILES["gui_data/graphics/newssel.sur"] = selected_picture
FILES["gui_data/graphics/histwell.sur"] = status_well_picture
FILES.update({"gui_data/graphics/" + file: (lambda k=kind, s=state: panel_icon(k, s))
              for (kind, state), file in PANEL_FILES.items()})
FILES.update({"gui_data/graphics/" + file: (lambda k=kind, d=detail: alien_picture(k, d))
              for (kind, detail), file in ALIEN_FILES.items()})
FILES["gui_data/graphics/aunknown.sur"] = unknown_picture
FILES.update({"gui_data/graphics/" + file: (lambda c=colour, s=size: moon_picture(c, s))
              for (colour, size), file in MOON_FILES.items()})
FILES.update({"gui_data/anim/" + file: (lambda c=colour, s=size: moon_animation(c, s))
              for (colour, size), file in MOON_ANIMS.items()})
FILES["gui_data/anim/" + NEWS_LOGO_FILE] = news_logo_animation
FILES.update({"gui_data/graphics/" + file: (lambda k=kind: marker_picture(k)) for kind, file in MARKER_FILES.items()})
FILES.update({"gui_data/graphics/plate_%s.sur" % s: (lambda s=s: plate_picture(s)) for s in ("on", "off", "high")})
FILES.update(moon_files())

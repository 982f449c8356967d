"""The mission briefings' movies, for make_game_data.py: one Smacker movie for every name the briefing
screens' movie region can ask for ("fmv%d.smk", "fmv%da.smk" in the GUI's "video" folder), so that every
offer's briefing shows and replays a picture.

The movie choice names a movie by the offer's sponsor, type and sides from the program's tables
(mirrored below); the movies of one mission type share their pictures: a transmission from command over
the type's scene on a tactical grid. Over five seconds the line of orders types itself out, craft cross
the scene leaving dotted trails (ours cyan, theirs red), the sights close in on the objective and then
blink round it with its name, and a reconnaissance sweep finds its contacts. They are 320 x 240, the
size of the briefing screens' movie box, and play once: the last frame stays until REPLAY starts them
again. Only what moves changes from frame to frame, so the movies stay small.

A name the campaign's offers ask for shows their mission type, whatever other type the cheat screen's
sides might name it for. The turn's priority mission names its movie without the step the plain offer
adds, so the names a campaign offer asks for only as the priority carry the priority's look: a red
header "PRIORITY TRANSMISSION", a red frame that blinks and a red footer, over the same scene.
"""
import functools
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
import make_smk  # noqa: E402
from game_media import INDEX, canvas, centred, planet, shade, stars, triangle  # noqa: E402

SIZE = (320, 240)
FRAMES = 50
RATE_MS = 100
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
PIRATES = 3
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


def campaign_movies():
    """The situation movies a campaign's offers ask for: name -> (mission type, whether only a priority
    asks for it). The campaign offers planet-sponsored defend mine, capture mine, attack convoy, defend
    convoy and attack infestation missions, against another planet (or, defending, the aliens and the
    pirates); all but the attack convoys can be the priority, which takes the table's number as it
    stands, while a plain offer adds its step. Each such name serves one mission type."""
    planets = (4, 5, 6, 7)
    uses = {}

    def add(number, form, kind, priority):
        if number > 0:
            uses.setdefault("fmv%d%s.smk" % (number, form), set()).add((kind, priority))
    for sponsor in planets:
        dm, cm, ac, dc, inf = TABLES[sponsor]
        others = [team for team in planets if team != sponsor]
        for priority in (0, 1):
            def step(n):
                return 0 if priority else n
            for team in others + [ALIENS]:
                for extra in ([0, 1] if team == ALIENS else [0]):
                    add(dm[team] + extra + step(5), "" if team == ALIENS else "a", 1, priority)
            for team in others:
                add(cm[team] + step(3), "a", 2, priority)
            for team in others + [ALIENS, PIRATES]:
                add(dc[team] + step(5), "" if team < 4 else "a", 4, priority)
            for minor in (0, 1):
                add(inf + minor + step(2), "", 5, priority)
        for team in others:
            add(ac[team], "", 3, 0)
    found = {}
    for name, named in uses.items():
        kinds = {kind for kind, _ in named}
        assert len(kinds) == 1, name
        found[name] = (kinds.pop(), {priority for _, priority in named} == {1})
    return found


# What the transmission types out under its header, by mission type.
TYPE_LINES = {1: "RAIDERS CLOSING ON THE MINE", 2: "ESCORT THE BOARDING CRAFT IN", 3: "CONVOY ON THE MARKED ROUTE",
              4: "HOSTILES INBOUND ON THE CONVOY", 5: "INFESTATION REPORTED AT THE MINE",
              6: "PIRATE BASE LOCATED", 10: "SWEEP THE SECTOR AND REPORT", 11: "ALIEN CRAFT SIGHTED",
              12: "LAST BATTLE: FLY IT NOW OR LOSE THE WAR"}
ZOOM_FRAMES = 16  # the sights close in on the objective over the first frames
LETTER_FRAMES = 1  # frames per letter of the typed line
BLINK_FRAMES = 5  # markers blink on and off at this many frames
TRAIL_STEP = 8  # pixels between the dots a craft leaves behind
FRIEND, FOE, NEUTRAL = INDEX["cyan"], INDEX["red"], shade("grey", 0.8)


def along(start, end, t):
    return tuple(round(a + (b - a) * t) for a, b in zip(start, end))


class Craft:
    """A craft crossing the picture: from start to end (pixels) between two frames, drawn as a dart
    ("dart") or a freighter ("freighter") in a colour, with a dotted trail behind it."""

    def __init__(self, start, end, first, last, colour, form="dart"):
        self.start, self.end, self.first, self.last = start, end, first, last
        self.colour, self.form = colour, form

    def progress(self, frame):
        return max(0.0, min(1.0, (frame - self.first) / (self.last - self.first)))

    def place(self, frame):
        return along(self.start, self.end, self.progress(frame))

    def draw(self, image, frame):
        if frame < self.first:
            return
        draw = ImageDraw.Draw(image)
        x0, y0 = self.start
        x, y = self.place(frame)
        dx, dy = self.end[0] - x0, self.end[1] - y0
        length = max(1.0, (dx * dx + dy * dy) ** 0.5)
        ux, uy = dx / length, dy / length
        travelled = ((x - x0) ** 2 + (y - y0) ** 2) ** 0.5
        for k in range(int(travelled // TRAIL_STEP)):
            tx, ty = round(x0 + ux * k * TRAIL_STEP), round(y0 + uy * k * TRAIL_STEP)
            draw.point((tx, ty), fill=shade("panel", 0.9) if self.colour == FRIEND else shade("rust", 0.6))
        if self.form == "freighter":
            draw.rectangle((x - 12, y - 4, x + 12, y + 4), fill=shade("grey", 0.7))
            draw.rectangle((x - 12, y - 4, x - 8, y + 4), fill=shade("grey", 0.45))
            draw.rectangle((x + 12, y - 2, x + 15, y + 2), fill=shade("amber", 0.9))
            return
        nose = (round(x + ux * 7), round(y + uy * 7))
        left = (round(x - ux * 5 - uy * 5), round(y - uy * 5 + ux * 5))
        right = (round(x - ux * 5 + uy * 5), round(y - uy * 5 - ux * 5))
        triangle(image, [nose, left, right], self.colour)


class Scene:
    """A mission type's briefing: the still picture's bodies, the craft that move, and the objective
    the sights close on (a fixed place, or a craft's)."""

    def __init__(self, kind):
        self.kind = kind
        self.crafts = []
        self.objective = (160, 120)
        self.objective_craft = None
        self.label = "TARGET"
        self.contacts = []  # (x, y) shown once the reconnaissance sweep passes them

    def objective_at(self, frame):
        return self.objective_craft.place(frame) if self.objective_craft else self.objective


def make_scene(kind):
    scene = Scene(kind)
    add = scene.crafts.append
    if kind in (1, 2):  # a mine on a moon; raiders close in, or our boarding craft go in
        scene.objective, scene.label = (160, 147), "MINE"
        for k in range(3):
            colour = FOE if kind == 1 else FRIEND
            add(Craft((-10, 52 + 16 * k), (118 + 4 * k, 112 + 8 * k), 6 + 5 * k, FRAMES - 4, colour))
        for k in range(2):
            colour = FRIEND if kind == 1 else FOE
            add(Craft((330, 70 + 30 * k), (214, 112 + 14 * k), 14 + 6 * k, FRAMES - 8, colour))
    elif kind in (3, 4):  # freighters along their route through the belt
        for k in range(3):
            add(Craft((40 + 34 * k, 150 - 10 * k), (130 + 34 * k, 120 - 10 * k), 0, FRAMES - 1, NEUTRAL, "freighter"))
        scene.objective_craft, scene.label = scene.crafts[2], "CONVOY"
        for k in range(3):
            if kind == 3:
                add(Craft((40 + 20 * k, 206), (150 + 24 * k, 146 - 4 * k), 10 + 4 * k, FRAMES - 6, FRIEND))
            else:
                add(Craft((330, 40 + 18 * k), (232, 96 + 8 * k), 8 + 5 * k, FRAMES - 6, FOE))
        if kind == 4:
            add(Craft((60, 190), (170, 150), 4, FRAMES - 10, FRIEND))
    elif kind == 6:  # the pirate base; our flight goes in
        scene.objective, scene.label = (214, 104), "BASE"
        for k in range(3):
            add(Craft((-10, 150 + 14 * k), (150 + 6 * k, 118 + 6 * k), 4 + 4 * k, FRAMES - 6, FRIEND))
        add(Craft((214, 104), (176, 70), 24, FRAMES - 2, FOE))
    elif kind == 10:  # reconnaissance: a sweep finds three contacts
        scene.objective, scene.label = (236, 150), "CONTACT"
        scene.contacts = [(92, 86), (172, 176), (236, 150)]
        add(Craft((-10, 200), (120, 132), 2, FRAMES - 1, FRIEND))
    else:  # aliens: a swarm round a moon (and their mothership in the final encounter)
        scene.objective, scene.label = (230, 110), "ALIENS" if kind != 12 else "MOTHERSHIP"
        for k in range(8):
            add(Craft((330 + (k * 23) % 40, 40 + (k * 37) % 150), (200 + (k * 19) % 60, 70 + (k * 31) % 90),
                      (k * 3) % 12, FRAMES - 2, FOE))
    return scene


PRIORITY_RED = INDEX["red"]


@functools.lru_cache(maxsize=None)
def still_picture(kind, priority=False):
    """The picture behind the moving parts: sky, stars, a faint grid, the scene's bodies, the header and
    the footer (red, and saying so, for the priority)."""
    width, height = SIZE
    image = canvas(width, height)
    game_media.sky(image, 0.0, 0.7)
    stars(image, 40 + kind, 60)
    draw = ImageDraw.Draw(image)
    for x in range(40, width, 40):
        draw.line([(x, 24), (x, height - 30)], fill=shade("sky", 0.55))
    for y in range(40, height - 30, 40):
        draw.line([(0, y), (width - 1, y)], fill=shade("sky", 0.55))
    if kind in (1, 2):
        planet(image, 160, 300, 150, "grey")
        draw.rectangle((150, 142, 170, 152), fill=shade("amber", 0.8))
        draw.rectangle((156, 136, 160, 142), fill=shade("amber", 0.6))
    elif kind in (3, 4):
        for k in range(9):
            planet(image, (k * 57 + 13) % width, 36 + (k * 37) % 150, 4 + k % 4, "rust")
        for x in range(30, 300, 10):
            draw.point((x, round(153 - (x - 30) * 30 / 120)), fill=shade("amber", 0.6))
    elif kind == 6:
        planet(image, 230, 118, 40, "rust")
        draw.rectangle((206, 98, 222, 108), fill=shade("grey", 0.35))
        draw.rectangle((210, 94, 214, 98), fill=shade("grey", 0.5))
    elif kind == 10:
        planet(image, 60, 190, 30, "planet")
    else:
        planet(image, 110, 130, 50, "planet")
        if kind == 12:
            oval(image, (230, 110), 16, 10, INDEX["red"])
            oval(image, (230, 110), 14, 8, shade("rust", 0.5))
    draw.rectangle((0, 0, width - 1, 22), fill=shade("rust", 0.45) if priority else shade("panel", 0.3))
    centred(image, "PRIORITY TRANSMISSION" if priority else "TRANSMISSION", "hud", 6, shade("amber", 1.0))
    footer = shade("rust", 0.35) if priority else shade("panel", 0.2)
    draw.rectangle((0, height - 28, width - 1, height - 1), fill=footer)
    title = "PRIORITY - " + TYPE_TITLES[kind] if priority else TYPE_TITLES[kind]
    centred(image, title, "hud", height - 22, shade("amber", 1.0) if priority else shade("grey", 1.0))
    draw.rectangle((0, 0, width - 1, height - 1), outline=shade("panel", 0.9))
    return image


def oval(image, centre, rx, ry, colour):
    """Fills the pixels whose centres lie in the ellipse (drawn here, not by PIL, so that every PIL
    draws it alike)."""
    pixels = image.load()
    cx, cy = centre
    for y in range(cy - ry, cy + ry + 1):
        for x in range(cx - rx, cx + rx + 1):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                pixels[x, y] = colour


def sights(image, box, colour):
    """Four corner brackets round a box."""
    draw = ImageDraw.Draw(image)
    x0, y0, x1, y1 = box
    leg = 8
    for cx, cy, sx, sy in ((x0, y0, 1, 1), (x1, y0, -1, 1), (x0, y1, 1, -1), (x1, y1, -1, -1)):
        draw.line([(cx, cy), (cx + sx * leg, cy)], fill=colour)
        draw.line([(cx, cy), (cx, cy + sy * leg)], fill=colour)


def picture(scene, frame, priority=False):
    """One frame: the still picture, the craft so far, the sights closing on the objective and then
    blinking with its label, the reconnaissance sweep, the typed line and the live light; the
    priority's red frame blinks with the markers."""
    width, height = SIZE
    image = still_picture(scene.kind, priority).copy()
    draw = ImageDraw.Draw(image)
    if scene.kind == 10:
        sweep = 8 + (width - 16) * frame // (FRAMES - 1)
        draw.line([(sweep, 24), (sweep, height - 30)], fill=INDEX["cyan"])
        for x, y in scene.contacts:
            if sweep >= x:
                draw.rectangle((x - 3, y - 3, x + 3, y + 3), outline=shade("amber", 1.0))
    for craft in scene.crafts:
        craft.draw(image, frame)
    ox, oy = scene.objective_at(frame)
    t = min(1.0, frame / ZOOM_FRAMES)
    ease = 1 - (1 - t) * (1 - t)
    box = (round(8 + (ox - 20 - 8) * ease), round(26 + (oy - 16 - 26) * ease),
           round(width - 9 + (ox + 20 - width + 9) * ease), round(height - 32 + (oy + 16 - height + 32) * ease))
    on = (frame // BLINK_FRAMES) % 2 == 0
    if frame < ZOOM_FRAMES or on:
        sights(image, box, INDEX["cyan"] if frame < ZOOM_FRAMES else shade("amber", 1.0))
    found = scene.kind != 10 or 8 + (width - 16) * frame // (FRAMES - 1) >= ox
    if frame >= ZOOM_FRAMES and found:
        lettering = scene.label
        game_media.lettering(image, lettering, "hud", min(width - 8 - game_media.lettering_width(lettering, "hud"),
                                                          ox + 24), oy - 20, lambda row: shade("amber", 0.9))
    line = TYPE_LINES[scene.kind]
    typed = line[:frame // LETTER_FRAMES]
    if typed:
        game_media.lettering(image, typed, "hud", 8, 28, lambda row: INDEX["cyan"])
    if len(typed) < len(line) or on:
        x = 8 + game_media.lettering_width(typed, "hud") + (2 if typed else 0)
        draw.rectangle((x, 29, x + 5, 37), fill=INDEX["cyan"])
    if on:
        oval(image, (11, 10), 4, 4, INDEX["red"])
        if priority:
            for inset in (1, 2):
                draw.rectangle((inset, 22 + inset, width - 1 - inset, height - 29 - inset), outline=PRIORITY_RED)
    return image


def movie_pictures(kind, priority=False):
    scene = make_scene(kind)
    return [picture(scene, frame, priority) for frame in range(FRAMES)]


ENCODED = {}


def movie_bytes(kind, priority=False):
    """A type's movie (plain or the priority's), encoded once and shared by every name of that type."""
    if (kind, priority) not in ENCODED:
        width, height = SIZE
        blocks = []
        for image in movie_pictures(kind, priority):
            data = image.tobytes()
            blocks.append(make_smk.blocks_from_pixels([data[y * width:(y + 1) * width] for y in range(height)]))
        palette = game_media.six_bit(game_media.PALETTE, 255)
        ENCODED[kind, priority] = make_smk.encode(width, height, blocks, [palette] * FRAMES, RATE_MS, 0, None, 0)
    return ENCODED[kind, priority]


def movie_files():
    """Every situation movie's file: a name the campaign asks for shows the campaign offer's mission type
    (with the priority's look when only a priority asks for it); any other name, reached only from the
    cheat screen, the type that first names it."""
    campaign = campaign_movies()
    files = {}
    for name, kind in sorted(situation_movies().items()):
        kind, priority = campaign.get(name, (kind, False))
        files["%s/%s" % (FOLDER, name)] = lambda kind=kind, priority=priority: movie_bytes(kind, priority)
    return files


FILES = movie_files()

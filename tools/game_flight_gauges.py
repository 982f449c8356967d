"""The flight HUD's gauge pictures, for make_game_data.py (Data "graphics"):

- "grid.sur" (64 x 64): the ground map's grid, drawn over the whole panel;
- the team emblems "hearth.sur", "hmars.sur", "hpirate.sur", "hvenus.sur", "hmerc.sur", "halien.sur"
  (64 x 64): the target view's backgrounds, of which texels (0, 0)-(63, 46) are shown;
- the ship pictures of the damage diagram (64 x 64): "scout.sur", "gsr72.sur", "aldous.sur",
  "cyclone.sur", "sb68.sur" for its first form, "psb68sco.sur", "pmistald.sur", "pcyclone.sur" for its
  second, whose narrow ships use the left (0-31) or right (32-63) half of the picture;
- "powerclk.sur" (128 x 128): the power gauge's panel in texels (0, 0)-(100, 100) and the cloak's
  charge bar in rows 101 to 127 (three texels a second);
- the weapon pictures "le550.sur" ... "captor.sur" (32 x 32, see-through) of the weapon panel.

Every picture is drawn in greys and white so that the gauges' tints colour it.
"""
import os
import sys

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from game_media import INDEX, canvas, shade, sur, triangle  # noqa: E402

WHITE = INDEX["white"]


def grey(level):
    return shade("grey", level)


def grid():
    image = canvas(64, 64)
    draw = ImageDraw.Draw(image)
    for k in range(0, 64, 8):
        draw.line([(k, 0), (k, 63)], fill=grey(0.2))
        draw.line([(0, k), (63, k)], fill=grey(0.2))
    draw.line([(31, 0), (31, 63)], fill=grey(0.5))
    draw.line([(0, 32), (63, 32)], fill=grey(0.5))
    draw.rectangle((0, 0, 63, 63), outline=grey(0.8))
    return sur(image, "grid")


# Each emblem, in the shown rows 0-46: a black ground with a frame down its sides and along its bottom
# (none along the top, where the target view's first line stands), and the team's device: a dark body
# with a brighter outline, both deep blue-greys, so that it reads as the side's sign while the texts
# that the view writes across the panel in the target's team colour stand out over every part of it
# (1-pixel letters in pure red, azure or violet: tools/check_flight_data.py holds their contrast).
EMBLEM_GROUND = INDEX["black"]
EMBLEM_FRAME = grey(0.6)
EMBLEM_BODY = INDEX["outline"]
EMBLEM_LINE = shade("sky", 9 / 31)


def ring(image, cx, cy, outer, inner, colour):
    """Fills the pixels whose centres lie between two radii of (cx, cy), from integer arithmetic."""
    pixels = image.load()
    for y in range(max(0, cy - outer - 1), min(image.size[1], cy + outer + 2)):
        for x in range(max(0, cx - outer - 1), min(image.size[0], cx + outer + 2)):
            d = (2 * x + 1 - 2 * cx) ** 2 + (2 * y + 1 - 2 * cy) ** 2
            if 4 * inner * inner <= d <= 4 * outer * outer:
                pixels[x, y] = colour


def disc(image, cx, cy, radius, body=EMBLEM_BODY, line=EMBLEM_LINE):
    ring(image, cx, cy, radius, 0, body)
    ring(image, cx, cy, radius, radius - 2, line)


def bar(draw, box, colour=EMBLEM_LINE):
    draw.rectangle(box, fill=colour)


def emblem_frame(draw):
    draw.rectangle((0, 0, 63, 46), fill=EMBLEM_GROUND)
    # The panel shows the texels up to the last column and row but not those: the frame's right side and
    # bottom stand one texel inside them, and are repeated on them.
    draw.rectangle((0, 0, 0, 46), fill=EMBLEM_FRAME)
    draw.rectangle((62, 0, 63, 46), fill=EMBLEM_FRAME)
    draw.rectangle((0, 45, 63, 46), fill=EMBLEM_FRAME)


def emblem_earth(image, draw):
    """Earth: a globe with its equator, two parallels and its meridian."""
    disc(image, 32, 23, 17)
    bar(draw, (16, 22, 47, 23))
    bar(draw, (20, 13, 43, 13))
    bar(draw, (20, 32, 43, 32))
    bar(draw, (31, 7, 32, 39))
    ring(image, 32, 23, 9, 8, EMBLEM_LINE)


def emblem_mars(image, draw):
    """Mars: the shield and spear, a ring with an arrow out of its upper right."""
    ring(image, 27, 27, 13, 0, EMBLEM_BODY)
    ring(image, 27, 27, 13, 10, EMBLEM_LINE)
    for k in range(3):
        draw.line([(36 + k, 16), (46 + k, 6)], fill=EMBLEM_LINE)
    triangle(image, ((50, 3), (50, 15), (38, 3)), EMBLEM_LINE)


def emblem_pirate(image, draw):
    """The pirates: a skull over crossed bones."""
    disc(image, 32, 15, 11)
    bar(draw, (26, 23, 38, 29), EMBLEM_BODY)
    bar(draw, (26, 29, 38, 30))
    for x in (26, 30, 34, 38):
        bar(draw, (x, 24, x, 29))
    ring(image, 27, 14, 3, 0, EMBLEM_GROUND)
    ring(image, 37, 14, 3, 0, EMBLEM_GROUND)
    for k in range(3):
        draw.line([(12, 32 + k), (52, 39 + k)], fill=EMBLEM_LINE)
        draw.line([(12, 39 + k), (52, 32 + k)], fill=EMBLEM_LINE)
    for x, y in ((12, 33), (52, 33), (12, 40), (52, 40)):
        ring(image, x, y, 3, 0, EMBLEM_LINE)


def emblem_venus(image, draw):
    """Venus: the mirror, a ring over a cross."""
    ring(image, 32, 15, 11, 0, EMBLEM_BODY)
    ring(image, 32, 15, 11, 8, EMBLEM_LINE)
    bar(draw, (30, 26, 33, 42))
    bar(draw, (23, 33, 40, 36))


def emblem_merc(image, draw):
    """The mercenaries: a sword point down through a ring."""
    ring(image, 32, 23, 15, 12, EMBLEM_LINE)
    triangle(image, ((29, 6), (35, 6), (32, 0)), EMBLEM_LINE)
    bar(draw, (30, 6, 33, 34), EMBLEM_LINE)
    triangle(image, ((29, 35), (35, 35), (32, 42)), EMBLEM_LINE)
    bar(draw, (22, 10, 41, 12))
    bar(draw, (30, 13, 33, 16), EMBLEM_BODY)


def emblem_alien(image, draw):
    """The aliens: a slit-pupilled eye in a ring of spines."""
    for k in range(8):
        dx, dy = ((0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1))[k]
        draw.line([(32 + dx * 15, 23 + dy * 15), (32 + dx * 20, 23 + dy * 20)], fill=EMBLEM_LINE)
    ring(image, 32, 23, 14, 0, EMBLEM_BODY)
    ring(image, 32, 23, 14, 12, EMBLEM_LINE)
    ring(image, 32, 23, 7, 0, EMBLEM_LINE)
    bar(draw, (31, 16, 32, 30), EMBLEM_GROUND)


EMBLEMS = {
    "hearth": emblem_earth,
    "hmars": emblem_mars,
    "hpirate": emblem_pirate,
    "hvenus": emblem_venus,
    "hmerc": emblem_merc,
    "halien": emblem_alien,
}


def emblem(name):
    image = canvas(64, 64)
    draw = ImageDraw.Draw(image)
    emblem_frame(draw)
    EMBLEMS[name](image, draw)
    return sur(image, name)


# Ship pictures seen from above, nose up: (half width of the wings, length, body half width, wing row).
SHIPS = {
    "scout": (18, 50, 4, 34),
    "gsr72": (24, 52, 5, 36),
    "aldous": (22, 56, 7, 30),
    "cyclone": (28, 54, 6, 38),
    "sb68": (20, 46, 5, 32),
}


def ship_outline(image, cx, spans):
    """One ship centred on column cx, drawn in light grey with a white outline."""
    wing, length, body, wing_row = spans
    top = (64 - length) // 2
    bottom = top + length - 1
    draw = ImageDraw.Draw(image)
    triangle(image, ((cx, top), (cx + body, bottom), (cx - body, bottom)), grey(0.6))
    triangle(image, ((cx, top + wing_row - 8), (cx + wing, top + wing_row + 6), (cx - wing, top + wing_row + 6)),
             grey(0.45))
    draw.line([(cx, top), (cx + body, bottom), (cx - body, bottom), (cx, top)], fill=WHITE)
    draw.line([(cx - wing, top + wing_row + 6), (cx + wing, top + wing_row + 6)], fill=WHITE)


def ship_picture(name):
    image = canvas(64, 64)
    ship_outline(image, 31, SHIPS[name])
    return sur(image, name)


# The second form's pictures: two narrow ships side by side (left half, right half), or one wide one.
PAIRED = {
    "psb68sco": ("sb68", "scout"),
    "pmistald": ("gsr72", "aldous"),
}


def narrow(spans):
    wing, length, body, wing_row = spans
    return min(wing, 14), length, body, wing_row


def paired_picture(name):
    image = canvas(64, 64)
    left, right = PAIRED[name]
    ship_outline(image, 15, narrow(SHIPS[left]))
    ship_outline(image, 47, narrow(SHIPS[right]))
    return sur(image, name)


def wide_picture():
    image = canvas(64, 64)
    ship_outline(image, 31, SHIPS["cyclone"])
    return sur(image, "pcyclone")


def power_clock():
    """The power panel: four rows of eight cells in texels 0-100; below it the charge strip."""
    image = canvas(128, 128)
    draw = ImageDraw.Draw(image)
    draw.rectangle((0, 0, 100, 100), fill=grey(0.05), outline=grey(0.8))
    for row in range(4):
        y0 = 24 * row + 5
        y1 = y0 + 16
        draw.rectangle((3, y0, 33, y1), outline=grey(0.35))
        for cell in range(8):
            x0 = 7 * cell + (38 if cell <= 3 else 42)
            draw.rectangle((x0, y0, x0 + 5, y1), outline=grey(0.55))
    for x in range(0, 128):
        level = 0.55 + 0.45 * ((x % 3) != 2)
        draw.line([(x, 101), (x, 127)], fill=grey(level))
    return sur(image, "powerclk")


WEAPONS = ["le550", "lefl800", "glq414", "armac", "pw220", "skybolt", "footfall", "mantis", "torva", "vip",
           "harpoon", "captor"]


def weapon_picture(number):
    """A small icon: beams for the energy guns, shells for the cannons, a missile or a hook otherwise. It
    stands on the panel sheet without a box of its own: its ground is see-through and it has no frame,
    since the hardpoints' labels stand where the mountings put them, across the picture's edges (a frame
    along its edges ran through "OK" and the rounds beside it)."""
    name = WEAPONS[number]
    image = canvas(32, 32, fill=0)
    draw = ImageDraw.Draw(image)
    if number < 2:
        for k in range(1 + number):
            y = 12 + 8 * k
            draw.line([(4, y), (27, y)], fill=WHITE)
            draw.line([(4, y - 1), (27, y - 1)], fill=grey(0.5))
    elif number < 5:
        for k in range(number - 1):
            x = 7 + 8 * k
            draw.rectangle((x, 10, x + 4, 24), fill=grey(0.6), outline=WHITE)
    elif number < 10:
        fins = number - 4
        draw.rectangle((13, 6, 18, 24), fill=grey(0.6))
        triangle(image, ((15, 2), (19, 6), (12, 6)), WHITE)
        for k in range(fins):
            draw.line([(13 - k, 24 + k // 2), (18 + k, 24 + k // 2)], fill=WHITE)
    else:
        draw.line([(6, 26), (24, 8)], fill=WHITE)
        draw.line([(24, 8), (24, 16)], fill=WHITE)
        draw.line([(24, 8), (16, 8)], fill=WHITE)
        if name == "captor":
            draw.ellipse((4, 18, 14, 28), outline=grey(0.7))
    return sur(image, name)


FILES = {"data/graphics/grid.sur": grid, "data/graphics/pcyclone.sur": wide_picture,
         "data/graphics/powerclk.sur": power_clock}
FILES.update({f"data/graphics/{name}.sur": (lambda name=name: emblem(name)) for name in EMBLEMS})
FILES.update({f"data/graphics/{name}.sur": (lambda name=name: ship_picture(name)) for name in SHIPS})
FILES.update({f"data/graphics/{name}.sur": (lambda name=name: paired_picture(name)) for name in PAIRED})
FILES.update({f"data/graphics/{name}.sur": (lambda number=number: weapon_picture(number))
              for number, name in enumerate(WEAPONS)})

"""The weapon effects the flight reads at its one-time set-up, for make_game_data.py: "weaponfx.dat" in
the data folder, one row per weapon in the order of "weapons.dat" (34 rows).

A row: the projectile's shape file name in quotes (at most 13 characters; "NATIONAL" draws the shot in
its owner's team colour), the behaviour letters (L a launch light, F faces the viewer and spins, A,
T an animated texture; "NULL" for none), the fire sound and the launch loop in quotes (empty: none),
the light's red, green and blue, the trail word ("YELLOW" a yellow impact flash, "WAVE" a shock wave,
"NULL" none) and the impact flash's size (0 none). The lasers and the guns' shots fly along their
course without F: their shapes are tracers that show their way (game_flight_munitions.py).

The flight's effect samples hold no weapon sounds yet, so every sound name is empty.
"""

NEWLINE = "\r\n"
NAME_LENGTH = 13
FLAG_LETTERS = set("AFLTaflt")
TRAILS = ("YELLOW", "WAVE", "NULL", "NIL")

# (weapon, shape, letters, fire sound, launch loop, (red, green, blue), trail, flash size), in the
# weapon table's order.
WEAPON_FX = [
    ("LE-550 Laser", "NATIONAL", "L", "", "", (255, 64, 64), "YELLOW", 2),
    ("LE-800 Laser", "NATIONAL", "L", "", "", (255, 96, 64), "YELLOW", 2),
    ("GLQ414 Laser", "NATIONAL", "L", "", "", (255, 128, 64), "YELLOW", 3),
    ("ARMAC Cannon", "shell.fsd", "L", "", "", (255, 200, 120), "YELLOW", 1),
    ("PW-220 Pulse", "pulse.fsd", "LFT", "", "", (120, 200, 255), "YELLOW", 3),
    ("Sky Bolt Msl", "missile1.fsd", "L", "", "", (255, 220, 160), "YELLOW", 6),
    ("Footfall Msl", "missile2.fsd", "L", "", "", (255, 220, 160), "YELLOW", 8),
    ("Mantis Rkts", "rocket.fsd", "L", "", "", (255, 180, 100), "YELLOW", 4),
    ("Torva Torp", "torpedo.fsd", "L", "", "", (160, 255, 200), "WAVE", 12),
    ("VIP Scatter", "scatter.fsd", "L", "", "", (255, 255, 128), "YELLOW", 2),
    ("Plasma Lance", "plasma.fsd", "LFT", "", "", (128, 255, 255), "YELLOW", 5),
    ("Ion Disruptor", "ion.fsd", "LFT", "", "", (160, 160, 255), "YELLOW", 4),
    ("Chaff Dispenser", "chaff.fsd", "NULL", "", "", (0, 0, 0), "NULL", 0),
    ("Grapple Harpoon", "harpoon.fsd", "NULL", "", "", (200, 200, 200), "NULL", 0),
    ("Phase Cloak", "", "NULL", "", "", (0, 0, 0), "NULL", 0),
    ("Recon Drone", "drone.fsd", "L", "", "", (200, 255, 200), "NULL", 0),
    ("Mass Driver", "slug.fsd", "L", "", "", (255, 240, 200), "YELLOW", 3),
    ("Spread Laser", "NATIONAL", "L", "", "", (255, 80, 160), "YELLOW", 2),
    ("VLP Laser", "NATIONAL", "L", "", "", (255, 48, 48), "YELLOW", 1),
    ("LP Laser", "NATIONAL", "L", "", "", (255, 64, 48), "YELLOW", 2),
    ("MP Laser", "NATIONAL", "L", "", "", (255, 96, 48), "YELLOW", 2),
    ("HP Laser", "NATIONAL", "L", "", "", (255, 128, 48), "YELLOW", 3),
    ("VHP Laser", "NATIONAL", "L", "", "", (255, 160, 48), "YELLOW", 4),
    ("RF Missile", "missile1.fsd", "L", "", "", (255, 220, 160), "YELLOW", 5),
    ("SR Missile", "missile1.fsd", "L", "", "", (255, 220, 160), "YELLOW", 6),
    ("MR Missile", "missile2.fsd", "L", "", "", (255, 220, 160), "YELLOW", 7),
    ("LR Missile", "missile2.fsd", "L", "", "", (255, 220, 160), "YELLOW", 8),
    ("Bone Spines", "spine.fsd", "F", "", "", (220, 255, 160), "YELLOW", 3),
    ("Lycosite Web", "web.fsd", "FT", "", "", (200, 255, 120), "NULL", 0),
    ("Mining Beam", "NATIONAL", "L", "", "", (255, 255, 96), "YELLOW", 1),
    ("Acid Balls", "acid.fsd", "LFT", "", "", (160, 255, 64), "YELLOW", 4),
    ("Hittile", "hittile.fsd", "L", "", "", (255, 160, 255), "WAVE", 8),
    ("Energy Beam", "stream.fsd", "LFT", "", "", (96, 255, 160), "YELLOW", 2),
    ("Energy Bolts", "bolt.fsd", "LFT", "", "", (96, 160, 255), "YELLOW", 3),
]


def check_row(row):
    weapon, shape, letters, fire, loop, colour, trail, flash = row
    assert len(shape) <= NAME_LENGTH, f"{weapon}: shape name {shape!r} is too long"
    # Lower-case "null" would read as the letters n, u, l, l and set the light.
    assert letters in ("NULL", "NIL") or set(letters) <= FLAG_LETTERS, f"{weapon}: letters {letters!r}"
    assert all(0 <= value <= 255 for value in colour), weapon
    assert trail in TRAILS, f"{weapon}: trail {trail!r}"
    assert 0 <= flash <= 32767, weapon
    for text in (shape, fire, loop):
        assert '"' not in text and "\\" not in text and " " not in text, weapon


def weaponfx_dat():
    assert len(WEAPON_FX) == 34
    lines = ["# Weapon effects, one row per weapon: shape, letters, fire sound, launch loop, red, green,",
             "# blue, trail, flash size."]
    for row in WEAPON_FX:
        check_row(row)
        weapon, shape, letters, fire, loop, (red, green, blue), trail, flash = row
        lines.append(f"# {weapon}")
        lines.append(f'"{shape}" {letters} "{fire}" "{loop}" {red} {green} {blue} {trail} {flash}')
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {
    "data/weaponfx.dat": weaponfx_dat,
}

#!/usr/bin/python3
"""Writes the game's sample data tree: the program folder's view with "drov.ini" and the game's data
tables (the player ships, the weapons, the crew and the research projects).

usage: make_game_data.py [OUTPUT_FOLDER]    (default: data/game beside this tools folder)

Every file is written from the readable tables below, byte for byte the same on every run. Each file
has one function that returns its bytes; FILES maps the file's place in the tree to it. Text files
end their lines with CR LF, as the game's own files do. Tables are read in strict row order with fixed
field widths, so every row is checked against its reader's widths here.
"""
import os
import sys

NEWLINE = "\r\n"

# ---- "drov.ini": the folders are the default layout below the working folder, so the game runs from
# the tree's top folder wherever its program file lies. Data comes before Language, as it must.

INI_SETTINGS = [
    ("Main", "."),
    ("Data", "data"),
    ("Language", "English"),
]

# Folders the game needs at start-up that hold no file yet; each gets an empty ".keep".
EMPTY_FOLDERS = ["gui_data/video", "data/moons"]


def text_file(lines):
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def quoted(text, field_size):
    """A quoted string for a field of field_size bytes: at most field_size - 1 characters."""
    assert len(text) <= field_size - 1, f"{text!r} is too long for a {field_size}-byte field"
    assert '"' not in text and "\\" not in text
    return f'"{text}"'


def drov_ini():
    return text_file(["[Drovanthe]"] + [f'{key}="{value}"' for key, value in INI_SETTINGS])


# ---- "upnships.dat": the five player ship types. Parameters p1 to p10: p1 handling class, p2 hull
# strength, p3 hardpoints, p4 top speed, p5 shield strength, p6 reactor output, p7 shield recharge,
# p8 capacitor size, p9 mass, p10 cockpit view.

PLAYER_SHIPS = [
    # name, (p1 .. p10), shape, second shape
    ("Kestrel Interceptor", (1, 400, 4, 620, 300, 90, 12, 400, 18, 0), "kestrel.fsd", "kestrelc.fsd"),
    ("Osprey Fighter", (2, 550, 6, 560, 420, 110, 14, 520, 24, 0), "osprey.fsd", "ospreyc.fsd"),
    ("Harrier Strike", (3, 700, 9, 500, 520, 130, 16, 640, 32, 1), "harrier.fsd", "harrierc.fsd"),
    ("Condor Heavy Fighter", (4, 900, 12, 450, 650, 150, 18, 760, 41, 1), "condor.fsd", "condorc.fsd"),
    ("Albatross Gunship", (5, 1200, 14, 380, 800, 180, 20, 900, 55, 2), "albatros.fsd", "albatrsc.fsd"),
]


def upnships_dat():
    lines = ["# Player ships: name, ten ship parameters, shape, second (cloaked) shape"]
    for name, parameters, shape, second in PLAYER_SHIPS:
        assert len(parameters) == 10
        lines.append(" ".join([quoted(name, 21)] + [str(p) for p in parameters] +
                              [quoted(shape, 14), quoted(second, 14)]))
    return text_file(lines)


# ---- "weapons.dat": 34 weapons, row n is weapon number n. Values w1 to w11: w1 damage class,
# w2 hardpoints taken (1 to 3), w3 mount class, w4 power per shot (negative: charges), w5 projectile
# speed, w6 projectile kind, w7 refire time in milliseconds, w8 and w9 least and greatest range,
# w10 missile turn rate, w11 rockets per salvo. The fire word names the fire function.

FIRE_WORDS = {"NULL", "ROTARY", "SCATTER", "GUN", "ROCKET", "MISSILE", "HARPCAPT", "DECOY", "RECON", "CLOAK"}

WEAPONS = [
    # name, (w1 .. w11), fire word
    ("LE-550 Laser", (1, 1, 1, 12, 3000, 1, 250, 0, 2500, 0, 0), "GUN"),
    ("LE-FL800 Laser", (1, 1, 1, 16, 3200, 1, 220, 0, 2800, 0, 0), "GUN"),
    ("GLQ-414 Laser", (2, 2, 1, 24, 3400, 2, 300, 0, 3200, 0, 0), "GUN"),
    ("ARMAC Cannon", (2, 1, 2, 0, 1800, 3, 120, 0, 2000, 0, 0), "ROTARY"),
    ("PW-220 Pulse Gun", (2, 2, 2, 20, 2400, 4, 400, 0, 2600, 0, 0), "GUN"),
    ("Sky Bolt Missile", (3, 1, 3, 0, 1200, 5, 1500, 300, 6000, 40, 0), "MISSILE"),
    ("Footfall Missile", (4, 2, 3, 0, 1000, 6, 2500, 500, 9000, 25, 0), "MISSILE"),
    ("Mantis Rockets", (2, 1, 3, 0, 1400, 7, 900, 200, 4000, 0, 4), "ROCKET"),
    ("Torva Torpedo", (5, 3, 3, 0, 800, 8, 4000, 800, 12000, 12, 0), "MISSILE"),
    ("VIP Scatter Pack", (2, 2, 2, 18, 2200, 9, 700, 0, 1800, 0, 0), "SCATTER"),
    ("Plasma Lance", (4, 3, 1, 40, 2600, 10, 900, 0, 3500, 0, 0), "GUN"),
    ("Ion Disruptor", (3, 2, 1, 30, 2800, 11, 800, 0, 3000, 0, 0), "GUN"),
    ("Chaff Dispenser", (0, 1, 4, 0, 0, 12, 3000, 0, 0, 0, 0), "DECOY"),
    ("Grapple Harpoon", (0, 2, 4, -10, 1500, 13, 5000, 0, 1500, 0, 0), "HARPCAPT"),
    ("Phase Cloak", (0, 3, 4, -60, 0, 14, 10000, 0, 0, 0, 0), "CLOAK"),
    ("Recon Drone", (0, 1, 4, 0, 900, 15, 8000, 0, 20000, 10, 0), "RECON"),
    ("Mass Driver", (3, 2, 2, 0, 2000, 16, 600, 0, 2400, 0, 0), "GUN"),
    ("Scatter Laser", (1, 1, 1, 14, 3000, 17, 500, 0, 1600, 0, 0), "SCATTER"),
    ("VLP Laser", (1, 1, 1, 6, 3000, 18, 200, 0, 1800, 0, 0), "GUN"),
    ("LP Laser", (1, 1, 1, 10, 3000, 19, 250, 0, 2200, 0, 0), "GUN"),
    ("MP Laser", (2, 1, 1, 16, 3200, 20, 300, 0, 2600, 0, 0), "GUN"),
    ("HP Laser", (3, 2, 1, 26, 3400, 21, 350, 0, 3000, 0, 0), "GUN"),
    ("VHP Laser", (4, 3, 1, 38, 3600, 22, 400, 0, 3400, 0, 0), "GUN"),
    ("RF Missile", (2, 1, 3, 0, 1400, 23, 800, 200, 4000, 50, 0), "MISSILE"),
    ("SR Missile", (3, 1, 3, 0, 1300, 24, 1200, 300, 5000, 40, 0), "MISSILE"),
    ("MR Missile", (3, 2, 3, 0, 1200, 25, 1800, 500, 8000, 30, 0), "MISSILE"),
    ("LR Missile", (4, 2, 3, 0, 1100, 26, 2500, 800, 12000, 20, 0), "MISSILE"),
    ("Bone Spines", (2, 1, 5, 0, 1600, 27, 600, 0, 2000, 0, 6), "ROCKET"),
    ("Lycosite Web", (3, 2, 5, 0, 900, 28, 2000, 0, 1500, 0, 0), "SCATTER"),
    ("Mining Beam", (1, 1, 1, 8, 0, 29, 100, 0, 600, 0, 0), "GUN"),
    ("Acid Balls", (3, 1, 5, 0, 1200, 30, 900, 0, 2400, 0, 3), "ROCKET"),
    ("Hittile", (4, 1, 5, 0, 1500, 31, 2000, 300, 7000, 35, 0), "MISSILE"),
    ("Energy Stream", (4, 2, 5, 30, 3800, 32, 150, 0, 2200, 0, 0), "ROTARY"),
    ("Energy Bolts", (3, 1, 5, 22, 3000, 33, 400, 0, 2800, 0, 0), "GUN"),
]


def weapons_dat():
    assert len(WEAPONS) == 34
    lines = ["# Weapons, row n is weapon n: name, eleven values (the fourth signed), fire function"]
    for name, values, fire in WEAPONS:
        assert len(values) == 11 and fire in FIRE_WORDS
        assert all(v >= 0 for i, v in enumerate(values) if i != 3) and 1 <= values[1] <= 3
        lines.append(" ".join([quoted(name, 21)] + [str(v) for v in values] + [fire]))
    return text_file(lines)


# ---- "wizzos.dat": the five weapons-systems officers: name, call sign, and three attributes from 0
# to 100 (a1 detection, a2 lock-on, a3 gunnery).

CREW = [
    ("Ana Okafor", "Hawkeye", (85, 60, 55)),
    ("Dmitri Vasko", "Ironside", (55, 80, 70)),
    ("Lena Marchetti", "Spark", (70, 70, 65)),
    ("Tomas Reyes", "Dutch", (60, 55, 90)),
    ("Yuki Hadley", "Ghost", (90, 75, 45)),
]


def wizzos_dat():
    lines = ["# Weapons-systems officers: name, call sign, detection, lock-on, gunnery"]
    for name, call_sign, attributes in CREW:
        lines.append(" ".join([quoted(name, 15), quoted(call_sign, 10)] + [str(a) for a in attributes]))
    return text_file(lines)


# ---- "dptable.dat": 18 research projects: name, the cost on each of the 30 turns (hundreds of
# research points; a cost times 100 must fit a signed 16-bit value), chained (the next project starts
# when this one completes), development (0 not started, 1 in development, 2 in development and counted
# against the pool only while aliens are present), recon bonus class (0 c, 1 b, 2 a, 3 none), the news
# posted on completion and a description.

def costs(start, step, floor):
    """Thirty turn costs falling from start by step each turn, never below floor."""
    return [max(floor, start - step * turn) for turn in range(30)]


RESEARCH = [
    ("Improved Shields", costs(60, 1, 30), 0, 1, 3, 40,
     "Layered shield emitters raise the shield strength of every UPN fighter."),
    ("Reactor Upgrade", costs(80, 2, 35), 1, 1, 3, 41,
     "A denser fuel cycle gives the fighters' reactors more output for weapons and shields."),
    ("Mass Driver", costs(90, 2, 40), 0, 1, 3, 42,
     "A magnetic cannon that fires dense slugs at great speed; it takes two hardpoints."),
    ("Recon Drone", costs(70, 1, 40), 0, 1, 3, 43,
     "An unmanned probe launched from a hardpoint that reports what it sees."),
    ("Phase Cloak", costs(150, 3, 80), 0, 0, 3, 44,
     "A field that bends sensor returns around the ship, hiding it until it fires."),
    ("Alien Weapon Analysis", costs(120, 2, 70), 0, 2, 0, 45,
     "Study of recovered alien weapons; counts against funding only while aliens are near."),
    ("Harrier Strike Craft", costs(110, 2, 60), 1, 0, 3, 46,
     "A heavier strike fighter with nine hardpoints for attacks on defended mines."),
    ("Condor Heavy Fighter", costs(160, 3, 90), 1, 0, 3, 47,
     "A heavy fighter with twelve hardpoints and a stronger hull."),
    ("Albatross Gunship", costs(220, 4, 120), 0, 0, 3, 48,
     "The largest UPN fighter, a gunship with fourteen hardpoints."),
    ("Long Range Sensors", costs(50, 1, 25), 0, 1, 1, 49,
     "Wider sensor sweeps let the WSO find targets sooner."),
    ("Missile Guidance", costs(75, 1, 40), 0, 0, 1, 50,
     "Better seekers make every missile harder to shake off."),
    ("Grapple Harpoon", costs(65, 1, 35), 0, 0, 3, 51,
     "A tethered harpoon that can seize a disabled ship and tow it home."),
    ("Heavy Lasers", costs(130, 2, 70), 1, 0, 2, 52,
     "High power laser cells for the HP and VHP lasers."),
    ("Torpedo Warheads", costs(140, 3, 70), 0, 0, 2, 53,
     "Shaped warheads for torpedoes that can break a freighter's back."),
    ("Alien Biology", costs(180, 3, 100), 0, 2, 0, 54,
     "What the aliens are made of, and how their ships can be hurt."),
    ("Crystal Armour", costs(200, 4, 110), 0, 0, 0, 55,
     "Armour grown from the aliens' crystal hulls."),
    ("Energy Weapons", costs(240, 4, 130), 0, 0, 2, 56,
     "Weapons that fire the streams of energy the aliens use."),
    ("Planetary Defence Grid", costs(300, 5, 160), 0, 0, 3, 57,
     "Linked defence stations that guard the inner planets' mines."),
]


def dptable_dat():
    assert len(RESEARCH) == 18
    lines = ["# Research: name, 30 turn costs, chained, development, bonus class, news, description"]
    for name, turn_costs, chained, development, bonus, news, description in RESEARCH:
        assert len(turn_costs) == 30 and all(-327 <= c <= 327 for c in turn_costs)
        assert development in (0, 1, 2) and bonus in (0, 1, 2, 3) and 0 <= news <= 132
        lines.append(quoted(name, 25))
        lines.append("    " + " ".join(str(c) for c in turn_costs))
        lines.append(f"    {chained} {development} {bonus} {news}")
        lines.append("    " + quoted(description, 150))
    return text_file(lines)


def keep_file():
    return b""


FILES = {
    "drov.ini": drov_ini,
    "data/wizzos.dat": wizzos_dat,
    "data/language/english/upnships.dat": upnships_dat,
    "data/language/english/weapons.dat": weapons_dat,
    "data/language/english/dptable.dat": dptable_dat,
}
FILES.update({f"{folder}/.keep": keep_file for folder in EMPTY_FOLDERS})


def write_tree(out):
    for relative, make in FILES.items():
        path = os.path.join(out, *relative.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(make())


def main(argv):
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "game")
    if len(argv) > 2:
        sys.stderr.write(__doc__)
        return 2
    write_tree(argv[1] if len(argv) > 1 else default)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/python3
"""Writes the game's sample data tree: the program folder's view with "drov.ini" and the game's data
tables (the player ships, the weapons, the crew and the research projects), the planets and moons, the
strategy charts and the news.

usage: make_game_data.py [OUTPUT_FOLDER]    (default: data/game beside this tools folder)

Every file is written from the readable tables below, byte for byte the same on every run. Each file
has one function that returns its bytes; FILES maps the file's place in the tree to it. Text files
end their lines with CR LF, as the game's own files do. Tables are read in strict row order with fixed
field widths, so every row is checked against its reader's widths here.
"""
import os
import sys

import game_gui
import game_media
import game_texts
import game_offers
import game_screens_text
import game_screens_drag
import game_screens_flow
import game_flight_data
import game_missions
import game_screens_keys
import game_screens_arcade
import game_flight_keys
import game_flight_sounds
import game_flight_voices
import game_flight_ships
import game_shapes
import game_flight_capitals
import game_flight_stations
import game_flight_ground
import game_flight_texts
import game_flight_overlays
import game_flight_stars
import game_flight_ai_weapons
import game_flight_backdrop
import game_flight_moons
import game_flight_buildings
import game_flight_hud
import game_flight_gauges
import game_flight_munitions
import game_flight_effects
import game_flight_control
import game_flight_decoys
import game_flight_fighters
import game_flight_aliens
import game_flight_alien_mother
import game_flight_alien_carriers
import game_flight_alien_fighters
import game_briefing_movies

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


# ---- "upnships.dat": the five player ship types. Parameters p1 to p10 as the flight reads them: p1 top
# speed (units per millisecond), p2 agility (turning, and the speed change in thousandths of a unit per
# millisecond per millisecond), p3 hardpoints, p4 hull strength, p5 shield strength of one quarter, p6 shield
# recharge rate, p7 energy capacity, p8 energy recharge rate (both rates per second for each power level
# away from the neutral one), p9 sensor rating, p10 stealth rating. The shapes are game_flight_ships.py's.

PLAYER_SHIPS = [
    # name, (p1 .. p10), shape, second (cloaked) shape
    # A shield quarter holds about thirty seconds of one early fighter's fire: at the neutral power
    # level nothing recharges it, and a hit that takes more than half of what the quarter still holds
    # damages a system behind it.
    ("Kestrel Interceptor", (130, 22, 4, 2000, 1000, 40, 800, 60, 3, 4), "kestrel.fsd", "kestrelc.fsd"),
    ("Osprey Fighter", (120, 20, 6, 2600, 1200, 45, 1000, 70, 4, 3), "osprey.fsd", "ospreyc.fsd"),
    ("Harrier Strike", (110, 18, 9, 3200, 1400, 50, 1200, 80, 5, 2), "harrier.fsd", "harrierc.fsd"),
    ("Condor Heavy Fighter", (100, 16, 12, 4000, 1700, 55, 1400, 90, 6, 1), "condor.fsd", "condorc.fsd"),
    ("Albatross Gunship", (90, 14, 14, 5000, 2000, 60, 1600, 100, 7, 0), "albatros.fsd", "albatrsc.fsd"),
]


def upnships_dat():
    lines = ["# Player ships: name, ten ship parameters, shape, second (cloaked) shape"]
    for name, parameters, shape, second in PLAYER_SHIPS:
        assert len(parameters) == 10
        lines.append(" ".join([quoted(name, 21)] + [str(p) for p in parameters] +
                              [quoted(shape, 14), quoted(second, 14)]))
    return text_file(lines)


# ---- "weapons.dat": 34 weapons, row n is weapon number n. Values w1 to w11 as the flight reads them:
# w1 penetration (compared with a unit's damage index), w2 hardpoints the weapon takes on the load-out
# screen (1 to 3), w3 milliseconds between shots, w4 rounds per hardpoint (-2 an energy weapon, -1
# unlimited; for the cloak its charge in milliseconds), w5 area-damage radius in world units (0 none),
# w6 damage a hit delivers, w7 reload time in milliseconds of an emptied hardpoint (for an energy weapon
# the energy a shot costs, for the holding weapons 10 and 11 the energy their hold costs a second), w8
# projectile speed in world units per millisecond, w9 projectile life in milliseconds (w8 x w9 is the
# reach), w10 a missile's turn rate, w11 a missile's seeker cone in degrees. The fire word names the
# fire function. The 16-bit fields of a hardpoint keep w3 and w7, so both stay at most 32767.

ENERGY = -2
UNLIMITED = -1
METRE = 1024
FIRE_WORDS = {"NULL", "ROTARY", "SCATTER", "GUN", "ROCKET", "MISSILE", "HARPCAPT", "DECOY", "RECON", "CLOAK"}

WEAPONS = [
    # name, (w1 .. w11), fire word
    # The player's guns 0 to 4: lasers and the pulse gun draw on the ship's energy, the cannon has rounds.
    # The player's weapons' damage, speed, life and turn rate are those of an average weapons officer
    # (gunnery 5); each point of the WSO's gunnery above 5 adds 20 to the damage, 10 to the speed, 20 ms
    # to the life and 1 to a missile's turn rate. A hit of the first guns takes a first turn's fighter
    # about halfway and slows it, so the few hits of a pilot who does not lead his aim still tell.
    ("LE-550 Laser", (2, 1, 200, ENERGY, 0, 1040, 10, 2960, 1920, 0, 0), "GUN"),
    ("LE-800 Laser", (3, 1, 180, ENERGY, 0, 1070, 12, 3160, 1920, 0, 0), "GUN"),
    ("GLQ414 Laser", (4, 2, 250, ENERGY, 0, 1180, 20, 3260, 2020, 0, 0), "GUN"),
    # The cannon fires its rounds faster than the lasers, its shots a little slower and shorter-lived.
    ("ARMAC Cannon", (3, 1, 110, 600, 0, 1020, 8000, 2660, 1820, 0, 0), "GUN"),
    ("PW-220 Pulse", (5, 2, 350, ENERGY, 0, 1270, 25, 2860, 2020, 0, 0), "GUN"),
    # The player's missiles and launchers 5 to 9.
    ("Sky Bolt Msl", (6, 1, 1500, 4, 20 * METRE, 1820, 20000, 1160, 6920, 86, 30), "MISSILE"),
    ("Footfall Msl", (8, 2, 2500, 2, 50 * METRE, 3120, 30000, 1060, 9920, 71, 20), "MISSILE"),
    ("Mantis Rkts", (4, 1, 400, 12, 10 * METRE, 1420, 20000, 1660, 3920, 0, 0), "ROCKET"),
    ("Torva Torp", (9, 3, 4000, 2, 100 * METRE, 5920, 30000, 860, 15920, 58, 15), "MISSILE"),
    ("VIP Scatter", (3, 2, 800, 6, 0, 1220, 15000, 1960, 2920, 0, 0), "SCATTER"),
    # The holding weapons 10 and 11 and the equipment items 12 to 15.
    ("Harpoon", (0, 2, 3000, UNLIMITED, 0, 0, 40, 1500, 1000, 0, 0), "HARPCAPT"),
    ("Captor", (0, 3, 3000, UNLIMITED, 0, 0, 60, 1500, 1200, 0, 0), "HARPCAPT"),
    ("Decoy Pod", (0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), "DECOY"),
    ("Recon Pod", (0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), "RECON"),
    ("Cloak", (0, 2, 0, 30000, 0, 0, 30000, 0, 0, 0, 0), "CLOAK"),
    ("Power Pack", (0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0), "NULL"),
    # The other sides' weapons 16 to 33. An AI unit looks for targets within half as far again as the
    # reach of its first weapon and fires only at what lies within that reach. Every weapon of the first
    # turns' forces (the lasers up to the heavy one, the cannon, the scatter laser, the short- and
    # medium-range and the fast missiles) reaches 480 m or less: well short of the player's shortest
    # gun (the cannon, 2660 x 1820 with an average officer), so an enemy opens fire only once the player
    # can answer it, and short enough that a player who has just come through the gate 2 km from a
    # convoy or a mine and flies on untouched at full speed towards it is not yet within reach ten seconds
    # later, even of an escort that comes to meet him.
    # Their hits are light and slow: a hit that takes more than half of what a shield quarter
    # still holds damages a system or a weapon pod too, and at the neutral power level a quarter does
    # not recharge, so one fighter's guns take about half a minute to wear down the lightest player's
    # ship's quarter (1000).
    ("Mass Driver", (3, 2, 500, UNLIMITED, 0, 40, 0, 2000, 240, 0, 0), "GUN"),
    # The transports' short scatter laser fires only at what is close (not through their own escort).
    ("Spread Laser", (2, 1, 500, UNLIMITED, 0, 30, 0, 2400, 200, 0, 0), "SCATTER"),
    # The pirates' light laser does little harm a shot: a pirate on a ship's tail aims true and fires
    # both its guns, so the damage of a shot is what leaves a pilot time to shake it off.
    ("VLP Laser", (1, 1, 450, UNLIMITED, 0, 8, 0, 2000, 240, 0, 0), "GUN"),
    # The light laser of the first turns' fighters.
    ("LP Laser", (2, 1, 450, UNLIMITED, 0, 14, 0, 2200, 220, 0, 0), "GUN"),
    ("MP Laser", (3, 1, 500, UNLIMITED, 0, 30, 0, 2400, 200, 0, 0), "GUN"),
    ("HP Laser", (4, 2, 500, UNLIMITED, 0, 60, 0, 2600, 185, 0, 0), "GUN"),
    ("VHP Laser", (5, 3, 400, UNLIMITED, 0, 150, 0, 2800, 1200, 0, 0), "GUN"),
    ("RF Missile", (3, 1, 2000, 4, 10 * METRE, 150, 15000, 900, 530, 60, 40), "MISSILE"),
    ("SR Missile", (4, 1, 2500, 4, 0, 60, 15000, 800, 600, 45, 30), "MISSILE"),
    ("MR Missile", (5, 2, 3000, 3, 0, 160, 20000, 700, 690, 35, 25), "MISSILE"),
    ("LR Missile", (6, 2, 4000, 2, 30 * METRE, 1000, 25000, 600, 12000, 25, 20), "MISSILE"),
    ("Bone Spines", (3, 1, 600, UNLIMITED, 0, 70, 0, 1500, 1200, 0, 0), "ROCKET"),
    ("Lycosite Web", (2, 2, 2000, UNLIMITED, 0, 40, 0, 900, 1500, 0, 0), "SCATTER"),
    ("Mining Beam", (1, 1, 200, UNLIMITED, 0, 25, 0, 1800, 400, 0, 0), "GUN"),
    ("Acid Balls", (4, 1, 900, UNLIMITED, 5 * METRE, 120, 0, 1200, 1800, 0, 0), "ROCKET"),
    ("Hittile", (5, 1, 3000, 4, 20 * METRE, 600, 20000, 800, 7000, 35, 30), "MISSILE"),
    ("Energy Beam", (5, 2, 300, UNLIMITED, 0, 60, 0, 2800, 800, 0, 0), "GUN"),
    ("Energy Bolts", (4, 1, 400, UNLIMITED, 0, 110, 0, 2600, 1000, 0, 0), "GUN"),
]
# Weapons whose shots fly: every gun, launcher and missile has a speed and a reach. "ROTARY" is no
# such word: the flight binds it to a fire function that launches nothing, so no sample weapon uses it.
FLYING_FIRE_WORDS = {"SCATTER", "GUN", "ROCKET", "MISSILE", "HARPCAPT"}


def weapons_dat():
    assert len(WEAPONS) == 34
    lines = ["# Weapons, row n is weapon n: name, eleven values (the fourth signed), fire function"]
    for name, values, fire in WEAPONS:
        assert len(values) == 11 and fire in FIRE_WORDS and fire != "ROTARY", name
        assert all(v >= 0 for i, v in enumerate(values) if i != 3) and 1 <= values[1] <= 3
        assert values[2] <= 32767 and values[6] <= 32767 and values[3] >= ENERGY
        assert fire not in FLYING_FIRE_WORDS or values[7] > 0 and values[8] > 0, name
        lines.append(" ".join([quoted(name, 21)] + [str(v) for v in values] + [fire]))
    return text_file(lines)


# ---- "wizzos.dat": the five weapons-systems officers: name, call sign, and three attributes from 0
# to 10, 5 an average officer (a1 detection, a2 lock-on, a3 gunnery), the scale of the flight's detection
# range, lock time, sweep time, hit radius and launch values and of the crew screen's ten-light gauges.
# The campaign's crew are picked officers, all above the average; the first, who flies as WSO in a new
# campaign, sees and shoots well. A sensor sweep takes (70 - detection - 4 x the ship's sensor rating)
# seconds: with the best eyes a sweep from the gunship is over in 32 s.

CREW = [
    ("Ana Okafor", "Hawkeye", (10, 8, 9)),
    ("Dmitri Vasko", "Ironside", (6, 9, 8)),
    ("Lena Marchetti", "Spark", (8, 8, 8)),
    ("Tomas Reyes", "Dutch", (7, 6, 10)),
    ("Yuki Hadley", "Ghost", (10, 8, 6)),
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
    ("Improved Shields", costs(60, 1, 30), 0, 1, 3, 76,
     "Layered shield emitters raise the shield strength of every UPN fighter."),
    ("Reactor Upgrade", costs(80, 2, 35), 1, 1, 3, 77,
     "A denser fuel cycle gives the fighters' reactors more output for weapons and shields."),
    ("Mass Driver", costs(90, 2, 40), 0, 1, 3, 78,
     "A magnetic cannon that fires dense slugs at great speed; it takes two hardpoints."),
    ("Recon Drone", costs(70, 1, 40), 0, 1, 3, 79,
     "An unmanned probe launched from a hardpoint that reports what it sees."),
    ("Phase Cloak", costs(150, 3, 80), 0, 0, 3, 80,
     "A field that bends sensor returns around the ship, hiding it until it fires."),
    ("Alien Weapon Analysis", costs(120, 2, 70), 0, 2, 0, 81,
     "Study of recovered alien weapons; counts against funding only while aliens are near."),
    ("Harrier Strike Craft", costs(110, 2, 60), 1, 0, 3, 82,
     "A heavier strike fighter with nine hardpoints for attacks on defended mines."),
    ("Condor Heavy Fighter", costs(160, 3, 90), 1, 0, 3, 83,
     "A heavy fighter with twelve hardpoints and a stronger hull."),
    ("Albatross Gunship", costs(220, 4, 120), 0, 0, 3, 84,
     "The largest UPN fighter, a gunship with fourteen hardpoints."),
    ("Long Range Sensors", costs(50, 1, 25), 0, 1, 1, 85,
     "Wider sensor sweeps let the WSO find targets sooner."),
    ("Missile Guidance", costs(75, 1, 40), 0, 0, 1, 86,
     "Better seekers make every missile harder to shake off."),
    ("Grapple Harpoon", costs(65, 1, 35), 0, 0, 3, 87,
     "A tethered harpoon that can seize a disabled ship and tow it home."),
    ("Heavy Lasers", costs(130, 2, 70), 1, 0, 2, 88,
     "High power laser cells for the HP and VHP lasers."),
    ("Torpedo Warheads", costs(140, 3, 70), 0, 0, 2, 89,
     "Shaped warheads for torpedoes that can break a freighter's back."),
    ("Alien Biology", costs(180, 3, 100), 0, 2, 0, 90,
     "What the aliens are made of, and how their ships can be hurt."),
    ("Crystal Armour", costs(200, 4, 110), 0, 0, 0, 91,
     "Armour grown from the aliens' crystal hulls."),
    ("Energy Weapons", costs(240, 4, 130), 0, 0, 2, 92,
     "Weapons that fire the streams of energy the aliens use."),
    ("Planetary Defence Grid", costs(300, 5, 160), 0, 0, 3, 93,
     "Linked defence stations that guard the inner planets' mines."),
]


def dptable_dat():
    assert len(RESEARCH) == 18
    lines = ["# Research: name, 30 turn costs, chained, development, bonus class, news, description"]
    for name, turn_costs, chained, development, bonus, news, description in RESEARCH:
        assert len(turn_costs) == 30 and all(-327 <= c <= 327 for c in turn_costs)
        assert development in (0, 1, 2) and bonus in (0, 1, 2, 3) and news in RESEARCH_NEWS
        lines.append(quoted(name, 25))
        lines.append("    " + " ".join(str(c) for c in turn_costs))
        lines.append(f"    {chained} {development} {bonus} {news}")
        lines.append("    " + quoted(description, 150))
    return text_file(lines)


# ---- "planets.dat": the four inner planets (name, description, major mines, minor mines, chart
# modifier; Mars's counts include its minor mine on Mimas and its major mine on Dione), then the five
# outer planets (name, description, major sites, minor sites, then each moon with a major site and each
# moon with a minor site: name and description). Mimas must be a minor site and Dione a major one; there
# must be enough sites of each kind for the mines dealt.

INNER_PLANETS = [
    ("Mercury", "Scorched and close to the sun, Mercury runs the solar foundries and sells power to the belt.",
     3, 5, 0),
    ("Venus", "Beneath its acid clouds Venus hides floating cities, rich, proud and quick to take offence.",
     3, 6, 1),
    ("Earth", "The old home world and seat of the UPN council; crowded, wealthy and hungry for ore.", 4, 7, 0),
    ("Mars", "A frontier world of domes and canyons whose miners first opened the outer moons.", 3, 6, -1),
]

OUTER_PLANETS = [
    ("Jupiter", "The gas giant's radiation belts make its inner moons a hard place to dig.",
     ["Io", "Europa", "Ganymede", "Callisto", "Amalthea"],
     ["Himalia", "Thebe", "Elara", "Pasiphae", "Sinope", "Lysithea", "Metis", "Adrastea"]),
    ("Saturn", "Ringed Saturn holds the richest ice moons and the oldest mining claims.",
     ["Titan", "Rhea", "Iapetus", "Dione", "Tethys"],
     ["Mimas", "Enceladus", "Hyperion", "Phoebe", "Janus", "Epimetheus", "Pandora", "Prometheus"]),
    ("Uranus", "Tilted on its side, Uranus turns its moons through long seasons of dark.",
     ["Titania", "Oberon", "Umbriel", "Ariel"],
     ["Miranda", "Puck", "Portia", "Juliet", "Belinda", "Cressida", "Rosalind", "Desdemona"]),
    ("Neptune", "Cold blue Neptune, a long haul from the inner worlds and lightly patrolled.",
     ["Triton", "Proteus", "Nereid"],
     ["Larissa", "Galatea", "Despina", "Thalassa", "Naiad", "Halimede", "Sao", "Laomedeia", "Psamathe",
      "Neso"]),
    ("Pluto", "At the edge of the system Pluto and its moons watch the dark beyond.",
     ["Charon"],
     ["Nix", "Hydra", "Kerberos", "Styx"]),
]

MOON_KINDS = {
    "major": "Deep ore bodies under the crust make this a major mining site.",
    "minor": "Thin seams of ice and metal support a small mining outpost.",
}


def moon_description(name, kind):
    return f"{name}: {MOON_KINDS[kind]}"


def planets_dat():
    lines = ["# Inner planets: name, description, major mines, minor mines, chart modifier"]
    for name, description, major, minor, modifier in INNER_PLANETS:
        assert len(name) <= 7 and major + minor <= 30
        lines.append(f"{name} {quoted(description, 151)} {major} {minor} {modifier}")
    lines.append("# Outer planets: name, description, major sites, minor sites, then the moons of each kind")
    moons = 0
    for name, description, majors, minors in OUTER_PLANETS:
        assert len(name) <= 7 and len(majors) + len(minors) <= 18
        lines.append(f"{name} {quoted(description, 151)} {len(majors)} {len(minors)}")
        for kind, group in (("major", majors), ("minor", minors)):
            for moon in group:
                assert len(moon) <= 11 and " " not in moon
                lines.append(f"    {moon} {quoted(moon_description(moon, kind), 151)}")
                moons += 1
    assert moons <= 58
    return text_file(lines)


# ---- "charts.dat" (strategy folder): 11 rows of 10 values; the column is a random 0 to 9 plus the
# planet's chart modifier. Rows: 0 a mine changes hands (to the gaining planet), 1 a mine is destroyed,
# 2 the priority mission failed, 3 it succeeded, 4 another mission failed, 5 it succeeded, 6 another
# planet seceded, 7 alien attacks per turn, 8 offers per turn, 9 not read, 10 secession thresholds.
# Row 4 also falls on every offer the player left unflown (one mission is flown of two to five offers a
# turn), and row 2 on the priority whenever another offer is flown, so both cost little: a player who
# wins the missions flown keeps the planets and wins most campaigns, one who finds and wins the priority
# (row 3) nearly all, and one who loses every mission sees two planets secede. Row 6 is mild, so that a
# first secession warns and seldom brings the second; thresholds of 3 to 6 leave the planets, which start
# at stability 10, a margin of 4 to 7.
CHARTS = [
    [1, 1, 1, 1, 2, 2, 2, 2, 3, 3],
    [-3, -3, -2, -2, -2, -2, -1, -1, -1, -1],
    [-3, -3, -2, -2, -2, -1, -1, -1, -1, 0],
    [2, 3, 3, 3, 3, 4, 4, 4, 4, 5],
    [-1, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [1, 1, 1, 2, 2, 2, 2, 2, 3, 3],
    [-2, -1, -1, -1, 0, 0, 0, 0, 0, 0],
    [0, 1, 1, 1, 1, 2, 2, 2, 2, 3],
    [2, 3, 3, 3, 4, 4, 4, 4, 5, 5],
    [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
    [3, 3, 4, 4, 4, 5, 5, 5, 6, 6],
]


def charts_dat():
    assert len(CHARTS) == 11 and all(len(row) == 10 for row in CHARTS)
    lines = ["# Charts: 11 rows of 10 values, row by row"]
    lines += [" ".join(f"{v:3d}" for v in row) for row in CHARTS]
    return text_file(lines)


# ---- "contrib.dat" (strategy folder): a planet's contribution to research by its strength (rows 1 to
# 20) and its stability (columns 1 to 20); both raise it.

def contribution(strength, stability):
    return 2 + (strength * 5 + stability * 4) // 10


def contrib_dat():
    lines = ["# Contribution: 20 rows (strength 1 to 20) of 20 values (stability 1 to 20)"]
    for strength in range(1, 21):
        lines.append(" ".join(f"{contribution(strength, stability):2d}" for stability in range(1, 21)))
    return text_file(lines)


# ---- "news.dat": 133 news events in number order: id, first kind (1 and 2 plain news, 3 a filler that
# always fits, 4 to 9 a filler while the aliens are present, while pirates raid, or when the planet in
# most trouble is Earth, Mars, Venus or Mercury), text, picture value, first file, second file, second
# kind, a comment and an unused value.

PLANETS_BY_SIDE = ["Mercury", "Venus", "Earth", "Mars"]
# Research projects post their news on completion: one number each, in project order.
RESEARCH_NEWS = list(range(76, 94))


def fixed_news():
    news = {
        0: (2, "Alien ships have been sighted beyond Saturn. The UPN fleet is placed on full alert."),
        99: (2, "The first alien raiders strike at the Saturn mines. Colonists flee the outer moons."),
        21: (1, "Pirates raid the ore convoys in the asteroid belt. Freight rates climb across the system."),
        32: (1, "Unrest grows on all four inner planets as the council's grip weakens."),
        33: (1, "With one world gone, another inner planet edges toward leaving the union."),
        38: (1, "Earth's council praises the UPN: support for the fleet has never been higher."),
        48: (2, "Fleet intelligence has found the alien mother ship. The final battle must be fought this turn."),
        49: (2, "Alien infestation has overrun several mines. Ore shipments are falling."),
        50: (2, "The aliens now hold a large share of the outer moons' mines."),
        51: (2, "The mining economy is collapsing as the aliens overrun mine after mine."),
        66: (2, "The alien mother ship is destroyed. The solar system celebrates its deliverance."),
        73: (1, "With no fit crew left, the UPN squadron is grounded for good."),
        74: (1, "The council has lost confidence in the UPN commander, who is relieved of duty."),
        75: (2, "The attack on the mother ship has failed. The aliens spread unopposed."),
        46: (2, "A month after their arrival the aliens dig in on the outer moons."),
        47: (2, "The alien presence has become a long siege of the outer planets."),
        100: (2, "A second alien wave is detected heading sunward."),
        101: (2, "Alien scouts are seen near the Jupiter moons."),
        102: (2, "Infested mines begin to glow with alien crystal."),
        103: (2, "Refugee ships from the outer moons crowd the inner ports."),
        104: (2, "The aliens probe the defences of the inner planets."),
        105: (2, "Alien hives now spread from moon to moon unchecked."),
    }
    secede = {2: 1, 3: 2, 1: 3, 0: 4}
    danger = {2: 5, 3: 6, 1: 7, 0: 8}
    still = {2: 34, 3: 35, 1: 36, 0: 37}
    caution = {2: 39, 3: 41, 1: 131, 0: 40}
    warning = {2: 43, 3: 45, 1: 42, 0: 44}
    recovered = {2: 62, 3: 63, 1: 64, 0: 65}
    for side, planet in enumerate(PLANETS_BY_SIDE):
        news[secede[side]] = (1, f"{planet} has declared independence and leaves the union.")
        news[danger[side]] = (1, f"Riots in the streets of {planet}: its people talk openly of secession.")
        news[danger[side] + 4] = (1, f"{planet} is once again close to leaving the union.")
        news[still[side]] = (1, f"{planet} remains on the brink of secession.")
        news[caution[side]] = (1, f"Discontent is rising on {planet}.")
        news[warning[side]] = (1, f"{planet}'s government warns that its patience is running out.")
        news[recovered[side]] = (1, f"Calm returns to {planet} after the UPN's recent success.")
    mine_cards = ["Earth", "Mars", "Venus", "Mercury"]
    for i, planet in enumerate(mine_cards):
        news[13 + i] = (1, f"Prospectors working for {planet} open a new minor mine on an outer moon.")
        news[17 + i] = (1, f"{planet} announces a rich new strike: a major mine on an outer moon.")
    events = [
        "A strike by Martian miners halts production; Mars blames the council.",
        "Martian hardliners lose an election, but the new government is cautious.",
        "Mercury disputes its tax share and threatens to review its membership.",
        "A scandal in the Venusian senate shakes confidence in the union.",
        "Alien raids rally Venus behind the UPN.",
        "Sabotage at the Mercury foundries cuts its output this month.",
        "Mercury's assembly votes to cut its funding to the fleet.",
        "Earth's citizens demand that the fleet bring the aliens to battle.",
        "A trade quarrel sours relations between Venus and the council.",
        "Martian separatists win seats in the planetary assembly.",
    ]
    for i, text in enumerate(events):
        news[22 + i] = (1, text)
    outcomes = ["Earth and Mercury", "Earth and Mars", "Earth and Venus", "Mars and Mercury", "Mars and Venus",
                "Mercury and Venus"]
    for i, pair in enumerate(outcomes):
        news[67 + i] = (1, f"{pair} have left the union. The UPN is disbanded.")
    # The crew by the names and call signs the crew screen shows them by.
    for crew, (name, call_sign, _) in enumerate(CREW):
        named = f"{name} ({call_sign})"
        news[52 + crew] = (1, f"{named} was wounded in action and is in the sick bay.")
        news[57 + crew] = (1, f"{named} is still recovering from wounds.")
        news[94 + crew] = (1, f"{named} was killed in action. The squadron mourns.")
    for project, number in enumerate(RESEARCH_NEWS):
        news[number] = (2, f"UPN research completes: {RESEARCH[project][0]}.")
    return news


FILLERS = [
    # first kind, text
    (3, "Ore prices steady on the Earth exchange."),
    (3, "A new liner service links Venus and Mars."),
    (3, "Belt miners report a quiet month."),
    (3, "The UPN academy graduates its largest class."),
    (3, "Solar flare warnings are issued for Mercury orbit."),
    (4, "Fear of the aliens drives recruitment to record levels."),
    (4, "Scientists study alien crystal taken from an infested mine."),
    (4, "Outer moon colonists ask for more fleet patrols."),
    (5, "Freighter captains demand escorts after new pirate raids."),
    (5, "A pirate base is rumoured to lie among the belt's rocks."),
    (5, "Insurance for belt cargoes has doubled in a month."),
    (6, "Crowds in Earth's capital protest against the council."),
    (6, "Earth's markets fall on talk of secession."),
    (6, "Earth's governor calls for calm."),
    (7, "Mars closes its ports to council inspectors."),
    (7, "A Martian general speaks of a free Mars."),
    (7, "Dome workers on Mars walk out."),
    (8, "Venusian nobles refuse to pay the union levy."),
    (8, "The Venus cloud cities hold a referendum on leaving."),
    (8, "Venus recalls its ambassador to the council."),
    (9, "Mercury's foundries stop shipments to Earth."),
    (9, "Mercury's assembly debates independence."),
    (9, "A general strike spreads through Mercury's cities."),
    (3, "The fleet's repair yards report ships back in service."),
    (3, "A comet will pass close to Jupiter next year."),
    (3, "Union day parades are held on all four inner planets."),
]


def news_records():
    news = fixed_news()
    fillers = [n for n in range(106, 133) if n != 131]
    assert len(fillers) == len(FILLERS)
    for number, (kind, text) in zip(fillers, FILLERS):
        news[number] = (kind, text)
    assert sorted(news) == list(range(133)), sorted(set(range(133)) - set(news))
    return [news[n] for n in range(133)]


def news_dat():
    lines = ["# News: id, first kind, text, picture value, first file, second file, second kind, comment, value"]
    for number, (kind, text) in enumerate(news_records()):
        assert (3 <= kind <= 9) == (106 <= number <= 132 and number != 131)
        lines.append(f"{number} {kind} {quoted(text, 151)}")
        sound, clip, second_kind = game_screens_news.news_clip(number, number in RESEARCH_NEWS)
        lines.append(f'    0 {quoted(sound, 22)} {quoted(clip, 22)} {second_kind} {quoted(f"news {number}", 151)} 0')
    return text_file(lines)


def keep_file():
    return b""


FILES = {
    "drov.ini": drov_ini,
    "data/wizzos.dat": wizzos_dat,
    "data/language/english/upnships.dat": upnships_dat,
    "data/language/english/weapons.dat": weapons_dat,
    "data/language/english/dptable.dat": dptable_dat,
    "data/language/english/planets.dat": planets_dat,
    "data/language/english/news.dat": news_dat,
    "data/strategy/charts.dat": charts_dat,
    "data/strategy/contrib.dat": contrib_dat,
}
FILES.update({f"{folder}/.keep": keep_file for folder in EMPTY_FOLDERS})
FILES.update(game_media.FILES)
FILES.update(game_gui.FILES)
FILES.update(game_texts.FILES)
FILES.update(game_offers.FILES)
FILES.update(game_screens_text.FILES)
FILES.update(game_screens_drag.FILES)
FILES.update(game_screens_flow.FILES)
FILES.update(game_flight_data.FILES)
FILES.update(game_missions.FILES)
game_screens_keys.add_files(FILES)
FILES.update(game_screens_arcade.FILES)
FILES.update(game_flight_keys.FILES)
FILES.update(game_flight_sounds.FILES)
FILES.update(game_flight_voices.FILES)
FILES.update(game_flight_ships.FILES)
FILES.update(game_flight_capitals.FILES)
FILES.update(game_flight_stations.FILES)
FILES.update(game_flight_ground.FILES)
FILES.update(game_flight_buildings.FILES)
# The news and moon screens read the moons of OUTER_PLANETS above, so their module comes last.
import game_screens_news  # noqa: E402
FILES.update(game_screens_news.FILES)
FILES.update(game_flight_texts.FILES)
FILES.update(game_flight_overlays.FILES)
FILES.update(game_flight_decoys.FILES)
FILES.update(game_flight_fighters.FILES)
FILES.update(game_flight_aliens.FILES)
FILES.update(game_flight_alien_mother.FILES)
FILES.update(game_flight_alien_carriers.FILES)
FILES.update(game_flight_alien_fighters.FILES)
FILES.update(game_flight_stars.FILES)
FILES.update(game_flight_ai_weapons.FILES)
FILES.update(game_flight_backdrop.FILES)
FILES.update(game_flight_moons.FILES)
FILES.update(game_flight_hud.FILES)
FILES.update(game_flight_gauges.FILES)
FILES.update(game_flight_munitions.FILES)
FILES.update(game_flight_effects.FILES)
FILES.update(game_flight_control.FILES)
FILES.update(game_briefing_movies.FILES)
# The panel textures every textured shape above names: keep this after the last shape generator.
FILES.update(game_shapes.texture_files())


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

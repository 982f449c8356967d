"""The unit type tables of the language folder, for game_screens_keys.py: "fighter.dat", "destroyr.dat",
"transpor.dat", "tanks.dat", "sstation.dat", "piratbas.dat", "aliens.dat" and "building.dat".

Each file holds its types in type order as OBJECT ... END blocks, the form game/utils/objdesc reads:
the type's name in quotes, then keyword lines. The type database screens read the first five tables
when their windows are made; the flight's unit classes read all eight when the first unit of a kind is
made and take from them strength, repair rate, armour index, material, speed (world units per
millisecond), agility, cargo, the shape (a stem the classes complete, or a whole file name), the
weapon mounts, the damageable components, the strobe lights, the engine flares and the sounds.

Every record is checked here against the reader's rules before a byte is written: a COMPONENT line
always carries its ROT angles (the reader takes the word after a component's offset as ROT or END, so
a missing ROT would swallow the next keyword), a LIGHT block ends with END, a MATERIAL gives its number
before its word, and weapon words are those the reader knows.
"""
NEWLINE = "\r\n"

# The weapon words the type tables may mount (game/utils/readdata's table).
WEAPON_WORDS = {"LE550", "LEFL800", "GLQ_414", "ARMAC", "PW220", "SKY_BOLT", "FOOTFALL", "MANTIS", "TORVA",
                "VIP", "CANNON", "SCATTER_LASER", "VLP_LASER", "LP_LASER", "MP_LASER", "HP_LASER", "VHP_LASER",
                "RF_MISSILE", "SR_MISSILE", "MR_MISSILE", "LR_MISSILE", "SPINES", "LYCOSITE", "MINING_BEAM",
                "ACID_BALLS", "HITTILE", "ENERGY_STREAM", "ENERGY_BOLTS"}
COMPONENT_KINDS = {"SHAPE", "ENGINE", "CARGO", "COMMAND", "AIRLOCK", "STATIC"}
SOUND_KINDS = {"ENGINE", "AMBIENT", "RANDOM", "INJURY", "DEATH"}
MATERIALS = {"CRYSTAL": 1, "FLESH": 2}
SAMPLE_NAME_LIMIT = 11  # a bare sample name; the flight adds ".wav" and keeps at most 15 characters
SHAPE_NAME_LIMIT = 12   # 8.3 file names
# Statistics the type database screens keep in 16 bits.
STAT_LIMIT = 65535

# Team letters of the inner planets' teams 4 to 7, which fighters and destroyers put into their stems.
TEAM_LETTERS = ["me", "ve", "ea", "ma"]
PLANETS = ["Mercury", "Venus", "Earth", "Mars"]


class Unit:
    """One type: its name, the plain numbers (STRENGTH, RECHARGE, DAMAGE_INDEX, SPEED, AGILITY, CARGO),
    the material word (or None), the shape, and the lists of lines."""

    def __init__(self, name, strength, speed=0, agility=0, recharge=0, damage_index=0, cargo=0, material=None,
                 shape=None, shapelist=(), mounts=(), components=(), lights=(), glows=(), sounds=()):
        self.name, self.strength, self.speed, self.agility = name, strength, speed, agility
        self.recharge, self.damage_index, self.cargo, self.material = recharge, damage_index, cargo, material
        self.shape, self.shapelist, self.mounts = shape, list(shapelist), list(mounts)
        self.components, self.lights, self.glows, self.sounds = list(components), list(lights), list(glows), \
            list(sounds)


def mount(kind, weapon, x, y, z, direction=None):
    return (kind, weapon, (x, y, z), direction)


def component(kind, shape, x, y, z, rot=(0, 0, 0)):
    return (kind, shape, (x, y, z), rot)


def light(shape, x, y, z, on, off, colour=None):
    return (shape, (x, y, z), on, off, colour)


def quoted(text):
    assert '"' not in text and "\\" not in text and len(text) < 256, text
    return '"%s"' % text


def check_unit(unit):
    assert 0 < len(unit.name) <= 49, unit.name
    for value in (unit.strength, unit.speed, unit.agility, unit.damage_index):
        assert 0 <= value <= STAT_LIMIT, (unit.name, value)
    assert unit.material is None or unit.material in MATERIALS, unit.name
    for kind, weapon, _, direction in unit.mounts:
        assert kind in ("WEAPON", "HARDPOINT", "TURRET") and weapon in WEAPON_WORDS, (unit.name, weapon)
        assert (direction is not None) == (kind == "TURRET"), unit.name
    for kind, shape, _, _ in unit.components:
        assert kind in COMPONENT_KINDS and len(shape) <= SHAPE_NAME_LIMIT, (unit.name, shape)
    for kind, sample in unit.sounds:
        assert kind in SOUND_KINDS and len(sample) <= SAMPLE_NAME_LIMIT, (unit.name, sample)
    for shape, _ in unit.shapelist:
        assert len(shape) <= SHAPE_NAME_LIMIT, shape
    for shape, *_ in unit.lights + unit.glows:
        assert len(shape) <= SHAPE_NAME_LIMIT, shape


def numbers(values):
    return " ".join(str(v) for v in values)


def block_lines(unit):
    check_unit(unit)
    lines = ["OBJECT %s" % quoted(unit.name)]
    if unit.shape:
        lines.append("    SHAPE %s" % quoted(unit.shape))
    if unit.shapelist:
        lines.append("    SHAPELIST")
        lines += ["        SHAPE %s %d" % (quoted(shape), metres) for shape, metres in unit.shapelist]
        lines.append("    ENDSHAPES")
    lines.append("    STRENGTH %d" % unit.strength)
    if unit.recharge:
        lines.append("    RECHARGE %d" % unit.recharge)
    lines.append("    DAMAGE_INDEX %d" % unit.damage_index)
    if unit.material:
        lines.append("    MATERIAL %d %s" % (MATERIALS[unit.material], unit.material))
    lines.append("    SPEED %d" % unit.speed)
    lines.append("    AGILITY %d" % unit.agility)
    if unit.cargo:
        lines.append("    CARGO %d" % unit.cargo)
    for kind, weapon, offset, direction in unit.mounts:
        lines.append("    %s %s %s" % (kind, weapon, numbers(offset + (direction or ()))))
    for kind, shape, offset, rot in unit.components:
        lines.append("    COMPONENT %s %s %s ROT %s" % (kind, quoted(shape), numbers(offset), numbers(rot)))
    for shape, offset, on, off, colour in unit.lights:
        colour_part = " LIGHT %s" % numbers(colour) if colour else ""
        lines.append("    LIGHT %s %s ON %d OFF %d%s END" % (quoted(shape), numbers(offset), on, off, colour_part))
    for shape, offset in unit.glows:
        lines.append("    ENGINE_GLOW %s %s" % (quoted(shape), numbers(offset)))
    for kind, sample in unit.sounds:
        lines.append("    SOUND %s %s" % (kind, quoted(sample)))
    lines.append("END")
    return lines


def table_file(header, units, count):
    assert len(units) == count, (header, len(units))
    lines = ["# " + header]
    for unit in units:
        lines += block_lines(unit)
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- shared fittings

STROBE_RED, STROBE_GREEN, STROBE_WHITE = (255, 40, 30), (40, 255, 60), (255, 255, 255)
STROBE = "strobe.fsd"
FLARE = "eglow.fsd"


def wing_lights(span, length):
    """A fighter's or ship's navigation lights: red to port, green to starboard, white at the tail."""
    return [light(STROBE, -span, 0, 0, 20, 80, STROBE_RED), light(STROBE, span, 0, 0, 20, 80, STROBE_GREEN),
            light(STROBE, 0, 1, -length, 10, 140, STROBE_WHITE)]


# ---- "fighter.dat": 13 types. The SHAPE is a stem whose fourth and fifth characters the flight replaces
# by the team's letters before it adds "a.fsd".

# A fighter's weapons are mounted in list order and its hardpoint list holds the newest first: the last
# weapon listed chooses the target every weapon shoots at, among what lies within half as far again as
# its reach. It is a gun, which reaches far enough for the forces to find each other from where they
# start; the missiles reach less and fire only once the target is close.
def fighter(name, stem, strength, speed, agility, weapons, recharge=2, damage_index=2):
    mounts = [mount("WEAPON", w, x, 0, 3) for w, x in zip(weapons, (-2, 2, 0, 0))]
    return Unit(name, strength, speed, agility, recharge, damage_index, shape=stem + "xx", mounts=mounts,
                lights=wing_lights(5, 6), glows=[(FLARE, (0, 0, -6))], sounds=[("ENGINE", "f_engine")])


FIGHTERS = [fighter("Delta " + planet, "dlt", 1800 + 100 * k, 95, 16, ["SR_MISSILE", "LP_LASER", "LP_LASER"])
            for k, planet in enumerate(PLANETS)] + [
    fighter("Super Delta", "sdl", 3600, 110, 20, ["MR_MISSILE", "MP_LASER", "MP_LASER"], recharge=4, damage_index=3),
    fighter("Catapult Pirate", "cat", 2400, 80, 12, ["CANNON", "RF_MISSILE"], damage_index=3),
] + [fighter("Catapult " + planet, "cat", 2800 + 100 * k, 78, 11, ["SR_MISSILE", "SR_MISSILE", "MP_LASER"],
             damage_index=3) for k, planet in enumerate(PLANETS)] + [
    fighter("Super Catapult", "sct", 5200, 88, 14, ["MR_MISSILE", "MR_MISSILE", "HP_LASER"], recharge=5,
            damage_index=4),
    fighter("Gamma", "gam", 1500, 105, 18, ["VLP_LASER", "VLP_LASER"], recharge=1),
    fighter("Hornisse", "hor", 2200, 100, 15, ["LP_LASER", "RF_MISSILE"], recharge=1),
]

# ---- "destroyr.dat": 11 types, stems completed like the fighters'.


def capital(name, stem, strength, speed, agility, guns, missiles, recharge, damage_index):
    mounts = [mount("HARDPOINT", gun, x, 6, z) for gun, (x, z) in zip(guns, [(-14, 40), (14, 40), (-14, -30),
                                                                           (14, -30), (0, 60), (0, -60)])]
    mounts += [mount("HARDPOINT", missile, x, 10, 0) for missile, x in zip(missiles, (-8, 8, 0))]
    components = [component("COMMAND", stem[:3] + "cmd.fsd", 0, 14, -10),
                  component("ENGINE", stem[:3] + "eng.fsd", -10, 0, -70),
                  component("ENGINE", stem[:3] + "eng.fsd", 10, 0, -70)]
    return Unit(name, strength, speed, agility, recharge, damage_index, shape=stem + "xx", mounts=mounts,
                components=components, lights=wing_lights(24, 80), sounds=[("ENGINE", "d_engine")])


DESTROYERS = [capital("Astrofortress " + planet, "ast", 42000 + 1000 * k, 30, 3, ["HP_LASER"] * 4,
                      ["LR_MISSILE"] * 2, 40, 7) for k, planet in enumerate(PLANETS)] + [
    capital("Superfortress", "suf", 60000, 34, 4, ["VHP_LASER"] * 4 + ["HP_LASER"] * 2, ["LR_MISSILE"] * 3, 60, 9),
    capital("Ishigaki", "ish", 30000, 36, 4, ["MP_LASER"] * 4, ["MR_MISSILE"] * 2, 20, 6),
] + [capital("Flat Top " + planet, "flt", 36000 + 1000 * k, 26, 2, ["MP_LASER"] * 4, ["SR_MISSILE"] * 2, 30, 6)
     for k, planet in enumerate(PLANETS)] + [
    capital("Supercarrier", "suc", 55000, 28, 3, ["HP_LASER"] * 6, ["MR_MISSILE"] * 3, 50, 8),
]

# ---- "transpor.dat": 3 types; the SHAPE stem is followed by "a.fsd". The armed transports carry the
# short scatter laser: their guns point ahead, where their escort flies. The Onedin and the freighter fly
# only in convoys, which cruise at 60 per cent of their top speed ("mode_upd.dat"): a top speed of 56
# world units per millisecond makes that 34, about 33 metres a second, the pace at which the HUD's
# "convoy arrives in" counts the convoy's distance, so that the countdown runs with the flight's clock.

CONVOY_TOP_SPEED = 56

TRANSPORTS = [
    Unit("Assault", 9000, 40, 4, 10, 5, cargo=4, shape="assault",
         mounts=[mount("HARDPOINT", "SCATTER_LASER", 0, 5, 20), mount("HARDPOINT", "SCATTER_LASER", 0, 5, -20)],
         components=[component("AIRLOCK", "asslock.fsd", 0, -4, 0), component("ENGINE", "asseng.fsd", 0, 0, -30)],
         lights=wing_lights(10, 30), sounds=[("ENGINE", "t_engine")]),
    Unit("Onedin", 12000, CONVOY_TOP_SPEED, 3, 12, 5, shape="onedin",
         mounts=[mount("HARDPOINT", "SCATTER_LASER", 0, 6, 25)],
         components=[component("COMMAND", "onecmd.fsd", 0, 8, 20), component("CARGO", "onecargo.fsd", 0, 0, -5),
                     component("ENGINE", "oneeng.fsd", 0, 0, -35)],
         lights=wing_lights(12, 35), sounds=[("ENGINE", "t_engine")]),
    Unit("Freighter", 8000, CONVOY_TOP_SPEED, 3, 8, 4, shape="freight",
         components=[component("CARGO", "frcargo.fsd", -6, 0, 0), component("CARGO", "frcargo.fsd", 6, 0, 0),
                     component("ENGINE", "freng.fsd", 0, 0, -30)],
         lights=wing_lights(10, 30), sounds=[("ENGINE", "t_engine")]),
]

# ---- "tanks.dat": records 0 to 3 the ATAV of teams 4 to 7, records 4 to 7 the mobile SAM of teams 4 to
# 7; the SHAPE is the whole file name.

TANKS = [Unit("ATAV " + planet, 1500, 12, 3, damage_index=3, shape="atav%s.fsd" % letters,
              mounts=[mount("HARDPOINT", "MP_LASER", 0, 3, 2)],
              components=[component("SHAPE", "atavtur.fsd", 0, 2, 0)])
         for planet, letters in zip(PLANETS, TEAM_LETTERS)] + \
        [Unit("Mobile SAM " + planet, 1800, 10, 2, damage_index=3, shape="msam%s.fsd" % letters,
              mounts=[mount("HARDPOINT", "SR_MISSILE", -1, 3, 0), mount("HARDPOINT", "SR_MISSILE", 1, 3, 0)],
              components=[component("SHAPE", "msamrack.fsd", 0, 2, 0)])
         for planet, letters in zip(PLANETS, TEAM_LETTERS)]

# ---- "sstation.dat": types 0 to 2 name their whole shape file; type 3's stem is followed by "pa.fsd" for
# the pirates and "ca.fsd" for everyone else.

STATIONS = [
    Unit("Satellite 1", 4000, recharge=4, damage_index=4, shape="defsat1.fsd",
         mounts=[mount("HARDPOINT", "LP_LASER", 0, 3, 0)],
         components=[component("STATIC", "satpanel.fsd", 0, 0, 0)], sounds=[("ENGINE", "s_hum")]),
    Unit("Satellite 2", 6000, recharge=6, damage_index=5, shape="defsat2.fsd",
         mounts=[mount("HARDPOINT", "MP_LASER", -2, 3, 0), mount("HARDPOINT", "SR_MISSILE", 2, 3, 0)],
         components=[component("STATIC", "satpanel.fsd", 0, 0, 0)], sounds=[("ENGINE", "s_hum")]),
    Unit("Space Turret", 5000, recharge=5, damage_index=6, shape="sturret.fsd",
         mounts=[mount("HARDPOINT", "CANNON", 0, 4, 0), mount("HARDPOINT", "HP_LASER", 0, 6, 0)],
         components=[component("SHAPE", "stbase.fsd", 0, 0, 0)], sounds=[("ENGINE", "s_hum")]),
    Unit("Space Station", 48000, recharge=50, damage_index=8, shape="sspa",
         mounts=[mount("HARDPOINT", "HP_LASER", x, 10, z) for x, z in ((-30, 0), (30, 0), (0, -30), (0, 30))] +
                [mount("HARDPOINT", "MR_MISSILE", 0, 20, 0)],
         components=[component("COMMAND", "sspacmd.fsd", 0, 16, 0), component("AIRLOCK", "sspalock.fsd", 0, -12, 0),
                     component("STATIC", "sspaarm.fsd", -24, 0, 0), component("STATIC", "sspaarm.fsd", 24, 0, 0, (0, 180, 0))],
         sounds=[("ENGINE", "s_hum")]),
]

# ---- "piratbas.dat": the one pirate base; its stem is followed by "a.fsd". Its mounts are turrets on the
# base's hull, each facing outwards: TURRET lines, whose three numbers after the offset are the mount's
# facing (the centre of the half sphere it can turn within).

TURRET_FACING = 16384
PIRATE_BASE = [
    Unit("Pirate Base", 65000, recharge=60, damage_index=9, shape="pbase",
         mounts=[mount("TURRET", "HP_LASER", x, 12, z, (TURRET_FACING * x // 40, 0, TURRET_FACING * z // 40))
                 for x, z in ((-40, 0), (40, 0), (0, -40), (0, 40))] +
                [mount("TURRET", "LR_MISSILE", 0, 24, 0, (0, TURRET_FACING, 0)),
                 mount("TURRET", "CANNON", 0, -20, 0, (0, -TURRET_FACING, 0))],
         components=[component("COMMAND", "pbasecmd.fsd", 0, 18, 0), component("AIRLOCK", "pbaselck.fsd", 0, -16, 0),
                     component("STATIC", "pbasedok.fsd", 30, 0, 30)]),
]

# ---- "aliens.dat": 16 types. A type has one static SHAPE (the whole file name) or a SHAPELIST of
# distance-graded shapes (nearest first, each with the distance in metres up to which it shows). The
# mother's SHAPE is its shell and its first COMPONENT its core.

ALIEN_SOUNDS = [("AMBIENT", "a_ambient"), ("INJURY", "a_injury"), ("DEATH", "a_death")]


def alien(name, strength, speed, agility, damage_index, weapons, material="FLESH", shape=None, shapelist=(),
          cargo=0, components=()):
    mounts = [mount("WEAPON", w, x, 0, 4) for w, x in zip(weapons, (0, -3, 3, 0))]
    return Unit(name, strength, speed, agility, 0, damage_index, cargo, material, shape, shapelist, mounts,
                components, sounds=ALIEN_SOUNDS)


ALIENS = [
    alien("Maggis", 1200, 90, 16, 2, ["SPINES"], shape="maggis.fsd"),
    alien("Burrower", 2500, 60, 10, 4, ["ACID_BALLS"], shape="burrower.fsd"),
    alien("Spitter", 1800, 85, 14, 3, ["ACID_BALLS", "SPINES"], shape="spitter.fsd"),
    alien("Crawler", 3200, 50, 8, 5, ["LYCOSITE"], shape="crawler.fsd"),
    alien("Thunderer", 22000, 45, 6, 8, ["ENERGY_STREAM", "HITTILE"],
          shapelist=[("thund_n.fsd", 400), ("thund_f.fsd", 20000)]),
    alien("Baby Alien", 600, 100, 20, 1, ["SPINES"], shape="baby.fsd"),
    alien("Slider", 8000, 55, 7, 5, ["SPINES"], shape="slider.fsd", cargo=4),
    alien("Feeder", 9000, 40, 5, 5, ["ACID_BALLS"], shape="feeder.fsd", cargo=6),
    alien("Humper", 14000, 35, 4, 6, ["LYCOSITE"], shape="humper.fsd", cargo=3),
    alien("Blob A", 4000, 20, 2, 3, ["ACID_BALLS"], shape="blob.fsd"),
    alien("Slugger", 16000, 50, 6, 7, ["ENERGY_BOLTS"], shapelist=[("slug_n.fsd", 300), ("slug_f.fsd", 20000)]),
    alien("Glowball", 2000, 120, 22, 2, ["ENERGY_BOLTS"], material="CRYSTAL", shape="glowball.fsd"),
    alien("Crystal", 30000, 40, 5, 9, ["ENERGY_STREAM", "ENERGY_BOLTS"], material="CRYSTAL",
          shapelist=[("cryst_n.fsd", 500), ("cryst_f.fsd", 20000)]),
    alien("Gobbler", 26000, 35, 4, 8, ["MINING_BEAM", "ACID_BALLS"], shapelist=[("gobbler.fsd", 400), ("gobblerf.fsd", 6000)],
          components=[component("SHAPE", "gobjaw.fsd", 0, 0, 20)]),
    alien("Banger", 3000, 70, 9, 3, ["HITTILE"], shape="banger.fsd"),
    alien("Mother", 60000, 0, 0, 10, ["HITTILE", "HITTILE", "ENERGY_STREAM"], shape="mothshel.fsd",
          components=[component("SHAPE", "mothcore.fsd", 0, 0, 0), component("SHAPE", "mothpod.fsd", -30, 0, 0),
                      component("SHAPE", "mothpod.fsd", 30, 0, 0, (0, 180, 0)),
                      component("SHAPE", "mothpod.fsd", 0, 30, 0, (0, 0, 90))]),
]

# ---- "building.dat": 18 types in the order of the ":type" words (MINE_HEAD ... COMMS_MAST). The SHAPE
# stem is followed by "a.fsd" (whole) or "d.fsd" (destroyed); the large sensor turns its last component.

MAST_LIGHT = light(STROBE, 0, 20, 0, 15, 85, STROBE_RED)
BUILDINGS = [
    Unit("Mine Head", 12000, damage_index=6, shape="minehd", components=[component("SHAPE", "minewhl.fsd", 0, 12, 0)]),
    Unit("Mine Head 2", 14000, damage_index=6, shape="minehd2",
         components=[component("SHAPE", "minewhl.fsd", 0, 14, 0)]),
    Unit("Refinery 1", 9000, damage_index=5, shape="refin1", components=[component("STATIC", "refstack.fsd", 6, 10, 0)]),
    Unit("Refinery 2", 11000, damage_index=5, shape="refin2",
         components=[component("STATIC", "refstack.fsd", -6, 10, 0), component("STATIC", "refstack.fsd", 6, 10, 0)]),
    Unit("Habitat", 6000, damage_index=4, shape="habitat", lights=[light(STROBE, 0, 8, 0, 30, 170, STROBE_WHITE)]),
    Unit("Operations", 8000, damage_index=5, shape="operat",
         components=[component("COMMAND", "opsdome.fsd", 0, 8, 0)], lights=[MAST_LIGHT]),
    Unit("Storage 1", 5000, damage_index=4, shape="store1"),
    Unit("Storage 2", 6000, damage_index=4, shape="store2"),
    Unit("Hangar", 10000, damage_index=6, shape="hangar", components=[component("STATIC", "hangdoor.fsd", 0, 0, 14)]),
    Unit("Launch Pad", 4000, damage_index=3, shape="launch",
         lights=[light(STROBE, x, 1, z, 10, 90, STROBE_GREEN) for x, z in ((-12, -12), (12, 12))]),
    Unit("Landing Pad", 3000, damage_index=3, shape="landpad",
         lights=[light(STROBE, x, 1, z, 10, 90, STROBE_WHITE) for x, z in ((-10, 10), (10, -10))]),
    Unit("Conveyor", 2500, damage_index=2, shape="convey"),
    Unit("Base 1", 15000, damage_index=7, shape="base1", components=[component("COMMAND", "basecmd.fsd", 0, 10, 0)],
         lights=[MAST_LIGHT]),
    Unit("Base 2", 18000, damage_index=7, shape="base2", components=[component("COMMAND", "basecmd.fsd", 0, 12, 0)],
         lights=[MAST_LIGHT]),
    Unit("Bunker", 20000, damage_index=9, shape="bunker"),
    Unit("Small Sensor", 2000, damage_index=2, shape="smsens", components=[component("STATIC", "smdish.fsd", 0, 6, 0)]),
    Unit("Large Sensor", 3500, damage_index=3, shape="sensor", components=[component("SHAPE", "lgdish.fsd", 0, 12, 0)]),
    Unit("Comms Mast", 2500, damage_index=2, shape="comms", lights=[MAST_LIGHT]),
]

TABLES = {
    "fighter.dat": ("Fighter types 0 to 12: the Deltas of the four planets, the Super Delta, the Catapults and "
                    "the Super Catapult, the pirates' Gamma and Hornisse.", FIGHTERS, 13),
    "destroyr.dat": ("Destroyer types 0 to 10: the Astrofortresses, the Superfortress, the pirates' Ishigaki, "
                     "the Flat Tops and the Supercarrier.", DESTROYERS, 11),
    "transpor.dat": ("Transport types 0 to 2: the assault transport, the Onedin and the freighter.", TRANSPORTS, 3),
    "tanks.dat": ("Ground units: the ATAVs of teams 4 to 7, then the mobile SAMs of teams 4 to 7.", TANKS, 8),
    "sstation.dat": ("Station types 0 to 3: two defence satellites, the space turret and the space station.",
                     STATIONS, 4),
    "piratbas.dat": ("The pirate base.", PIRATE_BASE, 1),
    "aliens.dat": ("Alien types 0 to 15.", ALIENS, 16),
    "building.dat": ("Building types 0 to 17, in the order of the buildings' type words.", BUILDINGS, 18),
}


def shape_files():
    """Every shape file the tables name (stems completed as the flight completes them), for the report of
    shapes still to be drawn."""
    names = set()
    for unit in FIGHTERS + DESTROYERS:
        names.update(unit.shape[:3] + letters + "a.fsd" for letters in TEAM_LETTERS + ["pi"])
    for unit in TRANSPORTS + PIRATE_BASE:
        names.add(unit.shape + "a.fsd")
    for unit in BUILDINGS:
        names.update({unit.shape + "a.fsd", unit.shape + "d.fsd"})
    for unit in TANKS + STATIONS[:3] + ALIENS:
        if unit.shape:
            names.add(unit.shape)
    names.update({"sspapa.fsd", "sspaca.fsd", "sspapd.fsd", "sspacd.fsd"})
    assert all(len(name) <= SHAPE_NAME_LIMIT for name in names), [n for n in names if len(n) > SHAPE_NAME_LIMIT]
    for unit in [u for _, units, _ in TABLES.values() for u in units]:
        names.update(shape for shape, _ in unit.shapelist)
        names.update(c[1] for c in unit.components)
        names.update(item[0] for item in unit.lights + unit.glows)
    return sorted(names)


shape_files()  # every completed name is a short file name
FILES = {"data/language/english/" + file: (lambda h=header, u=units, c=count: table_file(h, u, c))
         for file, (header, units, count) in TABLES.items()}

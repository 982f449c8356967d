"""The mission generator's tables for the sample data tree: the "missions" folder below the Data root.

make_game_data.py imports FILES from here. The folder holds the difficulty tables ("diflevel.dat"), the
aliens' arrival tables ("arrivals.dat", and "arrival2.dat" for the cheat screen's alien choice), the
deferral chains ("deferals.dat"), the points of each level ("points.dat"), the price lists of the
aliens, the pirates and the four planets, and the wave files of every mission type and side.

Every file is a stream of words; "#" starts a comment. The sample campaign plays four levels of
difficulty. The checks at the bottom keep the tables inside the rules the generator needs: every turn
and every drawn sum has a row, every wave file has every level, every price list has a cheap group that
never runs out, alien kinds stand only in the files of missions that have an alien side, every
deferral chain ends on a kind that is there from the aliens' first turn, every recon finds the kind it
looks for at every alien age and level, and every mission won by destroying primary objects has one on
every level.
"""

NEWLINE = "\r\n"

# The mission keywords in table order: 0 to 35 are unit kinds.
UNIT_KINDS = [
    "pd_cannon", "pd_laser", "l_cupola", "mobile_sam", "lr_sam", "atav", "sd_mines", "delta", "catapult",
    "astrofortress", "flat_top", "assault_transport", "freighter", "onedin", "defense_sat1", "defense_sat2",
    "space_turret", "space_station", "blob", "humper", "maggis", "burrower", "gobbler", "banger", "spitter",
    "feeder", "slugger", "crawler", "glowball", "thunderer", "slider", "crystal", "mother", "gamma",
    "hornisse", "ishigaki",
]
ALIEN_KINDS = set(UNIT_KINDS[18:33])
NAME_LIMIT = 13
UNIT_COUNT_LIMIT = 100
POINTS_LIMIT = 1000000
LEVELS = [1, 2, 3, 4]

# ---- "diflevel.dat". The enemy's level comes from a number drawn between the turn row's minimum and
# maximum, plus the mission type's addend (more for the turn's key offer); the friendly side's level
# from the same sum plus the friendly addend. The last rows cover every turn and every sum.

# From the third turn each turn's row draws a little higher than the one before, so that the missions'
# levels climb turn by turn (the first two turns are held to the lowest levels).
# The arcade game draws its six missions' levels from turns 0 to 5 of these rows (an attack on a convoy,
# with no addend), so its later missions meet stronger convoys only as far as the campaign's turns 3 to 5
# do. Rows that gave the arcade's sixth mission a level-3 convoy (turns 3 to 5 drawing 15 to 45, 30 to 60
# and 51 to 75, with a flat top added to that convoy's escort) left the campaign's plain pilot short of
# the campaign flights' tallies on turns 3 to 5: he won 7 of 57 flights against a level-3 enemy on turns 4
# and 5, and 1 of 8 of turn 3's attacks on a level-2 convoy within the 90 s they are flown.
TURN_ROWS = [
    # last turn, minimum, maximum
    (2, 0, 20),
    (3, 5, 30),
    (4, 10, 35),
    (5, 15, 40),
    (10, 20, 50),
    (20, 30, 65),
    (9999, 40, 80),
]
TYPE_ADDENDS = [
    # type, key offer addend, other addend
    (1, "Defend_Mine", 10, 0),
    (2, "Capture_Mine", 10, 0),
    (3, "Attack_Convoy", 5, 0),
    (4, "Defend_Convoy", 10, 0),
    (5, "Attack_Infestation", 15, 5),
    (6, "Attack_Pirate_Base", 15, 5),
    (7, "Intercept_Convoy", 0, 0),
    (8, "Intercept_Mine", 0, 0),
    (9, "Intercept_Infestation", 5, 0),
    (10, "Recon", 5, 0),
    (11, "R_and_D_Recon", 10, 5),
    (12, "Final_Encounter", 30, 30),
]
FRIENDLY_ADDEND = -20
THRESHOLD_ROWS = [
    # highest sum, level
    (25, 1),
    (50, 2),
    (75, 3),
    (99999, 4),
]

# ---- "points.dat": the points each side spends on bought formations at its level.
POINTS = {1: 6, 2: 9, 3: 13, 4: 18}

# ---- Arrival tables: the alien age (turns since the aliens arrived, counted from 1) from which each
# alien kind may appear. The cheat screen's table lets every kind appear at once.
# A recon looks for the spitter while the aliens are new and the glowball after, a research recon for
# the slugger first: each kind is there by the first such mission.
ARRIVALS = [
    (1, ["blob", "humper", "maggis", "burrower", "feeder", "spitter"]),
    (3, ["crawler", "glowball", "slugger"]),
    (5, ["banger", "slider"]),
    (7, ["thunderer"]),
    (9, ["gobbler", "crystal"]),
    (12, ["mother"]),
]
CHEAT_ARRIVALS = [(1, UNIT_KINDS[18:33])]

# ---- "deferals.dat": a kind that has not arrived yet becomes the first kind of its chain that has.
DEFERRALS = [
    ["mother", "gobbler", "thunderer", "humper"],
    ["crystal", "glowball", "blob"],
    ["gobbler", "slugger", "spitter", "maggis"],
    ["thunderer", "banger", "maggis"],
    ["slugger", "spitter", "maggis"],
    ["banger", "spitter", "maggis"],
    ["slider", "feeder"],
    ["glowball", "blob"],
    ["spitter", "maggis"],
    ["crawler", "burrower"],
]


# ---- Wave files. A wave is (number, [formation, ...]), a formation a list of unit lines
# (kind, count, flag) with the flag "PRIMARY", "NO" or None. Number 1: there from the start; 2 and
# more: later arrivals; -1: placed around the mission's base. Each function gives the waves of a level.

def more(level, at_least_level, line):
    """The unit line from the given level on, else nothing."""
    return [line] if level >= at_least_level else []


def aliens_on_mine(level):
    return [
        (1, [[("humper", level + 1, None)], [("maggis", 2, None)]]),
        (2, [[("burrower", 1, None), ("blob", level, None)]]),
    ]


def aliens_on_mine_late(level):
    return [
        (1, [[("spitter", level + 1, None)], [("banger", 2, None)]]),
        (2, [[("burrower", 2, None), ("gobbler", 1, None)] + more(level, 3, ("thunderer", 1, None))]),
    ]


# Tanks take no part in an escort (their decision leaves a DFND order alone, so they would stand where
# they were placed): the troops that take a base are the ones the assault transport puts down at it,
# and from level 3 the tanks of a force come in a combat wave (number 0), whose formations hunt (at
# level 1 its six points could leave one of three waves nothing to spend). Fighters alone never take a
# mine: a wave without a transport makes its fighters hunters, and they go for the defending pilot,
# whose ship flies off from the mine at full speed when he leaves it alone, so that they follow it out
# of the battle area and jump away, and the mine was won by waiting. So every raid brings an assault
# transport and its troops. The lighter raids (levels 1 and 2, those of the first turns) are the
# transport and the fighters its points buy to escort it, all in the first wave, about five minutes
# from the mine at the transport's pace: a pilot who meets it brings it down before it lands its troops,
# while the mine's guns alone do not stop it.
def raid_on_mine(level):
    if level <= 2:
        return [(1, [[("assault_transport", 1, None)]])]
    return [
        (1, [[("delta", 1 + level // 2, None)], [("catapult", 1, None)]]),
        (2, [[("assault_transport", 1, None)]]),
        (0, [[("atav", 2, None), ("mobile_sam", level // 2, None)]]),
    ]


# The long-range SAM site's missile breaks through a shield quarter at one hit: it defends a mine only
# from level 3 on, past the first turns. The lightest defence (levels 1 and 2, the mines of the first
# turns) is two point-defence cannons and the laser cupola in the mine's base and one fighter: they do
# not stop the raid's transport, but the fighter takes on its escort beside a pilot who defends the mine
# (without it the pilot, alone against the escort, was shot down at most of the second turn's mines).
# The small laser pillbox and more fighters stand from level 3 on.
def mine_defence(level):
    if level <= 2:
        return [(-1, [[("pd_cannon", 2, None)], [("l_cupola", 1, None)]]), (1, [[("delta", 1, None)]])]
    return [
        (-1, [[("pd_cannon", 2, None), ("pd_laser", 1, None)], [("l_cupola", 1, None), ("lr_sam", 1, None)]]),
        (1, [[("delta", 1 + level // 2, None)]]),
    ]


# The sponsor's own force at a mine it wants taken. Its landing force (the assault transport, whose
# troops take the mine's buildings, and the hunting tanks) comes from level 3 on: at the lower levels,
# those of a sponsor in the first turns, its troops took the mine in some campaigns while the pilot sat
# idle in his ship, so that a capture was won without a fight. There a fighter comes in the transport's
# place, and the mine is taken by silencing its defences (the sponsor's fighters draw the defenders'
# fighters, not the mine's guns).
def core_force(level):
    if level <= 2:
        return [
            (1, [[("delta", 2, None)], [("catapult", 1, None)]]),
            (2, [[("delta", 1, None)]]),
        ]
    return [
        (1, [[("delta", 2, None)], [("catapult", 1 + level // 3, None)]]),
        (2, [[("assault_transport", 1, None)]]),
        (0, [[("atav", 2, None)]]),
    ]


def space_mine_defence(level):
    return [
        (1, [[("space_station", 1, None)], [("defense_sat1", 2, None)] + more(level, 3, ("defense_sat2", 1, None)),
             [("delta", 1 + level // 2, None)]]),
    ]


# The convoy's three transports fly as one formation, so that the boarding parties spread over them
# (two formations drew every party to the nearer one). The lightest convoy (level 1, the first turns) has
# no escort of its own, only the fighters its points buy: with a fighter more it brought the convoy home
# past the lightest raid without the pilot.
def convoy(level):
    return [
        (1, [[("freighter", 2, "PRIMARY"), ("onedin", 1, "PRIMARY")]] +
         ([[("delta", 1 + level // 2, "NO")]] if level >= 2 else [])),
    ]


# Every raider of a convoy raid's wave files boards a transport once it reaches one, while what a wave
# buys guards the wave's own units. The boarders of the first wave, 5.5 km ahead of the oncoming convoy,
# meet it head on and board it; boarders that come from the side or from behind fall in beside their
# transport at its pace and never board it, and a picket left for the convoy to pass boarded nothing:
# the convoy came home while the pilot sat idle. So every level's raid boards from the first wave, five
# boarders in three parties, enough to take two of the three transports without the pilot in nearly
# every campaign; the first of them take a transport no sooner than a minute in, when the pilot has met
# them.
def inner_convoy_raid(level):
    return [
        (1, [[("delta", 2, None)], [("delta", 2, None)], [("catapult", 1, None)]]),
    ] + ([(2, [[("astrofortress", 1, None)]])] if level >= 3 else [])


def pirate_convoy_raid(level):
    return [
        (1, [[("gamma", 2, None)], [("hornisse", 1, None)]]),
    ] + ([(2, [[("ishigaki", 1, None)]])] if level >= 3 else [])


def alien_convoy_raid(level):
    return [
        (1, [[("blob", 2 + level // 2, None)], [("maggis", 2, None)]]),
        (2, [[("thunderer", 1, None)]]),
    ]


def infestation(level):
    return [
        (-1, [[("burrower", 1, "PRIMARY"), ("feeder", 1, None)]]),
        (1, [[("blob", 2, None)], [("spitter", 1 + level // 2, None)]]),
    ]


def pirate_base(level):
    # Level 1 has two waves: its points (6) could leave one of three waves nothing to spend.
    return [
        (-1, [[("sd_mines", 8 + 2 * level, None)]]),
        (1, [[("gamma", 2, None), ("hornisse", 1, None)]]),
    ] + ([(2, [[("ishigaki", 1, None)]] + ([[("gamma", 2, None)]] if level >= 3 else []))] if level >= 2 else [])


def aliens_to_mine(level):
    return [
        (1, [[("burrower", 1, "PRIMARY"), ("humper", 1, "PRIMARY")], [("blob", 1 + level // 2, None)]]),
    ]


def raid_to_mine(level):
    return [
        (1, [[("assault_transport", 1, "PRIMARY")], [("delta", 1 + level // 2, None)]]),
    ]


# The recon's front holds every kind a recon looks for, and on every level a primary object for the
# final encounter to destroy: the mother on the higher levels, a gobbler (or what stands in for it
# before it comes) on the lower ones, which only an early final encounter draws.
def alien_front(level):
    return [
        (1, [[("glowball", 1, None), ("spitter", 1, None), ("blob", 2, None)], [("thunderer", 1, None)],
             [("mother" if level >= 3 else "gobbler", 1, "PRIMARY")]]),
        (2, [[("maggis", level, None)]]),
    ]


# The research site holds every kind a research recon looks for.
def alien_research_site(level):
    return [
        (1, [[("crawler", 1, None), ("blob", 2, None)], [("maggis", level, None)],
             [("slugger", 1, None), ("thunderer", 1, None), ("crystal", 1, None)]]),
    ]


# file, waves by level, redirects (alien age, file) before the levels, modifiers (alien age, kinds)
WAVE_FILES = [
    ("aalp_1_4.dat", aliens_on_mine, [(5, "aalp_5_9.dat")], []),
    ("aalp_5_9.dat", aliens_on_mine_late, [], []),
    ("amoon_s.dat", raid_on_mine, [], []),
    ("dmoonsi.dat", mine_defence, [], []),
    ("sponcore.dat", core_force, [], []),
    ("dmoonspi.dat", space_mine_defence, [], []),
    ("dconvoy.dat", convoy, [], []),
    ("aconvoyi.dat", inner_convoy_raid, [], []),
    ("aconvoyp.dat", pirate_convoy_raid, [], []),
    ("aconvoya.dat", alien_convoy_raid, [], []),
    ("da.dat", infestation, [], []),
    ("dbasep.dat", pirate_base, [], []),
    ("aals_1_4.dat", aliens_to_mine, [], []),
    ("dinterm.dat", raid_to_mine, [], []),
    ("dafrecon.dat", alien_front, [], [(3, ["crystal"]), (6, ["slugger"])]),
    ("ardrecon.dat", alien_research_site, [], [(2, ["glowball"]), (5, ["crystal"])]),
]
# The files of missions that have an alien side: only these may name alien kinds.
ALIEN_FILES = {"aalp_1_4.dat", "aalp_5_9.dat", "aconvoya.dat", "da.dat", "aals_1_4.dat", "dafrecon.dat",
               "ardrecon.dat", "asorb_10.dat", "asorb_20.dat"}
# The wave files the generator chooses by mission type (the others are reached by redirects).
CHOSEN_WAVE_FILES = {"aalp_1_4.dat", "amoon_s.dat", "dmoonsi.dat", "sponcore.dat", "dmoonspi.dat", "dconvoy.dat",
                     "aconvoyp.dat", "aconvoya.dat", "aconvoyi.dat", "da.dat", "dbasep.dat", "aals_1_4.dat",
                     "dinterm.dat", "dafrecon.dat", "ardrecon.dat"}

# ---- Price lists. A group is (cost, unit lines, limits by level); the limit is the number of further
# purchases allowed after the first (a group with limit L is bought at most L + 1 times; 0 drops the
# group on that level). The aliens' and the pirates' limits are one number per level, the planets' four:
# Mercury, Venus, Earth and Mars.
PLENTY = 10

PLANET_GROUPS = [
    (1, [("delta", 1)], {level: (PLENTY,) * 4 for level in LEVELS}),
    (2, [("delta", 2)], {1: (3, 3, 3, 3), 2: (4, 4, 4, 4), 3: (5, 5, 5, 5), 4: (6, 6, 6, 6)}),
    (3, [("catapult", 2)], {1: (0, 0, 0, 0), 2: (2, 1, 2, 2), 3: (3, 2, 3, 3), 4: (4, 3, 4, 4)}),
    (4, [("delta", 2), ("catapult", 1)], {1: (0, 0, 0, 0), 2: (1, 1, 1, 1), 3: (2, 2, 2, 3), 4: (3, 3, 3, 4)}),
    (6, [("astrofortress", 1)], {1: (0, 0, 0, 0), 2: (0, 0, 0, 0), 3: (1, 0, 1, 1), 4: (2, 1, 2, 2)}),
    (6, [("flat_top", 1)], {1: (0, 0, 0, 0), 2: (0, 0, 0, 0), 3: (0, 1, 0, 0), 4: (1, 2, 1, 1)}),
]
PIRATE_GROUPS = [
    (1, [("gamma", 1)], {level: PLENTY for level in LEVELS}),
    (2, [("hornisse", 2)], {1: 2, 2: 3, 3: 4, 4: 5}),
    (3, [("gamma", 2), ("hornisse", 1)], {1: 0, 2: 1, 3: 2, 4: 3}),
    (5, [("ishigaki", 1)], {1: 0, 2: 0, 3: 1, 4: 2}),
]
ALIEN_GROUPS = [
    (1, [("blob", 1)], {level: PLENTY for level in LEVELS}),
    (2, [("maggis", 2)], {1: 3, 2: 4, 3: 5, 4: 6}),
    (3, [("humper", 1), ("spitter", 2)], {1: 0, 2: 2, 3: 3, 4: 4}),
    (4, [("banger", 2)], {1: 0, 2: 1, 3: 2, 4: 3}),
    (5, [("thunderer", 1)], {1: 0, 2: 0, 3: 1, 4: 2}),
]
LATE_ALIEN_GROUPS = [
    (1, [("blob", 2)], {level: PLENTY for level in LEVELS}),
    (2, [("glowball", 1), ("maggis", 1)], {1: 3, 2: 4, 3: 5, 4: 6}),
    (3, [("slugger", 1)], {1: 1, 2: 2, 3: 3, 4: 4}),
    (5, [("gobbler", 1)], {1: 0, 2: 1, 3: 2, 4: 3}),
    (6, [("thunderer", 2)], {1: 0, 2: 0, 3: 1, 4: 2}),
]
# file, groups, columns per level line, redirects (alien age, file) at the top
PRICE_LISTS = [
    ("inso1_13.dat", PLANET_GROUPS, 4, []),
    ("pisuporb.dat", PIRATE_GROUPS, 1, []),
    ("asorb_10.dat", ALIEN_GROUPS, 1, [(10, "asorb_20.dat")]),
    ("asorb_20.dat", LATE_ALIEN_GROUPS, 1, []),
]


def text_file(lines):
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def quoted_name(name):
    assert 0 < len(name) <= NAME_LIMIT and '"' not in name and "\\" not in name and "/" not in name, name
    return f'"{name}"'


def diflevel_dat():
    lines = ["# Difficulty. Turn rows: last turn, least and greatest number drawn; ended by -1."]
    lines += [f"{turn:<5} {low:>3} {high:>3}" for turn, low, high in TURN_ROWS]
    lines += ["-1", "# Addends by mission type: key offer, other"]
    lines += [f"{key:>3} {other:>3}   # {index:>2} {name}" for index, name, key, other in TYPE_ADDENDS]
    lines += ["# Friendly addend", str(FRIENDLY_ADDEND)]
    lines += ["# Thresholds: highest sum, level; ended by -1"]
    lines += [f"{threshold:<6} {level}" for threshold, level in THRESHOLD_ROWS]
    lines += ["-1"]
    return text_file(lines)


def points_dat():
    lines = ["# Points of each side to buy formations with, by level"]
    lines += [f"level {level} {points}" for level, points in sorted(POINTS.items())]
    return text_file(lines)


def arrival_lines(rows):
    lines = ["# Alien kinds by the alien age from which they may appear"]
    for turn, kinds in rows:
        lines.append(f"turn {turn}")
        lines += [f"    {kind}" for kind in kinds]
    return lines


def arrivals_dat():
    return text_file(arrival_lines(ARRIVALS))


def arrival2_dat():
    return text_file(arrival_lines(CHEAT_ARRIVALS))


def deferals_dat():
    lines = ["# A kind that has not arrived becomes the first kind after it that has"]
    lines += [" ".join(chain) + " list" for chain in DEFERRALS]
    return text_file(lines)


def unit_line(kind, count, flag):
    return f"            {kind} {count}" + (f" {flag}" if flag else "")


def wave_file(name, waves_of, redirects, modifiers):
    lines = [f"# {name}: the waves of each level"]
    lines += [f"turn {turn} {quoted_name(target)}" for turn, target in redirects]
    for level in LEVELS:
        lines.append(f"level {level}")
        for number, formations in waves_of(level):
            lines.append(f"    wave {number}")
            for formation in formations:
                lines.append("        formation")
                lines += [unit_line(kind, count, flag) for kind, count, flag in formation]
        lines.append("end_level")
    if modifiers:
        lines.append("modifiers")
        for turn, kinds in modifiers:
            lines.append(f"    turn {turn}")
            lines += [f"        {kind}" for kind in kinds]
    return text_file(lines)


def price_list(name, groups, columns, redirects):
    lines = [f"# {name}: formations for sale: cost, limit by level, units"]
    lines += [f"turn {turn} {quoted_name(target)}" for turn, target in redirects]
    for cost, units, limits in groups:
        lines += ["formation", f"    cost {cost}"]
        for level in LEVELS:
            limit = limits[level]
            values = limit if columns > 1 else (limit,)
            assert len(values) == columns
            lines.append(f"    level {level} " + " ".join(str(value) for value in values))
        lines += [f"    {kind} {count}" for kind, count in units]
    return text_file(lines)


# ---- Checks of the rules above.

def kinds_of_waves(waves_of):
    return [kind for level in LEVELS for _, formations in waves_of(level)
            for formation in formations for kind, _, _ in formation]


def check_difficulty():
    assert TURN_ROWS[-1][0] >= 9999 and all(low <= high for _, low, high in TURN_ROWS)
    assert [index for index, _, _, _ in TYPE_ADDENDS] == list(range(1, 13))
    addends = [value for _, _, key, other in TYPE_ADDENDS for value in (key, other)]
    highest = max(high for _, _, high in TURN_ROWS) + max(addends) + max(0, FRIENDLY_ADDEND)
    assert THRESHOLD_ROWS[-1][0] >= highest
    assert sorted({level for _, level in THRESHOLD_ROWS}) == LEVELS
    assert all(0 <= POINTS[level] <= POINTS_LIMIT for level in LEVELS)


def check_aliens():
    arrived = {kind: turn for turn, kinds in ARRIVALS for kind in kinds}
    assert set(arrived) == ALIEN_KINDS and set(CHEAT_ARRIVALS[0][1]) == ALIEN_KINDS
    for chain in DEFERRALS:
        assert all(kind in ALIEN_KINDS for kind in chain)
        assert arrived[chain[-1]] <= 1, f"the chain {chain} ends on a kind that arrives late"


def check_wave_files():
    names = {name for name, _, _, _ in WAVE_FILES}
    assert CHOSEN_WAVE_FILES <= names
    for name, waves_of, redirects, modifiers in WAVE_FILES:
        assert len(name) <= NAME_LIMIT
        assert all(target in names for _, target in redirects)
        for level in LEVELS:
            waves = waves_of(level)
            assert waves and all(formations for _, formations in waves), (name, level)
            assert all(units for _, formations in waves for units in formations), (name, level)
        kinds = kinds_of_waves(waves_of) + [kind for _, kinds in modifiers for kind in kinds]
        assert all(kind in UNIT_KINDS for kind in kinds), name
        assert name in ALIEN_FILES or not ALIEN_KINDS & set(kinds), f"{name} names alien kinds"
        assert all(0 <= count <= UNIT_COUNT_LIMIT for level in LEVELS for _, formations in waves_of(level)
                   for formation in formations for _, count, _ in formation)


def check_price_lists():
    most_waves = max(len(waves_of(level)) for _, waves_of, _, _ in WAVE_FILES for level in LEVELS)
    for name, groups, columns, redirects in PRICE_LISTS:
        assert len(name) <= NAME_LIMIT and all(len(target) <= NAME_LIMIT for _, target in redirects)
        kinds = [kind for _, units, _ in groups for kind, _ in units]
        assert all(kind in UNIT_KINDS for kind in kinds)
        assert name in ALIEN_FILES or not ALIEN_KINDS & set(kinds), f"{name} names alien kinds"
        for level in LEVELS:
            for column in range(columns):
                def limit(limits):
                    value = limits[level]
                    return value[column] if columns > 1 else value
                cheap = [limit(limits) for cost, _, limits in groups if cost == 1]
                assert cheap and max(cheap) >= most_waves, f"{name} runs out of cost-1 groups on level {level}"


# What a recon looks for by the aliens' age (the flight asks for the alien of that type): up to the age,
# the kind. The first recon is flown one turn after the aliens come, the first research recon three.
RECON_WANTS = {"dafrecon.dat": (1, [(2, "spitter"), (10, "glowball"), (9999, "thunderer")]),
               "ardrecon.dat": (3, [(6, "slugger"), (16, "thunderer"), (9999, "crystal")])}
# Files of missions judged by destroying their primary objects (convoy attack, mine intercept, final
# encounter).
PRIMARY_FILES = ["dconvoy.dat", "dinterm.dat", "aals_1_4.dat", "dafrecon.dat"]
OLDEST_ALIENS = 30


def deferred(kind, age):
    """The kind placed at an alien age: itself once arrived, else the first arrived kind of its chain."""
    arrived = {name: turn for turn, kinds in ARRIVALS for name in kinds}
    if kind not in arrived or arrived[kind] <= age:
        return kind
    for chain in DEFERRALS:
        if chain[0] == kind:
            return next(name for name in chain if arrived[name] <= age)
    return kind


def check_recon_targets():
    waves = {name: waves_of for name, waves_of, _, _ in WAVE_FILES}
    for name, (first_age, wants) in RECON_WANTS.items():
        for age in range(first_age, OLDEST_ALIENS + 1):
            wanted = next(kind for last, kind in wants if age <= last)
            for level in LEVELS:
                placed = {deferred(kind, age) for _, formations in waves[name](level)
                          for formation in formations for kind, _, _ in formation}
                assert wanted in placed, f"{name} has no {wanted} at alien age {age} on level {level}"


def check_primaries():
    waves = {name: waves_of for name, waves_of, _, _ in WAVE_FILES}
    for name in PRIMARY_FILES:
        for level in LEVELS:
            flags = [flag for _, formations in waves[name](level) for formation in formations
                     for _, count, flag in formation if count > 0]
            assert "PRIMARY" in flags, f"{name} has no primary object on level {level}"


check_difficulty()
check_aliens()
check_recon_targets()
check_primaries()
check_wave_files()
check_price_lists()

FOLDER = "data/missions/"
FILES = {
    FOLDER + "diflevel.dat": diflevel_dat,
    FOLDER + "points.dat": points_dat,
    FOLDER + "arrivals.dat": arrivals_dat,
    FOLDER + "arrival2.dat": arrival2_dat,
    FOLDER + "deferals.dat": deferals_dat,
}
FILES.update({FOLDER + name: (lambda name=name, waves_of=waves_of, redirects=redirects, modifiers=modifiers:
                              wave_file(name, waves_of, redirects, modifiers))
              for name, waves_of, redirects, modifiers in WAVE_FILES})
FILES.update({FOLDER + name: (lambda name=name, groups=groups, columns=columns, redirects=redirects:
                              price_list(name, groups, columns, redirects))
              for name, groups, columns, redirects in PRICE_LISTS})

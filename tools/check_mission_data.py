#!/usr/bin/python3
"""Checks a data tree's mission tables against the rules the mission generator and the placement need
to start every mission.

usage: check_mission_data.py DATA_FOLDER    (the "Data" folder: "missions", "position.dat", "shapes")

Rules:
- "diflevel.dat": both lists end on a negative number; every turn of a campaign has a turn row; every
  sum a mission can draw (turn row, mission type addend, friendly addend) has a threshold row.
- Every wave file a mission can load (and every file it redirects to) holds every level the
  difficulty tables can give, each closed by "end_level" before the next section.
- "points.dat" has the points of every level, and at every level the points shared over a wave file's
  waves give every wave a budget of at least 1 whatever the draws.
- Every price list (and every file it redirects to) has, at every level and for every team column, a
  group of cost 1 that can be bought once for each wave of the largest wave file.
- "position.dat" holds its 12 numbers; the scatter and the spacing stay below 32,768 m, so that the
  placement's random ranges do not wrap; the area is larger than its margin; the height ranges run
  upwards.
- Every polygon of the shapes (".fsd") is convex, as the hit tests assume.
- Every weapon that something fires (the player's guns, launchers and harpoons, every WEAPON,
  HARDPOINT and TURRET of the unit type tables, the ground turrets' built-in weapons) has a fire word of
  "weapons.dat" whose fire function launches a shot: "NULL" and "ROTARY" launch nothing.
- Tanks ("atav", "mobile_sam") and the assault transport, which puts tanks down, stand only in the wave
  files and price lists of the inner planets' sides: "tanks.dat" has rows for teams 4 to 7 only, so the
  UPN's, the aliens' and the pirates' tanks are never made. A wave file's sides are those the campaign's
  offers give it and those of the arcade missions ("arcade/missions.dat").

Prints each fault and ends with status 1 when there is any.
"""
import itertools
import os
import re
import sys

UNIT_KINDS = [
    "pd_cannon", "pd_laser", "l_cupola", "mobile_sam", "lr_sam", "atav", "sd_mines", "delta", "catapult",
    "astrofortress", "flat_top", "assault_transport", "freighter", "onedin", "defense_sat1", "defense_sat2",
    "space_turret", "space_station", "blob", "humper", "maggis", "burrower", "gobbler", "banger", "spitter",
    "feeder", "slugger", "crawler", "glowball", "thunderer", "slider", "crystal", "mother", "gamma",
    "hornisse", "ishigaki",
]
GRAMMAR = ["level", "end_level", "turn", "list", "wave", "attacker", "defender", "formation", "cost", "core",
           "escort", "modifiers"]
KEYWORDS = UNIT_KINDS + GRAMMAR

# The wave files the generator chooses by mission type and side.
WAVE_FILES = ["aalp_1_4.dat", "amoon_s.dat", "dmoonsi.dat", "sponcore.dat", "dmoonspi.dat", "dconvoy.dat",
              "aconvoyp.dat", "aconvoya.dat", "aconvoyi.dat", "da.dat", "dbasep.dat", "aals_1_4.dat",
              "dinterm.dat", "dafrecon.dat", "ardrecon.dat"]
# The price lists by team and the number of limit columns of their "level" lines.
PRICE_LISTS = {"asorb_10.dat": 1, "pisuporb.dat": 1, "inso1_13.dat": 4}

# The weapon words of the unit type tables and their weapon numbers.
WEAPON_NUMBERS = {
    "LE550": 0, "LEFL800": 1, "GLQ_414": 2, "ARMAC": 3, "PW220": 4, "SKY_BOLT": 5, "FOOTFALL": 6, "MANTIS": 7,
    "TORVA": 8, "VIP": 9, "CANNON": 16, "SCATTER_LASER": 17, "VLP_LASER": 18, "LP_LASER": 19, "MP_LASER": 20,
    "HP_LASER": 21, "VHP_LASER": 22, "RF_MISSILE": 23, "SR_MISSILE": 24, "MR_MISSILE": 25, "LR_MISSILE": 26,
    "SPINES": 27, "LYCOSITE": 28, "MINING_BEAM": 29, "ACID_BALLS": 30, "HITTILE": 31, "ENERGY_STREAM": 32,
    "ENERGY_BOLTS": 33,
}
UNIT_TABLES = ["fighter.dat", "destroyr.dat", "transpor.dat", "tanks.dat", "sstation.dat", "piratbas.dat",
               "aliens.dat", "building.dat"]
MOUNT_WORDS = {"WEAPON", "HARDPOINT", "TURRET"}
# The player's guns and launchers (0 to 9) and the holding weapons (10, 11); the ground turrets' built-in
# weapons: the PD cannon's, the PD laser's, the laser cupola's and the SAM site's.
PLAYER_WEAPONS = range(12)
TURRET_WEAPONS = {16: "the PD cannon", 19: "the PD laser", 21: "the laser cupola", 26: "the SAM site"}
LAUNCHING_FIRE_WORDS = {"SCATTER", "GUN", "ROCKET", "MISSILE", "HARPCAPT"}
WEAPON_COUNT = 34

# Teams: 1 the UPN, 2 the aliens, 3 the pirates, 4 to 7 the inner planets.
UPN, ALIENS, PIRATES = 1, 2, 3
PLANETS = {4, 5, 6, 7}
TANK_KINDS = {"atav", "mobile_sam", "assault_transport"}
# The teams of the sides the campaign's offers give each wave file (the side codes of the offer rules,
# pre-emptions included, turned into teams).
CAMPAIGN_FILE_TEAMS = {
    "aalp_1_4.dat": {ALIENS}, "amoon_s.dat": PLANETS, "dmoonsi.dat": PLANETS, "sponcore.dat": PLANETS,
    "dmoonspi.dat": PLANETS, "dconvoy.dat": PLANETS, "aconvoyp.dat": {PIRATES}, "aconvoya.dat": {ALIENS},
    "aconvoyi.dat": PLANETS, "da.dat": {ALIENS}, "dbasep.dat": {PIRATES}, "aals_1_4.dat": {ALIENS},
    "dinterm.dat": PLANETS, "dafrecon.dat": {ALIENS}, "ardrecon.dat": {ALIENS},
}
# The price lists by team.
PRICE_LIST_TEAMS = {"asorb_10.dat": {ALIENS}, "pisuporb.dat": {PIRATES}, "inso1_13.dat": PLANETS}
# The arcade missions' words.
ARCADE_TYPES = {"DEFEND_MINE": 1, "CAPTURE_MINE": 2, "ATTACK_CONVOY": 3, "DEFEND_CONVOY": 4,
                "ATTACK_PIRATE_BASE": 6, "INTERCEPT_CONVOY": 7}
ARCADE_TEAMS = {"MERCURY": 4, "VENUS": 5, "EARTH": 6, "MARS": 7, "UPN": UPN, "PIRATES": PIRATES}

MISSION_TYPES = 12
FRIENDLY_TYPES = {1, 2, 4, 5, 9}
LAST_CAMPAIGN_TURN = 31
RANGE_LIMIT = 32767
POSITION_VALUES = 12
MAX_CORNERS = 4


class Words:
    """The words of a mission table: white-space separated, "#" at the start of a word comments out the
    rest of its line."""

    def __init__(self, text):
        self.words = []
        for line in text.splitlines():
            for word in line.split():
                if word.startswith("#"):
                    break
                self.words.append(word)
        self.at = 0

    def next(self):
        if self.at >= len(self.words):
            return None
        self.at += 1
        return self.words[self.at - 1]

    def peek(self):
        return self.words[self.at] if self.at < len(self.words) else None

    def number(self):
        word = self.peek()
        if word is not None and re.fullmatch(r"[+-]?\d+", word):
            self.at += 1
            return int(word)
        return None


def keyword(word):
    return word.lower() if word is not None and word.lower() in KEYWORDS else None


def read_text(folder, name):
    """The text of a file of the folder whose name matches without regard to case, or None."""
    try:
        entries = os.listdir(folder)
    except OSError:
        return None
    for entry in entries:
        if entry.lower() == name.lower() and os.path.isfile(os.path.join(folder, entry)):
            with open(os.path.join(folder, entry), "rb") as f:
                return f.read().decode("latin-1")
    return None


class Checker:
    def __init__(self, data):
        self.data = data
        self.missions = os.path.join(data, "missions")
        self.faults = []
        self.levels = set()
        self.points = {}
        self.most_waves = {}
        self.wave_kinds = {}  # the unit kinds of each wave file read
        self.price_kinds = {}  # the unit kinds of each price list read
        self.redirects = {}  # the files each wave file or price list redirects to

    def fault(self, text):
        self.faults.append(text)

    # ---- "diflevel.dat"

    def check_difficulty(self):
        text = read_text(self.missions, "diflevel.dat")
        if text is None:
            self.fault("diflevel.dat: missing")
            return
        numbers = []
        for word in Words(text).words:
            if not re.fullmatch(r"[+-]?\d+", word):
                self.fault(f"diflevel.dat: {word!r} is no number")
                return
            numbers.append(int(word))
        at = 0

        def take(count):
            nonlocal at
            if at + count > len(numbers):
                return None
            values = numbers[at:at + count]
            at += count
            return values

        turn_rows = []
        while True:
            turn = take(1)
            if turn is None:
                self.fault("diflevel.dat: the turn rows do not end on a negative turn")
                return
            if turn[0] < 0:
                break
            row = take(2)
            if row is None:
                self.fault("diflevel.dat: a turn row is cut short")
                return
            turn_rows.append((turn[0], row[0], row[1]))
        addends = take(2 * MISSION_TYPES)
        friendly = take(1)
        if addends is None or friendly is None:
            self.fault("diflevel.dat: the type addends or the friendly addend are missing")
            return
        thresholds = []
        while True:
            threshold = take(1)
            if threshold is None:
                self.fault("diflevel.dat: the threshold rows do not end on a negative threshold")
                return
            if threshold[0] < 0:
                break
            level = take(1)
            if level is None:
                self.fault("diflevel.dat: a threshold row is cut short")
                return
            thresholds.append((threshold[0], level[0]))
        if not turn_rows or max(turn for turn, _, _ in turn_rows) < LAST_CAMPAIGN_TURN:
            self.fault(f"diflevel.dat: no turn row covers turn {LAST_CAMPAIGN_TURN}")
        for turn, low, high in turn_rows:
            if low > high:
                self.fault(f"diflevel.dat: the turn row of turn {turn} draws from {low} up to {high}")
        sums = []
        for (_, low, high), mission_type in itertools.product(turn_rows, range(1, MISSION_TYPES + 1)):
            key, other = addends[2 * mission_type - 2], addends[2 * mission_type - 1]
            for addend in (key, other):
                sums += [high + addend, low + addend]
                if mission_type in FRIENDLY_TYPES:
                    sums += [high + addend + friendly[0], low + addend + friendly[0]]
        highest_threshold = max((threshold for threshold, _ in thresholds), default=None)
        if sums and (highest_threshold is None or highest_threshold < max(sums)):
            self.fault(f"diflevel.dat: no threshold row covers the sum {max(sums)}")
        # Turn 1 makes every level above 0 a 1, turn 2 caps it at 2.
        for _, level in thresholds:
            self.levels.add(level)
            if level > 0:
                self.levels.update({1, min(level, 2)})

    # ---- wave files

    def wave_file(self, name, seen):
        """The waves of each level of a wave file and the files it redirects to, or None."""
        text = read_text(self.missions, name)
        if text is None:
            self.fault(f"{name}: missing")
            return None
        words = Words(text)
        levels = {}
        current = None  # the waves of the open level
        section_seen = False
        redirects = []
        formation = None
        while True:
            word = words.next()
            if word is None:
                break
            key = keyword(word)
            if key is None:
                continue
            if key == "level":
                number = words.number()
                if current is not None:
                    self.fault(f"{name}: level {number} begins before the level before it ends")
                current = levels.setdefault(number, [])
                formation = None
                section_seen = True
            elif key in ("end_level", "modifiers"):
                current = None
                section_seen = True
            elif not section_seen and key == "turn":
                words.number()
                target = words.next()
                if target and target.startswith('"') and target.endswith('"') and len(target) > 2:
                    redirects.append(target[1:-1])
            elif current is not None and key == "wave":
                current.append({"number": words.number(), "formations": []})
                formation = None
            elif current is not None and key == "formation":
                if current:
                    formation = []
                    current[-1]["formations"].append(formation)
            elif current is not None and key in UNIT_KINDS:
                count = words.number()
                if formation is not None and count is not None:
                    formation += [key] * count
        self.wave_kinds[name] = {kind for waves in levels.values() for wave in waves
                                 for formation in wave["formations"] for kind in formation}
        self.redirects[name] = redirects
        for target in redirects:
            if target not in seen:
                seen.add(target)
                self.check_wave_file(target, seen)
        return levels

    def check_wave_file(self, name, seen):
        levels = self.wave_file(name, seen)
        if levels is None:
            return
        for level in sorted(self.levels):
            waves = levels.get(level)
            if not waves:
                self.fault(f"{name}: no waves of level {level}")
                continue
            self.most_waves[level] = max(self.most_waves.get(level, 0), len(waves))
            self.check_budgets(name, level, len(waves))

    def check_wave_files(self):
        seen = set(WAVE_FILES)
        for name in WAVE_FILES:
            self.check_wave_file(name, seen)

    # ---- points and purchase budgets

    def check_points(self):
        text = read_text(self.missions, "points.dat")
        if text is None:
            self.fault("points.dat: missing")
            return
        words = Words(text)
        while True:
            word = words.next()
            if word is None:
                break
            if keyword(word) == "level":
                level, points = words.number(), words.number()
                if level is not None and points is not None:
                    self.points[level] = points
        for level in sorted(self.levels):
            if level not in self.points:
                self.fault(f"points.dat: no points for level {level}")
            elif self.points[level] < 0:
                self.fault(f"points.dat: level {level} has {self.points[level]} points")

    def check_budgets(self, name, level, waves):
        points = self.points.get(level)
        if points is None or waves == 0:
            return
        lowest = lowest_budget(points, waves)
        if lowest < 1:
            self.fault(f"{name}: level {level}: {points} points over {waves} waves can leave a wave a budget "
                       f"of {lowest}")

    # ---- price lists

    def price_list(self, name, columns, seen):
        text = read_text(self.missions, name)
        if text is None:
            self.fault(f"{name}: missing")
            return
        words = Words(text)
        groups = []
        group = None
        kinds = self.price_kinds.setdefault(name, set())
        redirects = self.redirects.setdefault(name, [])
        while True:
            word = words.next()
            if word is None:
                break
            key = keyword(word)
            if key == "formation":
                group = {"cost": 0, "limits": {}}
                groups.append(group)
            elif key == "cost" and group is not None:
                group["cost"] = words.number()
            elif key == "level":
                level = words.number()
                limits = []
                while words.peek() is not None and re.fullmatch(r"[+-]?\d+", words.peek()):
                    limits.append(words.number())
                if group is not None:
                    if len(limits) != columns:
                        self.fault(f"{name}: a level {level} line holds {len(limits)} limits, not {columns}")
                    group["limits"][level] = limits
            elif key == "turn":
                words.number()
                target = words.next()
                if target and target.startswith('"') and target.endswith('"') and len(target) > 2:
                    target = target[1:-1]
                    redirects.append(target)
                    if target not in seen:
                        seen.add(target)
                        self.price_list(target, columns, seen)
            elif key in UNIT_KINDS:
                words.number()
                if group is not None:
                    kinds.add(key)
            elif key is not None:
                group = None
        for level in sorted(self.levels):
            needed = self.most_waves.get(level, 0)
            for column in range(columns):
                cheap = [g["limits"][level][column] for g in groups
                         if g["cost"] == 1 and len(g["limits"].get(level, [])) > column]
                if not cheap or max(cheap) + 1 < needed:
                    self.fault(f"{name}: level {level}, column {column + 1}: no group of cost 1 lasts {needed} "
                               f"purchases")

    def check_price_lists(self):
        seen = set(PRICE_LISTS)
        for name, columns in PRICE_LISTS.items():
            self.price_list(name, columns, seen)

    # ---- "position.dat"

    def check_position(self):
        text = read_text(self.data, "position.dat")
        if text is None:
            self.fault("position.dat: missing")
            return
        values = []
        for word in Words(text).words:
            if not re.fullmatch(r"[+-]?\d+", word):
                break
            values.append(int(word))
        if len(values) < POSITION_VALUES:
            self.fault(f"position.dat: {len(values)} of its {POSITION_VALUES} numbers")
            return
        (spacing, formation_spread, unit_spread, half, margin, station_min, station_max, first_low, first_high,
         later_low, later_high, scatter) = values[:POSITION_VALUES]
        for label, value in (("the wave spacing", spacing), ("the scatter", scatter),
                             ("the formation spread", formation_spread), ("the unit spread", unit_spread)):
            if not 0 <= value <= RANGE_LIMIT:
                self.fault(f"position.dat: {label} {value} is not 0 to {RANGE_LIMIT} m")
        if not 0 <= margin < half <= RANGE_LIMIT:
            self.fault(f"position.dat: the area's half size {half} and margin {margin} leave no room")
        for label, low, high in (("first waves' heights", first_low, first_high),
                                 ("later waves' heights", later_low, later_high),
                                 ("space station's range", station_min, station_max)):
            if not (low <= high and high - low <= RANGE_LIMIT):
                self.fault(f"position.dat: the {label} run from {low} to {high}")

    # ---- shapes

    def check_shapes(self):
        folder = os.path.join(self.data, "shapes")
        if not os.path.isdir(folder):
            return
        for entry in sorted(os.listdir(folder)):
            if entry.lower().endswith(".fsd"):
                with open(os.path.join(folder, entry), "rb") as f:
                    for text in shape_faults(f.read().decode("latin-1")):
                        self.fault(f"shapes/{entry}: {text}")

    # ---- weapons that fire

    def check_weapons(self):
        root = os.path.join(self.data, "language")
        if not os.path.isdir(root):
            return
        for language in sorted(os.listdir(root)):
            folder = os.path.join(root, language)
            text = read_text(folder, "weapons.dat")
            if text is None:
                continue
            rows = weapon_rows(text)
            if len(rows) != WEAPON_COUNT:
                self.fault(f"language/{language}/weapons.dat: {len(rows)} weapons, not {WEAPON_COUNT}")
                continue
            users = {number: "the player's ship" for number in PLAYER_WEAPONS}
            users.update(TURRET_WEAPONS)
            for table in UNIT_TABLES:
                for unit, word in unit_mounts(read_text(folder, table) or ""):
                    if word not in WEAPON_NUMBERS:
                        self.fault(f"language/{language}/{table}: {unit} mounts the unknown weapon {word}")
                    else:
                        users.setdefault(WEAPON_NUMBERS[word], f"{unit} of {table}")
            for number, user in sorted(users.items()):
                name, fire = rows[number]
                if fire not in LAUNCHING_FIRE_WORDS:
                    self.fault(f"language/{language}/weapons.dat: weapon {number} ({name}) fires {fire}, which "
                               f"launches nothing, but {user} fires it")

    # ---- tanks only for the sides that can make them

    def file_teams(self, chosen, table_teams):
        """The teams of the sides each file is read for: the chosen files' teams, passed on along the
        redirects."""
        teams = {name: set(found) for name, found in chosen.items()}
        changed = True
        while changed:
            changed = False
            for name, targets in self.redirects.items():
                for target in targets:
                    before = len(teams.setdefault(target, set()))
                    teams[target] |= teams.get(name, set())
                    changed = changed or len(teams[target]) != before
        return {name: found for name, found in teams.items() if name in table_teams}

    def check_tank_sides(self):
        chosen = {name: set(found) for name, found in CAMPAIGN_FILE_TEAMS.items()}
        for name, team in self.arcade_wave_files():
            chosen.setdefault(name, set()).add(team)
        for files, kinds_of in ((self.file_teams(chosen, self.wave_kinds), self.wave_kinds),
                                (self.file_teams(PRICE_LIST_TEAMS, self.price_kinds), self.price_kinds)):
            for name, teams in sorted(files.items()):
                tanks = sorted(kinds_of[name] & TANK_KINDS)
                others = sorted(teams - PLANETS)
                if tanks and others:
                    self.fault(f"{name}: {' and '.join(tanks)} cannot be made for team "
                               f"{', '.join(str(team) for team in others)}: tanks are the inner planets' only")

    def arcade_wave_files(self):
        """The wave files of the arcade missions, with the team each is read for."""
        text = read_text(os.path.join(self.data, "arcade"), "missions.dat")
        if text is None:
            return []
        words = Words(text)
        count = words.number() or 0
        files = []
        for _ in range(count):
            line = [words.next() for _ in range(6)]
            if None in line:
                break
            kind, _, attacker, defender, location, _ = [word.upper() for word in line]
            files += mission_wave_files(ARCADE_TYPES.get(kind, 0), ARCADE_TEAMS.get(attacker, 0),
                                        ARCADE_TEAMS.get(defender, 0), 99 if location == "NULL" else 0)
        return files

    def run(self):
        self.check_difficulty()
        self.check_points()
        self.check_wave_files()
        self.check_price_lists()
        self.check_position()
        self.check_shapes()
        self.check_weapons()
        self.check_tank_sides()
        return self.faults


def mission_wave_files(mission_type, attacker, defender, location):
    """The wave files a mission reads, each with the team of its side (the generator's choice by type;
    the UPN's attacks on infestations read none)."""
    def convoy_raid(team):
        return "aconvoyp.dat" if team == PIRATES else "aconvoya.dat" if team == ALIENS else "aconvoyi.dat"

    by_type = {
        1: [("aalp_1_4.dat" if attacker == ALIENS else "amoon_s.dat", attacker), ("dmoonsi.dat", defender)],
        2: [("sponcore.dat", attacker), ("dmoonspi.dat" if location == 98 else "dmoonsi.dat", defender)],
        3: [("dconvoy.dat", defender)],
        4: [(convoy_raid(attacker), attacker), ("dconvoy.dat", defender)],
        5: ([] if attacker == UPN else [("sponcore.dat", attacker)]) + [("da.dat", defender)],
        6: [("dbasep.dat", defender)],
        7: [(convoy_raid(defender), defender)],
        8: [("aals_1_4.dat" if defender == ALIENS else "dinterm.dat", defender)],
    }
    return by_type.get(mission_type, [])


def weapon_rows(text):
    """The (name, fire word) of each row of "weapons.dat": a quoted name, eleven numbers, the fire word."""
    rows = []
    for line in text.splitlines():
        match = re.match(r'\s*"([^"]*)"\s+(.*)', line)
        if match:
            words = match.group(2).split()
            rows.append((match.group(1), words[-1].upper() if words else ""))
    return rows


def unit_mounts(text):
    """The (type name, weapon word) of every weapon mount of a unit type table."""
    mounts = []
    unit = None
    for line in text.splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == "OBJECT":
            unit = " ".join(words[1:]).strip('"')
        elif len(words) >= 2 and words[0] in MOUNT_WORDS and unit is not None:
            mounts.append((unit, words[1].upper()))
    return mounts


def lowest_budget(points, waves):
    """The lowest budget the purchase's sharing can give a wave of points over waves, over every draw."""
    lowest = None

    def walk(j, base, rest):
        nonlocal lowest
        if j > waves:
            return
        for first_draw_one in (True, False):
            budget = base - 1 if first_draw_one else base + 1
            left = rest + 1 if first_draw_one else rest - 1
            choices = []
            if j < waves:
                # random_in_range(1, waves) < left adds 1: possible when left > 1, avoidable when left <= waves.
                if left > 1:
                    choices.append(1)
                if left <= waves:
                    choices.append(0)
            else:
                choices.append(left)
            for extra in choices:
                value = budget + extra
                lowest = value if lowest is None else min(lowest, value)
            walk(j + 1, max(base, 2), left)

    walk(1, points // waves, points % waves)
    return lowest


def shape_faults(text):
    """The polygons of a text shape that are not convex."""
    words = text.split()
    at = 0

    def take():
        nonlocal at
        if at >= len(words):
            raise ValueError("the file ends early")
        at += 1
        return words[at - 1]

    faults = []
    try:
        take()
        if take() != "QXTShape":
            return ["not a text shape"]
        for level in range(int(take())):
            take()
            points = [tuple(int(take()) for _ in range(3)) for _ in range(int(take()))]
            for polygon in range(int(take())):
                take()
                corners = [points[int(take())] for _ in range(int(take()))]
                if len(corners) > MAX_CORNERS:
                    faults.append(f"level {level + 1}, polygon {polygon}: {len(corners)} corners")
                elif not convex(corners):
                    faults.append(f"level {level + 1}, polygon {polygon} is not convex")
    except (ValueError, IndexError) as error:
        faults.append(f"unreadable: {error}")
    return faults


def sub(a, b):
    return tuple(p - q for p, q in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(p * q for p, q in zip(a, b))


def convex(corners):
    """Points and lines are; a polygon is when every turn along its edges goes the same way about its
    normal and it has an area."""
    if len(corners) < 3:
        return True
    normal = (0, 0, 0)
    for i, p in enumerate(corners):
        q = corners[(i + 1) % len(corners)]
        normal = tuple(n + c for n, c in zip(normal, cross(p, q)))
    if normal == (0, 0, 0):
        return False
    count = len(corners)
    for i in range(count):
        a, b, c = corners[i], corners[(i + 1) % count], corners[(i + 2) % count]
        if dot(cross(sub(b, a), sub(c, b)), normal) < 0:
            return False
    return True


def main(argv):
    if len(argv) != 2:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    faults = Checker(argv[1]).run()
    for text in faults:
        print(text)
    if not faults:
        print("mission data: no faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

"""The game's text files for the sample data tree: the substitution tables ("sub_str.dat") and templates
("genstr.dat") of the generated mission texts, the GUI texts ("guitext.txt"), and the arcade folder's
option sets ("options.dat") and ready-made missions ("missions.dat").

make_game_data.py imports this module and adds FILES to its own map of files. Each file has one function
that returns its bytes, written from the readable tables below; the tables are checked against their
readers' limits here (field names, text lengths, counts, and that every template field is filled by the
substitution entry meant for it).
"""
import re

NEWLINE = "\r\n"


def text_file(lines):
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


def raw_quoted(text, limit):
    """A text between double quotes as the raw block reader takes it: no quote inside, at most limit characters."""
    assert '"' not in text and len(text) <= limit, f"{text!r} is too long or holds a quote"
    return f'"{text}"'


# ---- "sub_str.dat" (language folder): substitution entries in file order. A template field is filled by
# the first entry whose name begins with the field's name, so no entry's name may begin with the name
# of an earlier one's field (checked below). Each entry: name, its variables with their axis counts, and
# count1 x count2 texts, the first axis varying fastest.

SIDE_TEXTS = ["the aliens", "pirate raiders", "Mercury's militia", "the Venusian guard", "Earth's fleet",
              "the Martian Free Corps"]

SUBSTITUTIONS = [
    ("sponsor_name", [("sponsor", 4)], ["Mercury", "Venus", "Earth", "Mars"]),
    ("patron", [("sponsor_with_upn", 5)], ["the UPN Council", "Mercury", "Venus", "Earth", "Mars"]),
    ("defender_name", [("defender", 4)], ["Mercury", "Venus", "Earth", "Mars"]),
    ("attacker_side", [("attacker", 6)], SIDE_TEXTS),
    ("owner_side", [("owner", 6)], SIDE_TEXTS),
    ("enemy_side", [("enemy", 6)], SIDE_TEXTS),
    ("mine_holder", [("mineowner", 4)], ["Mercury", "Venus", "Earth", "Mars"]),
    ("mine_kind", [("minetype", 3)], ["unsurveyed", "small", "major"]),
    ("moon", [("location", 1)], ["(the moon)"]),
    ("world", [("parent_planet", 1)], ["(the planet)"]),
    ("pilot", [("playername", 1)], ["(the pilot)"]),
    ("convoy_code", [("rand1000_1999", 1)], ["(a number)"]),
    ("gain_words", [("stability_gain", 3)], ["a little", "noticeably", "greatly"]),
    ("loss_words", [("stability_loss", 3)], ["a little", "badly", "disastrously"]),
    ("recon_note", [("recon", 5)],
     ["Their numbers are growing faster than we feared.",
      "They have only just arrived; every scrap of data counts.",
      "They are digging in. We need to know where.",
      "Research needs samples from their first nests.",
      "Their latest forms are unlike anything seen before."]),
    ("attack_size", [("attacker_force", 5)], ["a light", "a modest", "a strong", "a heavy", "an overwhelming"]),
    ("defence_size", [("defender_force", 5)], ["a token", "a light", "a solid", "a heavy", "a fortress-strength"]),
    ("place", [("moon_or_space", 2)], ["on the surface of", "in orbit above"]),
    ("rank", [("rand", 3)], ["Pilot", "Commander", "Flight leader"]),
    ("urgency", [("rand", 3)], ["Move quickly.", "Time is short.", "Do not delay."]),
    ("plea", [("sponsor", 4), ("rand", 2)],
     ["Mercury's foundries depend on it.", "Venus will not forget this.",
      "Earth's council is watching closely.", "Mars asks this of you as a friend.",
      "The Mercury exchange has promised a bonus.", "The Venusian houses will pay well.",
      "Earth's markets hang on the outcome.", "The Martian miners' guild stands behind you."]),
]

# ---- "genstr.dat" (language folder): templates by name. A field is a name between two percent signs; a
# backslash and n make a line break. The last template is what a name the file does not hold gets.

TEMPLATES = [
    # Briefings and objectives, by mission type. The objective is the loading screen's title, one line
    # from x 300 to the text panel's edge at x 630 in "lith10pt" (12 pixels a character): at most 27
    # characters with the longest moon name (10) in its field.
    ("Defend_Mine_Brief", "%rank% %pilot%, %attack_size% force of %attacker_side% is closing on the %mine_kind% "
     "mine on %moon% of %world%.\\nThe mine belongs to %defender_name%. %plea%"),
    ("Defend_Mine_Obj", "Hold the mine on %moon%"),
    ("Capture_Mine_Brief", "%sponsor_name% wants the %mine_kind% mine on %moon% of %world%, now held by "
     "%defender_name% behind %defence_size% defence.\\n%plea%"),
    ("Capture_Mine_Obj", "Take the mine on %moon%"),
    ("Attack_Convoy_Brief", "Convoy %convoy_code% of %owner_side% is running ore past the UPN checkpoints. "
     "%sponsor_name% wants it stopped.\\n%urgency%"),
    ("Attack_Convoy_Obj", "Destroy the ore convoy"),
    ("Defend_Convoy_Brief", "Convoy %convoy_code% carries %sponsor_name%'s ore home, and %attack_size% "
     "band of %attacker_side% is waiting for it.\\n%urgency%"),
    ("Defend_Convoy_Obj", "Escort the convoy home"),
    ("Attack_Infestation_Brief", "The aliens have taken root in the mine on %moon% of %world%. %patron% "
     "wants the infestation burned out before it spreads."),
    ("Attack_Infestation_Obj", "Clear %moon% of aliens"),
    ("Attack_Pirate_Base_Brief", "Our scouts have found the pirate base that raids %patron%'s convoys. "
     "It is guarded by %defence_size% garrison.\\n%urgency%"),
    ("Attack_Pirate_Base_Obj", "Destroy the pirate base"),
    ("Intercept_Convoy_Brief", "Intelligence says %enemy_side% are moving a convoy through the belt. Intercept it before it "
     "reaches %defender_name%."),
    ("Intercept_Convoy_Obj", "Destroy the enemy convoy"),
    ("Intercept_Mine_Brief", "Militaire reports %attack_size% strike of %attacker_side% heading for %moon% of %world%. "
     "Meet it %place% the moon."),
    ("Intercept_Infestation_Brief", "An alien swarm is heading for %moon%. Catch it %place% the moon before "
     "it can take root."),
    ("Recon_Brief", "Fly deep into alien space and bring back sensor readings.\\n%recon_note%"),
    ("Recon_Obj", "Scan the alien formations"),
    ("R_and_D_Recon_Brief", "The research teams need close readings of the aliens.\\n%recon_note%"),
    ("R_and_D_Recon_Obj", "Scan the alien nest"),
    # The final encounter decides the campaign on the turn it is offered, flown or not: its briefing and
    # its orders (the story) say it has to be flown now.
    ("Final_Encounter_Brief", "This is it, %pilot%. The alien mother ship has been found. Everything we "
     "have is behind you.\\nFly this mission now: the war is decided this turn, and if the mother ship "
     "survives, the aliens win."),
    ("Final_Encounter_Obj", "Destroy the mother ship"),
    # Speakers.
    ("Depscan_Alert", "DEPSCAN ALERT"),
    ("Depscan_Warning", "DEPSCAN WARNING"),
    ("Depcom", "%defender_name% Defence Command"),
    ("Tradecom", "%sponsor_name% Trade Commission"),
    ("Militaire", "UPN Militaire"),
    # Prologues, stories and epilogues.
    ("Defend_Mine_Prologue", "Long-range scans show %attacker_side% gathering near %world%."),
    ("Defend_Mine_Story", "The %mine_kind% mine on %moon% is under attack by %attacker_side%!"),
    ("Defend_Mine_Epilogue", "The mine on %moon% has fallen. %defender_name%'s confidence is shaken "
     "%loss_words%."),
    ("Capture_Mine_Prologue", "%sponsor_name% is looking for a pilot to settle a claim on %moon%."),
    ("Capture_Mine_Story", "%sponsor_name% makes its move on the mine at %moon%."),
    ("Capture_Mine_Epilogue_Success", "The mine on %moon% now flies %sponsor_name%'s flag. Support rises "
     "%gain_words%."),
    ("Capture_Mine_Epilogue_Failure", "The attempt on %moon% has failed and %sponsor_name% is embarrassed."),
    ("Attack_Convoy_Prologue", "Ore is leaving the belt in the holds of %owner_side%, far beyond any quota."),
    ("Attack_Convoy_Story", "%sponsor_name% has ordered a strike on an ore convoy."),
    ("Attack_Convoy_Epilogue_Success", "The convoy never arrived. %sponsor_name% is pleased."),
    ("Attack_Convoy_Epilogue_Failure", "The convoy got through. %sponsor_name% is not pleased."),
    ("Defend_Convoy_Prologue", "Scouts report %attacker_side% on the ore lanes to %defender_name%."),
    ("Defend_Convoy_Story", "A convoy bound for %defender_name% is under attack by %attacker_side%!"),
    ("Defend_Convoy_Epilogue", "The convoy was lost. %defender_name%'s markets react %loss_words%."),
    ("Attack_Infestation_Story", "The mine on %moon% has gone silent. Aliens have been seen in its shafts."),
    ("Attack_Infestation_Epilogue", "The infestation on %moon% has been burned out."),
    ("Attack_Pirate_Base_Prologue", "Raids on %patron%'s shipping are growing bolder."),
    ("Attack_Pirate_Base_Story", "The pirates' base has been found. Militaire is cleared to strike."),
    ("Attack_Pirate_Base_Epilogue", "The pirate base is a drifting wreck. The lanes are quieter tonight."),
    ("Recon_Story", "Militaire needs eyes on the aliens. %recon_note%"),
    ("R_and_D_Recon_Story", "The laboratories are waiting for new readings. %recon_note%"),
    ("Final_Encounter_Story", "All squadrons: the mother ship has been located. Fly this mission now: the war "
     "is decided this turn, and if any other mission is flown instead, the aliens win."),
    # Results, by mission type and result.
    ("Defend_Mine_Failure", "The mine on %moon% was lost."),
    ("Defend_Mine_Success", "The mine on %moon% was held."),
    ("Defend_Mine_Not_Flown", "Nobody went to the aid of %moon%."),
    ("Capture_Mine_Failure", "The mine on %moon% stays in %defender_name%'s hands."),
    ("Capture_Mine_Success", "The mine on %moon% was taken for %sponsor_name%."),
    ("Capture_Mine_Not_Flown", "The claim on %moon% was never pressed."),
    ("Attack_Convoy_Failure", "The convoy escaped."),
    ("Attack_Convoy_Success", "The convoy was destroyed."),
    ("Attack_Convoy_Not_Flown", "The convoy passed unchallenged."),
    ("Defend_Convoy_Failure", "The convoy was destroyed."),
    ("Defend_Convoy_Success", "The convoy arrived safely."),
    ("Defend_Convoy_Not_Flown", "The convoy sailed without an escort."),
    ("Attack_Infestation_Failure", "The aliens still hold %moon%."),
    ("Attack_Infestation_Success", "The aliens were cleared from %moon%."),
    ("Attack_Infestation_Not_Flown", "The infestation on %moon% spreads unchecked."),
    ("Attack_Pirate_Base_Failure", "The pirate base survived the attack."),
    ("Attack_Pirate_Base_Success", "The pirate base was destroyed."),
    ("Attack_Pirate_Base_Not_Flown", "The pirates raid on."),
    ("Recon_Failure", "The reconnaissance flight failed."),
    ("Recon_Success", "The reconnaissance flight brought back its readings."),
    ("Recon_Not_Flown", "No reconnaissance was flown."),
    ("R_And_D_Recon", "The research reconnaissance is over."),
    ("Final_Encounter", "The final battle has been fought."),
    ("No_Mission", "No mission."),
]

FIELD = re.compile(r"%([^%]*)%")


def check_fields():
    names = [name for name, _, _ in SUBSTITUTIONS]
    # A field drawn at random is drawn again at every expansion: a mission's objective, story and results
    # are expanded apart from its briefing, so only the briefing may hold one (one number per mission).
    drawn = {name for name, variables, _ in SUBSTITUTIONS if any(v == "rand1000_1999" for v, _ in variables)}
    for template, text in TEMPLATES:
        assert text.count("%") % 2 == 0, template
        for field in FIELD.findall(text):
            matches = [n for n in names if n.lower().startswith(field.lower())]
            assert matches and matches[0] == field, f"field %{field}% of {template} is not its own entry's"
            assert field not in drawn or template.endswith("_Brief"), f"{template} draws %{field}% again"


def sub_str_dat():
    lines = ["# Substitution tables: :strname name, variable count, each variable and its count, then the texts"]
    for name, variables, texts in SUBSTITUTIONS:
        assert len(name) <= 39 and 1 <= len(variables) <= 2
        total = 1
        for variable, count in variables:
            assert len(variable) <= 39
            total *= count
        assert len(texts) == total, name
        head = " ".join(f"{variable} {count}" for variable, count in variables)
        lines.append(f":strname {name} {len(variables)} {head}")
        lines += ["    " + raw_quoted(text, 199) for text in texts]
    return text_file(lines)


def genstr_dat():
    check_fields()
    lines = ["# Templates: :strname name \"text\"; fields between percent signs, a backslash and n breaks the line"]
    for name, text in TEMPLATES:
        assert len(name) <= 31 and " " not in name
        assert all(len(field) <= 39 for field in FIELD.findall(text))
        lines.append(f":strname {name} {raw_quoted(text, 1023)}")
    return text_file(lines)


# ---- "guitext.txt" (language folder): 57 strings in index order. 23 and 24 are formats of two numbers,
# 25 of one; every other string is shown as a format without arguments, so it holds no conversion.

GUI_TEXTS = [
    "The mine on this moon has been destroyed.",      # 0
    "A Mercury mine works this moon.",                # 1
    "A Venus mine works this moon.",                  # 2
    "An Earth mine works this moon.",                 # 3
    "A Mars mine works this moon.",                   # 4
    "Cannot be read",                                 # 5: a save slot's line when its file cannot be read
    "No working mine on this moon.",                  # 6
    "Damaged: too short",                             # 7 (a slot's line holds 23 characters)
    "Damaged: check fails",                           # 8
    "credits",                                        # 9
    "Not started",                                    # 10
    "Finishing this turn",                            # 11
    "Falling behind",                                 # 12
    "Just begun",                                     # 13
    "Early days",                                     # 14
    "Halfway there",                                  # 15
    "Well advanced",                                  # 16
    "Breakthrough near",                              # 17
    "credits a turn",                                 # 18
    "--",                                             # 19
    "Fit for duty",                                   # 20
    "Killed in action",                               # 21
    "Injured",                                        # 22
    "%d of %d",                                       # 23
    "%d of %d",                                       # 24
    "%d reports in the archive",                      # 25
    "low", "low", "medium", "medium", "high", "high",  # 26 to 31
    "Crystal hull",                                   # 32
    "Living hull",                                    # 33
    "Composite hull",                                 # 34
    "Game saved.",                                    # 35
    "Not saved: the slot is as it was.",              # 36
    "Your key map was damaged: it is kept as player.iom.damaged and the default keys are shown.",  # 37
    "The autosave could not be written.",             # 38
    "The hall of fame could not be written.",         # 39
    "Key map damaged: the default keys are used.",  # 40 to 43: a player's file kept aside (one line
    "Settings damaged: the defaults are used.",     # of the file notice: at most 44 characters)
    "Hall of fame damaged: it was not read whole.",
    "Screen settings damaged: defaults are used.",  # 43
    "Slot %d",                                        # 44: a save slot's name, for a campaign saved untitled
    "Unknown pilot",                                  # 45
    "Software",                                       # 46
    "3D card, first kind",                            # 47
    "3D card, second kind",                           # 48
    "Software with MMX",                              # 49
    "Reference drawing",                              # 50
    "3D card, third kind",                            # 51
    "Software (this build's renderer)",               # 52: -arp
    "Lost",                                           # 53 to 56: what became of a mission's primary targets,
    "Kept",                                           # shown beside their count in the debrief: lost (of a
    "Escaped",                                        # defence), kept (a defence that lost none), escaped
    "Destroyed",                                      # (targets that got away), destroyed
]

GUI_FORMAT_NUMBERS = {23: 2, 24: 2, 25: 1, 44: 1}


def guitext_txt():
    assert len(GUI_TEXTS) == 57
    lines = ["# GUI texts, index 0 to 56 in order (at most 149 characters each)"]
    for index, text in enumerate(GUI_TEXTS):
        conversions = len(re.findall(r"%[^%]", text.replace("%%", "")))
        assert conversions == GUI_FORMAT_NUMBERS.get(index, 0), index
        assert len(text) <= 149 and '"' not in text and "\\" not in text
        lines.append(f'"{text}"    # {index}')
    return text_file(lines)


# ---- "options.dat" (arcade folder): ARCADE or FULL_SIM chooses the set that the flag words after it
# switch on. A *_SELECT word means the game makes that choice itself (the arcade mission's ship, its
# weapons, HUD and crew), so the campaign switches none of them on and the player chooses on the
# load-out, HUD and crew screens.

OPTION_SETS = [
    ("ARCADE", ["AUTO_DAMAGE_CONTROL", "AUTO_SHIELDS", "AUTO_POWER", "ARCADE_RECHARGE", "ARCADE_TARGETING",
                "SHIP_SELECT", "WEAPON_SELECT", "HUD_SELECT", "WSO_SELECT", "WINGMAN_SELECT"]),
    ("FULL_SIM", []),
]
OPTION_WORDS = {"AUTO_DAMAGE_CONTROL", "AUTO_SHIELDS", "AUTO_POWER", "SHIP_SELECT", "WEAPON_SELECT",
                "HUD_SELECT", "WSO_SELECT", "WINGMAN_SELECT", "ARCADE_RECHARGE", "ARCADE_TARGETING"}


def options_dat():
    lines = ["# Option sets: ARCADE or FULL_SIM, then the options switched on in that set"]
    for set_word, flags in OPTION_SETS:
        assert set(flags) <= OPTION_WORDS
        lines += [set_word] + (["    " + " ".join(flags)] if flags else [])
    return text_file(lines)


# ---- "missions.dat" (arcade folder): the count, then one line per mission: type, sponsor, attacker,
# defender, location (a moon's name, NULL for none, RANDOM for a drawn moon) and the player's ship type for
# the mission (0 to 4, taken while the arcade options choose the ship). The arcade game flies them in order,
# the mission's number (0 to 5) as the turn the flight's difficulty is drawn for from the campaign's own
# turn table ("missions/diflevel.dat"), whose first turns draw levels 1 and 2 only: the escorts hardly grow
# (a level-1 convoy has two fighters, a level-2 one four or five), and every second mission is flown in a
# heavier, slower ship, which has a convoy farther to chase. Each is a raid on a convoy: won by a plain
# pilot who fights it, and lost by a player who does nothing (the convoy gets away, and the raid is failed)
# or who fires blind ahead and jumps out (tests/simclass/missions/arcade_flights_test.cpp, the game program
# itself for the last two). The other kinds are not lost by waiting: a pirate base, an intercept or a
# capture is never failed and a ship that waits is not always shot down (and a pirate base, straight ahead
# at the start, falls to fifteen seconds of blind fire), and a defence is won by the defenders or the convoy
# without the player.

ARCADE_MISSIONS = [
    ("ATTACK_CONVOY", "VENUS", "VENUS", "PIRATES", "NULL", 0),
    ("ATTACK_CONVOY", "MERCURY", "MERCURY", "MARS", "NULL", 0),
    ("ATTACK_CONVOY", "EARTH", "EARTH", "VENUS", "NULL", 1),
    ("ATTACK_CONVOY", "MARS", "MARS", "EARTH", "NULL", 1),
    ("ATTACK_CONVOY", "VENUS", "VENUS", "MERCURY", "NULL", 2),
    ("ATTACK_CONVOY", "EARTH", "EARTH", "PIRATES", "NULL", 2),
]
MISSION_WORDS = {"DEFEND_MINE", "CAPTURE_MINE", "ATTACK_CONVOY", "DEFEND_CONVOY", "ATTACK_PIRATE_BASE",
                 "INTERCEPT_CONVOY"}


def missions_dat():
    assert len(ARCADE_MISSIONS) <= 10
    lines = [str(len(ARCADE_MISSIONS)),
             "# type, sponsor, attacker, defender, location, number"]
    for mission in ARCADE_MISSIONS:
        assert mission[0] in MISSION_WORDS and 0 <= mission[5] <= 255
        lines.append(" ".join(str(part) for part in mission))
    return text_file(lines)


FILES = {
    "data/language/english/sub_str.dat": sub_str_dat,
    "data/language/english/genstr.dat": genstr_dat,
    "data/language/english/guitext.txt": guitext_txt,
    "data/arcade/options.dat": options_dat,
    "data/arcade/missions.dat": missions_dat,
}

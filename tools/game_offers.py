"""The campaign's offer weights for the sample data tree: "missions.dat" in the strategy folder.

make_game_data.py imports FILES from here. The file holds the weights of mission indexes 1 to 13 (the
twelve mission types and a Defend_Convoy against pirates), one a line with a comment naming it. The
types the campaign rules make themselves (the intercepts, the R&D recon and the final encounter) must
weigh 0, and the sum stays far below the reader's limit.
"""

NEWLINE = "\r\n"

# index, name, weight: a small campaign mostly of convoy work, with mine defence and capture now and
# then, and the alien and pirate missions once those sides are about.
MISSION_WEIGHTS = [
    (1, "Defend_Mine", 20),
    (2, "Capture_Mine", 15),
    (3, "Attack_Convoy", 25),
    (4, "Defend_Convoy", 25),
    (5, "Attack_Infestation", 20),
    (6, "Attack_Pirate_Base", 10),
    (7, "Intercept_Convoy", 0),
    (8, "Intercept_Mine", 0),
    (9, "Intercept_Infestation", 0),
    (10, "Recon", 15),
    (11, "R_and_D_Recon", 0),
    (12, "Final_Encounter", 0),
    (13, "Defend_Convoy against pirates", 10),
]
RULE_ONLY = {7, 8, 9, 11, 12}
WEIGHT_SUM_LIMIT = 30000


def missions_dat():
    assert [index for index, _, _ in MISSION_WEIGHTS] == list(range(1, 14))
    assert all(weight >= 0 for _, _, weight in MISSION_WEIGHTS)
    assert all(weight == 0 for index, _, weight in MISSION_WEIGHTS if index in RULE_ONLY)
    assert sum(weight for _, _, weight in MISSION_WEIGHTS) <= WEIGHT_SUM_LIMIT
    lines = ["# Offer weights of mission indexes 1 to 13"]
    lines += [f"{weight:<4} # {index:>2} {name}" for index, name, weight in MISSION_WEIGHTS]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {
    "data/strategy/missions.dat": missions_dat,
}

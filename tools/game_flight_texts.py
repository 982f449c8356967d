"""The flight's texts and its briefing and loading screens, for make_game_data.py: the sim texts
("simtext.txt" in the language folder), the briefing screen's input map ("briefing.iom"), the pictures
the loading and briefing pages are composed from (Data "graphics"; the mines' pictures in the GUI's
"graphics/informat" are the moon information panel's, game_screens_news.py), and the loading sounds and
the overlays' hum ("wavs").

Pictures use the palette and drawing helpers of game_media; sounds are made with sox, so every run writes
the same bytes. FILES maps a file's place in the tree to the
function that returns its bytes.
"""
import math
import os
import subprocess
import sys
import tempfile

from PIL import ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402
from game_media import INDEX, bevel, canvas, lettering, planet, shade, sky, stars, sur, triangle  # noqa: E402

NEWLINE = "\r\n"

# ---- "simtext.txt": the sim's four text tables, one quoted string each, in table order. The readers'
# limits: at most 149 characters a string; timed messages show 49, the loading status line 51. Lines 15
# to 17 are formats of two numbers (minutes and seconds); 18 to 20 take a name, 24 and 31 a number.
# The HUD draws them in the flight's vector font, which has letters, digits, "-+()[]{}*/=_%\\" and "."
# but no ":" (tools/check_flight_data.py checks every character).

TEXT_LIMIT = 149
MESSAGE_LIMIT = 49
STATUS_LIMIT = 51

SIM_TEXT = {
    0: "UPN flight command",
    # The mission controller.
    1: "Primary target destroyed",
    2: "Primary objective lost",
    3: "Primary target jumped out",
    4: "Primary target captured",
    5: "You escaped the battle",
    6: "You have been killed",
    7: "Jumped out - mission failed",
    8: "Jumped out - mission complete",
    9: "You ejected",
    10: "MISSION SUCCESSFUL",
    11: "MISSION FAILED",
    12: "No enemies left",
    13: "Mission progress",
    14: "Mission in progress",
    15: "Convoy arrives in %dm %02ds",
    16: "Reinforcements in %dm %02ds",
    17: "Attack expected in %dm %02ds",
    # The player's ship.
    18: "%s damaged",
    19: "%s linked",
    20: "%s unlinked",
    21: "Sensor sweep broken off",
    22: "Decoy launched",
    23: "Eject - command again to confirm",
    24: "Recon target %d held",
    25: "Object held",
    26: "Sensor sweep started",
    27: "No target for the sweep",
    28: "Target out of sweep range",
    29: "Sweep target lost",
    30: "Matching target speed",
    31: "Wave %d arriving",
    32: "Decoys",
    # HUD gauges.
    33: "Frame rate shown",
    34: "Frame rate hidden",
    35: "SWEEP",
    36: "CLOAK",
    37: "CLOAK READY",
    38: "CLOAKED",
    39: "FRONT",
    40: "REAR",
    41: "SPEED",
    42: "ALTITUDE",
    43: "EMPTY",
    44: "NO CHARGE",
    45: "WPN",
    46: "SHD",
    47: "ENG",
    48: "FREE",
    49: "STALL",
    50: "STOPPED",
    # The HUD's power rows (weapon energy, shields, engines, free units), one letter each: the label
    # stands 16 pixels left of its row's marks at every screen size; 52 and 55 also label the target's
    # shield and hull.
    51: "W",
    52: "S",
    53: "E",
    54: "F",
    55: "H",
    # The loading screen when loading has finished.
    56: "Mission ready",
    57: "Press SPACE to launch",
    58: "Loading",
    # The briefing during the flight.
    59: "Mission in progress",
    60: "Destroy the convoy",
    61: "Protect the convoy",
    62: "Capture the mine",
    63: "Defend the mine",
    64: "Destroy the alien infestation",
    65: "Destroy the pirate base",
    66: "Scan the alien",
    67: "Capture the alien",
    68: "Destroy the alien mother",
    69: "Stop the attack on the mine",
    70: "Intercept the convoy",
    71: "Score",
    # The tactical map's description of the selected object (72, 73, 76, 75, 74) and the target view.
    72: "Team",
    73: "Distance",
    74: "Hull",
    75: "Shield",
    76: "Class",
    77: "RNG",
    78: "SHD",
    79: "TARGET",
    80: "LOCKING",
    81: "RNG",
    82: "Missile",
    83: "Incoming missile",
    84: "Low energy",
    85: "Low shields",
    86: "Hull breach",
    # The wingman screen.
    87: "Your wingman is dead",
    88: "Your wingman has left the battle",
    89: "Break and attack",
    90: "Help me",
    91: "Jump out",
    92: "Attack my target",
    93: "Cover me",
    94: "Carry on",
    95: "Wingman status",
    96: "Wingman",
    97: "Shield",
    98: "Hull",
    99: "Skill",
    100: "Loading the mission",
    # The loading steps of the mission start, in the order they show.
    101: "Reading the mission tables",
    102: "Preparing the flight",
    103: "Generating the forces",
    104: "Forming the teams",
    105: "Launching your ship",
    106: "Briefing the mission controller",
    107: "Setting up the cameras",
    108: "Building the star system",
    109: "Tuning the crew radio",
    110: "Powering up the HUD",
    111: "Final checks",
    # The map, help and damage screens.
    112: "Tactical map",
    113: "Help",
    114: "Attacking",
    115: "Covering you",
    116: "Coming to help",
    117: "Jumping out",
    118: "Attacking your target",
    119: "Holding position",
    120: "No damage",
    121: "Wingman report",
    # The weapon panel's hardpoint labels, in a short word, which stands inside the panel at the places
    # beside its sides (20 and 80 % across) where the mountings put them ("DAMAGED" ran past the sides).
    122: "DMG",
    123: "OK",
    124: "Repair priority",
    125: "Systems",
    126: "Hardpoints",
    127: "Repairing",
    128: "Press F1 for help",
    129: "Page",
    130: "Next page",
    131: "UPN fighter",
    132: "Gate",
    133: "Jump gate open",
    134: "Jump gate closing",
    135: "Enemy fighters",
    136: "Enemy capital ship",
    137: "Alien contact",
    138: "Pirate contact",
    139: "Friendly contact",
    140: "Mine",
    141: "Convoy",
    142: "Base",
    143: "Station",
    144: "End of mission",
}
TEAM_NAMES = ["None", "UPN", "Aliens", "Pirates", "Mercury", "Venus", "Earth", "Mars"]
MISSION_TYPE_NAMES = ["None", "Defend mine", "Capture mine", "Attack convoy", "Defend convoy", "Attack infestation",
                      "Attack pirate base", "Intercept convoy", "Intercept mine", "Intercept infestation", "Recon",
                      "Research recon", "Final encounter"]
# The ship's systems as the flight uses them: 1 the jump drive (no jump out while it is damaged), 2 the
# power plant (weapon energy), 3 flight control, 4 the engines (no thrust), 5 the sensors (no target
# readout), 6 the shield generator; 0 keeps the crew alive (a weapons officer whose ship dies with it
# damaged is lost).
SYSTEM_NAMES = ["Life support", "Jump drive", "Power plant", "Avionics", "Engines", "Sensors",
                "Shields", "Targeting", "Cloak", "Comms"]

# The text panel's notices, after the four tables: the raid on a defended mine has landed; how to leave a
# flight whose mission has failed (the jump-out key's name in place of "%s").
NOTICES = ["The raid has landed", "Press %s to jump out"]
NOTICE_FORMATS = ["", "s"]

# Lines shown as timed messages, and those the loading screen shows in its status line.
MESSAGE_LINES = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 21, 22, 23, 25, 26, 27, 28, 29, 30, 33, 34]
STATUS_LINES = [56, 57] + list(range(101, 112))
# Formats and their conversions.
FORMATS = {15: "dd", 16: "dd", 17: "dd", 18: "s", 19: "s", 20: "s", 24: "d", 31: "d"}


def conversions(text):
    found = []
    at = 0
    while True:
        at = text.find("%", at)
        if at < 0:
            return "".join(found)
        if text[at + 1] == "%":
            at += 2
            continue
        end = at + 1
        while text[end] in "0123456789":
            end += 1
        found.append(text[end])
        at = end + 1


def simtext_txt():
    assert sorted(SIM_TEXT) == list(range(145))
    tables = [("sim texts, line 0 to 144", [SIM_TEXT[k] for k in range(145)]),
              ("team names, team 0 to 7", TEAM_NAMES),
              ("mission type names, type 0 to 12", MISSION_TYPE_NAMES),
              ("ship system names, system 0 to 9", SYSTEM_NAMES),
              ("text panel notices, notice 0 to 1", NOTICES)]
    assert [len(t) for _, t in tables] == [145, 8, 13, 10, 2]
    assert [conversions(text) for text in NOTICES] == NOTICE_FORMATS
    for line in MESSAGE_LINES:
        assert len(SIM_TEXT[line]) <= MESSAGE_LIMIT, line
    for line in STATUS_LINES:
        assert len(SIM_TEXT[line]) <= STATUS_LIMIT, line
    for line, text in SIM_TEXT.items():
        assert conversions(text) == FORMATS.get(line, ""), line
    lines = ["# The flight's texts: one quoted string each, in four tables and the notices (counted from 0)."]
    for title, texts in tables:
        lines.append(f"# {title}")
        for number, text in enumerate(texts):
            assert len(text) <= TEXT_LIMIT and '"' not in text and "\\" not in text
            lines.append(f'"{text}"  # {number}')
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- "briefing.iom": the keys that leave the briefing and loading screens. F5 opens the briefing in
# flight (the mission's status, progress and score, the place to read them while the HUD's text panel
# lists repairs), so F5 also leaves it, as each overlay is left with the key that opened it.

def briefing_iom():
    lines = ["# The briefing and loading screens: leave them for the flight, and the screen grab.",
             "BUTTON sim_screen NORMAL Space U U",
             "BUTTON sim_screen NORMAL Enter U U",
             "BUTTON sim_screen NORMAL PadEnter U U",
             "BUTTON sim_screen NORMAL F5 U U",
             "BUTTON grab_frame NORMAL F12 U U"]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


# ---- pictures. The pages are 640 x 480; the program composes onto them the sponsor (128 x 192 at 25, 264),
# the location (180 x 135 at 448, 11), the title (at 300, 196), the body (from 175, 223, up to x 630) and,
# while loading, the status line (40, 115) over the strip (32, 110) of 410 x 50.

PAGE = (640, 480)
STRIP = (32, 110, 441, 159)
SPONSOR_FRAME = (23, 262, 154, 457)
LOCATION_FRAME = (446, 9, 629, 147)
TEXT_PANEL = (168, 188, 634, 472)
STATE_PANEL = (32, 72, 441, 172)
SPONSOR = (128, 192)
LOCATION = (180, 135)


def well(image, box):
    game_media.well(image, box)


def heading(image, text, x, y):
    lettering(image, text, "lith18pt", x, y, game_media.amber_rows(21))


def label(image, text, x, y, colour):
    lettering(image, text, "lith10pt", x, y, lambda row: colour)


def page(seed, title, panels):
    image = canvas(*PAGE)
    sky(image, 0.0, 0.8)
    stars(image, seed, 240)
    heading(image, title, 32, 30)
    for box in panels:
        bevel(image, box, shade("panel", 0.12), shade("panel", 0.5), INDEX["outline"], INDEX["deep_cyan"])
    for box in (SPONSOR_FRAME, LOCATION_FRAME):
        well(image, box)
    return image


def loading_page(name, title):
    image = page(43 if name == "loading" else 47, title, [TEXT_PANEL])
    well(image, STRIP)
    return sur(image, name)


def briefing_page():
    image = page(53, "MISSION STATUS", [TEXT_PANEL, STATE_PANEL])
    return sur(image, "briefing")


def sponsor_picture(name, text, ramp_name):
    """A sponsor's sign: its planet over its name (the UPN's: a star in a ring)."""
    image = canvas(*SPONSOR)
    sky(image, 0.1, 0.5)
    stars(image, len(name) * 13 + 5, 40)
    if ramp_name:
        planet(image, 64, 80, 50, ramp_name)
    else:
        game_media.disc(image, 64, 80, 52, shade("panel", 0.9))
        game_media.disc(image, 64, 80, 46, shade("panel", 0.2))
        for k in range(5):
            a = math.pi * (0.5 + 0.4 * k)
            b = math.pi * (0.5 + 0.4 * (k + 2))
            tip = (64 + round(40 * math.cos(a)), 80 - round(40 * math.sin(a)))
            far = (64 + round(40 * math.cos(b)), 80 - round(40 * math.sin(b)))
            triangle(image, [tip, far, (64, 80)], shade("amber", 0.9))
    width = game_media.lettering_width(text, "lith10pt")
    label(image, text, (SPONSOR[0] - width) // 2, 160, shade("amber", 0.95))
    return sur(image, name)


SPONSORS = {
    "soe.sur": ("UPN", None),
    "mercury.sur": ("MERCURY", "rust"),
    "venus.sur": ("VENUS", "amber"),
    "earth.sur": ("EARTH", "planet"),
    "mars.sur": ("MARS", "rust"),
}


def scene(seed, text):
    image = canvas(*LOCATION)
    sky(image, 0.05, 0.6)
    stars(image, seed, 60)
    width = game_media.lettering_width(text, "lith10pt")
    label(image, text, (LOCATION[0] - width) // 2, 116, shade("grey", 0.95))
    return image


def alien_body(image, ramp_name, lobes, radius):
    """An alien: a lit body with spikes round it."""
    cx, cy = 90, 58
    for k in range(lobes):
        a = 2 * math.pi * k / lobes
        tip = (cx + round((radius + 14) * math.cos(a)), cy + round((radius + 14) * math.sin(a)))
        left = (cx + round(radius * math.cos(a - 0.3)), cy + round(radius * math.sin(a - 0.3)))
        right = (cx + round(radius * math.cos(a + 0.3)), cy + round(radius * math.sin(a + 0.3)))
        triangle(image, [tip, left, right], shade(ramp_name, 0.5))
    planet(image, cx, cy, radius, ramp_name)


def location_picture(name, text, draw):
    image = scene(sum(map(ord, name)), text)
    draw(image)
    return sur(image, name[:-4])


def freighters(image):
    d = ImageDraw.Draw(image)
    for x, y in ((30, 40), (80, 60), (120, 30)):
        d.rectangle((x, y, x + 40, y + 12), fill=shade("grey", 0.55))
        d.rectangle((x + 40, y + 3, x + 46, y + 9), fill=shade("amber", 0.8))


def pirate_base(image):
    planet(image, 90, 64, 40, "rust")
    d = ImageDraw.Draw(image)
    d.rectangle((80, 16, 100, 30), fill=shade("grey", 0.6))
    d.line([(90, 4), (90, 16)], fill=INDEX["red"])


LOCATIONS = {
    "convoy.sur": ("CONVOY", freighters),
    "prt_base.sur": ("PIRATE BASE", pirate_base),
    "Humper.sur": ("HUMPER", lambda image: alien_body(image, "rust", 5, 26)),
    "Glowball.sur": ("GLOWBALL", lambda image: alien_body(image, "amber", 8, 22)),
    "Thundere.sur": ("THUNDERER", lambda image: alien_body(image, "planet", 6, 30)),
    "Slugger.sur": ("SLUGGER", lambda image: alien_body(image, "rust", 3, 32)),
    "Crystal.sur": ("CRYSTAL", lambda image: alien_body(image, "grey", 4, 24)),
    "mother.sur": ("ALIEN MOTHER", lambda image: alien_body(image, "amber", 12, 36)),
    "space.sur": ("DEEP SPACE", lambda image: None),
}


# ---- sounds: mono IMA ADPCM at 22050 Hz (what the sound stage's sample reader takes), made with sox in
# its repeatable mode.

SOUNDS = {
    # Every loading step: a short high blip, then one of the seven step sounds.
    "loadblip": ["synth", "0.05", "sine", "1500", "fade", "0", "0.05", "0.04", "vol", "0.5"],
    "loading1": ["synth", "0.18", "sine", "420-640", "fade", "0.01", "0.18", "0.08", "vol", "0.45"],
    "loading2": ["synth", "0.22", "sine", "660-440", "fade", "0.01", "0.22", "0.1", "vol", "0.45"],
    "loading3": ["synth", "0.16", "square", "880", "fade", "0.01", "0.16", "0.1", "vol", "0.25"],
    "loading4": ["synth", "0.25", "sine", "300-520", "fade", "0.01", "0.25", "0.12", "vol", "0.45"],
    "loading5": ["synth", "0.2", "triangle", "520-780", "fade", "0.01", "0.2", "0.1", "vol", "0.45"],
    "loading6": ["synth", "0.14", "sine", "990-740", "fade", "0.01", "0.14", "0.06", "vol", "0.45"],
    "loading7": ["synth", "0.3", "pluck", "260", "fade", "0", "0.3", "0.2", "vol", "0.5"],
    # The overlay screens' looping hum: whole cycles of 60 Hz, so the loop has no seam.
    "hum": ["synth", "1.0", "sine", "60", "tremolo", "2", "20", "vol", "0.5"],
}


def sox_adpcm(name):
    with tempfile.TemporaryDirectory() as folder:
        target = os.path.join(folder, name + ".wav")
        subprocess.run(["sox", "-D", "-R", "-n", "-r", "22050", "-c", "1", "-e", "ima-adpcm", target] + SOUNDS[name],
                       check=True)
        with open(target, "rb") as f:
            return f.read()


FILES = {
    "data/language/english/simtext.txt": simtext_txt,
    "data/io_maps/briefing.iom": briefing_iom,
    "data/graphics/loading.sur": lambda: loading_page("loading", "LOADING MISSION"),
    "data/graphics/arc_load.sur": lambda: loading_page("arc_load", "ARCADE MISSION"),
    "data/graphics/briefing.sur": briefing_page,
}
FILES.update({"data/graphics/" + name: (lambda n=name, t=text, r=ramp_name: sponsor_picture(n[:-4], t, r))
              for name, (text, ramp_name) in SPONSORS.items()})
FILES.update({"data/graphics/" + name: (lambda n=name, t=text, d=draw: location_picture(n, t, d))
              for name, (text, draw) in LOCATIONS.items()})
FILES.update({"data/wavs/%s.wav" % name: (lambda n=name: sox_adpcm(n)) for name in SOUNDS})

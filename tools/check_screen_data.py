#!/usr/bin/python3
"""Checks the campaign screens' GUI scripts and texts against what the program does with them.

usage: check_screen_data.py SOURCE_FOLDER    (the source tree: "data/game", "game", "sim")

Rules:
- Pop-ups: every object the program starts or enters as a pop-up, and every object named "..._popup",
  is a PopUp of its own, with no parent, so that it stays hidden until it is started and closes with
  its own buttons.
- Fit: every region's text lies inside its box in its font, measured with the glyphs of the font files
  the screens load ("fonts.dat" names them); on a region with a face picture the text keeps half a
  line of its font clear of the face's edges. The texts the program writes into named boxes (the research projects' names) fit them too,
  and so does a load-out slot's weapon count at the slot's text place.
- HUD palette: the HUD layout screen offers exactly the gauge types of the flight's gauge table, each
  named as the table names it; the layout slots are those of the flight's layout, and exactly the
  centre ones take middle (centre) gauges.
- HUD layouts: each layout the game starts with holds a gauge at most once.
- GUI texts: the texts that the program reads by number say what the program means by that number.
- Names: every object that the program looks up by name exists in the script of the screen it works on,
  and in the arcade game's copy of that screen under the arcade's prefix.
- Lists: the entries a list hides at first (research, the aliens' arrival) take its last places.
- Overlaps: two texts shown together on a screen do not cover one another.
- Intelligence figures: no weapon page shows a figure below 0 (a marker value shown as a number), nor
  0 for a property the weapon has (a figure divided down to 0).
- Intelligence texts: every page (ship, station, weapon, installation, alien) has a description of its
  own.
- Intelligence lists: every entry opens the page of its own item (the controller's file for its group
  and index exists, and the entry's label names the title that page shows).
- Text windows: every text a text window shows (a moon's files page, a moon map's panel, the political
  debrief's consequences with their fields at their widest) wraps inside the window's text area at
  every screen size: no word passes the right edge, and a window without scroll buttons holds every
  line.
- Rows: a label of a button's row (named after the button, with a fixed text) lies inside the button,
  so that a click on it is a click on the row.
- Gauges: every gauge row of the crew screen holds as many lights as the longest.
- Debrief: every field of the debrief that the program writes holds the widest text it can write there
  (the crew's states, the numbers at their widest, the flight's closing texts), at the field's own text
  place and in its font; so does every field of the arcade game's debrief (prefixed "arc_deb_").

Prints each fault and ends with status 1 when there is any.
"""
import os
import re
import struct
import sys

UFN_MAGIC = 0x55464E31
FACE_MARGIN = 3  # a face picture's bevel and inner line, at the least

# The pop-ups the program starts or enters by name, and the script that holds each.
POPUPS = {
    "loadout.dat": ["no_hps_popup", "max_weaps_popup", "no_slot_popup"],
    "cheats.dat": ["cheat_notice"],
    "options.dat": ["assign_key", "keycfg_max_entries", "keycfg_repeated_key", "keycfg_empty_slot",
                    "keycfg_apply_sucessfull", "keycfg_apply_fail", "keycfg_save_changes"],
}

# The program's sources and the script of the screen each works on.
NAME_SOURCES = {
    "game/screens/keycfg.cpp": "options.dat",
    "game/screens/weapgrp.cpp": "loadout.dat",
    "game/screens/weapdrp.cpp": "loadout.dat",
    "game/screens/rdalloc.cpp": "research.dat",
    "game/screens/drop.cpp": "hudcfg.dat",
    "game/screens/cheats.cpp": "cheats.dat",
}
# Words of those sources that are not object names: folders and name prefixes.
NOT_NAMES = {"io_maps", "arcade_"}
# The arcade game's copies of those screens, and the prefix the program puts before each name there (the
# pop-ups it starts by name keep theirs).
ARCADE_SCRIPTS = {"loadout.dat": ("arcload.dat", "arcade_")}

# What the research screen's GUI texts must say, by the constant the program reads them with.
RESEARCH_TEXTS = "game/screens/rdalloc.h"
TEXT_MEANINGS = {
    "RD_TEXT_AMOUNT": r"credit",
    "RD_TEXT_NOT_STARTED": r"not (yet )?(started|begun)",
    "RD_TEXT_FINISHING": r"finish|complet",
    "RD_TEXT_FALLING_BACK": r"behind|falling|slipping",
    "RD_TEXT_CONTRIBUTIONS": r"turn",
}
# The progress texts from the constant on, least progress first.
STAGE_CONSTANT = "RD_TEXT_STAGE_FIRST"
STAGE_MEANINGS = [r"begun|started", r"early", r"half", r"advanced", r"near|breakthrough"]

GAUGE_TABLE = "sim/hud/gaugetable.cpp"

# The hub's pop-up box that tells how a save went, and the header naming the GUI texts written into it.
SAVE_RESULT_SCRIPT = "ingame.dat"
SAVE_RESULT_BOX = "save_game_result_text"
SAVE_RESULT_TEXTS = "game/shell/saveslots.h"
HUD_LAYOUT = "sim/hud/hudlayout.h"
HUD_SCRIPT = "hudcfg.dat"
RESEARCH_SCRIPT = "research.dat"


# ---- reading

def tokens(text):
    """The words, quoted texts (kept with their quotes) and brackets of a script, comments dropped."""
    out = []
    for line in text.splitlines():
        out += re.findall(r'"[^"]*"|[()]|[^\s()"#]+|#.*', line)
    return [t for t in out if not t.startswith("#")]


def parse_object(words, at):
    """One object from words[at] ("Class name ( keys )"): (record, next index). A record is the class,
    the name, the keys as a dictionary of value lists and the inline objects."""
    cls, name = words[at], words[at + 1]
    assert words[at + 2] == "(", (cls, name)
    at += 3
    keys, inline, key = {}, [], None
    while words[at] != ")":
        word = words[at]
        if word.startswith(":"):
            key = word
            keys.setdefault(key, [])
            at += 1
        elif at + 2 < len(words) and words[at + 2] == "(":
            inner, at = parse_object(words, at)
            inline.append(inner)
            if key:
                keys[key].append(inner["name"])
        else:
            if key:
                keys[key].append(word)
            at += 1
    return {"class": cls, "name": name, "keys": keys, "inline": inline}, at + 1


def read_script(path):
    """The objects of a GUI script, inline ones included, in file order."""
    with open(path, "rb") as f:
        words = tokens(f.read().decode("latin-1"))
    objects, at = [], 0
    if words and words[0] == "QXTPC":
        at = 2
    while at < len(words) and words[at] != "Paths":
        obj, at = parse_object(words, at)
        stack = [obj]
        while stack:
            o = stack.pop(0)
            objects.append(o)
            stack += o["inline"]
    return objects


def read_font(path):
    """A font file's spacing and glyphs: {code: (width, height, y offset)}."""
    with open(path, "rb") as f:
        data = f.read()
    magic, _, spacing, _, count = struct.unpack_from("<IHHHH", data, 0)
    assert magic == UFN_MAGIC, path
    glyphs, at = {}, 12
    for _ in range(count):
        code, _, height, y_offset, width, size = struct.unpack_from("<HBBBBH", data, at)
        glyphs[code] = (width, height, y_offset)
        at += 8 + size
    return spacing, glyphs


class Font:
    def __init__(self, path):
        self.spacing, self.glyphs = read_font(path)

    def glyph(self, char):
        return self.glyphs.get(ord(char)) or self.glyphs.get(ord(char.upper())) or (0, 0, 0)

    def width(self, text):
        """The ink width: each glyph's advance, without the spacing after the last."""
        if not text:
            return 0
        return sum(self.glyph(c)[0] + self.spacing for c in text) - self.spacing

    def height(self):
        return max(h + y for _, h, y in self.glyphs.values())


def unquote(word):
    return word[1:-1] if word.startswith('"') else word


class Data:
    """The data tree of a source folder, and its code; code_texts replaces source files by path."""

    def __init__(self, source, game=None, code_texts=None):
        self.source = source
        self.code_texts = code_texts or {}
        self.game = game or os.path.join(source, "data/game")
        self.scripts_folder = os.path.join(self.game, "gui_data/data")
        self.scripts = {}
        for file in sorted(os.listdir(self.scripts_folder)):
            if file.endswith(".dat"):
                self.scripts[file] = read_script(os.path.join(self.scripts_folder, file))
        self.fonts = {}
        for obj in self.scripts.get("fonts.dat", []):
            if obj["class"] == "Font":
                file = obj["keys"][":file"][0]
                self.fonts[obj["name"]] = Font(os.path.join(self.game, "gui_data/fonts", file + ".ufn"))

    def face_width(self, name):
        """The width of the picture object of that name (in any script), 0 when there is none."""
        if not hasattr(self, "pictures"):
            self.pictures = {o["name"]: o for objects in self.scripts.values() for o in objects
                             if o["class"] == "Bitmap" and o["keys"].get(":area")}
        picture = self.pictures.get(name)
        return int(picture["keys"][":area"][2]) if picture else 0

    def text(self, path):
        if path in self.code_texts:
            return self.code_texts[path]
        with open(os.path.join(self.source, path), "rb") as f:
            return f.read().decode("latin-1")

    def objects(self, script):
        return {o["name"]: o for o in self.scripts.get(script, [])}

    def gui_texts(self):
        with open(os.path.join(self.game, "data/language/english/guitext.txt"), "rb") as f:
            return re.findall(r'^"([^"]*)"', f.read().decode("latin-1"), re.M)

    def research_names(self):
        with open(os.path.join(self.game, "data/language/english/dptable.dat"), "rb") as f:
            return re.findall(r'^"([^"]*)"', f.read().decode("latin-1"), re.M)


# ---- rules

def check_popups(data):
    faults = []
    for script, objects in data.scripts.items():
        for obj in objects:
            if obj["name"].endswith("_popup") and obj["class"] != "Bitmap" and (
                    obj["class"] != "PopUp" or ":parent" in obj["keys"]):
                faults.append("%s: %s is shown with the screen: a pop-up must be a PopUp without a parent"
                              % (script, obj["name"]))
    for script, names in POPUPS.items():
        objects = data.objects(script)
        for name in names:
            if name.endswith("_popup"):
                if name not in objects:
                    faults.append("%s: pop-up %s is missing" % (script, name))
                continue
            obj = objects.get(name)
            if obj is None:
                faults.append("%s: pop-up %s is missing" % (script, name))
            elif obj["class"] != "PopUp" or ":parent" in obj["keys"]:
                faults.append("%s: %s is shown with the screen: a pop-up must be a PopUp without a parent"
                              % (script, name))
    return faults


WEAPON_SLOT_CLASS = "weap_drp"
WIDEST_COUNT = "x 99"


def text_fits(data, obj, text, x, y):
    """The fault in fitting a text at x, y of a region, or None."""
    font = data.fonts.get((obj["keys"].get(":font") or [None])[0])
    area = obj["keys"].get(":area")
    if font is None or not area:
        return None
    w, h = int(area[2]), int(area[3])
    pictures = [obj["keys"][k][0] for k in (":graphic", ":on", ":off") if obj["keys"].get(k)]
    face = any(data.face_width(name) >= w - 2 for name in pictures)
    # On a face the text keeps clear of its frame by half a line of its font, so that it does not run
    # into the edge.
    margin = max(FACE_MARGIN, font.height() // 2) if face else 0
    width = font.width(text)
    if x < margin or x + width > w - margin or y < 0 or y + font.height() > h:
        return '"%s" at (%d, %d) is %d x %d in a box of %d x %d%s' % (
            text, x, y, width, font.height(), w, h, " inside a face" if margin else "")
    return None


def check_fit(data):
    faults = []
    for script, objects in data.scripts.items():
        for obj in objects:
            text = obj["keys"].get(":text")
            if not text or len(text) < 3:
                continue
            fault = text_fits(data, obj, unquote(text[2]), int(text[0]), int(text[1]))
            if fault:
                faults.append("%s: %s: %s" % (script, obj["name"], fault))
    # The program writes each project's name into the button's name box, and a status text into the
    # status box, from their left edges.
    research = data.objects(RESEARCH_SCRIPT)
    written = [(name, [p.upper() for p in data.research_names()]) for name in research
               if re.fullmatch(r"rd_project_\d+_overlay", name)]
    texts = data.gui_texts()
    numbers = research_text_numbers(data)
    if "project_status" in research and STAGE_CONSTANT in numbers:
        statuses = range(numbers["RD_TEXT_NOT_STARTED"], numbers[STAGE_CONSTANT] + len(STAGE_MEANINGS))
        written.append(("project_status", [texts[n].upper() for n in statuses if n < len(texts)]))
    for name, lines in written:
        for line in lines:
            fault = text_fits(data, research[name], line, 0, 0)
            if fault:
                faults.append("%s: %s: %s" % (RESEARCH_SCRIPT, name, fault))
    # The program writes a load-out slot's weapon count ("x %d", at most two digits) at the slot's own text
    # place (the region's corner when the script gives none).
    for script, objects in data.scripts.items():
        for obj in objects:
            if obj["class"] == WEAPON_SLOT_CLASS:
                place = obj["keys"].get(":text") or ["0", "0"]
                fault = text_fits(data, obj, WIDEST_COUNT, int(place[0]), int(place[1]))
                if fault:
                    faults.append("%s: %s: %s" % (script, obj["name"], fault))
    return faults + save_result_faults(data, texts)


def save_result_faults(data, texts):
    """The texts the program writes into the save pop-up's box, each at the box's own text place."""
    box = data.objects(SAVE_RESULT_SCRIPT).get(SAVE_RESULT_BOX)
    if box is None or not (box["keys"].get(":text") or box["class"] == "TextWin"):
        return []
    numbers = re.findall(r"GUI_TEXT_\w*SAVE_\w+ = (\d+);", data.text(SAVE_RESULT_TEXTS))
    faults = []
    for number in sorted(set(int(n) for n in numbers)):
        if number >= len(texts):
            fault = "text missing"
        elif box["class"] == "TextWin":
            fault = textwin_fault(data, box, texts[number].upper())
        else:
            fault = text_fits(data, box, texts[number].upper(), int(box["keys"][":text"][0]),
                              int(box["keys"][":text"][1]))
        if fault:
            faults.append("%s: %s: text %d: %s" % (SAVE_RESULT_SCRIPT, SAVE_RESULT_BOX, number, fault))
    return faults


def research_text_numbers(data):
    """The GUI text numbers of the research screen, by the program's constant names."""
    header = data.text(RESEARCH_TEXTS)
    return {name: int(value) for name, value in re.findall(r"constexpr int (RD_TEXT_\w+)\s*=\s*(\d+)", header)}


def flight_gauges(data):
    """The flight's gauge types and the words it names them with."""
    text = data.text(GAUGE_TABLE)
    return {int(kind): comment for kind, comment in re.findall(r"\{(\d+),[^\n]*\},\s*//\s*([^\n]*)", text)}


def names_agree(shown, meant):
    """Every word shown is a word of the flight's name, or the start of one (or that word its start)."""
    meant_words = re.findall(r"[a-z]+", meant.lower())
    return all(any(m.startswith(w) or w.startswith(m) for m in meant_words)
               for w in re.findall(r"[a-z]+", shown.lower()))


def check_hud_palette(data):
    faults = []
    gauges = flight_gauges(data)
    layout = data.text(HUD_LAYOUT)
    slots = int(re.search(r"HUD_SLOTS\s*=\s*(\d+)", layout).group(1))
    panel = int(re.search(r"HUD_PANEL_SLOTS\s*=\s*(\d+)", layout).group(1))
    offered = {}
    middle = {}
    for obj in data.scripts.get(HUD_SCRIPT, []):
        if obj["class"] == "Hud_Drag":
            offered[int(obj["keys"][":dummy"][0])] = obj
        if obj["class"] == "drop":
            middle[int(obj["keys"][":hud_pos_id"][0])] = ":middle" in obj["keys"]
    for kind in sorted(set(offered) - set(gauges)):
        faults.append("%s: the palette offers type %d, which the flight does not draw" % (HUD_SCRIPT, kind))
    for kind in sorted(set(gauges) - set(offered)):
        faults.append("%s: the palette does not offer the flight's type %d (%s)" % (HUD_SCRIPT, kind, gauges[kind]))
    for kind in sorted(set(gauges) & set(offered)):
        obj = offered[kind]
        if obj["name"] != "hud_widge_%d" % kind:
            faults.append("%s: the item of type %d is named %s, not hud_widge_%d" % (HUD_SCRIPT, kind, obj["name"], kind))
        text = obj["keys"].get(":text")
        shown = unquote(text[2]) if text and len(text) > 2 else ""
        if not shown or not names_agree(shown, gauges[kind]):
            faults.append('%s: type %d is called "%s", the flight draws it as the %s' % (HUD_SCRIPT, kind, shown,
                                                                                       gauges[kind]))
    for slot in range(slots):
        if slot not in middle:
            faults.append("%s: layout slot %d has no place" % (HUD_SCRIPT, slot))
        elif middle[slot] != (slot >= panel):
            faults.append("%s: slot %d is %s, the flight's slot is %s" % (
                HUD_SCRIPT, slot, "a middle slot" if middle[slot] else "a panel slot",
                "a centre one" if slot >= panel else "on the panel ring"))
    for slot in sorted(s for s in middle if s >= slots):
        faults.append("%s: slot %d is beyond the layout's %d slots" % (HUD_SCRIPT, slot, slots))
    return faults


HUD_LAYOUT_FILE = "data/PC_HUD.DAT"


def check_hud_layouts(data):
    """Each layout the game starts with holds a gauge at most once: the flight draws every slot's gauge,
    so a gauge in two slots is drawn twice."""
    path = os.path.join(data.game, HUD_LAYOUT_FILE)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        words = re.sub(r"#[^\n]*", "", f.read().decode("latin-1")).split()
    faults, layout, seen, at = [], None, {}, 0
    while at < len(words):
        if words[at].upper() == "CONFIG" and at + 1 < len(words):
            layout, seen, at = words[at + 1], {}, at + 2
            continue
        slot = int(words[at])
        if slot < 0 or at + 2 >= len(words):
            at += 1
            continue
        kind = int(words[at + 1])
        if kind in seen:
            faults.append("%s: layout %s holds gauge type %d twice (slots %d and %d): the flight draws it twice"
                          % (HUD_LAYOUT_FILE, layout, kind, seen[kind], slot))
        seen.setdefault(kind, slot)
        at += 3
    return faults


def check_gui_texts(data):
    faults = []
    numbers = research_text_numbers(data)
    texts = data.gui_texts()
    wanted = dict(TEXT_MEANINGS)
    if STAGE_CONSTANT in numbers:
        for k, meaning in enumerate(STAGE_MEANINGS):
            numbers["%s+%d" % (STAGE_CONSTANT, k)] = numbers[STAGE_CONSTANT] + k
            wanted["%s+%d" % (STAGE_CONSTANT, k)] = meaning
    for name, meaning in wanted.items():
        if name not in numbers:
            faults.append("%s: %s is gone" % (RESEARCH_TEXTS, name))
            continue
        number = numbers[name]
        text = texts[number] if number < len(texts) else ""
        if not re.search(meaning, text, re.I):
            faults.append('guitext.txt: text %d "%s" does not say what %s means' % (number, text, name))
    return faults


def selector_words(data):
    """The selectors and class names the program declares: words that are not object names."""
    words = set()
    for top in ("game", "gui", "engine"):
        for folder, _, files in os.walk(os.path.join(data.source, top)):
            for file in files:
                if file.endswith(".cpp"):
                    with open(os.path.join(folder, file), "rb") as f:
                        text = f.read().decode("latin-1")
                    words |= set(re.findall(r'\{"(\w+)",\s*\d', text))
                    words |= set(re.findall(r'getsym\("(\w+)"\)', text))
                    words |= set(re.findall(r'new_class\([^"]*"(\w+)"', text))
    return words


def check_names(data):
    faults = []
    not_names = selector_words(data) | NOT_NAMES
    started = {name for names in POPUPS.values() for name in names}
    sources = [(source, script, "") for source, script in NAME_SOURCES.items()]
    sources += [(source, ARCADE_SCRIPTS[script][0], ARCADE_SCRIPTS[script][1]) for source, script in
                NAME_SOURCES.items() if script in ARCADE_SCRIPTS and ARCADE_SCRIPTS[script][0] in data.scripts]
    for source, script, prefix in sources:
        names = set(data.objects(script))
        for found in sorted(set(re.findall(r'"([a-z][A-Za-z0-9%]*_[A-Za-z0-9_%]*)"', data.text(source)))):
            if found in not_names or (prefix and found in started):
                continue
            word = prefix + found
            if "%" in word:
                pattern = re.compile(re.sub(r"%\d*d", r"\\d+", word) + "$")
                if not any(pattern.match(n) for n in names):
                    faults.append("%s: no object matches %s, which %s looks up" % (script, word, source))
            elif word not in names:
                faults.append("%s: no object %s, which %s looks up" % (script, word, source))
    return faults


# ---- lists with entries hidden until later, overlapping texts, intelligence figures

# The entries each list hides at first (research not yet done, the aliens not yet arrived), and the
# group that holds the list: the hidden ones must take the list's last places (column by column), so
# that no empty place opens between the entries shown.
HIDDEN_LATER = {
    "intinner.dat": ("inner_intel_screen_choices",
                     ["superdelta_onoff", "supercat_onoff", "superastro_onoff", "superflat_onoff"]),
    "intweap.dat": ("weapon_intel_screen_choices",
                    ["cloak_onoff", "harpoon_onoff", "le800_onoff", "pw220_onoff", "glq414_onoff", "captor_onoff",
                     "torva_onoff", "vip_onoff"]),
    "research.dat": ("rd_projects_group", ["rd_project_button_3"]),
}


def place(obj):
    area = obj["keys"][":area"]
    return int(area[0]), int(area[1])


def check_list_gaps(data):
    faults = []
    for script, (group, hidden) in HIDDEN_LATER.items():
        members = sorted((o for o in data.scripts.get(script, []) if o["keys"].get(":area") and
                          (o["keys"].get(":parent") or [None])[0] == group), key=place)
        shown = [k for k, o in enumerate(members) if o["name"] not in hidden]
        for k, obj in enumerate(members):
            if obj["name"] in hidden and shown and k < shown[-1]:
                faults.append("%s: %s is hidden at first but stands before %s: an empty place opens in the list"
                              % (script, obj["name"], members[shown[-1]]["name"]))
    return faults


def text_box(data, obj):
    """The box a region's own text covers on the screen, or None."""
    text, area = obj["keys"].get(":text"), obj["keys"].get(":area")
    font = data.fonts.get((obj["keys"].get(":font") or [None])[0])
    if not text or len(text) < 3 or not area or font is None or not unquote(text[2]).strip():
        return None
    x, y = int(area[0]) + int(text[0]), int(area[1]) + int(text[1])
    return x, y, font.width(unquote(text[2])), font.height()


def check_overlaps(data):
    """Two texts shown together (same parent, neither disabled) must not cover one another."""
    faults = []
    for script, objects in data.scripts.items():
        boxes = [(o, text_box(data, o)) for o in objects if ":disabled" not in o["keys"]]
        boxes = [(o, b) for o, b in boxes if b]
        for i, (a, ab) in enumerate(boxes):
            for b, bb in boxes[i + 1:]:
                if a["keys"].get(":parent") != b["keys"].get(":parent"):
                    continue
                if ab[0] < bb[0] + bb[2] and bb[0] < ab[0] + ab[2] and ab[1] < bb[1] + bb[3] and bb[1] < ab[1] + ab[3]:
                    faults.append("%s: the texts of %s and %s overlap" % (script, a["name"], b["name"]))
    return faults


# The weapon records the intelligence texts name ("weapon" files), by the type name.
WEAPON_RECORDS = {"le550": 0, "lefl800": 1, "glq_414": 2, "armac": 3, "pw220": 4, "sky_bolt": 5, "footfall": 6,
                  "mantis": 7, "torva": 8, "vip": 9, "harpoon": 10, "captor": 11, "decoy_pod": 12, "recon_pod": 13,
                  "cloak": 14, "power_pack": 15}


def weapon_figures(numbers):
    """The figures an intelligence text shows for a weapon record's eleven numbers, as the page works
    them out."""
    return {"hardpoints": numbers[1], "rof": 60000 // numbers[2] if numbers[2] else 0, "ammo": numbers[3],
            "damage": int(numbers[5] / 100), "energy": numbers[6],
            "range": int((numbers[8] * numbers[7] // 1000 + 50) / 100) * 100}


# The numbers of a weapon record each figure comes from: a weapon with any of them above 0 has the
# property, and its page must show it above 0.
WEAPON_PROPERTIES = {"hardpoints": [1], "rof": [2], "ammo": [3], "damage": [5], "energy": [6], "range": [7, 8]}


def has_property(numbers, key):
    return all(numbers[k] > 0 for k in WEAPON_PROPERTIES.get(key, [])) and key in WEAPON_PROPERTIES


def check_intel_figures(data):
    """A figure on an intelligence page is a count or a measure: never below 0 (a marker value such as an
    energy weapon's rounds must not be shown as a number)."""
    language = os.path.join(data.game, "data/language/english")
    weapons_file, intel = os.path.join(language, "weapons.dat"), os.path.join(language, "intel")
    if not os.path.exists(weapons_file) or not os.path.isdir(intel):
        return []
    with open(weapons_file, "rb") as f:
        rows = re.findall(r'^"[^"]*"((?:\s+-?\d+){11})', f.read().decode("latin-1"), re.M)
    records = [[int(n) for n in row.split()] for row in rows]
    faults = []
    for file in sorted(os.listdir(intel)):
        with open(os.path.join(intel, file), "rb") as f:
            words = f.read().decode("latin-1").split(None, 2)
        if len(words) < 3 or words[0].lower() != "weapon":
            continue
        record = WEAPON_RECORDS.get(words[1].lower())
        if record is None or record >= len(records):
            continue
        figures = weapon_figures(records[record])
        for key in re.findall(r"\\%(\w+)", words[2]):
            figure = figures.get(key.lower(), 0)
            if figure < 0:
                faults.append("intel/%s: %s shows %d, below 0" % (file, key, figure))
            elif figure == 0 and has_property(records[record], key.lower()):
                faults.append("intel/%s: %s shows 0, but the weapon has one (its figure is divided down to 0)"
                              % (file, key))
    return faults


def check_intel_texts(data):
    """Each page describes its own ship, station, weapon, installation or alien: no two pages share the
    description that follows their head line (the aliens' pages of one alien differ in what the detail
    level adds)."""
    intel = os.path.join(data.game, "data/language/english/intel")
    if not os.path.isdir(intel):
        return []
    by_text = {}
    for file in sorted(os.listdir(intel)):
        with open(os.path.join(intel, file), "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
        if len(lines) > 1:
            by_text.setdefault(lines[1].strip(), []).append(file)
    return ["intel: %s share one description" % ", ".join(files) for files in by_text.values() if len(files) > 1]


# ---- the intelligence lists: each entry opens its own item's page

INTEL_CODE = "game/shell/inteltext.cpp"
DATAWIN_CODE = "game/screens/datawin.cpp"


def intel_files_by_group(data):
    """The controller's intelligence files: {group: [file, ...]} (for the aliens the high-detail file,
    whose head names the alien as the other two do)."""
    code = data.text(INTEL_CODE)
    lists = {name: re.findall(r'"([^"]+)"', body)
             for name, body in re.findall(r"constexpr const char\* (\w+)\[\] = \{([^}]*)\}", code)}
    aliens = [re.findall(r'"([^"]+)"', files)[-1]
              for files in re.findall(r'\{"\w+", \{((?:"[^"]+",?\s*)+)\}\}', code)]
    block = re.search(r"intel_groups\[\] = \{(.*?)\n\};", code, re.S)
    groups = {}
    for k, (window, files) in enumerate(re.findall(r'\{"(\w+)", (\w+),', block.group(1) if block else "")):
        groups[k] = aliens if files == "nullptr" else lists.get(files, [])
    return groups


def intel_page_title(data, head):
    """The title a page shows (the window's title box), from its file's category and name."""
    quoted = re.match(r'\s*\S+\s+"([^"]*)"', head)
    if quoted:
        return quoted.group(1)
    words = head.split()
    if len(words) < 2:
        return ""
    category, name = words[0].lower(), words[1]
    language = os.path.join(data.game, "data/language/english")
    if category == "weapon" and name.lower() in WEAPON_RECORDS:
        rows = record_names(os.path.join(language, "weapons.dat"))
        record = WEAPON_RECORDS[name.lower()]
        if record < len(rows):
            return rows[record]
    if category == "upnship":
        ships = re.search(r"ship_names\[\] = \{([^}]*)\}", data.text(DATAWIN_CODE))
        order = [n.lower() for n in re.findall(r'"([^"]+)"', ships.group(1))] if ships else []
        rows = record_names(os.path.join(language, "upnships.dat"))
        if name.lower() in order and order.index(name.lower()) < len(rows):
            return rows[order.index(name.lower())]
    return name.replace("_", " ")


def record_names(path):
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return re.findall(r'^"([^"]*)"', f.read().decode("latin-1"), re.M)


def is_subsequence(word, text):
    letters = iter(text)
    return all(c in letters for c in word)


def label_names(label, title, side_words):
    """Every word of the entry's label (but the words of the screen's side) is drawn from the title's
    letters in order: "LE800" names "LE-800 Laser", "RECON" does not name "Power Pack"."""
    flat = re.sub(r"[^a-z0-9]", "", title.lower())
    words = [w for w in re.findall(r"[a-z0-9]+", label.lower())
             if not any(s.startswith(w) or w.startswith(s) for s in side_words)]
    return bool(flat) and all(is_subsequence(w, flat) for w in words)


def check_intel_entries(data):
    """Every entry of an intelligence list sends the controller int_text with a group and index; the
    page that opens (the controller's file for them) must be its own item's, named as the entry is."""
    groups = intel_files_by_group(data)
    intel = os.path.join(data.game, "data/language/english/intel")
    if not groups or not os.path.isdir(intel):
        return []
    faults = []
    for script, objects in data.scripts.items():
        heading = " ".join(unquote(o["keys"][":text"][2]) for o in objects
                           if o["name"].endswith("_screen_heading") and len(o["keys"].get(":text", [])) > 2)
        side_words = [w[:-1] if w.endswith("s") else w for w in re.findall(r"[a-z]+", heading.lower())]
        for obj in objects:
            words = obj["keys"].get(":MLButtonClk", [])
            if "int_text" not in words or not obj["keys"].get(":text"):
                continue
            at = words.index("int_text")
            group, index = int(words[at + 2]), int(words[at + 3])
            label = unquote(obj["keys"][":text"][2])
            files = groups.get(group, [])
            if not 0 <= index < len(files):
                faults.append('%s: %s ("%s") opens no page: int_text %d %d is past the controller\'s list'
                              % (script, obj["name"], label, group, index))
                continue
            path = os.path.join(intel, files[index])
            if not os.path.exists(path):
                faults.append('%s: %s ("%s") opens intel/%s, which is missing' % (script, obj["name"], label,
                                                                                    files[index]))
                continue
            with open(path, "rb") as f:
                head = f.read().decode("latin-1").splitlines()[0]
            title = intel_page_title(data, head)
            if not label_names(label, title, side_words):
                faults.append('%s: %s ("%s") opens the page of %s (intel/%s)' % (script, obj["name"], label, title,
                                                                                   files[index]))
    return faults


# ---- text windows: every text they show wraps inside them

TEXTWIN_CODE = "game/screens/textwin.cpp"
MISSION_TEXT_CODE = "game/arcade/missiontext.cpp"
# The screen sizes the game offers (the graphics configuration screen and the command line): a text
# window's tab stop is measured against the screen's width.
SCREEN_WIDTHS = [320, 400, 512, 640, 800, 1024]
WIDE_FIGURE = "99999"  # a statistic at its widest
CONSEQUENCE_WINDOW = "consequence_text"


def textwin_constants(data):
    code = data.text(TEXTWIN_CODE)
    return {name: int(value) for name, value in re.findall(r"constexpr int32_t (\w+) = (\d+);", code)}


def widest_expansion(text, tables, depth=0):
    """A template with each %field% replaced by the widest of its texts (by length)."""
    def widest(match):
        options = tables.get(match.group(1))
        if options is None or depth > 4:
            return match.group(0)
        return max((widest_expansion(o, tables, depth + 1) for o in options), key=len)
    return re.sub(r"%(\w+)%", widest, text)


def consequence_texts(data):
    """The political debrief's texts: each mission result template the program names, expanded with the
    widest texts of its fields; a backslash and n breaks the line."""
    language = os.path.join(data.game, "data/language/english")
    paths = [os.path.join(language, n) for n in ("genstr.dat", "sub_str.dat")]
    if not all(os.path.exists(p) for p in paths):
        return []
    with open(paths[0], "rb") as f:
        templates = dict(re.findall(r'^:strname (\w+) "([^"]*)"', f.read().decode("latin-1"), re.M))
    tables = {}
    with open(paths[1], "rb") as f:
        for name, body in re.findall(r"^:strname (\w+)[^\n]*\n((?:\s+\"[^\"]*\"\n?)*)", f.read().decode("latin-1"),
                                     re.M):
            tables[name] = re.findall(r'"([^"]*)"', body)
    names = set(re.findall(r'"(\w+)"', re.search(r"result_names\[\] = \{(.*?)\n\};", data.text(MISSION_TEXT_CODE),
                                                  re.S).group(1)))
    return [widest_expansion(templates[n], tables).replace("\\n", "\n") for n in sorted(names) if n in templates]


def window_texts(data, script, objects):
    """(window, [texts]) for the text windows of a script whose texts are known: a moon's files page
    (the moon's description file), a moon map's panel (the moons' descriptions), the political
    debrief's consequence."""
    language = os.path.join(data.game, "data/language/english")
    found = {}
    for obj in objects:
        keys = obj["keys"]
        if obj["class"] == "MoonInfo" and keys.get(":textwin") and keys.get(":name"):
            path = os.path.join(language, "informat", keys[":name"][0][:8] + ".txt")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    found.setdefault(keys[":textwin"][0], []).append(f.read().decode("latin-1"))
        if obj["class"] == "moons" and keys.get(":moon_text"):
            found.setdefault(keys[":moon_text"][0], moon_descriptions(language))
    if CONSEQUENCE_WINDOW in {o["name"] for o in objects}:
        found[CONSEQUENCE_WINDOW] = consequence_texts(data)
    by_name = {o["name"]: o for o in objects}
    return [(by_name[name], texts) for name, texts in found.items() if name in by_name]


def moon_descriptions(language):
    path = os.path.join(language, "planets.dat")
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        return re.findall(r'^\s+\w+ "([^"]*)"', f.read().decode("latin-1"), re.M)


def wrapped_lines(font, text, width, tab_stop):
    """The lines a text window lays a text into, as it does: a line feed ends a line, a carriage return
    and a blank are breaks, a tab moves on to the tab stop; a line takes every word whose end stays left
    of the edge. Each line is (its width, whether one word alone passes the edge)."""
    lines = []
    for paragraph in text.replace("\r", " ").split("\n"):
        x, line, start = 0, "", 0
        for k, segment in enumerate(paragraph.split("\t")):
            if k:
                x = max(tab_stop, font.width(line) + start)
                start, line = x, ""
            for word in re.findall(r"[^ -]*-|[^ -]+", segment):
                trial = (line + " " + word) if line and not line.endswith("-") else line + word
                if line and start + font.width(trial) >= width:
                    lines.append((start + font.width(line), False))
                    start, line = 0, word
                else:
                    line = trial
                if start + font.width(line) > width and " " not in line.strip():
                    lines.append((start + font.width(line), True))
                    start, line = 0, ""
        lines.append((start + font.width(line), False))
    return lines


def textwin_fault(data, window, shown):
    """The fault in laying a text out in a text window at some screen size, or None."""
    constants = textwin_constants(data)
    margin, default_tab, units = (constants.get(n, d) for n, d in (("TEXT_AREA_MARGIN", 2), ("DEFAULT_TAB", 100),
                                                                      ("TAB_UNITS", 640)))
    font = data.fonts.get((window["keys"].get(":font") or [None])[0])
    area = window["keys"].get(":area")
    if font is None or not area:
        return None
    text_area = window["keys"].get(":text_area")
    width, height = ((int(text_area[2]), int(text_area[3])) if text_area else
                     (int(area[2]) - margin, int(area[3]) - margin))
    visible = height // (font.height() + 1)
    tab = int((window["keys"].get(":tab") or [default_tab])[0])
    scrolls = bool(window["keys"].get(":buttons"))
    first = " ".join(shown.split())[:40]
    for screen_width in SCREEN_WIDTHS:
        tab_stop = (tab * screen_width + units // 2) // units
        lines = wrapped_lines(font, shown, width, tab_stop)
        wide = [w for w, alone in lines if w > width]
        where = "at a screen %d wide" % screen_width
        if wide:
            return '"%s..." has a line %d wide in a text area %d wide %s' % (first, max(wide), width, where)
        if not scrolls and len(lines) > visible:
            return '"%s..." takes %d lines where %d show %s' % (first, len(lines), visible, where)
    return None


def check_text_windows(data):
    """Every text a text window shows wraps inside the window's text area at every screen size: no word
    passes the right edge, and a window without scroll buttons holds all its lines."""
    faults = []
    for script, objects in data.scripts.items():
        for window, texts in window_texts(data, script, objects):
            for text in texts:
                fault = textwin_fault(data, window, text.upper())
                if fault:
                    faults.append("%s: %s: %s" % (script, window["name"], fault))
    return faults


# ---- rows: a label of a row lies inside the row's button

CLICKABLE = {"sButton", "OnOff", "State3", "r_d_onoff", "moons", "MoonInfo", "ali_show", "WSOOnOff"}


def check_row_labels(data):
    """A label that belongs to a button's row (named after the button, with a fixed text: a slot's
    number, not a value the program writes there) lies inside the button's area, so that a click on it
    is a click on the row."""
    faults = []
    for script, objects in data.scripts.items():
        buttons = {o["name"]: o for o in objects if o["class"] in CLICKABLE and o["keys"].get(":area")
                   and ":no_hits" not in o["keys"]}
        for obj in objects:
            box = text_box(data, obj)
            if obj["class"] in CLICKABLE or box is None or ":Enter" in obj["keys"]:
                continue
            owner = buttons.get(obj["name"].rsplit("_", 1)[0])
            if owner is None or (owner["keys"].get(":parent") != obj["keys"].get(":parent")):
                continue
            x, y, w, h = (int(v) for v in owner["keys"][":area"][:4])
            if box[0] < x or box[1] < y or box[0] + box[2] > x + w or box[1] + box[3] > y + h:
                faults.append("%s: %s (\"%s\") lies outside its row's button %s: a click on it does nothing"
                              % (script, obj["name"], unquote(obj["keys"][":text"][2]), owner["name"]))
    return faults


# ---- the crew screen's gauges: every row a full track

GAUGE_ROW_PREFIX = "crew_gauge_row_"


def check_gauge_rows(data):
    """Every gauge row of a screen (a group named "crew_gauge_row_...") holds as many lights as the
    longest, so that the WSO's and the wingman's figures are read on tracks of one length."""
    faults = []
    for script, objects in data.scripts.items():
        counts = {o["name"]: 0 for o in objects if o["name"].startswith(GAUGE_ROW_PREFIX)}
        for obj in objects:
            parent = obj["keys"].get(":parent", [None])[0]
            if parent in counts:
                counts[parent] += 1
        longest = max(counts.values(), default=0)
        faults += ["%s: %s holds %d lights, the longest row %d" % (script, name, count, longest)
                   for name, count in counts.items() if count < longest]
    return faults


# ---- the debrief's fields

DEBRIEF_SCRIPT = "debrief.dat"
ARCADE_DEBRIEF_SCRIPT = "arcdeb.dat"
ARCADE_DEBRIEF_PREFIX = "arc_deb_"
DEBRIEF_CODE = "game/shell/debriefstats.cpp"
CLOSING_CODE = "simclass/control/gamecon.cpp"
SIM_TEXTS = "data/language/english/simtext.txt"
# The numbers at their widest: minutes ("%3d"), seconds ("%02d"), a mean lock-on time ("%1d.%1d"), a
# detection range in metres, scores ("%7d"), counts, shares ("%d%%") and primaries ("%2d/%2d").
DEBRIEF_NUMBERS = {
    "mission_time_min": ["999"], "mission_time_sec": ["59"], "wso_lock_on_time": ["99.9"],
    "wso_detection_range": ["99999"], "mision_score": ["-999999", "9999999"], "game_score": ["-999999", "9999999"],
    "enemy_kills_totals": ["999"], "friendly_kills_totals": ["999"], "primary_targets_totals": ["99/99"],
    "laser_hits_totals": ["100%"], "missile_hits_totals": ["100%"], "rocket_hits_totals": ["100%"],
}
# The fields that may also read "none" (GUI text text_none), and those that show a crew member's state.
DEBRIEF_NONE_FIELDS = ["wso_lock_on_time", "wso_detection_range", "wingman_status"]
DEBRIEF_CREW_FIELDS = ["wso_status", "wingman_status"]
DEBRIEF_CREW_TEXTS = ["text_fit", "text_killed", "text_injured"]
CLOSING_LINES = ["line_player_escaped", "line_player_died", "line_jump_failed", "line_jump_succeeded",
                 "line_ejected"]


def closing_texts(data):
    """The flight's closing texts that the debrief's result shows, when the sim texts are at hand."""
    path = os.path.join(data.game, SIM_TEXTS)
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        lines = [m for m in re.findall(r'^"([^"]*)"', f.read().decode("latin-1"), re.M)]
    numbers = dict(re.findall(r"\b(line_\w+) = (\d+)", data.text(CLOSING_CODE)))
    return [lines[int(numbers[n])] for n in CLOSING_LINES if n in numbers and int(numbers[n]) < len(lines)]


def check_debrief_fields(data):
    """The campaign's debrief, and the arcade game's, whose fields carry the prefix "arc_deb_"."""
    return debrief_field_faults(data, DEBRIEF_SCRIPT, "") + debrief_field_faults(data, ARCADE_DEBRIEF_SCRIPT,
                                                                                 ARCADE_DEBRIEF_PREFIX)


def debrief_field_faults(data, script, prefix):
    objects = data.objects(script)
    if not objects:
        return []
    code = dict(re.findall(r"constexpr int (text_\w+) = (\d+);", data.text(DEBRIEF_CODE)))
    texts = data.gui_texts()

    def gui_text(name):
        number = int(code.get(name, -1))
        return texts[number] if 0 <= number < len(texts) else None

    written = {name: list(values) for name, values in DEBRIEF_NUMBERS.items()}
    for name in DEBRIEF_NONE_FIELDS:
        written.setdefault(name, []).append(gui_text("text_none"))
    for name in DEBRIEF_CREW_FIELDS:
        written.setdefault(name, []).extend(gui_text(t) for t in DEBRIEF_CREW_TEXTS)
    written["mission_result"] = closing_texts(data)
    faults = []
    for field, values in written.items():
        name = prefix + field
        obj = objects.get(name)
        if obj is None:
            faults.append("%s: the debrief's field %s is missing" % (script, name))
            continue
        place = obj["keys"].get(":text") or ["0", "0"]
        for text in values:
            if text is None:
                faults.append("%s: a GUI text that %s writes into %s is missing" % (script, DEBRIEF_CODE, name))
                continue
            fault = text_fits(data, obj, text.upper(), int(place[0]), int(place[1]))
            if fault:
                faults.append("%s: %s: %s" % (script, name, fault))
    return faults


RULES = [check_popups, check_fit, check_hud_palette, check_hud_layouts, check_gui_texts, check_names, check_list_gaps, check_overlaps,
         check_intel_figures, check_intel_texts, check_intel_entries, check_text_windows, check_row_labels,
         check_gauge_rows, check_debrief_fields]


def check(source, game=None, code_texts=None):
    data = Data(source, game, code_texts)
    faults = []
    for rule in RULES:
        faults += rule(data)
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(sys.argv[1])
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

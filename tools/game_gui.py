"""The game's start-up GUI scripts and the strategy input map, for make_game_data.py.

The scripts are world files ("QXTPC 5", one record per object: class, name, a parenthesised block of
keywords, "Paths" at the end) in gui_data/data. The game loads them in SCRIPT_ORDER at start-up; the
objects below are those the program reaches by name on its way to the start screen, and those the exit
pop-up looks up. Each object is written from a readable record (Obj) and checked here against the
authoring rules of data/game/README.md before a byte is written, so a broken script fails the generator
rather than the game.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402

NEWLINE = "\r\n"
CONTROLLER = "Quelm_wars_controller"
SCREEN_W, SCREEN_H = game_media.SCREEN
BLOCK_LIMIT = 1024  # characters of a block, its closing parenthesis included
TOKEN_LIMIT = 63
FONT_NAME_LIMIT = 9

# Classes the scripts may name, and which of them are regions (they read ":area", ":parent", ":trans" ...).
REGION_CLASSES = {"sRegion", "Screen", "PopUp", "sButton", "sCursor", "OnOff", "State3", "TextEntry", "sListBox",
                  "Group", "Scroller", "Video_player"}
OTHER_CLASSES = {"Font", "Sound", "Bitmap", "Animation", "GUI_Controller", "GUI_video", "PSound"}

# Colours of texts (alpha, red, green, blue), from the palette's look.
HEADING = (255, 250, 204, 112)
BODY = (255, 196, 214, 240)
LABEL = (255, 240, 244, 255)


class Obj:
    """One scripted object: class, name and keywords in the order written. A keyword is a tuple of the
    keyword and its values (numbers, names, texts made with quoted(), or an inline Obj). Keywords with an
    inline object are written last, after all of the object's own keywords."""

    def __init__(self, cls, name, *keys):
        self.cls, self.name, self.keys = cls, name, list(keys)

    def key(self, keyword):
        return next((k[1:] for k in self.keys if k[0] == keyword), None)

    def inline(self):
        return [v for k in self.keys for v in k[1:] if isinstance(v, Obj)]

    def ordered_keys(self):
        return [k for k in self.keys if not any(isinstance(v, Obj) for v in k)] + \
               [k for k in self.keys if any(isinstance(v, Obj) for v in k)]


class Quoted(str):
    pass


def quoted(text):
    """A text value: the block reader counts parentheses and the token reader stops at quotes and tabs."""
    assert not any(c in text for c in '"()\t\r\n'), text
    assert len(text) <= TOKEN_LIMIT, text
    return Quoted('"%s"' % text)


def actions(event, *steps):
    """An event keyword with its action list; each step is (selector, target, arguments...)."""
    values = [len(steps)]
    for selector, target, *arguments in steps:
        assert len(arguments) <= 3
        values += [len(arguments), selector, target] + list(arguments)
    return (event,) + tuple(values)


def value_text(value):
    if isinstance(value, Obj):
        return "%s %s ( %s )" % (value.cls, value.name, " ".join(key_text(k) for k in value.ordered_keys()))
    return str(value)


def key_text(key):
    return " ".join(value_text(v) for v in key)


def record_text(obj):
    lines = ["%s %s (" % (obj.cls, obj.name)]
    lines += ["    " + key_text(k) for k in obj.ordered_keys()]
    lines.append(")")
    return NEWLINE.join(lines)


# ---- shared pieces

def screen_area():
    return (":area", 0, 0, SCREEN_W, SCREEN_H)


def picture(name, file, x=0, y=0, trans=False):
    """A Bitmap of one of game_media's pictures, its area the picture's size at x, y of its region."""
    width, height, _ = game_media.GUI_PICTURES[file]
    keys = [(":area", x, y, width, height), (":file", file)]
    if trans:
        keys.append((":trans",))
    return Obj("Bitmap", name, *keys)


def label(name, parent, box, font, text, colour):
    """A text region without a picture of its own (so see-through), the text centred in the box."""
    x, y, w, h = box
    offset = (w - game_media.text_width(FONT_FILES[font], text)) // 2
    top = (h - game_media.text_height(FONT_FILES[font])) // 2
    return Obj("sRegion", name, (":area",) + tuple(box), (":parent", parent), (":trans",), (":font", font),
               (":text", offset, top, quoted(text)), (":text_colour",) + colour)


def button(name, parent, at, text, *steps, small=False):
    """A push button on a shared face picture, the text centred; the steps run on a left click."""
    face, (w, h) = ("small_button_face", game_media.SMALL_BUTTON) if small else ("button_face", game_media.BUTTON)
    x, y = at
    offset = (w - game_media.text_width(FONT_FILES["button_font"], text)) // 2
    top = (h - game_media.text_height(FONT_FILES["button_font"])) // 2
    return Obj("sButton", name, (":area", x, y, w, h), (":parent", parent), (":trans",), (":font", "button_font"),
               (":text", offset, top, quoted(text)), (":text_colour",) + LABEL, actions(":MLButtonClk", *steps),
               (":graphic", face))


def font(name, file):
    # ":cache" always with its number: a keyword after it would otherwise read as 0 (no cache).
    return Obj("Font", name, (":file", file), (":cache", 128))


# ---- "title.dat": the loading screen, shown while the other scripts load. It loads before "fonts.dat",
# so it brings its own font.

FONT_FILES = {"title_font": "lith10pt", "heading_font": "lith18pt", "text_font": "lith10pt",
              "button_font": "lith10pt", "small_font": "hud"}

TITLE = [
    font("title_font", "lith10pt"),
    Obj("Screen", "title", screen_area(), (":load_widgets",), (":graphic", picture("title_picture", "title.sur"))),
    label("title_loading", "title", (0, 300, SCREEN_W, 24), "title_font", "LOADING", BODY),
]

# ---- "fonts.dat": the fonts of every later screen.

FONTS = [font(name, file) for name, file in FONT_FILES.items() if name != "title_font"]

# ---- "cursors.dat": the pointer, the mouse's default cursor.

CURSORS = [
    Obj("sCursor", "arrow_cursor", (":area", 0, 0) + game_media.CURSOR_SIZE, (":hotx", 0), (":hoty", 0), (":default",),
        (":trans",), (":graphic", picture("arrow_cursor_picture", "cursor.sur", trans=True))),
]

# ---- "globals.dat": the screen controller, the manager's focus and click sounds, shared pictures.

GLOBALS = [
    Obj("GUI_Controller", CONTROLLER),
    Obj("Sound", "highlight", (":file", "highlight.wav")),
    Obj("Sound", "click", (":file", "click.wav")),
    picture("button_face", "button.sur", trans=True),
    picture("small_button_face", "buttonsm.sur", trans=True),
    picture("intro_backdrop", "introbg.sur"),
    picture("end_backdrop", "endbg.sur"),
]

# ---- "screens.dat": the intro screens, the start screen and the exit pop-up.

# The intro chain: each screen shows the backdrop for half a second, then asks the controller for its
# movie, which plays and enters the next screen; the last one enters "start".
INTRO_CHAIN = [("intro_quavrel", 29), ("intro_talvo", 30), ("title_quelm", 31), ("full_into_quelm", 32)]
INTRO_WAIT = 50  # hundredths of a second

START_BUTTONS_X = (SCREEN_W - game_media.BUTTON[0]) // 2
POPUP_BOX = ((SCREEN_W - game_media.POPUP[0]) // 2, (SCREEN_H - game_media.POPUP[1]) // 2) + game_media.POPUP


def intro_screen(name, code):
    return Obj("Screen", name, screen_area(), (":load_widgets",),
               (":Timeout", INTRO_WAIT) + actions("", ("init_screen", CONTROLLER, code))[1:],
               (":graphic", "intro_backdrop"))


def exit_popup():
    x, y, w, h = POPUP_BOX
    small_w = game_media.SMALL_BUTTON[0]
    gap = (w - 2 * small_w) // 3
    return [
        Obj("PopUp", "exit_game_popup", (":area",) + POPUP_BOX, (":load_widgets",),
            (":graphic", picture("exit_popup_picture", "popup.sur"))),
        label("exit_popup_title", "exit_game_popup", (x, y + 4, w, 26), "text_font", "QUIT DROVANTHE?", HEADING),
        label("exit_popup_hint", "exit_game_popup", (x, y + 50, w, 16), "small_font",
              "ENTER QUITS, ESCAPE GOES BACK", BODY),
        button("exit_popup_yes", "exit_game_popup", (x + gap, y + h - 56), "QUIT", ("exit_game", CONTROLLER),
               small=True),
        button("exit_popup_no", "exit_game_popup", (x + 2 * gap + small_w, y + h - 56), "BACK",
               ("GUI_exit", "exit_game_popup"), small=True),
    ]


SCREENS = [intro_screen(name, code) for name, code in INTRO_CHAIN] + [
    Obj("Screen", "start", screen_area(), (":load_widgets",), actions(":Enter", ("control_music", CONTROLLER, 0)),
        (":graphic", picture("start_picture", "start.sur"))),
    button("start_campaign", "start", (START_BUTTONS_X, 250), "NEW CAMPAIGN", ("pick_level", CONTROLLER, 7),
           ("exit_screen", CONTROLLER, 0)),
    button("start_quit", "start", (START_BUTTONS_X, 330), "QUIT", ("GUI_enter", "exit_game_popup")),
] + exit_popup()

# ---- "cmpscrns.dat": the campaign's end screens and the screen of the aliens' arrival.

END_SCREENS = [
    ("notop_end_screen", "NO PILOTS LEFT",
     ["THE LAST OF YOUR PILOTS IS GONE.", "WITH NO ONE LEFT TO FLY, THE", "OUTER MOONS FALL SILENT."]),
    ("secession_end_screen", "SECESSION",
     ["TWO INNER PLANETS HAVE BROKEN", "AWAY. THE ALLIANCE THAT PAID FOR", "YOUR WAR IS NO MORE."]),
    ("sacked_end_screen", "RELIEVED OF COMMAND",
     ["YOUR BACKERS HAVE LOST FAITH IN", "YOU. ANOTHER COMMANDER TAKES", "YOUR PLACE."]),
    ("aliens_end_screen", "THE ALIENS PREVAIL",
     ["THE SWARM HAS OVERRUN THE MINES.", "THE OUTER MOONS ARE LOST."]),
    ("victory_screen", "VICTORY",
     ["THE OUTER MOONS ARE SAFE AND", "THE MINES WORK AGAIN. THE INNER", "PLANETS HAIL THEIR COMMANDER."]),
]
END_PANEL = (80, 90, 480, 300)  # the text panel of endbg.sur: x, y, width, height


def end_screen(name, heading, lines):
    x, y, w, h = END_PANEL
    objects = [
        Obj("Screen", name, screen_area(), (":load_widgets",), (":graphic", "end_backdrop")),
        label(name + "_title", name, (x, y + 20, w, 32), "heading_font", heading, HEADING),
    ]
    for k, line in enumerate(lines):
        objects.append(label("%s_line%d" % (name, k + 1), name, (x + 10, y + 80 + 24 * k, w - 20, 20), "text_font",
                             line, BODY))
    objects.append(button(name + "_back", name, ((SCREEN_W - game_media.BUTTON[0]) // 2, y + h - 60),
                          "BACK TO START", ("GUI_enter", "start")))
    return objects


CAMPAIGN_SCREENS = [
    # On the turn the aliens arrive: their movie, then the political debrief.
    Obj("Screen", "aliens_video_screen", screen_area(), (":load_widgets",),
        (":Timeout", 10) + actions("", ("init_screen", CONTROLLER, 33))[1:], (":graphic", "intro_backdrop")),
] + [o for name, heading, lines in END_SCREENS for o in end_screen(name, heading, lines)]

SCRIPT_ORDER = [
    ("title.dat", TITLE), ("fonts.dat", FONTS), ("cursors.dat", CURSORS), ("globals.dat", GLOBALS),
    ("screens.dat", SCREENS), ("cmpscrns.dat", CAMPAIGN_SCREENS),
]
HEADERS = {
    "title.dat": "The loading screen, shown while the other scripts load; it brings its own font.",
    "fonts.dat": "The fonts of the screens (every one with a glyph cache).",
    "cursors.dat": "The pointer: the mouse's default cursor.",
    "globals.dat": "The screen controller, the focus and click sounds, and pictures several screens share.",
    "screens.dat": "The intro screens, the start screen and the exit pop-up.",
    "cmpscrns.dat": "The campaign's end screens and the screen of the aliens' arrival.",
}

# Names the program looks up: start-up, the manager's sounds, the intro chain and the exit pop-up's list.
REQUIRED = {
    "title": "Screen", "intro_quavrel": "Screen", "highlight": "Sound", "click": "Sound", CONTROLLER: "GUI_Controller",
    "intro_talvo": "Screen", "title_quelm": "Screen", "full_into_quelm": "Screen", "start": "Screen",
    "exit_game_popup": "PopUp", "aliens_video_screen": "Screen", "notop_end_screen": "Screen",
    "secession_end_screen": "Screen", "sacked_end_screen": "Screen", "aliens_end_screen": "Screen",
    "victory_screen": "Screen",
}
# Screens entered by the controller's own code that later scripts define (not checked here).
DEFINED_ELSEWHERE = set()


# ---- checks of the authoring rules

def block_length(text):
    """Characters the block reader takes after the record's "(", its closing parenthesis included."""
    start = text.index("(") + 1
    depth = 1
    for k in range(start, len(text)):
        depth += {"(": 1, ")": -1}.get(text[k], 0)
        if depth == 0:
            return k - start + 1
    raise AssertionError("unbalanced block")


def inline_length(obj):
    return len(value_text(obj)) - len(value_text(obj)[:value_text(obj).index("(") + 1])


def check_object(obj, defined, where):
    """Checks one object (and its inline objects) against the rules; defined: names known so far."""
    assert obj.cls in REGION_CLASSES | OTHER_CLASSES, (where, obj.cls)
    assert len(obj.name) <= TOKEN_LIMIT and " " not in obj.name, (where, obj.name)
    for key in obj.keys:
        for v in key[1:]:
            if not isinstance(v, Obj):
                assert len(str(v)) <= TOKEN_LIMIT + 2, (where, obj.name, v)
    for keyword in (":parent", ":font", ":cursor", ":tip"):
        if obj.key(keyword):
            assert obj.key(keyword)[0] in defined, (where, obj.name, keyword, "must be defined earlier")
    if obj.cls == "Font":
        assert obj.key(":file")[0] in game_media.FONTS and len(obj.key(":file")[0]) <= FONT_NAME_LIMIT, obj.name
        assert obj.key(":cache") and obj.key(":cache")[0] > 0, (obj.name, "every Font needs a glyph cache")
    if obj.cls == "Sound":
        assert "gui_data/sound/" + obj.key(":file")[0] in game_media.FILES, obj.name
    if obj.cls == "Bitmap":
        assert obj.key(":area") and obj.key(":file")[0] in game_media.GUI_PICTURES, obj.name
    if obj.cls in REGION_CLASSES:
        check_region(obj, defined, where)
    if obj.cls in ("Screen", "PopUp"):
        assert obj.key(":load_widgets") is not None, (obj.name, "children live in a shared script")
        assert obj.key(":parent") is None, obj.name
    for inner in obj.inline():
        assert not any(k[0].startswith(":M") or k[0] in (":Enter", ":Exit", ":Timeout") for k in inner.keys), \
            (obj.name, inner.name, "actions belong to the region, not its inline object")
        assert inline_length(inner) <= BLOCK_LIMIT, inner.name
        check_object(inner, defined, where)
        defined[inner.name] = inner


def check_region(obj, defined, where):
    x, y, w, h = obj.key(":area")
    assert w > 0 and h > 0 and 0 <= x and x + w <= SCREEN_W and 0 <= y and y + h <= SCREEN_H, (obj.name, "area")
    graphic = obj.key(":graphic")
    picture_obj = None
    if graphic:
        picture_obj = graphic[0] if isinstance(graphic[0], Obj) else defined.get(graphic[0])
        assert picture_obj is not None, (where, obj.name, "graphic must be defined earlier")
    opaque_cover = False
    if picture_obj is not None and picture_obj.cls == "Bitmap":
        pw, ph, opaque = game_media.GUI_PICTURES[picture_obj.key(":file")[0]]
        gx, gy, gw, gh = picture_obj.key(":area")
        opaque_cover = opaque and (gx, gy, gw, gh) == (0, 0, w, h) == (0, 0, pw, ph)
    if not opaque_cover:
        assert obj.key(":trans") is not None, (where, obj.name, "a region without a full opaque picture is :trans")
    if obj.key(":text"):
        font_name = obj.key(":font")[0]
        text = obj.key(":text")[2].strip('"')
        tx, ty = obj.key(":text")[:2]
        assert tx >= 0 and tx + game_media.text_width(FONT_FILES[font_name], text) <= w, (obj.name, "text too wide")
        assert ty >= 0 and ty + game_media.text_height(FONT_FILES[font_name]) <= h, (obj.name, "text too tall")
    assert obj.key(":MLButtonUp") is None, (obj.name, "commands go on :MLButtonClk")


def check_scripts():
    """Every rule that can be checked before the game runs; returns the objects by name."""
    defined = {}
    for file, objects in SCRIPT_ORDER:
        for obj in objects:
            assert obj.name not in defined, (file, obj.name, "defined twice")
            check_object(obj, defined, file)
            defined[obj.name] = obj
            assert block_length(record_text(obj)) <= BLOCK_LIMIT, (file, obj.name, "block too long")
    for obj in defined.values():
        for key in obj.keys:
            if key[0].startswith(":") and key[0][1].isupper() and len(key) > 1:
                values = list(key[1:])
                if key[0] == ":Timeout":
                    values = values[1:]
                count, rest = values[0], values[1:]
                for _ in range(count):
                    argc, selector, target = rest[:3]
                    assert target in defined or target in DEFINED_ELSEWHERE, (obj.name, selector, target)
                    rest = rest[3 + argc:]
                assert not rest, (obj.name, key[0], "action list has extra values")
    for name, cls in REQUIRED.items():
        assert name in defined and defined[name].cls == cls, (name, cls)
    return defined


def script_file(file, objects):
    parts = ["QXTPC 5", "# " + HEADERS[file]]
    for obj in objects:
        parts.append(record_text(obj))
    parts.append("Paths")
    return (NEWLINE.join(parts) + NEWLINE).encode("ascii")


def script_maker(file, objects):
    def make():
        check_scripts()
        return script_file(file, objects)
    return make


# ---- "strategy.iom": the keys of the strategy and front-end screens.

STRATEGY_KEYS = [
    ("exit_key_pressed", "Escape", "U", "U"),   # opens the exit pop-up, or closes a pop-up
    ("enter_key_pressed", "Enter", "U", "U"),   # quits while the exit pop-up is shown
    ("enter_key_pressed", "PadEnter", "U", "U"),
    ("grab_frame", "F12", "U", "U"),            # writes the screen to save\screens
    ("exit_game", "X", "A", "A"),               # Alt+X quits at once
]


def strategy_iom():
    lines = ["# The strategy and front-end screens' keys: action, key, shift mask and state (U: none)."]
    lines += ["BUTTON %s NORMAL %s %s %s" % key for key in STRATEGY_KEYS]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {"gui_data/data/" + file: script_maker(file, objects) for file, objects in SCRIPT_ORDER}
FILES["data/io_maps/strategy.iom"] = strategy_iom

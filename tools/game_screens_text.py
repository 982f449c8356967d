"""The hall of fame screen's widgets, for make_game_data.py.

The screen "hall_of_fame" is one record (SCREEN below) that lives among the main road's screens; it
loads its widgets from gui_data/data/hofwdgts.dat, written here, and keeps them: a heading, the five
entries and a button back to the start screen. Each entry asks the screen controller for its line when
it is entered (`get_fame_name` with the entry's number and, through the argument -6666, the entry itself), which fills it with the
player's name and score from "drov.hof" or leaves it empty. The objects are checked against the
authoring rules of data/game/README.md with game_gui's checks before a byte is written.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_gui  # noqa: E402
import game_media  # noqa: E402
from game_gui import CONTROLLER, HEADING, Obj, actions, button, label  # noqa: E402

SCREEN_NAME = "hall_of_fame"
WIDGETS_FILE = "hofwdgts.dat"
WIDGETS_NAME_LIMIT = 15
FAME_ENTRIES = 5
SELF = -6666  # an action argument that stands for the object whose script holds the action

# The screen record itself, for the script that holds the main road's screens.
SCREEN = Obj("Screen", SCREEN_NAME, game_gui.screen_area(), (":widgets", WIDGETS_FILE), (":load_widgets",),
             (":graphic", "end_backdrop"))

PANEL_X, PANEL_Y, PANEL_W, PANEL_H = game_gui.END_PANEL
ENTRY_TOP = PANEL_Y + 56
ENTRY_HEIGHT = 38  # two lines of the text font: the name, then the score
ENTRY_MARGIN = 20


# The first entry's own text, which stays while the hall of fame has no entry to put in its place.
EMPTY_TEXT = "No scores above 0 yet."


def entry(number):
    """An entry: a see-through text region that the controller fills when it is entered."""
    name = "fame_entry_%d" % number
    empty = ((":text", 0, 0, game_gui.quoted(EMPTY_TEXT)),) if number == 0 else ()
    return Obj("sRegion", name,
               (":area", PANEL_X + ENTRY_MARGIN, ENTRY_TOP + ENTRY_HEIGHT * number, PANEL_W - 2 * ENTRY_MARGIN,
                ENTRY_HEIGHT),
               (":parent", SCREEN_NAME), (":trans",), (":font", "text_font"), (":text_colour",) + game_gui.BODY,
               *empty, actions(":Enter", ("get_fame_name", CONTROLLER, number, SELF)))


WIDGETS = [
    label("fame_title", SCREEN_NAME, (PANEL_X, PANEL_Y + 20, PANEL_W, 32), "heading_font", "HALL OF FAME", HEADING),
] + [entry(n) for n in range(FAME_ENTRIES)] + [
    button("fame_back", SCREEN_NAME, ((game_gui.SCREEN_W - game_media.BUTTON[0]) // 2, PANEL_Y + PANEL_H - 46),
           "BACK TO START", ("GUI_enter", "start")),
]


def check_widgets():
    """The widgets against the rules, with the shared scripts' objects and the screen defined before them."""
    assert len(WIDGETS_FILE) <= WIDGETS_NAME_LIMIT
    defined = dict(game_gui.check_scripts())
    assert SCREEN_NAME not in defined or defined[SCREEN_NAME].key(":widgets") == (WIDGETS_FILE,)
    game_gui.check_object(SCREEN, defined, WIDGETS_FILE)
    defined[SCREEN_NAME] = SCREEN
    for obj in WIDGETS:
        assert obj.name not in defined, (WIDGETS_FILE, obj.name, "defined twice")
        game_gui.check_object(obj, defined, WIDGETS_FILE)
        defined[obj.name] = obj
        assert game_gui.block_length(game_gui.record_text(obj)) <= game_gui.BLOCK_LIMIT, obj.name
    for obj in WIDGETS:
        for key in obj.keys:
            if key[0] in (":Enter", ":MLButtonClk"):
                count, rest = key[1], list(key[2:])
                for _ in range(count):
                    argc, selector, target = rest[:3]
                    assert target in defined, (obj.name, selector, target)
                    rest = rest[3 + argc:]


def widgets_file():
    check_widgets()
    parts = ["QXTPC 5", "# The hall of fame screen's widgets: its heading, the five best results and the way back."]
    parts += [game_gui.record_text(obj) for obj in WIDGETS]
    parts.append("Paths")
    return (game_gui.NEWLINE.join(parts) + game_gui.NEWLINE).encode("ascii")


# The screen joins the campaign's screens ("cmpscrns.dat"), which load at start-up.
game_gui.CAMPAIGN_SCREENS.append(SCREEN)
FILES = {"gui_data/data/" + WIDGETS_FILE: widgets_file}

"""The sample files a flight's mission start reads, for make_game_data.py: the flight's palette
"COLS.FCD" (the sample pictures' palette), the flight's input maps ("sim.iom", "briefing.iom",
"exit.iom") and the shape folder.

Keys of the flight ("sim.iom"): Escape the exit overlay, B the briefing, E eject (twice within five
seconds ejects), J the jump out, F12 a screen grab, Alt+X quits at once. On the loading and briefing
screen ("briefing.iom") Space or Enter starts the flight. On the exit overlay ("exit.iom") the left
button clicks, Escape goes back to the flight and Alt+X quits.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_media  # noqa: E402


def text_file(lines):
    return ("\n".join(lines) + "\n").encode("ascii")


def cols_fcd():
    """The palette: the colour count, "index,rr,gg,bb" per entry (hexadecimal), no alphas."""
    lines = [str(len(game_media.PALETTE))]
    for index, (red, green, blue) in enumerate(game_media.PALETTE):
        lines.append("%d,%02x,%02x,%02x" % (index, red, green, blue))
    return text_file(lines)


def input_map(comment, buttons):
    return text_file(["# " + comment] + ["BUTTON %s NORMAL %s %s %s" % button for button in buttons])


def sim_iom():
    return input_map("The flight's keys: action, key, shift mask and state (U: none).", [
        ("exit_screen", "Escape", "U", "U"),
        ("briefing_screen", "B", "U", "U"),
        ("eject", "E", "U", "U"),
        ("gate_out", "J", "U", "U"),
        ("grab_frame", "F12", "U", "U"),
        ("exit_game", "X", "A", "A"),
    ])


def briefing_iom():
    return input_map("The loading and briefing screen: the key that starts (or goes back to) the flight.", [
        ("sim_screen", "Space", "U", "U"),
        ("sim_screen", "Enter", "U", "U"),
    ])


def exit_iom():
    return input_map("The exit overlay: the click, back to the flight, and quitting.", [
        ("mouse_click", "LeftMouse", "U", "U"),
        ("cancel", "Escape", "U", "U"),
        ("exit_game", "X", "A", "A"),
    ])


def keep_file():
    return b""


FILES = {
    "data/COLS.FCD": cols_fcd,
    "data/io_maps/sim.iom": sim_iom,
    "data/io_maps/briefing.iom": briefing_iom,
    "data/io_maps/exit.iom": exit_iom,
    "data/shapes/.keep": keep_file,
}

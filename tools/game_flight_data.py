"""The sample files a flight's mission start reads, for make_game_data.py: the flight's palette
"COLS.FCD" (the sample pictures' palette), the exit overlay's input map "exit.iom" (the flight's own
"sim.iom" is game_flight_keys.py's, the briefing's "briefing.iom" game_flight_texts.py's), the shape
folder, the tuning tables of placement ("position.dat"), the movement modes ("mode_upd.dat"),
target scoring ("firing.dat") and the HUD's colours ("hud_cols.dat"). The crew's radio line lists
and voices are game_flight_voices.py's.

On the exit overlay ("exit.iom") the left button clicks, Escape goes back to the flight and Alt+X quits.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import game_flight_effects  # noqa: E402
import game_flight_munitions  # noqa: E402,F401  (registers the tracers' line colours)
import game_media  # noqa: E402


def text_file(lines):
    return ("\n".join(lines) + "\n").encode("ascii")


def cols_fcd():
    """The palette: the colour count, "index,rr,gg,bb" per entry (hexadecimal), no alphas. The flight's
    line colours (game_flight_effects) fill places the pictures leave black."""
    palette = game_flight_effects.flight_palette(game_media.PALETTE)
    lines = [str(len(palette))]
    for index, (red, green, blue) in enumerate(palette):
        lines.append("%d,%02x,%02x,%02x" % (index, red, green, blue))
    return text_file(lines)


def input_map(comment, buttons):
    return text_file(["# " + comment] + ["BUTTON %s NORMAL %s %s %s" % button for button in buttons])


def exit_iom():
    return input_map("The exit overlay: the click, back to the flight, quitting, and the screen grab.", [
        ("mouse_click", "LeftMouse", "U", "U"),
        ("cancel", "Escape", "U", "U"),
        ("exit_game", "X", "A", "A"),
        ("grab_frame", "F12", "U", "U"),
    ])


def numbers(comment, rows):
    """A table of whitespace-separated numbers with a "#" comment for each value."""
    return text_file(["# " + comment] + ["%-8s # %s" % (value, meaning) for value, meaning in rows])


# The distance between waves, and the attackers' first waves from the defenders (metres): far enough
# apart that the raiders of a convoy meet its escort only some seconds into the flight, and the escort
# is not under fire before a player who has just come through the gate can take part. At 4 km the
# lightest raids boarded a convoy's first transport 47 to 62 s after the launch, before a new player
# had found them; from 5.5 km they take one no sooner than about 63 s.
WAVE_SPACING = 5500
# The placement area's half size: everything is placed at most this less the margin (5 km) from the
# middle on each axis. A mine's raid starts a wave spacing off the base on both ground axes; the area
# holds it to about the 4 to 5 km at which the mine defences were measured (unheld, 5.5 km on each axis,
# the plain pilot met the raid's escort far from the mine's own fighter and lost more than half of some
# turns' defences). A convoy starts at the area's near edge, so the area also sets how far it travels.
AREA_HALF_SIZE = 5500
# Placement spreads (metres): a formation's point lies up to the formation spread (plus a fifth of it at
# random) from its wave's point on each axis, and a unit as far again by the unit spread.
FORMATION_SPREAD = 300
UNIT_SPREAD = 60
# The surface attackers' start heights: their lowest unit stays clear of the highest ground of every
# moon (game_flight_moons.py) by a margin, or the ship is placed in a hill and crashes at once.
SURFACE_FIRST_WAVES = (900, 1200)
SURFACE_LATER_WAVES = (900, 1500)
GROUND_MARGIN = 100
# The defenders' first waves lie this far (at random, on each axis) from the middle of the area. On a
# moon the middle is the mine, above which a player who attacks it starts: a wave at the mine would have
# him under fire from its first second, one scattered so far has to find him first.
DEFENDER_SCATTER = 2500


def surface_starts_clear_the_ground():
    import game_flight_moons
    highest = max(game_flight_moons.ground_height(style, gx, gz)
                  for style in range(len(game_flight_moons.HEIGHT_STYLES))
                  for gx in range(-64, 64, 3) for gz in range(-64, 64, 3))
    drop = (FORMATION_SPREAD + UNIT_SPREAD) * 6 // 5
    lowest = min(SURFACE_FIRST_WAVES[0], SURFACE_LATER_WAVES[0]) - drop
    assert lowest >= highest + GROUND_MARGIN, f"surface attackers start at {lowest} m, the ground rises to {highest} m"


def position_dat():
    surface_starts_clear_the_ground()
    return numbers("Placement distances, metres unless said.", [
        (WAVE_SPACING, "wave spacing along z, and the attackers' offset from the defenders"),
        (FORMATION_SPREAD, "formation spread around a wave point"),
        (UNIT_SPREAD, "unit spread around a formation point"),
        (AREA_HALF_SIZE, "half size of the placement area"),
        (500, "margin inside the placement area"),
        (500, "space station: minimum"),
        (2000, "space station: maximum"),
        (SURFACE_FIRST_WAVES[0], "surface: lowest start height of the attackers' first waves"),
        (SURFACE_FIRST_WAVES[1], "surface: highest start height of the attackers' first waves"),
        (SURFACE_LATER_WAVES[0], "surface: lowest start height of the attackers' later waves"),
        (SURFACE_LATER_WAVES[1], "surface: highest start height of the attackers' later waves"),
        (DEFENDER_SCATTER, "scatter of the defenders' first waves"),
    ])


# How far from what they defend the defenders go after an attacker: a convoy's escort stays with it
# until raiders come near, rather than flying out to meet a player who has just come through the gate.
DEFENCE_LEASH = 1500


def mode_upd_dat():
    return numbers("Movement-mode tuning: metres, degrees, seconds and percentages.", [
        (60, "cruise speed percent"),
        (0, "unused"),
        (100, "escape speed percent"),
        (DEFENCE_LEASH, "defence leash, metres"),
        (200, "tailing distance, metres"),
        (400, "slow-down distance, metres"),
        (100, "close distance, metres"),
        (30, "tailing angle, degrees"),
        (0, "unused"),
        (4, "evade interval, seconds"),
        (4000, "ground altitude, metres"),
        (10, "aim cone, degrees"),
        (60, "fight threshold"),
        (40, "destroyer fight threshold"),
        (2000, "patrol leash, metres"),
        (200, "arrival distance, metres"),
        (400, "escort distance, metres"),
        # Absolute: a capturing formation's goal is its target at this height. A transport keeps
        # 1000 / agility metres above the ground (250 m for the assault transport) over the bases'
        # ground (up to about 200 m), so its goal must lie within the arrival distance of that floor
        # or it circles over the target and never puts its troops down.
        (400, "capture height, metres"),
        (20, "tank ground height, metres"),
    ])


def firing_dat():
    return numbers("Target-scoring weights of the AI's weapons.", [
        (50, "distance below 20 % of the weapon's reach"),
        (40, "20 % to below 40 %"),
        (30, "40 % to below 60 %"),
        (20, "60 % to below 100 %"),
        (10, "100 % to below 150 %"),
        (30, "the player's ship closer than the next value"),
        (1000, "that distance, metres"),
        (25, "the object has the unit among its targets"),
        (-20, "another hardpoint of the unit already chose the object"),
        (-10, "the object is a new target"),
        (60, "the object is the unit's ordered target"),
        (40, "defending: the object targets the defended object"),
        (40, "defending: the object attacks the defended object"),
        (0, "not used"),
    ])


# The HUD's six colour pairs, each colour alpha, red, green, blue.
HUD_COLOURS = [
    ((255, 0, 255, 0), (127, 0, 128, 0)),
    ((255, 255, 176, 0), (127, 128, 88, 0)),
    ((255, 80, 214, 242), (127, 20, 84, 116)),
    ((255, 255, 255, 255), (127, 128, 128, 128)),
    ((255, 255, 64, 64), (127, 128, 32, 32)),
    ((255, 255, 255, 0), (127, 128, 128, 0)),
]


def hud_cols_dat():
    lines = ["# The HUD's colour pairs: each colour alpha, red, green, blue."]
    for first, second in HUD_COLOURS:
        lines.append(" ".join("%d" % value for value in first + second))
    return text_file(lines)


def keep_file():
    return b""


FILES = {
    "data/COLS.FCD": cols_fcd,
    "data/io_maps/exit.iom": exit_iom,
    "data/shapes/.keep": keep_file,
    "data/position.dat": position_dat,
    "data/mode_upd.dat": mode_upd_dat,
    "data/firing.dat": firing_dat,
    "data/hud_cols.dat": hud_cols_dat,
}

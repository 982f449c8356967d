"""The player's flight-control tuning, for make_game_data.py: "flt_cont.dat" in the data folder, eight
numbers each with a "#" comment naming it.

The numbers are chosen so that the ship turns well at every frame length: a full stick (or the mouse
stick at the screen's edge) asks for about agility x frame_ms a frame, a held arrow key for four fifths
of that, and the rates reach their demand within about four frames. The rules the game checks at load
hold: a dead zone within the axis range, a rate divisor of at least 1, and an axis factor that leaves a
divisor after scaling to the live range of the axis.
"""

AXIS_FULL = 32767

# (value, meaning), in file order.
FLT_CONT = [
    (2000, "dead zone of the axes"),
    (8, "auto-level roll-rate divisor"),
    (30, "auto-level bank angle at full yaw rate, degrees"),
    (4, "rotation-rate acceleration divisor"),
    (60, "speed threshold, percent of the top speed"),
    (70, "turn percent left at the top speed"),
    (340, "axis divisor factor"),
    (80, "keyboard: percent of agility per millisecond"),
]


def check(values):
    dead_zone, _, _, rate_divisor, threshold, turn, axis_factor, _ = values
    assert 0 <= dead_zone <= AXIS_FULL, "the dead zone must lie within the axis range"
    assert rate_divisor >= 1, "the rates could not move"
    assert 0 <= threshold <= 100 and 0 <= turn <= 100, "percentages"
    assert axis_factor * (AXIS_FULL - dead_zone) // AXIS_FULL >= 1, "the axes would have no divisor"


def flt_cont_dat():
    check([value for value, _ in FLT_CONT])
    lines = ["# Flight control tuning."] + ["%-8s # %s" % (value, meaning) for value, meaning in FLT_CONT]
    return ("\n".join(lines) + "\n").encode("ascii")


FILES = {
    "data/flt_cont.dat": flt_cont_dat,
}

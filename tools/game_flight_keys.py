"""The flight's input map "sim.iom", for make_game_data.py: the keys, buttons and axes of a flight.

Every action the flight binds is listed once or more. A key with a plain binding (shift mask and state
"U") carries no other binding, since a plain binding fires whatever modifiers are down; the few
combinations with Ctrl or Alt use keys that have no plain binding.
"""
NEWLINE = "\r\n"

PLAIN = ("U", "U")
CTRL = ("C", "C")
ALT = ("A", "A")

# (action, key, (shift mask, shift state)), in the order of the flight's action set-up.
FLIGHT_KEYS = [
    ("exit_game", "X", ALT),
    ("eject", "E", CTRL),
    ("animation_toggle", "F7", PLAIN),
    ("increase_speed", "Equals", PLAIN),
    ("decrease_speed", "Minus", PLAIN),
    ("match_speed", "M", PLAIN),
    ("gate_out", "J", PLAIN),
    ("turbo", "Tab", PLAIN),
    ("max_speed", "BackSpace", PLAIN),
    ("two_thirds_speed", "RSquare", PLAIN),
    ("one_third_speed", "LSquare", PLAIN),
    ("zero_speed", "BackSlash", PLAIN),
    ("grab_frame", "F12", PLAIN),
    ("fire", "Space", PLAIN),
    ("fire", "LeftMouse", PLAIN),
    ("fire", "Joy0Btn0", PLAIN),
    ("weapon_cycle", "W", PLAIN),
    ("weapon_cycle", "Joy0Btn1", PLAIN),
    ("toggle_linked_fire", "L", PLAIN),
    ("release_decoy", "D", PLAIN),
    ("sensor_sweep", "S", PLAIN),
    ("toggle_cloak", "K", PLAIN),
    # The cockpit views on the keypad as they lie around the pilot: rear row, sides, forward row.
    ("camera_1", "Pad1", PLAIN),
    ("camera_2", "Pad2", PLAIN),
    ("camera_3", "Pad3", PLAIN),
    ("camera_4", "Pad4", PLAIN),
    ("camera_5", "Pad5", PLAIN),
    ("camera_6", "Pad6", PLAIN),
    ("camera_7", "Pad7", PLAIN),
    ("camera_8", "Pad8", PLAIN),
    ("camera_9", "Pad9", PLAIN),
    ("chase_camera", "Pad0", PLAIN),
    # The arrow keys and Q steer the ship (flight control reads them directly), so the outside views
    # sit on four punctuation keys that nothing else uses and that US and UK keyboards alike have.
    ("external_cam_1", "SemiColon", PLAIN),
    ("external_cam_2", "Quote", PLAIN),
    ("external_cam_3", "Slash", PLAIN),
    ("external_cam_4", "BackQuote", PLAIN),
    ("external_cam_5", "PadPlus", PLAIN),
    ("external_cam_6", "PadEnter", PLAIN),
    ("tracking_cam", "PadDot", PLAIN),
    ("fast_lock_on", "F", PLAIN),
    ("target_enemy", "T", PLAIN),
    ("target_enemy", "Joy0Btn2", PLAIN),
    ("target_nearest", "R", PLAIN),
    ("target_attacker", "A", PLAIN),
    ("select_next_target", "Dot", PLAIN),
    ("select_previous_target", "Comma", PLAIN),
    ("hud_colour", "C", PLAIN),
    ("hud_toggle", "H", PLAIN),
    ("preset_1", "PadDivide", PLAIN),
    ("preset_2", "PadTimes", PLAIN),
    ("preset_3", "PadMinus", PLAIN),
    ("retrieve_preset_1", "1", PLAIN),
    ("retrieve_preset_2", "2", PLAIN),
    ("retrieve_preset_3", "3", PLAIN),
    ("exit_screen", "Escape", PLAIN),
    ("map_screen", "F2", PLAIN),
    ("help_screen", "F1", PLAIN),
    ("wingman_screen", "F4", PLAIN),
    ("damage_screen", "F3", PLAIN),
    ("briefing_screen", "F5", PLAIN),
    ("average_shields", "4", PLAIN),
    ("fore_shield", "5", PLAIN),
    ("aft_shield", "6", PLAIN),
    ("reset_power", "End", PLAIN),
    ("select_power", "P", PLAIN),
    ("increase_power", "PageUp", PLAIN),
    ("reduce_power", "PageDown", PLAIN),
    ("lock_power", "Insert", PLAIN),
    ("unlock_power", "Delete", PLAIN),
    ("maximum_power", "Home", PLAIN),
    ("wingman_break", "B", CTRL),
    ("wingman_cover", "V", CTRL),
    ("wingman_status", "U", CTRL),
    ("wingman_help", "I", CTRL),
    ("wingman_gate_out", "O", CTRL),
    ("wingman_my_target", "Y", CTRL),
    ("wingman_continue", "N", CTRL),
    ("fx_volume_up", "8", PLAIN),
    ("fx_volume_down", "7", PLAIN),
    ("wso_volume_up", "0", PLAIN),
    ("wso_volume_down", "9", PLAIN),
    ("hud_mode_toggle", "F8", PLAIN),
    ("mem_debug", "Q", CTRL),
    ("starmap_cycle", "F6", PLAIN),
    ("start_record", "F9", PLAIN),
    ("stop_record", "F10", PLAIN),
    ("frame_rate_toggle", "F11", PLAIN),
]

# The four analog inputs on the first joystick's axes.
FLIGHT_AXES = [
    ("Yaw", "JoyAxis0"),
    ("Pitch", "JoyAxis1"),
    ("Throttle", "JoyAxis2"),
    ("Roll", "JoyAxis3"),
]


# Flight control reads the arrow keys itself: no action may take them.
STEERING_KEYS = {"Left", "Right", "Up", "Down", "LeftArrow", "RightArrow", "UpArrow", "DownArrow"}


def check_keys():
    for action, key, _ in FLIGHT_KEYS:
        if key in STEERING_KEYS:
            raise ValueError("sim.iom: %s takes the steering key %s" % (action, key))
    plain = {}
    for action, key, shift in FLIGHT_KEYS:
        if shift == PLAIN:
            if key in plain:
                raise ValueError("sim.iom: %s and %s share the plain key %s" % (plain[key], action, key))
            plain[key] = action
    for action, key, shift in FLIGHT_KEYS:
        if shift != PLAIN and key in plain:
            raise ValueError("sim.iom: %s shares the key %s with the plain %s" % (action, key, plain[key]))


def sim_iom():
    check_keys()
    lines = ["# The flight's keys, buttons and axes: action, key, shift mask and state (U: none)."]
    lines += ["BUTTON %s NORMAL %s %s %s" % (action, key, shift[0], shift[1]) for action, key, shift in FLIGHT_KEYS]
    lines += ["ANALOG %s JOYAXIS %s" % axis for axis in FLIGHT_AXES]
    return (NEWLINE.join(lines) + NEWLINE).encode("ascii")


FILES = {"data/io_maps/sim.iom": sim_iom}

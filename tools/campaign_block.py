#!/usr/bin/python3
"""Decodes and encodes the campaign state block: the 17,698-byte little-endian image of a campaign that a
saved campaign ("Drov%03d.sav", "autosave.sav") holds byte for byte.

usage: campaign_block.py decode BLOCK [JSON]     the block as JSON (to standard output without JSON)
       campaign_block.py encode JSON BLOCK       the JSON written back as a block
       campaign_block.py dump BLOCK              one "name value" line per field, names as in JSON paths
       campaign_block.py roundtrip BLOCK         decodes and encodes again; exit 1 unless byte-equal
       campaign_block.py checksum BLOCK          the stored and the computed checksum

The layout below is the block's own table, written out region by region; it is independent of the game's
C++ code so that each checks the other. Texts decode to their characters up to the first NUL; a text field
whose bytes after the NUL are not all zero decodes to {"text": ..., "raw": hex} so that encoding gives the
same bytes again. Regions that the game does not use decode to hex.
"""
import json
import struct
import sys

BLOCK_SIZE = 17698
CHECKSUM_OFFSET = 17182
SEED_OFFSET = 17178

SCALARS = {"u8": "<B", "i16": "<h", "u16": "<H", "i32": "<i", "u32": "<I"}


def text(size):
    return ("text", size)


def raw(size):
    return ("raw", size)


def array(kind, count):
    return ("array", kind, count)


def record(fields):
    return ("record", fields)


def size_of(kind):
    if isinstance(kind, str):
        return struct.calcsize(SCALARS[kind])
    tag = kind[0]
    if tag in ("text", "raw"):
        return kind[1]
    if tag == "array":
        return size_of(kind[1]) * kind[2]
    return sum(size_of(field_kind) for _, field_kind in kind[1])


# A mission offer: type, the three sides, the location, its two text keys, the result and the change of
# the sponsor's stability that the result caused.
MISSION_RECORD = record([
    ("type", "i16"),
    ("attacker", "i16"),
    ("defender", "i16"),
    ("sponsor", "i16"),
    ("location", "i16"),
    ("speaker", text(40)),
    ("message", text(256)),
    ("result", "i32"),
    ("stability_effect", "i16"),
])

INNER_PLANET = record([
    ("name", text(8)),
    ("stability", "i16"),
    ("threshold", "i16"),
    ("chart_modifier", "i16"),
    ("seceded", "i16"),
    ("major_mines", "i16"),
    ("minor_mines", "i16"),
    ("strength_bonus", "i16"),
    ("reserved", "i16"),
    ("strength_history", array("i16", 30)),
    ("stability_history", array("i16", 30)),
    ("mine_list", array("i16", 30)),
])

OUTER_PLANET = record([
    ("name", text(8)),
    ("moon_list", array("i16", 18)),
])

MOON = record([
    ("name", text(12)),
    ("outer_planet", "i16"),
    ("mine_slot", "i16"),
    ("site_kind", "i16"),
])

MINE = record([
    ("owner", "i16"),
    ("size", "i16"),
    ("infestation", "u16"),
    ("moon", "i16"),
])

HUD_SLOT = record([("type", "i16"), ("value", "i16")])

RESEARCH_PROJECT = record([
    ("name", text(25)),
    ("flags", "u8"),
    ("cost", array("i16", 30)),
    ("allocation", "i16"),
    ("previous_remaining", "i16"),
    ("remaining", "i16"),
    ("progress", "u16"),
    ("news", "i16"),
    ("description", text(150)),
])

# (offset, name, kind), in block order.
LAYOUT = [
    (0, "title", text(32)),
    (32, "campaign_turn", "i16"),
    (34, "alien_state", "i32"),
    (38, "alien_attacks", "i16"),
    (40, "mines_lost", "i16"),
    (42, "alien_arrival_turn", "i16"),
    (44, "pirate_level", "i16"),
    (46, "next_offers", array(MISSION_RECORD, 6)),
    (1918, "next_priority_slot", "i16"),
    (1920, "current_offers", array(MISSION_RECORD, 6)),
    (3792, "selected_mission_slot", "i16"),
    (3794, "priority_slot", "i16"),
    (3796, "preempted_slot", "i16"),
    (3798, "single_mission", MISSION_RECORD),
    (4110, "last_offers", array(MISSION_RECORD, 6)),
    (5982, "saved_option_set", "i16"),
    (5984, "saved_option_flags", "i32"),
    (5988, "arcade_mission_count", "i16"),
    (5990, "arcade_missions", array(MISSION_RECORD, 10)),
    (9110, "recon_successes", "i16"),
    (9112, "reserved_word", "i16"),
    (9114, "rd_recon_turn", "i16"),
    (9116, "event_drawn", "i16"),
    (9118, "turn_pending", "i32"),
    (9122, "end_state", "i32"),
    (9126, "inner_planets", array(INNER_PLANET, 4)),
    (9942, "outer_planets", array(OUTER_PLANET, 5)),
    (10162, "moons", array(MOON, 58)),
    (11206, "mines", array(MINE, 58)),
    (11670, "player_name", text(20)),
    (11690, "cheat_switch_word", "i32"),
    (11694, "spare_word", "i16"),
    (11696, "player_ship_type", "i16"),
    (11698, "wso_index", "i16"),
    (11700, "wingman_flag", "i32"),
    (11704, "wingman_index", "i16"),
    (11706, "loadout_lengths", array("u8", 5)),
    (11711, "loadout_weapons", array(array("u8", 20), 5)),
    (11811, "score_total", "i32"),
    (11815, "chatter_flags", array("u8", 6)),
    (11821, "hud_layouts", array(array(HUD_SLOT, 20), 4)),
    (12141, "hud_layout_index", "i16"),
    (12143, "research_pool", "i16"),
    (12145, "research_projects", array(RESEARCH_PROJECT, 18)),
    (16573, "sim_result", raw(180)),
    (16753, "crew_injuries", array("i16", 5)),
    (16763, "unused_after_crew", raw(2)),
    (16765, "news_queue", array("u8", 133)),
    (16898, "unused_after_queue", raw(2)),
    (16900, "news_archive", array("u8", 266)),
    (17166, "news_flags", "i32"),
    (17170, "news_use_count", "i32"),
    (17174, "game_id", "i32"),
    (17178, "seed", "i32"),
    (17182, "checksum", "i32"),
    (17186, "unused_tail", raw(512)),
]


def check_layout():
    at = 0
    for offset, name, kind in LAYOUT:
        assert offset == at, f"{name} lies at {offset}, the previous region ends at {at}"
        at += size_of(kind)
    assert at == BLOCK_SIZE, f"the regions end at {at}"


def decode_value(kind, data, at):
    if isinstance(kind, str):
        return struct.unpack_from(SCALARS[kind], data, at)[0]
    tag = kind[0]
    if tag == "raw":
        return data[at:at + kind[1]].hex()
    if tag == "text":
        field = data[at:at + kind[1]]
        end = field.find(b"\0")
        characters = field[:end if end >= 0 else len(field)].decode("latin-1")
        if end >= 0 and not any(field[end:]):
            return characters
        return {"text": characters, "raw": field.hex()}
    if tag == "array":
        step = size_of(kind[1])
        return [decode_value(kind[1], data, at + i * step) for i in range(kind[2])]
    out = {}
    for name, field_kind in kind[1]:
        out[name] = decode_value(field_kind, data, at)
        at += size_of(field_kind)
    return out


def encode_value(kind, value, out, at):
    if isinstance(kind, str):
        struct.pack_into(SCALARS[kind], out, at, value)
        return
    tag = kind[0]
    if tag == "raw":
        field = bytes.fromhex(value)
        assert len(field) == kind[1]
        out[at:at + kind[1]] = field
        return
    if tag == "text":
        if isinstance(value, dict):
            field = bytes.fromhex(value["raw"])
        else:
            characters = value.encode("latin-1")
            assert len(characters) < kind[1], f"{value!r} does not fit {kind[1]} bytes with its NUL"
            field = characters + bytes(kind[1] - len(characters))
        assert len(field) == kind[1]
        out[at:at + kind[1]] = field
        return
    if tag == "array":
        assert len(value) == kind[2]
        step = size_of(kind[1])
        for i, item in enumerate(value):
            encode_value(kind[1], item, out, at + i * step)
        return
    for name, field_kind in kind[1]:
        encode_value(field_kind, value[name], out, at)
        at += size_of(field_kind)


def decode(data):
    assert len(data) == BLOCK_SIZE, f"a block is {BLOCK_SIZE} bytes, not {len(data)}"
    return {name: decode_value(kind, data, offset) for offset, name, kind in LAYOUT}


def encode(fields):
    out = bytearray(BLOCK_SIZE)
    for offset, name, kind in LAYOUT:
        encode_value(kind, fields[name], out, offset)
    return bytes(out)


def checksum(data):
    """The exclusive-or of every byte before the checksum field (the seed included)."""
    value = 0
    for byte in data[:CHECKSUM_OFFSET]:
        value ^= byte
    return value


def flatten(value, name, lines):
    if isinstance(value, dict) and set(value) != {"text", "raw"}:
        for key, item in value.items():
            flatten(item, f"{name}.{key}", lines)
    elif isinstance(value, list):
        for i, item in enumerate(value):
            flatten(item, f"{name}.{i}", lines)
    elif isinstance(value, dict):
        lines.append(f"{name} {value['text']}")
    else:
        lines.append(f"{name} {value}")


def dump(fields):
    lines = []
    for _, name, _ in LAYOUT:
        flatten(fields[name], name, lines)
    return lines


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main(argv):
    check_layout()
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    command, source = argv[1], argv[2]
    if command == "decode" and len(argv) <= 4:
        text_out = json.dumps(decode(read(source)), indent=1)
        if len(argv) == 4:
            with open(argv[3], "w") as f:
                f.write(text_out + "\n")
        else:
            print(text_out)
        return 0
    if command == "encode" and len(argv) == 4:
        with open(source) as f:
            fields = json.load(f)
        with open(argv[3], "wb") as f:
            f.write(encode(fields))
        return 0
    if command == "dump" and len(argv) == 3:
        print("\n".join(dump(decode(read(source)))))
        return 0
    if command == "roundtrip" and len(argv) == 3:
        data = read(source)
        again = encode(json.loads(json.dumps(decode(data))))
        return 0 if again == data else 1
    if command == "checksum" and len(argv) == 3:
        data = read(source)
        stored = struct.unpack_from("<i", data, CHECKSUM_OFFSET)[0]
        print(f"stored {stored} computed {checksum(data)}")
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

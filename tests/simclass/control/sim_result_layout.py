#!/usr/bin/python3
"""Independent layout reference for the flight's 180-byte result record.

Packs the counts that gamecon_test.cpp's byte-for-byte test gives the mission controller with
Python's struct module, little-endian and unpadded, and prints them as the test's C++ table.
With --check FILE it compares the table between the "sim_result_layout begin/end" markers of FILE
with its own packing instead, and exits 1 when they differ.
"""
import re
import struct
import sys

LAYOUT = "<iHHi16h16h6h10hh50shiiiih"
SIZE = 180

FRIENDLY_TEAM, OPPOSING_TEAM = 4, 5
SHOTS_FIRED = [w + 1 for w in range(16)]
SHOTS_HIT = [-(w + 1) for w in range(16)]
GROUPS = [21, 22, 23, 24, 25, 26]  # fired and hit of weapons 0-4, 5-6, 7-9
ENEMIES_KILLED, FRIENDS_KILLED = 7, 1
FRIENDLY_COUNTED, OPPOSING_COUNTED = 12, 9
FRIENDLY_ALIVE, OPPOSING_ALIVE = 10, 2
PRIMARIES, DESTROYED, ESCAPED, CAPTURED = 6, 2, 1, 1
STATUS = 3
CLOSING_TEXT = b"Jumped out - mission complete"


def score():
    # A success of an attack on a convoy with an opposing unit left: base 5000.
    base = 5000
    return (base + 250 * ENEMIES_KILLED + 100 * (OPPOSING_COUNTED - OPPOSING_ALIVE - ENEMIES_KILLED)
            + 100 * (FRIENDLY_ALIVE - FRIENDLY_COUNTED) - 400 * FRIENDS_KILLED)


def packed():
    data = struct.pack(LAYOUT, 0x11223344, FRIENDLY_TEAM, OPPOSING_TEAM, score(), *SHOTS_FIRED, *SHOTS_HIT,
                       *GROUPS, ENEMIES_KILLED, FRIENDS_KILLED, FRIENDLY_COUNTED, OPPOSING_COUNTED,
                       FRIENDLY_ALIVE, OPPOSING_ALIVE, PRIMARIES, DESTROYED, ESCAPED, CAPTURED, STATUS,
                       CLOSING_TEXT, -1, 29, -100000, 32, 123456, 2)
    assert len(data) == SIZE == struct.calcsize(LAYOUT)
    return data


def table(data):
    rows = []
    for start in range(0, len(data), 18):
        rows.append("    " + " ".join("0x%02x," % b for b in data[start:start + 18]))
    return "\n".join(rows)


def embedded(path):
    text = open(path, encoding="utf-8").read()
    block = re.search(r"sim_result_layout begin(.*?)sim_result_layout end", text, re.S)
    if not block:
        return None
    body = block.group(1).split("{", 1)[1].split("}", 1)[0]
    return bytes(int(v, 16) for v in re.findall(r"0x([0-9a-fA-F]{2})", body))


def main():
    data = packed()
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        found = embedded(sys.argv[2])
        if found != data:
            print("the table in %s differs from the struct layout:" % sys.argv[2])
            print(table(data))
            return 1
        print("sim_result table matches the struct layout")
        return 0
    print(table(data))
    return 0


if __name__ == "__main__":
    sys.exit(main())

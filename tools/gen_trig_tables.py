#!/usr/bin/python3
"""Writes the reference trigonometric tables of the 3D view for the graphics tests.

The tables are computed independently of the engine with Python's double-precision maths and the
same rules: pi taken as 3.141593; the sine rounded 0.9 away from zero, then truncated; arc cosine,
tangent and arctangent rounded by adding 0.5, then truncated.

Usage: tools/gen_trig_tables.py > tests/math/data/trig_tables.txt
"""
import math

PI = 3.141593


def trunc(v):
    return int(v)  # toward zero


def sine_table():
    out = []
    for i in range(20480):
        v = 4096 * math.sin(i * PI / 8192)
        out.append(trunc(v + 0.9) if v >= 0 else trunc(v - 0.9))
    return out


def arccos_table():
    out = [trunc(math.acos(i / 4096) * 32768 / PI + 0.5) for i in range(4096)]
    out.append(0)
    return out


def tangent_table():
    return [trunc(math.tan(i * PI / 8192) * 4096 + 0.5) for i in range(4096)]


def arctan_table():
    return [trunc(math.atan(i / 256) * 32768 / PI + 0.5) for i in range(256)]


def main():
    for name, table in (("sine", sine_table()), ("arccos", arccos_table()),
                        ("tangent", tangent_table()), ("arctan", arctan_table())):
        print(name, len(table))
        for start in range(0, len(table), 16):
            print(" ".join(str(v) for v in table[start:start + 16]))


if __name__ == "__main__":
    main()

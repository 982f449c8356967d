#!/usr/bin/python3
"""Independent floating-point reference for the appendage placement test.

Prints the rows of the table in appendage_test.cpp: for each case the owner's orientation (by name),
the owner's position, the mounting offset and the stored rotation (pitch, heading, roll in 16-bit
angles, or none), the expected world position and the expected orientation in 4.12.

Conventions: vectors are rows multiplied on the left of a matrix; a stored rotation (p, h, r) turns
a matrix M into Rz(r) Rx(p) Ry(h) M.
"""
import numpy as np

TURN = 65536.0


def radians(angle):
    return angle * 2.0 * np.pi / TURN


def rot_x(a):
    c, s = np.cos(radians(a)), np.sin(radians(a))
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def rot_y(a):
    c, s = np.cos(radians(a)), np.sin(radians(a))
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rot_z(a):
    c, s = np.cos(radians(a)), np.sin(radians(a))
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


OWNERS = {
    "identity": np.identity(3),
    "quarter_yaw": rot_y(16384),
    "quarter_pitch": rot_x(16384),
}
OWNER_POSITION = np.array([100000, -50000, 2000000])
OFFSETS = [(0, 0, 5120), (3072, -2048, 10240), (-123456, 7777, 40960)]
ROTATIONS = [None, (0, 16384, 0), (8192, 0, 0), (1000, 20000, -3000)]


def main():
    for name, owner in OWNERS.items():
        for offset in OFFSETS:
            for rotation in ROTATIONS:
                position = OWNER_POSITION + np.array(offset) @ owner
                matrix = owner
                if rotation is not None:
                    p, h, r = rotation
                    matrix = rot_z(r) @ rot_x(p) @ rot_y(h) @ owner
                fixed = np.rint(matrix * 4096).astype(int)
                rot = "{%d, %d, %d}" % rotation if rotation else "{0, 0, 0}"
                print("    {%s, {%d, %d, %d}, %s, %s, {%d, %d, %d}, {%s}}," % (
                    "OWNER_" + name.upper(), *offset, "true" if rotation else "false", rot,
                    *np.rint(position).astype(int), ", ".join(str(v) for v in fixed.flatten())))


if __name__ == "__main__":
    main()

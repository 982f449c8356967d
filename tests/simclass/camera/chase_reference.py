#!/usr/bin/python3
"""Independent reference for the camera motion tables.

Prints the rows of the tables in chasecam_test.cpp (damping, spring) and camera_test.cpp (leapfrog). The spring is written here from its description:
integer arithmetic whose divisions truncate toward zero and whose shifts act on the magnitude with
the sign kept; the chased object keeps the identity orientation.

Damping rows: rate, drag, time in ms, the vector before, the vector after.
Leapfrog rows: the target's radius, the camera's and the target's coordinate on one axis, then the
camera's new coordinate (6 radii to a cell, 3 radii of lead, the quotient truncated toward zero).
Snap rows (double precision): the vector from the camera to the target, then the orientation in 4.12
that the snap gives (turned about y by atan2(-x, z), then about x by atan2(y, octagonal distance),
with the rotation conventions of the appendage placement reference).
Spring rows: ship type, frame ms, camera position, camera velocity (1/256 units per ms), object
position, then the expected position, camera velocity, velocity and speed.
"""

import math

TURN = 65536.0

NEAR_FAR_BACK = [
    (15360, 20480, 17408),
    (30720, 40960, 35840),
    (40960, 56320, 48128),
    (61440, 81920, 71680),
    (102400, 138240, 119808),
]


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def shift_magnitude(value, shift):
    return -((-value) >> shift) if value < 0 else value >> shift


def octagonal(d):
    a = sorted((abs(c) for c in d), reverse=True)
    return a[0] + (a[1] >> 2) + (a[2] >> 2)


def damp(v, rate, drag, t):
    out = []
    for c in v:
        pull = drag * t
        if c > 0:
            c = c - pull if c > pull else 0
        elif c < 0:
            c = c + pull if -c > pull else 0
        for _ in range(t // 4):
            c = shift_magnitude(c * (256 - rate) * 4, 10)
        if t % 4:
            c = shift_magnitude(c * (1024 - rate * (t % 4)), 10)
        out.append(c)
    return out


def spring(ship_type, frame_ms, position, velocity, target):
    near, far, back = NEAR_FAR_BACK[ship_type]
    p = list(position)
    v = list(velocity)
    left = frame_ms
    while left > 0:
        s = min(2, left)
        left -= s
        d = [target[i] - p[i] for i in range(3)]
        dist = octagonal(d)
        v[1] += tdiv((d[1] + 5120) * s * 128, near)
        for axis in (0, 2):
            if dist < near:
                e = near - d[axis] if d[axis] > 0 else -(d[axis] + near)
                v[axis] -= tdiv(e * s * 256, near)
            if dist > far:
                if d[axis] > 0:
                    e = max(d[axis] - far, 0)
                else:
                    e = min(d[axis] + far, 0)
                v[axis] += tdiv(e * s * 128, back)
        v = damp(v, 5, 2, s)
        p = [p[i] + shift_magnitude(v[i] * s, 8) for i in range(3)]
    vel = [tdiv(c, 256) for c in v]
    return p, v, vel, octagonal(vel)


def leapfrog(radius, camera, target):
    step, lead = 6 * radius, 3 * radius
    if step <= 0 or abs(camera - target) <= step:
        return camera
    return tdiv(target + lead, step) * step


def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def multiply(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def snap(d):
    yaw = math.atan2(-d[0], d[2])
    pitch = math.atan2(d[1], octagonal(d))
    m = multiply(rot_x(pitch), rot_y(yaw))
    return [int(round(v * 4096)) for row in m for v in row]


def triple(v):
    return "{%d, %d, %d}" % tuple(v)


DAMPING = [
    (5, 2, 1, (1000, -1000, 1)),
    (5, 2, 2, (1000, -1000, -3)),
    (5, 2, 7, (1000, -1000, 14)),
    (5, 2, 7, (123456, -98765, 0)),
    (9, 3, 9, (-50000, 70000, 27)),
]

SPRINGS = [
    # inside near: pushed out on x and z, y toward 5 m above the object
    (0, 5, (0, 0, 0), (0, 0, 0), (3000, -2000, 4000)),
    (0, 5, (0, 0, 0), (0, 0, 0), (-3000, 1000, -4000)),
    # between near and far: only the height spring acts
    (0, 2, (0, 0, 0), (0, 0, 0), (0, 0, 18000)),
    # beyond far: pulled in on x and z
    (0, 7, (0, 0, 0), (0, 0, 0), (30000, 1000, -25000)),
    (0, 1, (100000, -5000, -200000), (2560, -2560, 512), (0, 0, 0)),
    (4, 16, (-500000, 20000, 300000), (-40000, 3000, 90000), (-350000, 0, 200000)),
    (2, 3, (0, 0, 0), (0, 0, 0), (70000, -8000, 10)),
]

SNAPS = [
    (0, 0, 20000),
    (10000, 5000, 20000),
    (-30000, -12000, 4000),
    (5000, 0, -40000),
    (0, 50000, 100),
]

LEAPFROGS = [
    (1000, 7000, 0),
    (1000, 6000, 0),
    (1000, 17001, 10000),
    (1000, 3000, 10000),
    (1000, -17001, -10000),
    (1000, 7000, -1000),
    (1000, -7000, 0),
    (1000, -20000, -2999),
    (2048, 500000, -300000),
    (0, 7000, 0),
]

if __name__ == "__main__":
    print("// Damping rows")
    for rate, drag, t, v in DAMPING:
        print("    {%d, %d, %d, %s, %s}," % (rate, drag, t, triple(v), triple(damp(list(v), rate, drag, t))))
    print("// Leapfrog rows")
    for radius, camera, target in LEAPFROGS:
        print("    {%d, %d, %d, %d}," % (radius, camera, target, leapfrog(radius, camera, target)))
    print("// Snap rows")
    for d in SNAPS:
        print("    {%s, {%s}}," % (triple(d), ", ".join(str(v) for v in snap(d))))
    print("// Spring rows")
    for case in SPRINGS:
        p, v, vel, speed = spring(*case)
        t, ms, pos, cv, target = case
        print("    {%d, %d, %s, %s, %s, %s, %s, %s, %d}," %
              (t, ms, triple(pos), triple(cv), triple(target), triple(p), triple(v), triple(vel), speed))

"""Small craft for the flight's shape generators: hulls built from lofted sections, wings, fins and engine
pods, textured with one painted picture per craft, written as a ".fsd" shape, its ".FTI" texture
definitions and the ".pcx" picture, all in the "shapes" folder under the data folder.

Texturing. Every face takes its texel corners by projecting its corners onto a plane: faces turned up take
the plan view (x across, z along), faces turned down the belly view, faces turned sideways the side view
(y across, z along), and faces given a material a swatch of it (engine glow, canopy glass, dark metal, the
team's colour). The painter draws the plan, belly and side views in the craft's own metres, so panel
lines, canopies and markings fall where the geometry is. The ".FTI" is version 3: one record a face (equal
records shared) naming the picture and the texel corners, at most 255 records; the picture is square, as
the loader maps v by the width.

Colours. The picture is 8-bit with its own palette of eight ramps of 32 levels (hull, belly, team colour,
dark metal, glass, glow, markings, red); a craft's team or a cloaked hull changes the palette, not the
pixels. Hulls are painted light: the flight multiplies the texels by the light (full facing the sun, a
quarter facing away), so a dark texture would leave the craft a shadow at battle range.

Everything is drawn from integer pixel rules (game_media.triangle, rectangles) and fixed tables, so every
run writes the same bytes."""
import math
import struct

import game_media
import game_shapes

UNITS = game_shapes.UNITS
SHAPE_FOLDER = game_shapes.SHAPE_FOLDER
MAX_RECORDS = 255  # texture ids fit the polygon code's high byte

# Palette ramps by name: (darkest, brightest); 32 levels each, ramp k at entries 32k to 32k + 31.
RAMP_LEVELS = 32
RAMP_NAMES = ["hull", "belly", "team", "dark", "glass", "glow", "mark", "red"]
GLASS = ((6, 14, 30), (150, 220, 255))
GLOW = ((110, 20, 0), (255, 140, 24), (255, 250, 190))  # dark red, through orange, to yellow-white
MARK = ((70, 70, 60), (255, 252, 235))
RED = ((60, 6, 4), (255, 80, 60))
DARK = ((10, 11, 14), (120, 124, 136))


def ramp(low, high):
    return [tuple(round(a + (b - a) * k / (RAMP_LEVELS - 1)) for a, b in zip(low, high)) for k in range(RAMP_LEVELS)]


def craft_palette(hull, belly, team):
    """The 768 palette bytes of a craft: hull, belly and team ramps from their brightest colours."""
    ramps = {"hull": ramp(tuple(c // 6 for c in hull), hull), "belly": ramp(tuple(c // 6 for c in belly), belly),
             "team": ramp(tuple(c // 6 for c in team), team), "dark": ramp(*DARK), "glass": ramp(*GLASS),
             "glow": ramp(GLOW[0], GLOW[1])[::2] + ramp(GLOW[1], GLOW[2])[::2], "mark": ramp(*MARK), "red": ramp(*RED)}
    return bytes(level for name in RAMP_NAMES for colour in ramps[name] for level in colour)


def cloaked_palette(palette):
    """A cloaked hull: every colour sunk to a dim blue-grey of its brightness."""
    out = bytearray()
    for k in range(0, 768, 3):
        r, g, b = palette[k:k + 3]
        light = (r * 30 + g * 59 + b * 11) // 100
        out += bytes((light // 8, light // 5 + 4, light // 3 + 8))
    return bytes(out)


def colour(name, level):
    """The palette entry of a ramp at a level 0 to 31."""
    return RAMP_NAMES.index(name) * RAMP_LEVELS + max(0, min(RAMP_LEVELS - 1, level))


# ---- geometry

sub, cross, dot = game_shapes.sub, game_shapes.cross, game_shapes.dot


def unit(v):
    length = math.sqrt(dot(v, v)) or 1.0
    return tuple(c / length for c in v)


class Craft:
    """Points in metres (x right, y up, z ahead); faces in front-facing order for their outward direction,
    each with a material (None: the view its direction picks)."""

    def __init__(self, range_m):
        self.range_m = range_m
        self.points = []
        self.index = {}
        self.faces = []  # (point indices, material)

    def point(self, p):
        key = tuple(int(round(c * UNITS)) for c in p)
        if key not in self.index:
            self.index[key] = len(self.points)
            self.points.append(key)
        return self.index[key]

    def face(self, corners, outward, material=None):
        indices = []
        for c in corners:
            k = self.point(c)
            if k not in indices:
                indices.append(k)
        if len(indices) < 3:
            return
        p = [self.points[i] for i in indices]
        if dot(cross(sub(p[1], p[0]), sub(p[2], p[0])), outward) < 0:
            indices.reverse()
        self.faces.append((indices, material))

    def bounds(self):
        return [(min(p[k] for p in self.points) / UNITS, max(p[k] for p in self.points) / UNITS) for k in range(3)]

    def normal(self, indices):
        p = [self.points[i] for i in indices]
        return unit(cross(sub(p[1], p[0]), sub(p[2], p[0])))


def loft(craft, sections, profile, cap_front=None, cap_back=None, closed=True, last_material=None):
    """A hull through sections (z, centre x, centre y, half width, half height, and optionally a lift in
    metres of the profile's upper points, for a canopy's hump) from front to back, each a ring of the
    profile's unit points; a section of zero size is a point. The caps close the first and
    last rings with a material (None leaves them open); an open profile (closed False) leaves out the side
    from its last point back to its first. last_material gives the sides between the last two sections
    a material (an engine's nozzle)."""
    rings = []
    for section in sections:
        z, cx, cy, w, h = section[:5]
        lift = section[5] if len(section) > 5 else 0.0
        rings.append([(cx + px * w, cy + py * h + (lift if py > 0.5 else 0.0), z) for px, py in profile])
    n = len(profile)
    for step, (s0, s1, a, b) in enumerate(zip(sections, sections[1:], rings, rings[1:])):
        (z0, cx0, cy0), (z1, cx1, cy1) = s0[:3], s1[:3]
        material = last_material if step == len(sections) - 2 else None
        centre = ((cx0 + cx1) / 2, (cy0 + cy1) / 2, (z0 + z1) / 2)
        for k in range(n if closed else n - 1):
            quad = [a[k], a[(k + 1) % n], b[(k + 1) % n], b[k]]
            mid = tuple(sum(c) / 4 for c in zip(*quad))
            outward = sub(mid, centre)
            outward = (outward[0], outward[1], 0.0)
            craft.face(quad, outward, material)
    for ring, material, direction in ((rings[0], cap_front, 1), (rings[-1], cap_back, -1)):
        if material is None:
            continue
        for k in range(1, n - 1, 2):
            piece = [ring[0], ring[k], ring[k + 1], ring[min(k + 2, n - 1)]]
            craft.face(piece, (0, 0, direction), material)


def slab(craft, root, tip, to_world, thickness=0.08, material=None):
    """A tapered wing or fin: root and tip chords (spanwise position, leading z, trailing z, offset across
    the span) in the slab's own plane, sharp at the leading edge and as thick as thickness times the chord
    at the trailing edge. to_world maps (span, thickness, z) to a point."""
    s0, lead0, trail0, off0 = root
    s1, lead1, trail1, off1 = tip
    t0 = thickness * (lead0 - trail0) / 2
    t1 = thickness * (lead1 - trail1) / 2
    nose0, nose1 = to_world(s0, off0, lead0), to_world(s1, off1, lead1)
    up0, up1 = to_world(s0, off0 + t0, trail0), to_world(s1, off1 + t1, trail1)
    down0, down1 = to_world(s0, off0 - t0, trail0), to_world(s1, off1 - t1, trail1)
    along = unit(sub(to_world(1, 0, 0), to_world(0, 0, 0)))
    across = unit(sub(to_world(0, 1, 0), to_world(0, 0, 0)))
    craft.face([nose0, nose1, up1, up0], across, material)
    craft.face([nose0, nose1, down1, down0], tuple(-c for c in across), material)
    craft.face([up0, up1, down1, down0], (0, 0, -1), material)
    craft.face([nose1, up1, down1], along, material)


def mirrored_wings(craft, root, tip, y, dihedral=0.0, thickness=0.08):
    """A pair of wings from a root chord at x = root[0] to a tip chord, at height y, rising by dihedral
    metres at the tip."""
    span = tip[0] - root[0]
    for side in (1, -1):
        def to_world(s, t, z, side=side):
            return (side * s, y + t + dihedral * (s - root[0]) / span, z)
        slab(craft, root, tip, to_world, thickness)


def fin(craft, root, tip, x=0.0, lean=0.0, thickness=0.08):
    """An upright fin at x (root chord at height root[0] up to the tip chord), leaning outward by lean
    metres at the tip."""
    height = tip[0] - root[0]

    def to_world(s, t, z):
        return (x + t + lean * (s - root[0]) / height, s, z)
    slab(craft, root, tip, to_world, thickness)


HULL = [(1.0, 0.15), (0.45, 1.0), (-0.45, 1.0), (-1.0, 0.15), (-0.55, -0.8), (0.55, -0.8)]
POD = [(1.0, 0.0), (0.5, 0.87), (-0.5, 0.87), (-1.0, 0.0), (-0.5, -0.87), (0.5, -0.87)]


def pod(craft, x, y, front, back, radius, intake=True):
    """An engine pod along z at (x, y), glowing at the back."""
    length = front - back
    loft(craft, [(front, x, y, radius * 0.75, radius * 0.75), (front - 0.2 * length, x, y, radius, radius),
                 (back + 0.1 * length, x, y, radius, radius), (back, x, y, radius * 0.85, radius * 0.85)],
         POD, cap_front="dark" if intake else None, cap_back="glow")


# ---- the picture

class Atlas:
    """A square picture of size texels: plan view on the left half, belly view in the third quarter, side
    view and the material swatches in the last quarter."""

    def __init__(self, size, bounds):
        self.size = size
        self.pixels = bytearray(size * size)
        (self.x0, self.x1), (self.y0, self.y1), (self.z0, self.z1) = bounds
        q = size // 4
        e = size // 8
        self.regions = {"plan": (0, 0, 2 * q, size), "belly": (2 * q, 0, q, size), "side": (3 * q, 0, q, 3 * q)}
        self.swatches = {"glow": (3 * q, 3 * q, e, e), "glass": (3 * q + e, 3 * q, e, e),
                         "dark": (3 * q, 3 * q + e, e, e), "team": (3 * q + e, 3 * q + e, e, e)}

    # Texel positions of a point in each view (inset a texel from the region's rim).
    def to_view(self, view, a, z):
        left, top, width, height = self.regions[view]
        if view == "side":
            u = (self.y1 - a) / ((self.y1 - self.y0) or 1)
        else:
            u = (a - self.x0) / ((self.x1 - self.x0) or 1)
        v = (self.z1 - z) / ((self.z1 - self.z0) or 1)
        return left + 1 + u * (width - 2), top + 1 + v * (height - 2)

    def texel_corners(self, craft, indices, material):
        pts = [tuple(c / UNITS for c in craft.points[i]) for i in indices]
        if material:
            left, top, width, height = self.swatches[material]
            n = craft.normal(indices)
            axes = (1, 2) if abs(n[0]) >= max(abs(n[1]), abs(n[2])) else (0, 2) if abs(n[1]) >= abs(n[2]) else (0, 1)
            lows = [min(p[a] for p in pts) for a in axes]
            spans = [max(p[a] for p in pts) - lo or 1 for a, lo in zip(axes, lows)]
            return [(round(left + 2 + (p[axes[0]] - lows[0]) / spans[0] * (width - 4)),
                     round(top + 2 + (p[axes[1]] - lows[1]) / spans[1] * (height - 4))) for p in pts]
        n = craft.normal(indices)
        if abs(n[0]) > 0.8:
            view, across = "side", 1
        elif n[1] >= 0:
            view, across = "plan", 0
        else:
            view, across = "belly", 0
        return [tuple(round(c) for c in self.to_view(view, p[across], p[2])) for p in pts]

    # Drawing in texels.
    def fill(self, box, entry):
        left, top, right, bottom = (int(round(c)) for c in box)
        left, top = max(0, left), max(0, top)
        right, bottom = min(self.size, right), min(self.size, bottom)
        if right <= left:
            return
        for y in range(top, bottom):
            self.pixels[y * self.size + left:y * self.size + right] = bytes([entry]) * (right - left)

    def convex(self, corners, entry):
        """Fills the texels whose centres lie in a convex polygon (texel coordinates)."""
        xs, ys = [c[0] for c in corners], [c[1] for c in corners]
        n = len(corners)
        area = sum(corners[k][0] * corners[(k + 1) % n][1] - corners[(k + 1) % n][0] * corners[k][1] for k in range(n))
        sign = 1 if area > 0 else -1
        for y in range(max(0, int(min(ys))), min(self.size, int(max(ys)) + 1)):
            py = y + 0.5
            for x in range(max(0, int(min(xs))), min(self.size, int(max(xs)) + 1)):
                px = x + 0.5
                if all(sign * ((corners[(k + 1) % n][0] - corners[k][0]) * (py - corners[k][1]) -
                               (corners[(k + 1) % n][1] - corners[k][1]) * (px - corners[k][0])) >= 0 for k in range(n)):
                    self.pixels[y * self.size + x] = entry

    def disc(self, cx, cy, radius, entry):
        for y in range(max(0, int(cy - radius)), min(self.size, int(cy + radius) + 2)):
            for x in range(max(0, int(cx - radius)), min(self.size, int(cx + radius) + 2)):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius:
                    self.pixels[y * self.size + x] = entry

    # Drawing in metres in a view: a is x (plan, belly) or y (side).
    def view_box(self, view, a0, a1, z0, z1, entry):
        p, q = self.to_view(view, a0, z0), self.to_view(view, a1, z1)
        self.fill((min(p[0], q[0]), min(p[1], q[1]), max(p[0], q[0]), max(p[1], q[1])), entry)

    def view_polygon(self, view, corners, entry):
        self.convex([self.to_view(view, a, z) for a, z in corners], entry)

    def view_disc(self, view, a, z, radius_m, entry):
        cx, cy = self.to_view(view, a, z)
        left, top, width, height = self.regions[view]
        scale = (width - 2) / ((self.x1 - self.x0) if view != "side" else (self.y1 - self.y0))
        self.disc(cx, cy, radius_m * scale, entry)

    def pcx(self, palette):
        """An 8-bit PCX of the picture with the palette (768 bytes)."""
        size = self.size
        header = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, size - 1, size - 1, 72, 72)
        header += bytes(48) + bytes([0, 1]) + struct.pack("<HHHH", size, 1, size, size)
        header += bytes(128 - len(header))
        data = bytearray()
        for y in range(size):
            data += game_shapes.pcx_rle(self.pixels[y * size:(y + 1) * size])
        return header + bytes(data) + b"\x0c" + palette


def plating(atlas, view, base, line, step_a, step_z, seed):
    """Hull plates in a view: rows of panels of slightly different tone with darker seams."""
    a0, a1 = (atlas.y0, atlas.y1) if view == "side" else (atlas.x0, atlas.x1)
    rows = max(1, int((atlas.z1 - atlas.z0) / step_z))
    columns = max(1, int((a1 - a0) / step_a))
    state = seed
    for r in range(rows + 1):
        z = atlas.z0 + r * step_z
        # Panels of a row are offset by half a panel on every other row, as plates are laid.
        offset = (r % 2) * step_a / 2
        for c in range(-1, columns + 1):
            a = a0 + c * step_a + offset
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            tone = (state >> 16) % 3 - 1
            atlas.view_box(view, a, a + step_a, z, z + step_z, base + tone)
            atlas.view_box(view, a, a + step_a * 0.04 + 0.02, z, z + step_z, line)
        atlas.view_box(view, a0, a1, z, z + 0.05, line)


def swatches(atlas):
    """The material swatches: glow bright at the centre, glass with a highlight, grilled dark metal, team."""
    for name, ramp_name in (("glow", "glow"), ("glass", "glass"), ("dark", "dark"), ("team", "team")):
        left, top, width, height = atlas.swatches[name]
        for ring in range(width // 2):
            level = {"glow": 16 + 15 * ring // max(1, width // 2 - 1), "glass": 8 + ring // 2,
                     "dark": 8 + (4 if ring % 3 == 0 else 0), "team": 24 - (3 if ring == 0 else 0)}[name]
            atlas.fill((left + ring, top + ring, left + width - ring, top + height - ring), colour(ramp_name, level))
    left, top, width, height = atlas.swatches["glass"]
    atlas.fill((left + width // 4, top + height // 5, left + width // 2, top + height // 3), colour("glass", 30))


def files(name, craft, atlas, picture_name, palettes):
    """The shape, its ".FTI" and its picture (one per palette: (picture file, palette bytes)); the
    picture named in the ".FTI" is picture_name."""
    stem = name[:-4]
    records = {}
    codes = []
    for indices, material in craft.faces:
        key = tuple(atlas.texel_corners(craft, indices, material))
        if key not in records:
            records[key] = len(records) + 1
        codes.append(records[key])
    assert len(records) <= MAX_RECORDS, (name, len(records))
    assert len(craft.points) <= 1200, name
    lines = ["1", "QXTShape", "1", str(craft.range_m), str(len(craft.points))]
    lines += ["%d %d %d" % tuple(2 * c for c in p) for p in craft.points]
    lines.append(str(len(craft.faces)))
    lines += ["%x %d %s" % ((code << 8) | game_shapes.TEXTURED_COLOUR, len(ix), " ".join(map(str, ix)))
              for code, (ix, _) in zip(codes, craft.faces)]
    fsd = ("\r\n".join(lines) + "\r\n").encode("ascii")
    fti = ["FTI 3"]
    for key, number in records.items():
        fti.append("%d %d" % (number, len(key)))
        fti += ["%d %d" % (u << 16, v << 16) for u, v in key]
        fti.append("%s %d %d" % (picture_name, atlas.size, atlas.size))
    out = {SHAPE_FOLDER + stem + ".fsd": fsd, SHAPE_FOLDER + stem.upper() + ".FTI": ("\r\n".join(fti) + "\r\n").encode("ascii")}
    for picture, palette in palettes:
        out[SHAPE_FOLDER + picture] = atlas.pcx(palette)
    return out


# ---- designs: a craft from a few proportions, and its paint

class Design:
    """A craft's proportions, in metres and fractions of its half length h (z from h at the nose to -h):
    body half width and half height; the main wings' root and tip chords (z of the leading and trailing
    edges as fractions of h), the tips' x, the wings' height and dihedral; optional canards (the same
    four fractions and tip x); fins "single", "twin" or "triple" with their height; engine pods "wing"
    (under the wings), "body" (beside the hull) or None, with their radius."""

    def __init__(self, length, span, width, height, wing, tip_x, wing_y=0.0, dihedral=0.0, canards=None,
                 fins="single", fin_height=None, pods=None, pod_radius=0.0, canopy=(0.62, 0.12), nose=0.02):
        self.h = length / 2
        self.span = span
        self.width, self.height = width, height
        self.wing, self.tip_x, self.wing_y, self.dihedral = wing, tip_x, wing_y, dihedral
        self.canards = canards
        self.fins = fins
        self.fin_height = fin_height if fin_height is not None else 1.6 * height
        self.pods, self.pod_radius = pods, pod_radius
        self.canopy = canopy
        self.nose = nose

    def pod_places(self):
        """(x, y, front z, back z) of each engine pod."""
        h, r = self.h, self.pod_radius
        if self.pods == "wing":
            x = self.width + 0.45 * (self.tip_x - self.width)
            return [(s * x, self.wing_y - 0.7 * r, 0.05 * h, -0.95 * h) for s in (1, -1)]
        if self.pods == "body":
            x = self.width + 0.8 * r
            return [(s * x, -0.2 * self.height, 0.25 * h, -1.0 * h) for s in (1, -1)]
        return []

    def fin_roots(self):
        """(x, lean) of each fin."""
        if self.fins == "twin":
            return [(0.7 * self.width, 0.35 * self.fin_height), (-0.7 * self.width, -0.35 * self.fin_height)]
        if self.fins == "triple":
            return [(0.0, 0.0), (0.9 * self.width, 0.5 * self.fin_height), (-0.9 * self.width, -0.5 * self.fin_height)]
        return [(0.0, 0.0)]


def hull_section(sections, z, lift):
    """The section at z between two of sections (front to back), lifted by lift metres."""
    for a, b in zip(sections, sections[1:]):
        if b[0] <= z <= a[0]:
            f = (a[0] - z) / ((a[0] - b[0]) or 1)
            return (z,) + tuple(p + f * (q - p) for p, q in zip(a[1:5], b[1:5])) + (lift,)
    raise ValueError(z)


def build(design, range_m):
    """The craft of a design."""
    d = design
    h, w, t = d.h, d.width, d.height
    craft = Craft(range_m)
    # The hull, humped over the canopy (one loft, so that no part of it can be drawn over another).
    front, back = d.canopy
    tail = 0.55 if d.pods else 0.85  # with pods the hull tapers to a small dark tail
    sections = [(h, 0, d.nose * h, 0, 0), (0.7 * h, 0, 0.02 * h, 0.45 * w, 0.5 * t), (0.35 * h, 0, 0, 0.85 * w, 0.9 * t),
                (0.0, 0, 0, w, t), (-0.6 * h, 0, 0, 1.05 * w, 0.95 * t), (-0.9 * h, 0, 0, tail * w, tail * t), (-0.97 * h, 0, 0, 0.7 * tail * w, 0.7 * tail * t)]
    lifts = {front: 0.0, front - 0.3 * (front - back): 0.6 * t, back: 0.45 * t, back - 0.3: 0.0}
    sections += [hull_section(sections, z * h, lift) for z, lift in lifts.items()]
    sections.sort(key=lambda section: -section[0])
    loft(craft, sections, HULL, cap_back="glow" if not d.pods else "dark", last_material="dark")
    lead0, trail0, lead1, trail1 = d.wing
    mirrored_wings(craft, (0.8 * w, lead0 * h, trail0 * h, 0), (d.tip_x, lead1 * h, trail1 * h, 0), d.wing_y,
                   d.dihedral)
    if d.canards:
        c0, c1, c2, c3, cx = d.canards
        mirrored_wings(craft, (0.7 * w, c0 * h, c1 * h, 0), (cx, c2 * h, c3 * h, 0), 0.1 * t, 0.0)
    for x, lean in d.fin_roots():
        base = 0.85 * t if x == 0 else 0.6 * t
        fin(craft, (base, -0.3 * h, -0.95 * h, 0), (base + d.fin_height, -0.78 * h, -1.0 * h, 0), x, lean)
    for x, y, front_z, back_z in d.pod_places():
        pod(craft, x, y, front_z, back_z, d.pod_radius)
    return craft


def paint(design, craft, size, insignia=True):
    """The picture of a design's craft: plates, a team stripe along the spine, team bands and roundels on
    the wings, the canopy, vents, the belly's hatches, and the fins in the team's colour."""
    d = design
    h = d.h
    atlas = Atlas(size, craft.bounds())
    hull, seam = colour("hull", 26), colour("hull", 19)
    span_x = atlas.x1 - atlas.x0
    plating(atlas, "plan", hull, seam, span_x / 9, 2 * h / 11, 7)
    # The belly faces away from a moon's sun, which lights it at a quarter to a half of its strength,
    # and the renderer rounds the light down to whole eighths (often one eighth): its plates are painted
    # near the top of their ramp so that plates, seams and hatches still read there.
    plating(atlas, "belly", colour("belly", 30), colour("belly", 22), span_x / 6, 2 * h / 9, 11)
    plating(atlas, "side", hull - 1, seam, (atlas.y1 - atlas.y0) / 4, 2 * h / 11, 13)
    # The spine stripe and the nose.
    atlas.view_box("plan", -0.16 * d.width, 0.16 * d.width, -0.9 * h, 0.55 * h, colour("team", 24))
    atlas.view_box("plan", -0.05 * d.width, 0.05 * d.width, -0.9 * h, 0.55 * h, colour("mark", 29))
    atlas.view_box("plan", atlas.x0, atlas.x1, 0.86 * h, h, colour("team", 22))
    atlas.view_box("side", atlas.y0, atlas.y1, 0.86 * h, h, colour("team", 22))
    # Wing bands near the tips, and a roundel on each wing.
    lead0, trail0, lead1, trail1 = d.wing
    for side in (1, -1):
        x_band = side * (0.78 * d.tip_x)
        atlas.view_box("plan", x_band, x_band + side * 0.1 * d.tip_x, -h, h, colour("team", 24))
        atlas.view_box("plan", x_band + side * 0.13 * d.tip_x, x_band + side * 0.17 * d.tip_x, -h, h,
                       colour("mark", 28))
        atlas.view_box("belly", x_band, x_band + side * 0.1 * d.tip_x, -h, h, colour("team", 20))
        if insignia:
            x = side * (d.width + 0.42 * (d.tip_x - d.width))
            f = (x * side - d.width) / max(0.01, d.tip_x - d.width)
            z = h * ((lead0 + f * (lead1 - lead0)) + (trail0 + f * (trail1 - trail0))) / 2
            r = 0.22 * h * ((lead0 - trail0) + f * ((lead1 - trail1) - (lead0 - trail0))) / 2
            atlas.view_disc("plan", x, z, r, colour("mark", 30))
            atlas.view_disc("plan", x, z, 0.72 * r, colour("team", 22))
            atlas.view_disc("plan", x, z, 0.3 * r, colour("mark", 30))
    # The canopy: dark glass with a bright streak, framed.
    front, back = d.canopy
    cw = 0.85 * d.width  # as wide as the hump, whose sloping sides take the plan view
    atlas.view_polygon("plan", [(0, front * h), (cw, (front - 0.3 * (front - back)) * h), (cw, back * h),
                                (-cw, back * h), (-cw, (front - 0.3 * (front - back)) * h)], colour("dark", 6))
    atlas.view_polygon("plan", [(0, (front - 0.05) * h), (0.8 * cw, (front - 0.3 * (front - back)) * h),
                                (0.8 * cw, (back + 0.05) * h), (-0.8 * cw, (back + 0.05) * h),
                                (-0.8 * cw, (front - 0.3 * (front - back)) * h)], colour("glass", 12))
    atlas.view_box("plan", 0.1 * cw, 0.3 * cw, (back + 0.1) * h, (front - 0.2) * h, colour("glass", 27))
    atlas.view_box("plan", -0.8 * cw, 0.8 * cw, (back + 0.45 * (front - back)) * h,
                   (back + 0.45 * (front - back)) * h + 0.06 * h, colour("dark", 8))
    atlas.view_box("side", 0.92 * d.height, 1.7 * d.height, back * h, (front - 0.1) * h, colour("glass", 13))
    atlas.view_box("side", 1.25 * d.height, 1.4 * d.height, (back + 0.1) * h, (front - 0.25) * h, colour("glass", 26))
    # Vents by the tail and a stripe along each side.
    for x in (-0.5 * d.width, 0.5 * d.width):
        for k in range(4):
            z = -0.62 * h - k * 0.06 * h
            atlas.view_box("plan", x - 0.25 * d.width, x + 0.25 * d.width, z, z - 0.03 * h, colour("dark", 5))
    atlas.view_box("side", 0.05 * d.height, -0.2 * d.height, -0.9 * h, 0.7 * h, colour("team", 23))
    atlas.view_box("side", -0.25 * d.height, -0.32 * d.height, -0.9 * h, 0.7 * h, colour("mark", 28))
    # The belly: a hatch and the team's chevron.
    atlas.view_box("belly", -0.5 * d.width, 0.5 * d.width, 0.1 * h, -0.25 * h, colour("belly", 22))
    atlas.view_box("belly", -0.42 * d.width, 0.42 * d.width, 0.07 * h, -0.22 * h, colour("belly", 27))
    atlas.view_box("belly", -0.2 * d.width, 0.2 * d.width, 0.5 * h, 0.3 * h, colour("red", 22))
    # Fins (above the hull in the side view): the team's colour with a light band and a dark tip.
    top = 0.85 * d.height + 0.35 * d.fin_height
    atlas.view_box("side", top, atlas.y1 + 1, -1.1 * h, -0.2 * h, colour("team", 24))
    atlas.view_box("side", top + 0.25 * d.fin_height, top + 0.35 * d.fin_height, -1.1 * h, -0.2 * h,
                   colour("mark", 29))
    atlas.view_box("side", atlas.y1 - 0.12 * d.fin_height, atlas.y1 + 1, -1.1 * h, -0.2 * h, colour("dark", 9))
    swatches(atlas)
    return atlas

#!/usr/bin/python3
"""Tests of tools/check_flight_data.py: the sample data passes, and each rule catches data made to
break it.

usage: check_flight_data_test.py SOURCE_FOLDER
"""
import os
import shutil
import struct
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import check_flight_data  # noqa: E402

SAMPLE = os.path.join(SOURCE, "data/game/data")
TEXTS = "language/english/simtext.txt"
WEAPONS = "language/english/weapons.dat"

# Segment masks: the right bracket, and a "D" of top, bottom, right side and a centre stroke, which draws
# that bracket with no left side.
BRACKET = (1 << 0) | (1 << 4) | (1 << 11) | (1 << 14)
BRACKET_D = BRACKET | (1 << 1) | (1 << 6) | (1 << 13) | (1 << 15)
# A "D" and a "B" drawn as a box whose top and bottom stop short of the right side: beside "O" and "8"
# they differ by a gap at each right corner, one pixel in the cells of 640 x 480, three in 1024 x 768.
LEFT_SIDE, RIGHT_SIDE = (1 << 2) | (1 << 9), (1 << 6) | (1 << 13)
BOX_D = LEFT_SIDE | RIGHT_SIDE | (1 << 0) | (1 << 14)
BOX_B = BOX_D | (1 << 7) | (1 << 8)
# An "S" of top, bottom, right lower side, the right half of the middle bar and a diagonal from the top
# left corner to the centre: "5" with its top left corner cut, which a whole stroke of "5" (its left
# upper side) still tells apart, but which reads as "5".
CORNER_S = (1 << 0) | (1 << 1) | (1 << 3) | (1 << 8) | (1 << 13) | (1 << 14) | (1 << 15)


class FlightDataCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.folder, "language/english"))
        os.makedirs(os.path.join(self.folder, "graphics"))
        for name in ["3dfont.dat", "PC_HUD.DAT", TEXTS, WEAPONS]:
            shutil.copy(os.path.join(SAMPLE, name), os.path.join(self.folder, name))
        for name in (check_flight_data.SEE_THROUGH + check_flight_data.WEAPON_PICTURES +
                     check_flight_data.HARDPOINT_SELECTIONS + check_flight_data.EMBLEM_FILES +
                     check_flight_data.WEAPON_PANEL_PICTURES + check_flight_data.LENS_FILES +
                     [check_flight_data.PLATE_FILE]):
            shutil.copy(os.path.join(SAMPLE, "graphics", name), os.path.join(self.folder, "graphics", name))
        for name in check_flight_data.MIST_FILES + ["hud_cols.dat"]:
            shutil.copy(os.path.join(SAMPLE, name), os.path.join(self.folder, name))
        shutil.copytree(os.path.join(SAMPLE, "moons/data"), self.path("moons/data"))
        for folder in os.listdir(os.path.join(SAMPLE, "moons/Textures")):
            if folder.startswith("Text"):
                os.makedirs(self.path("moons/Textures/" + folder))
                shutil.copy(os.path.join(SAMPLE, "moons/Textures", folder, "clouds.sur"),
                            self.path("moons/Textures/%s/clouds.sur" % folder))

    def tearDown(self):
        shutil.rmtree(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read().decode("latin-1")

    def write(self, name, text):
        with open(self.path(name), "wb") as f:
            f.write(text.encode("latin-1"))

    def edit(self, name, old, new):
        text = self.read(name)
        self.assertIn(old, text)
        self.write(name, text.replace(old, new, 1))

    def set_glyph(self, index, mask):
        lines = self.read("3dfont.dat").split("\n")
        numbered = [k for k, line in enumerate(lines) if line.split("#")[0].strip()]
        lines[numbered[index]] = "%06x # changed" % mask
        self.write("3dfont.dat", "\n".join(lines))

    def faults(self):
        return check_flight_data.check(self.folder)

    def assert_caught(self, words):
        faults = self.faults()
        self.assertTrue(any(all(w in f for w in words) for f in faults), "%s not in %s" % (words, faults))

    def test_sample_data_passes(self):
        self.assertEqual(self.faults(), [])

    def test_a_character_without_a_glyph(self):
        self.edit(TEXTS, '"Protect the convoy"', '"Objective: protect the convoy"')
        self.assert_caught(["sim text 61", "':'", "no glyph"])

    def test_a_letter_that_reads_as_a_bracket(self):
        self.set_glyph(3, BRACKET_D)  # "D"
        self.assert_caught(["D draws the bracket of symbol 3"])

    def test_two_glyphs_that_draw_alike(self):
        masks = check_flight_data.read_font(self.path("3dfont.dat"))
        self.set_glyph(18, masks[26 + 5])  # "S" as "5"
        self.assert_caught(["5 and S draw alike"])

    def test_glyphs_that_differ_by_less_than_a_stroke(self):
        self.set_glyph(3, BOX_D)  # "D"
        self.set_glyph(1, BOX_B)  # "B"
        self.assert_caught(["D and O draw alike in a 6 x 8 cell", "1 pixels of one stroke differ, a stroke is 2"])
        self.assert_caught(["D and O draw alike in a 10 x 13 cell", "3 pixels of one stroke differ, a stroke is 4"])
        self.assert_caught(["8 and B draw alike in a 8 x 10 cell", "2 pixels of one stroke differ, a stroke is 3"])

    def test_a_letter_that_is_a_digit_with_a_corner_reshaped(self):
        # "5" takes its finer form in these cells, so the mask it has for the smaller ones stands in "3".
        masks = check_flight_data.read_font(self.path("3dfont.dat"))
        self.set_glyph(26 + 3, check_flight_data.unmerged(masks[26 + 5]))  # "3" as the nine points' "5"
        self.set_glyph(18, CORNER_S)  # "S"
        faults = self.faults()
        self.assertIn("3dfont.dat: S and 3 differ only in one corner of a 6 x 8 cell", faults)
        self.assertIn("3dfont.dat: S and 3 differ only in one corner of a 10 x 13 cell", faults)
        self.assertFalse(any("S and 3 draw alike" in f for f in faults), faults)

    def test_pairs_readers_confuse_differ_in_two_pixels_in_the_smallest_cells(self):
        # "M" as a "V" between two sides: a whole stroke from "H" in the larger cells, one pixel in the
        # 3-pixel-wide glyphs of 320 x 200.
        self.set_glyph(12, LEFT_SIDE | RIGHT_SIDE | (1 << 3) | (1 << 5))
        faults = self.faults()
        self.assertIn("3dfont.dat: M and H differ in 1 pixels in a 4 x 5 cell, fewer than 2", faults)
        self.assertFalse(any("M and H" in f and "4 x 5" not in f for f in faults), faults)

    def test_flight_glyphs_differ_in_two_pixels_in_the_smallest_cells(self):
        # "B" under a whole top and "E" with the middle bar's left half: a whole stroke from "0" and "C"
        # in the larger cells, but in the 3-pixel-wide glyphs of 320 x 200 "B" is the slashed "0" without
        # the upper right side's middle pixel, and "E" is "C" with the centre lit. "0" and "8", one of
        # the pairs listed with the reason no strokes set them further apart there, stay allowed.
        top, bottom = (1 << 0) | (1 << 1), (1 << 14) | (1 << 15)
        self.set_glyph(1, top | LEFT_SIDE | (1 << 7) | (1 << 8) | bottom | (1 << 4) | (1 << 13))
        self.set_glyph(4, top | LEFT_SIDE | bottom | (1 << 7))
        faults = self.faults()
        self.assertIn("3dfont.dat: B and 0 differ in 1 pixels in a 4 x 5 cell, fewer than 2", faults)
        self.assertIn("3dfont.dat: C and E differ in 1 pixels in a 4 x 5 cell, fewer than 2", faults)
        self.assertFalse(any("B and 0" in f and "4 x 5" not in f for f in faults), faults)
        self.assertFalse(any("0 and 8" in f for f in faults), faults)

    def test_a_g_through_the_centre_of_the_smallest_cells(self):
        # "G" as "C" with the right lower side and a bar in from it to the centre: in the 3-pixel cells
        # its middle row lights across, the 3 x 5 picture of "6".
        barred_g = (1 << 0) | (1 << 1) | LEFT_SIDE | (1 << 14) | (1 << 15) | (1 << 13) | (1 << 8)
        self.set_glyph(6, barred_g)
        faults = self.faults()
        self.assertIn("3dfont.dat: G lights the centre of a 4 x 5 cell, where it reads as 6", faults)

    def test_ground_that_repeats_at_a_regular_step(self):
        # The texture words of one height folder: a checkerboard of two textures on every block.
        heights = self.path("moons/Heights/Height09")
        os.makedirs(heights)
        for name in check_flight_data.GROUND_FILES:
            words = [1 + ((bx ^ bz) & 1) for bz in range(32) for bx in range(32)]
            with open(os.path.join(heights, name + ".FTC"), "wb") as f:
                f.write(struct.pack("<1024H", *words))
        self.assert_caught(["moons/Heights/Height09", "100% of the blocks 2 apart along x have the same texture word"])
        self.assertFalse(any("1 apart" in f for f in self.faults()))

    def write_two_ground_textures(self, level):
        """Two 4 x 4 ground textures side by side in one atlas, each texel's level given by its column and row."""
        folder = self.path("moons/Textures/Text09")
        os.makedirs(folder, exist_ok=True)
        width, height = 8, 4
        planes = bytes(level(x, y) for _ in range(3) for y in range(height) for x in range(width))
        head = bytearray(256)
        head[0:8] = b"SSURFACE"
        struct.pack_into("<HHHHHHHH", head, 8, 3, 0, 0, 0, 0, 0, 0, 0)
        struct.pack_into("<HH", head, 26, width, height)
        block = struct.pack("<HH", 2, 32) + bytes(16) + struct.pack("<H", 0) + planes + bytes(width * height)
        with open(os.path.join(folder, "GNDTEXB.SUR"), "wb") as f:
            f.write(bytes(head) + struct.pack("<HI", 2, 262) + block)

    def test_ground_textures_that_meet_with_a_seam(self):
        # Two 4 x 4 textures side by side, each a ramp from dark at its left edge to light at its right.
        self.write_two_ground_textures(lambda x, y: 40 + 20 * (x % 4))
        self.assert_caught(["moons/Textures/Text09/GNDTEXB.SUR", "two ground textures meet with a seam (60.0 levels"])

    def test_ground_textures_with_a_light_edge_line(self):
        # Two 4 x 4 textures side by side, each with a light first row: the textures meet without a seam,
        # but the row draws a line along every block.
        self.write_two_ground_textures(lambda x, y: 100 if y == 0 else 60)
        self.assert_caught(["moons/Textures/Text09/GNDTEXB.SUR", "edge line (row 0) lies 30.0 levels"])
        self.assertFalse(any("meet with a seam" in f for f in self.faults()))

    def test_a_whole_stroke_tells_glyphs_apart(self):
        # "E" and "F" differ by the bottom bar: the whole bar but the corner it shares with the side.
        faults = self.faults()
        self.assertFalse(any(" E and F " in f for f in faults), faults)
        self.assertEqual(check_flight_data.stroke_length((10, 13)), 4)
        self.assertEqual(check_flight_data.stroke_length((5, 7)), 2)

    def test_lines_step_as_the_flight_draws_them(self):
        # From the end with the smaller x, the error starting at half the longer axis.
        self.assertEqual(check_flight_data.line_pixels(2, 0, 0, 1), {(0, 1), (1, 1), (2, 0)})
        self.assertEqual(check_flight_data.line_pixels(4, 0, 2, 3), {(2, 3), (3, 2), (3, 1), (4, 0)})
        self.assertEqual(check_flight_data.line_pixels(0, 3, 4, 3), {(x, 3) for x in range(5)})

    def test_a_power_label_longer_than_its_room(self):
        self.edit(TEXTS, '"WPN"  # 45', '"WEAPONS"  # 45')
        self.assert_caught(["layout 0 at 640 x 480", "power distribution (slot 11)", "'WEAPONS'", "does not fit"])

    def test_a_readout_label_that_runs_into_its_marks(self):
        self.edit(TEXTS, '"W"  # 51', '"WPN"  # 51')
        self.assert_caught(["layout 1 at 640 x 480", "power row label 'WPN'", "does not fit"])

    def test_panel_texts_at_small_screens(self):
        self.edit(TEXTS, '"RNG"  # 77', '"Range"  # 77')
        self.assert_caught(["at 320 x 200", "target view", "'Range 99999'", "does not fit"])
        self.assertFalse(any("640 x 480" in f for f in self.faults()))

    def test_the_sample_layouts_show_the_target_view_as_text(self):
        # Every layout with a target view shows its text page or its pages in turn; the power
        # distribution gauges take the form with the rows' labels.
        layouts = check_flight_data.read_layouts(self.path("PC_HUD.DAT"))
        views = [variant for slots in layouts.values() for _, kind, variant in slots if kind == 9]
        self.assertEqual(sorted(set(views)), [1, 2], views)
        powers = [variant for slots in layouts.values() for _, kind, variant in slots if kind == 10]
        self.assertEqual(set(powers), {0}, powers)

    def test_the_rendered_target_views_texts(self):
        # Its range and hull start three fifths across the panel: a four-digit range runs out of the
        # panel at every screen size, the hull's "%" at 640 x 480.
        self.edit("PC_HUD.DAT", " 4 9 1\r\n", " 4 9 0\r\n")
        for size in ("320 x 200", "640 x 480", "800 x 600", "1024 x 768"):
            self.assert_caught(["layout 3 at %s" % size, "target view (slot 4)", "'RNG-99999m'", "does not fit"])
        self.assert_caught(["layout 3 at 640 x 480", "target view (slot 4)", "'H-100%'", "does not fit"])
        # Its left texts stop before them.
        self.edit(TEXTS, '"Pirates"', '"Privateers"')
        self.assert_caught(["layout 3 at 1024 x 768", "target view (slot 4)", "'Privateers'", "does not fit"])

    def test_a_team_name_wider_than_the_text_page(self):
        # Ten letters fill the 50-pixel panel of 320 x 200; eleven do not, but fit the larger screens.
        self.edit(TEXTS, '"Pirates"', '"Pirate Band"')
        self.assert_caught(["layout 1 at 320 x 200", "target view (slot 4)", "'Pirate Band'", "does not fit"])
        self.assertFalse(any("'Pirate Band'" in f for f in self.faults() if "640 x 480" in f))

    def test_weapon_names_in_the_weapon_panel(self):
        # Twelve letters fit between the panel frame's sides from 400 x 300 up; thirteen overrun it at
        # 400 x 300 and 512 x 384, fourteen at 640 x 480 too.
        self.edit(WEAPONS, '"Mantis Rkts"', '"Mantis Rocket"')
        for size in ("400 x 300", "512 x 384"):
            self.assert_caught(["weapon panel at %s" % size, "'Mantis Rocket'", "wider than"])
        self.assertFalse(any("'Mantis Rocket'" in f for f in self.faults() if "640 x 480" in f))
        self.edit(WEAPONS, '"Mantis Rocket"', '"Mantis Rockets"')
        self.assert_caught(["weapon panel at 640 x 480", "'Mantis Rockets'", "wider than the 92"])
        # At 320 x 200 the panel shows the name's first words: a first word wider than the room fails.
        self.assertFalse(any("320 x 200" in f for f in self.faults()))
        self.edit(WEAPONS, '"LE-550 Laser"', '"LE-550-LASER"')
        self.assert_caught(["weapon panel at 320 x 200", "first word", "'LE-550-LASER'"])

    def test_a_system_name_that_runs_into_the_damage_bar(self):
        # At 320 x 200 and 320 x 240 the damage report's names have 68 pixels before the bar: 13 letters
        # of the vector font (64), not 14 (69); at 400 x 300 the names have 85.
        self.edit(TEXTS, '"Comms"', '"Communication"')
        self.assertFalse(any("damage report" in f for f in self.faults()))
        self.edit(TEXTS, '"Communication"', '"Communications"')
        for size in ("320 x 200", "320 x 240"):
            self.assert_caught(["damage report at %s" % size, "'Communications'", "runs into the damage bar"])
        self.assertFalse(any("damage report at 400 x 300" in f for f in self.faults()))

    def test_boxes_of_a_layout_that_overlap(self):
        # The target view beside the speed bars, as the left column's middle panel.
        self.edit("PC_HUD.DAT", " 5 9 1\r\n", " 4 9 1\r\n")
        self.assert_caught(["layout 0 at 640 x 480 in HUD mode 2", "speed bars", "target view (slot 4)"])
        # A panel under the text panel.
        self.edit("PC_HUD.DAT", " 7 7 0\r\n", " 10 7 0\r\n")
        self.assert_caught(["damage diagram (slot 10)", "text panel"])

    def test_a_long_objective_runs_under_the_bottom_panels(self):
        self.edit(TEXTS, '"Protect the convoy"',
                  '"Protect the convoy of freighters all the way from the mine to the jump gate"')
        self.assert_caught(["at 640 x 480", "attitude ball (slot 8) overlaps the text panel"])

    def test_a_sky_too_light_for_the_hud_text(self):
        # Titan's haze as light as it once was: the HUD's green text did not stand out from it.
        self.edit("moons/data/titan.dat", "200 2200 120 75 35", "200 2200 170 130 80")
        self.assert_caught(["moons/data/titan.dat", "0 255 0", "contrast of 2.5 with the fog colour 170 130 80"])
        self.assertFalse(any("io.dat" in f for f in self.faults()))

    def test_clouds_lit_too_brightly_for_the_hud_text(self):
        # Titan's clouds in white: its sun (half the haze plus 127) lights them to 187 164 144.
        width = height = 4
        head = bytearray(256)
        head[0:8] = b"SSURFACE"
        struct.pack_into("<HHHHHHH", head, 8, 3, 0, 0, 0, 0, 0, 0)
        struct.pack_into("<HHHHHH", head, 26, width, height, 0, 1, 1, 0)
        block = struct.pack("<HH", 2, 32) + bytes(16) + struct.pack("<H", 0) + bytes([255] * 4 * width * height)
        with open(self.path("moons/Textures/Text01/clouds.sur"), "wb") as f:
            f.write(bytes(head) + struct.pack("<HI", 2, 256 + 6) + block)
        self.assert_caught(["moons/data/titan.dat",
                            "clouds (moons/Textures/Text01/clouds.sur lit by the sun) 187 164 144"])

    def test_see_through_pictures_need_the_key(self):
        path = self.path("graphics/jupiter.sur")
        with open(path, "rb") as f:
            data = bytearray(f.read())
        flags = struct.unpack_from("<H", data, 36)[0]
        struct.pack_into("<H", data, 36, flags & ~check_flight_data.COLOUR_KEY)
        with open(path, "wb") as f:
            f.write(data)
        self.assert_caught(["graphics/jupiter.sur", "no colour-key flag"])

    def test_see_through_pictures_need_key_coloured_corners(self):
        flags, width, height, indexes = check_flight_data.read_indexed_surface(self.path("graphics/moon2.sur"))
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        import make_surface
        palette = [(k, k, k) for k in range(256)]
        filled = bytes(5 if i == 0 else i for i in indexes)
        with open(self.path("graphics/moon2.sur"), "wb") as f:
            f.write(make_surface.indexed_surface("moon2.sur", width, height, palette, filled, flags=flags))
        self.assert_caught(["graphics/moon2.sur", "corners are not the key colour"])

    def fill_picture(self, name):
        """Rewrites a picture with every see-through pixel drawn."""
        flags, width, height, indexes = check_flight_data.read_indexed_surface(self.path("graphics/" + name))
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        import make_surface
        palette = [(k, k, k) for k in range(256)]
        filled = bytes(40 if i == 0 else i for i in indexes)
        with open(self.path("graphics/" + name), "wb") as f:
            f.write(make_surface.indexed_surface(name, width, height, palette, filled, flags=flags))

    def repaint_emblem(self, name, colour_at):
        """Rewrites an emblem with the colour colour_at(x, y) gives each texel (red, green, blue)."""
        flags, width, height, _ = check_flight_data.read_indexed_surface(self.path("graphics/" + name))
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        import make_surface
        colours = sorted({colour_at(x, y) for y in range(height) for x in range(width)})
        palette = colours + [(0, 0, 0)] * (256 - len(colours))
        indexes = bytes(colours.index(colour_at(x, y)) for y in range(height) for x in range(width))
        with open(self.path("graphics/" + name), "wb") as f:
            f.write(make_surface.indexed_surface(name, width, height, palette, indexes, flags=flags))

    def test_team_colours_over_the_emblems(self):
        # A white frame down the sides and along the bottom, which the texts keep off, passes.
        shown_w, shown_h = check_flight_data.EMBLEM_SHOWN
        frame_w, frame_h = check_flight_data.EMBLEM_FRAME

        def framed(x, y):
            inside = frame_w <= x < shown_w - frame_w and y < shown_h - frame_h
            return (8, 8, 8) if inside else (255, 255, 255)
        self.repaint_emblem("hmars.sur", framed)
        self.assertEqual(self.faults(), [])
        # The emblems' ground once was a grey: Earth's azure letters hardly showed over it, and the
        # aliens' violet, which has 3.3 over black, not at all.
        self.repaint_emblem("hearth.sur", lambda x, y: (51, 51, 60))
        azure = check_flight_data.contrast_ratio((0, 127, 255), (51, 51, 60))
        self.assertLess(azure, check_flight_data.MIN_CONTRAST)
        self.assert_caught(["graphics/hearth.sur", "0 127 255", "%.1f with the emblem's 51 51 60" % azure])
        self.assert_caught(["graphics/hearth.sur", "127 0 255", "below 3.0"])
        self.assertFalse(any("hmars.sur" in f for f in self.faults()))

    def test_heading_over_every_teams_background(self):
        # The UPN's plate (the HUD sheet's panel) as it once was: a grey with a light bar along its top,
        # where the heading stands; the green "TARGET" had a contrast of about 1.1 over it.
        x0, y0, x1, y1 = check_flight_data.PLATE_BOX

        def old_plate(x, y):
            if not (x0 <= x <= x1 and y0 <= y <= y1):
                return (0, 0, 0)
            return (211, 211, 213) if y == y0 else (51, 51, 60)
        self.repaint_emblem(check_flight_data.PLATE_FILE, old_plate)
        self.assert_caught(["hud_upn.sur's panel plate", "heading in the HUD colour 0 255 0",
                            "211 211 213 drawn as it is", "below 3.0"])
        # Over the plate's grey ground the red scheme's heading stands at 3.6 as it is, tinted far less.
        self.assertFalse(any("hud_upn.sur" in f and "51 51 60 drawn" in f for f in self.faults()))
        # An emblem whose device is a mid grey passes the first scheme's green at 3 but not the red
        # scheme's heading, nor that heading tinted red over the light grey of a frame inside the emblem.
        self.repaint_emblem("hvenus.sur", lambda x, y: (96, 96, 96) if 20 <= x < 40 else (0, 0, 0))
        self.assert_caught(["graphics/hvenus.sur", "heading in the HUD colour 255 64 64", "96 96 96 drawn as it is"])
        self.assertFalse(any("hvenus.sur" in f and "heading in the HUD colour 0 255 0" in f for f in self.faults()))
        self.repaint_emblem("hvenus.sur", lambda x, y: (255, 255, 255) if 20 <= x < 40 else (0, 0, 0))
        self.assert_caught(["graphics/hvenus.sur", "heading in the HUD colour 255 64 64", "drawn tinted"])

    def test_hardpoint_labels_in_the_weapon_panel(self):
        # The cannon's picture with the frame along its edges it once had: the labels at 20 and 80 %
        # across and down stood on it.
        flags, width, height, indexes = check_flight_data.read_indexed_surface(self.path("graphics/armac.sur"))
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        import make_surface
        palette = [(k, k, k) for k in range(256)]
        framed = bytes(128 if x in (0, width - 1) or y in (0, height - 1) else indexes[y * width + x]
                       for y in range(height) for x in range(width))
        with open(self.path("graphics/armac.sur"), "wb") as f:
            f.write(make_surface.indexed_surface("armac.sur", width, height, palette, framed, flags=flags))
        self.assert_caught(["weapon panel at 800 x 600", "'OK' of graphics/armac.sur at 20 % across, 20 % down",
                            "runs over the picture's drawing"])
        self.assert_caught(["weapon panel at 1024 x 768", "'600' of graphics/armac.sur at 80 % across",
                            "runs over the picture's drawing"])
        # A damaged hardpoint's word as long as "DAMAGED" runs past the panel's sides beside them.
        self.edit(TEXTS, '"DMG"', '"DAMAGED"')
        self.assert_caught(["weapon panel at 800 x 600", "'DAMAGED' of graphics/le550.sur at 20 % across",
                            "runs into the panel sheet's frame"])
        # The smallest panels draw the labels too (not the numbers under them).
        self.assert_caught(["weapon panel at 320 x 200", "'DAMAGED' of graphics/le550.sur at 20 % across",
                            "runs into the panel sheet's frame"])
        self.assertFalse(any("weapon panel at 320 x 200" in f and "'99'" in f for f in self.faults()))

    def test_lens_pictures_filled_to_their_rims(self):
        # The halo as the filled disc it once was: every texel within its circle drawn.
        flags, width, height, _ = check_flight_data.read_indexed_surface(self.path("graphics/lens10.sur"))
        sys.path.insert(0, os.path.join(SOURCE, "tools"))
        import make_surface
        palette = [(k, k, k) for k in range(256)]
        disc = bytes(60 if (2 * x + 1 - width) ** 2 + (2 * y + 1 - height) ** 2 <= width * width else 0
                     for y in range(height) for x in range(width))
        with open(self.path("graphics/lens10.sur"), "wb") as f:
            f.write(make_surface.indexed_surface("lens10.sur", width, height, palette, disc, flags=flags))
        self.assert_caught(["graphics/lens10.sur", "more than 50 %"])
        self.assertFalse(any("lens9.sur" in f for f in self.faults()))

    def test_hardpoint_boxes_that_overlap(self):
        # A weapon picture drawn to its edges (66 x 66) covers its neighbours at 56 and 60 pixels.
        self.fill_picture("w03.sur")
        self.assert_caught(["damage report", "weapon boxes of hardpoint places 0 and 1 overlap"])

    def test_a_selection_frame_over_a_neighbours_box(self):
        self.fill_picture("sel12.sur")
        self.assert_caught(["damage report", "graphics/sel12.sur at place 2", "weapon box of place 1"])

    def test_an_opaque_mist_in_a_bright_tint(self):
        # Every point opaque: the rasteriser fills the triangles in the full tint.
        text = self.read("p_mist6.dat").split("\r\n")
        text = [line if line.startswith("#") or len(line.split()) != 6 else
                " ".join(line.split()[:2] + ["255", "50", "90", "120"]) for line in text]
        self.write("p_mist6.dat", "\r\n".join(text))
        self.assert_caught(["p_mist6.dat", "the triangle 0,0 0,1 1,1", "level 96 in blue", "faint mist"])

    def test_a_see_through_mist_is_not_filled(self):
        # The same tint with one see-through corner in every triangle but the first: only that one is
        # filled.
        text = self.read("p_mist6.dat").split("\r\n")
        points = [k for k, line in enumerate(text) if not line.startswith("#") and len(line.split()) == 6]
        for n, k in enumerate(points):
            alpha = "255" if n in (0, 1, 5, 6) else "90"  # (0,0), (1,0), (0,1), (1,1) of 5 rows
            text[k] = " ".join(text[k].split()[:2] + [alpha, "50", "90", "120"])
        self.write("p_mist6.dat", "\r\n".join(text))
        faults = self.faults()
        mist = [f for f in faults if "p_mist6.dat" in f]
        self.assertTrue(mist, faults)
        self.assertTrue(all("the triangle 0,0 0,1 1,1 " in f or "the triangle 0,0 1,1 1,0 " in f for f in mist), mist)


if __name__ == "__main__":
    unittest.main()

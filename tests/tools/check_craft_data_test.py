#!/usr/bin/python3
"""Tests of tools/check_craft_data.py: the sample data passes, and each rule catches data made to break
it.

usage: check_craft_data_test.py SOURCE_FOLDER
"""
import os
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import check_craft_data  # noqa: E402

SAMPLE = os.path.join(SOURCE, "data/game/data")
TABLES = ["language/english/upnships.dat", "language/english/fighter.dat"]
SHIP = "kestrel"  # the first player ship type's shape


class CraftDataCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The craft's files, copied once: a test that breaks one has it put back after it.
        cls.sample = tempfile.mkdtemp()
        os.makedirs(os.path.join(cls.sample, "language/english"))
        os.makedirs(os.path.join(cls.sample, "shapes"))
        for name in TABLES:
            shutil.copy(os.path.join(SAMPLE, name), os.path.join(cls.sample, name))
        parts = set()
        for name in check_craft_data.craft_names(SAMPLE):
            definitions = name[:-4].upper() + ".FTI"
            parts |= {name, definitions}
            parts |= {d[1] for d in check_craft_data.read_fti(os.path.join(SAMPLE, "shapes", definitions)).values()}
        for part in parts:
            shutil.copy(os.path.join(SAMPLE, "shapes", part), os.path.join(cls.sample, "shapes", part))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.sample)

    def setUp(self):
        self.folder = self.sample
        self.written = []

    def tearDown(self):
        # The files a test broke come back from the sample.
        for name in self.written:
            shutil.copy(os.path.join(SAMPLE, "shapes", name), self.path(name))

    def path(self, name):
        return os.path.join(self.folder, "shapes", name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        self.written.append(name)
        with open(self.path(name), "wb") as f:
            f.write(data)

    def faults(self):
        return check_craft_data.check(self.folder)

    def assert_fault(self, words):
        faults = self.faults()
        self.assertTrue(any(words in fault for fault in faults), faults)

    def ship_lines(self):
        return self.read(SHIP + ".fsd").decode("ascii").split("\r\n")

    def polygon_line(self):
        """The index of the ship's first polygon line."""
        lines = self.ship_lines()
        return 5 + int(lines[4]) + 1

    def test_the_sample_data_passes(self):
        self.assertEqual(self.faults(), [])

    def test_every_player_ship_and_fighter_is_a_craft(self):
        names = check_craft_data.craft_names(SAMPLE)
        self.assertIn("kestrel.fsd", names)
        self.assertNotIn("kestrelc.fsd", names)
        self.assertIn("dltupa.fsd", names)
        self.assertIn("horpia.fsd", names)

    def test_a_wedge_of_few_polygons_is_caught(self):
        lines = self.ship_lines()
        first = self.polygon_line()
        lines[first - 1] = "8"
        self.write(SHIP + ".fsd", "\r\n".join(lines[:first + 8] + [""]).encode("ascii"))
        self.assert_fault("kestrel.fsd: 8 polygons")

    def test_an_untextured_polygon_is_caught(self):
        lines = self.ship_lines()
        first = self.polygon_line()
        _, rest = lines[first].split(" ", 1)
        lines[first] = "1d " + rest
        self.write(SHIP + ".fsd", "\r\n".join(lines).encode("ascii"))
        self.assert_fault("code 1d is not textured")

    def test_an_undefined_texture_is_caught(self):
        lines = self.ship_lines()
        first = self.polygon_line()
        _, rest = lines[first].split(" ", 1)
        lines[first] = "ff1d " + rest
        self.write(SHIP + ".fsd", "\r\n".join(lines).encode("ascii"))
        self.assert_fault("texture 255 is not defined")

    def test_a_picture_that_is_not_square_is_caught(self):
        data = bytearray(self.read("s_kestrel.pcx"))
        data[10] -= 1  # the last row: one row fewer
        self.write("s_kestrel.pcx", bytes(data))
        self.assert_fault("s_kestrel.pcx: 256 x 255")

    def test_a_dark_hull_is_caught(self):
        data = bytearray(self.read("s_kestrel.pcx"))
        data[-768:] = bytes(c // 3 for c in data[-768:])
        self.write("s_kestrel.pcx", bytes(data))
        self.assert_fault("kestrel.fsd: painted at an average brightness")


if __name__ == "__main__":
    unittest.main()

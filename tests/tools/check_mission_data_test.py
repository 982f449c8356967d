#!/usr/bin/python3
"""Tests of tools/check_mission_data.py: the sample data passes, and each rule catches data made to
break it.

usage: check_mission_data_test.py SOURCE_FOLDER
"""
import contextlib
import io
import os
import re
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import check_mission_data  # noqa: E402

SAMPLE = os.path.join(SOURCE, "data/game/data")

SQUARE = ("1 QXTShape 1\r\n10\r\n4\r\n0 0 0\r\n100 0 0\r\n100 100 0\r\n0 100 0\r\n"
          "1\r\n1 4 0 1 2 3\r\n")
# The same square with two corners swapped: a bow tie.
BOW_TIE = ("1 QXTShape 1\r\n10\r\n4\r\n0 0 0\r\n100 0 0\r\n100 100 0\r\n0 100 0\r\n"
           "2\r\n1 3 0 1 2\r\n1 4 0 2 1 3\r\n")
# A dart: the fourth corner lies inside the triangle of the other three.
DART = ("1 QXTShape 1\r\n10\r\n4\r\n0 0 0\r\n100 0 0\r\n0 100 0\r\n20 20 0\r\n"
        "1\r\n1 4 0 1 3 2\r\n")


class MissionDataCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        shutil.copytree(os.path.join(SAMPLE, "missions"), os.path.join(self.folder, "missions"))
        shutil.copy(os.path.join(SAMPLE, "position.dat"), self.folder)
        os.makedirs(os.path.join(self.folder, "shapes"))
        shutil.copytree(os.path.join(SAMPLE, "arcade"), os.path.join(self.folder, "arcade"))
        language = os.path.join(self.folder, "language/english")
        os.makedirs(language)
        for name in ["weapons.dat"] + check_mission_data.UNIT_TABLES:
            shutil.copy(os.path.join(SAMPLE, "language/english", name), language)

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

    def edit(self, name, old, new, count=1):
        text = self.read(name)
        self.assertIn(old, text)
        self.write(name, text.replace(old, new, count))

    def faults(self):
        return check_mission_data.Checker(self.folder).run()

    def assertFault(self, pattern):
        faults = self.faults()
        self.assertTrue(any(re.search(pattern, fault) for fault in faults), f"{pattern!r} not in {faults}")

    def test_the_sample_data_passes(self):
        self.write("shapes/square.fsd", SQUARE)
        self.assertEqual(self.faults(), [])
        with contextlib.redirect_stdout(io.StringIO()) as out:
            self.assertEqual(check_mission_data.main(["check", SAMPLE]), 0)
        self.assertEqual(out.getvalue(), "mission data: no faults\n")

    def test_points_that_can_leave_a_wave_nothing(self):
        # Six points over three waves: with base 2 and rest 0 the last wave can get 0.
        self.edit("missions/points.dat", "level 3 13", "level 3 6")
        self.assertFault(r"level 3: 6 points over 3 waves can leave a wave a budget of 0")

    def test_a_level_without_points(self):
        self.edit("missions/points.dat", "level 2 9", "")
        self.assertFault(r"points.dat: no points for level 2")

    def test_the_lowest_budgets_follow_the_sharing_rule(self):
        # One wave gets the points whole; more are safe when P >= 2n and P mod n >= n - max(P / n, 2).
        for waves in range(1, 6):
            for points in range(0, 30):
                safe = points >= 1 if waves == 1 else (
                    points >= 2 * waves and points % waves >= waves - max(points // waves, 2))
                self.assertEqual(check_mission_data.lowest_budget(points, waves) >= 1, safe, (points, waves))

    def test_a_cheap_group_that_runs_out(self):
        self.edit("missions/pisuporb.dat", "level 1 10", "level 1 0")
        self.assertFault(r"pisuporb.dat: level 1, column 1: no group of cost 1 lasts")

    def test_a_planet_column_without_a_cheap_group(self):
        self.edit("missions/inso1_13.dat", "level 4 10 10 10 10", "level 4 10 10 1 10")
        self.assertFault(r"inso1_13.dat: level 4, column 3: no group of cost 1")

    def test_a_redirected_price_list_is_checked_too(self):
        self.edit("missions/asorb_20.dat", "cost 1", "cost 2")
        self.assertFault(r"asorb_20.dat: level \d, column 1: no group of cost 1")

    def test_a_turn_without_a_row(self):
        self.edit("missions/diflevel.dat", "9999 ", "20   ")
        self.assertFault(r"diflevel.dat: no turn row covers turn 31")

    def test_a_sum_without_a_threshold(self):
        self.edit("missions/diflevel.dat", "99999  4", "80     4")
        self.assertFault(r"diflevel.dat: no threshold row covers the sum")

    def test_lists_that_never_end(self):
        text = self.read("missions/diflevel.dat").rstrip()
        self.assertTrue(text.endswith("-1"))
        self.write("missions/diflevel.dat", text[:-2])
        self.assertFault(r"diflevel.dat: the threshold rows do not end on a negative threshold")

    def test_a_wave_file_without_a_level(self):
        text = self.read("missions/dconvoy.dat")
        start = text.index("level 3")
        end = text.index("end_level", start) + len("end_level")
        self.write("missions/dconvoy.dat", text[:start] + text[end:])
        self.assertFault(r"dconvoy.dat: no waves of level 3")

    def test_a_level_left_open(self):
        self.edit("missions/da.dat", "end_level", "")
        self.assertFault(r"da.dat: level 2 begins before the level before it ends")

    def test_a_redirected_wave_file_is_checked_too(self):
        self.edit("missions/aalp_5_9.dat", "level 4", "level 5")
        self.assertFault(r"aalp_5_9.dat: no waves of level 4")

    def test_position_bounds(self):
        values = [2000, 300, 60, 10000, 500, 500, 2000, 300, 600, 300, 900, 200]
        cases = [
            (11, 40000, r"the scatter 40000 is not 0 to 32767"),
            (0, 32768, r"the wave spacing 32768"),
            (4, 10000, r"half size 10000 and margin 10000 leave no room"),
            (7, 700, r"the first waves' heights run from 700 to 600"),
        ]
        for index, value, pattern in cases:
            changed = list(values)
            changed[index] = value
            self.write("position.dat", "\n".join(str(v) for v in changed) + "\n")
            self.assertFault(pattern)
        self.write("position.dat", "\n".join(str(v) for v in values[:11]) + "\n")
        self.assertFault(r"position.dat: 11 of its 12 numbers")

    def test_shapes_with_polygons_that_are_not_convex(self):
        self.write("shapes/bowtie.fsd", BOW_TIE)
        self.write("shapes/dart.FSD", DART)
        faults = self.faults()
        self.assertIn("shapes/bowtie.fsd: level 1, polygon 1 is not convex", faults)
        self.assertIn("shapes/dart.FSD: level 1, polygon 0 is not convex", faults)
        self.assertEqual(len(faults), 2, faults)

    def test_weapons_that_launch_nothing(self):
        # The weapon's name, the fire word put in place of its own, the fault.
        cases = [
            ("Mass Driver", "ROTARY",
             r"weapon 16 \(Mass Driver\) fires ROTARY, which launches nothing, but the PD cannon fires it"),
            ("MP Laser", "NULL", r"weapon 20 \(MP Laser\) fires NULL, .* but Super Delta of fighter.dat fires it"),
            ("ARMAC Cannon", "ROTARY", r"weapon 3 \(ARMAC Cannon\) fires ROTARY, .* but the player's ship fires it"),
            ("Energy Beam", "DECOY",
             r"weapon 32 \(Energy Beam\) fires DECOY, .* but Thunderer of aliens.dat fires it"),
        ]
        original = self.read("language/english/weapons.dat")
        for name, fire, pattern in cases:
            with self.subTest(fire=fire, weapon=name):
                row = re.search(r'^"%s" [^\r\n]* GUN(?=\r?$)' % re.escape(name), original, re.M)
                self.assertIsNotNone(row, name)
                damaged = row.group(0)[:-len("GUN")] + fire
                self.write("language/english/weapons.dat", original.replace(row.group(0), damaged))
                self.assertFault(pattern)
        # A weapon nobody fires may launch nothing: the power pack.
        self.write("language/english/weapons.dat", original)
        self.assertEqual(self.faults(), [])

    def test_an_unknown_mount_and_a_short_weapon_table(self):
        self.edit("language/english/tanks.dat", "HARDPOINT MP_LASER", "HARDPOINT GATLING")
        self.assertFault(r"tanks.dat: ATAV Mercury mounts the unknown weapon GATLING")
        text = self.read("language/english/weapons.dat")
        self.write("language/english/weapons.dat", text[:text.index('"Energy Bolts"')])
        self.assertFault(r"weapons.dat: 33 weapons, not 34")

    def test_tanks_of_sides_that_cannot_make_them(self):
        # Tanks exist for the inner planets only: the pirates' raid on a mine (an arcade mission), the
        # UPN's capture of a mine, the aliens' wave files and the pirates' price list may not name them,
        # nor the assault transport that puts tanks down.
        self.edit("arcade/missions.dat", "ATTACK_CONVOY EARTH EARTH PIRATES NULL 0", "DEFEND_MINE EARTH PIRATES EARTH Titan 0")
        self.assertFault(r"amoon_s.dat: assault_transport and atav and mobile_sam cannot be made for team 3")
        self.edit("arcade/missions.dat", "ATTACK_CONVOY MERCURY MERCURY MARS NULL 0", "CAPTURE_MINE UPN UPN VENUS Titan 0")
        self.assertFault(r"sponcore.dat: assault_transport and atav cannot be made for team 1")
        self.edit("missions/aalp_5_9.dat", "burrower 2", "atav 2")
        self.assertFault(r"aalp_5_9.dat: atav cannot be made for team 2")
        self.edit("missions/pisuporb.dat", "gamma 1", "mobile_sam 1")
        self.assertFault(r"pisuporb.dat: mobile_sam cannot be made for team 3")

    def test_the_command_reports_faults(self):
        self.edit("missions/points.dat", "level 1 6", "level 1 0")
        with contextlib.redirect_stdout(io.StringIO()) as out:
            self.assertEqual(check_mission_data.main(["check", self.folder]), 1)
        self.assertIn("dbasep.dat: level 1: 0 points over 2 waves can leave a wave a budget of -1\n", out.getvalue())


if __name__ == "__main__":
    unittest.main()

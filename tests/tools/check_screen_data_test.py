#!/usr/bin/python3
"""Tests of tools/check_screen_data.py: the sample screens pass, and each rule catches a script or text
made to break it.

usage: check_screen_data_test.py SOURCE_FOLDER
"""
import os
import re
import shutil
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import check_screen_data  # noqa: E402

SAMPLE = os.path.join(SOURCE, "data/game")
LANGUAGE = "data/language/english"


class ScreenDataCheck(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for part in ("gui_data/data", "gui_data/fonts"):
            shutil.copytree(os.path.join(SAMPLE, part), os.path.join(self.folder, part))
        os.makedirs(os.path.join(self.folder, LANGUAGE))
        for name in ("guitext.txt", "dptable.dat", "weapons.dat", "upnships.dat", "planets.dat", "genstr.dat",
                     "sub_str.dat"):
            shutil.copy(os.path.join(SAMPLE, LANGUAGE, name), os.path.join(self.folder, LANGUAGE))
        os.makedirs(os.path.join(self.folder, "data"), exist_ok=True)
        shutil.copy(os.path.join(SAMPLE, "data/PC_HUD.DAT"), os.path.join(self.folder, "data"))
        for folder in ("intel", "informat"):
            shutil.copytree(os.path.join(SAMPLE, LANGUAGE, folder), os.path.join(self.folder, LANGUAGE, folder))
        self.code = {}

    def tearDown(self):
        shutil.rmtree(self.folder)

    def edit(self, name, old, new):
        path = os.path.join(self.folder, name)
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
        self.assertIn(old, text)
        with open(path, "wb") as f:
            f.write(text.replace(old, new, 1).encode("latin-1"))

    def edit_code(self, path, old, new):
        with open(os.path.join(SOURCE, path), "rb") as f:
            text = f.read().decode("latin-1")
        self.assertIn(old, text)
        self.code[path] = text.replace(old, new, 1)

    def script(self, name, old, new):
        self.edit(os.path.join("gui_data/data", name), old, new)

    def assertFault(self, pattern):
        faults = check_screen_data.check(SOURCE, self.folder, self.code)
        self.assertTrue(any(re.search(pattern, fault) for fault in faults), f"{pattern!r} not in {faults}")

    def test_the_sample_data_passes(self):
        self.assertEqual(check_screen_data.check(SOURCE, self.folder), [])

    def test_a_pop_up_shown_with_its_screen(self):
        cases = [("loadout.dat", "PopUp max_weaps_popup (", "sRegion max_weaps_popup (\r\n    :parent weapon_loadout_screen",
                  r"loadout.dat: max_weaps_popup is shown with the screen"),
                 ("options.dat", "PopUp assign_key (", "sRegion assign_key (", r"options.dat: assign_key is shown"),
                 ("screens.dat", "PopUp exit_game_popup (", "PopUp exit_game_popup (\r\n    :parent start",
                  r"screens.dat: exit_game_popup is shown")]
        for script, old, new, pattern in cases:
            with self.subTest(script=script):
                self.tearDown()
                self.setUp()
                self.script(script, old, new)
                self.assertFault(pattern)

    def test_texts_that_leave_their_box(self):
        cases = [("loadout.dat", ':text 30 9 "CLEAR"', ':text 30 9 "CLEAR EVERY WEAPON"', r'"CLEAR EVERY WEAPON"'),
                 ("loadout.dat", ':text 30 9 "CLEAR"', ':text 1 9 "CLEAR"', r'"CLEAR" at \(1, 9\).*inside a face'),
                 ("loadout.dat", ':text 30 9 "CLEAR"', ':text 30 30 "CLEAR"', r'"CLEAR" at \(30, 30\)')]
        for script, old, new, pattern in cases:
            with self.subTest(new=new):
                self.tearDown()
                self.setUp()
                self.script(script, old, new)
                self.assertFault(pattern)

    def test_a_project_name_wider_than_its_button(self):
        self.edit(os.path.join(LANGUAGE, "dptable.dat"), '"Improved Shields"', '"Much Improved Shield Emitters"')
        self.assertFault(r"rd_project_1_overlay: \"MUCH IMPROVED SHIELD EMITTERS\"")

    def test_a_weapon_count_on_its_slots_border(self):
        self.script("loadout.dat", ":text 33 32 \"\"", "")
        self.assertFault(r'loadout.dat: weapon_slot_1: "x 99" at \(0, 0\) is \d+ x 7 in a box of 64 x 48 inside a face')

    def test_a_status_text_wider_than_its_box(self):
        self.edit(os.path.join(LANGUAGE, "guitext.txt"), '"Falling behind"',
                  '"Falling behind the schedule of the whole research programme"')
        self.assertFault(r"research.dat: project_status: \"FALLING BEHIND THE SCHEDULE")

    def test_a_save_result_wider_than_the_pop_ups_box(self):
        self.edit(os.path.join(LANGUAGE, "guitext.txt"), '"The autosave could not be written."',
                  '"The autosave could not be written: the earlier one is kept."')
        self.assertFault(r"ingame.dat: save_game_result_text: text 38: \"THE AUTOSAVE COULD NOT BE WRITTEN: THE")

    def test_a_palette_type_the_flight_does_not_draw(self):
        self.script("hudcfg.dat", ":dummy 4\r\n", ":dummy 1\r\n")
        self.assertFault(r"offers type 1, which the flight does not draw")
        self.assertFault(r"does not offer the flight's type 4 \(front radar\)")

    def test_a_palette_item_named_for_another_gauge(self):
        self.script("hudcfg.dat", '"FRONT RADAR"', '"TARGET"')
        self.assertFault(r'type 4 is called "TARGET", the flight draws it as the front radar')

    def test_middle_slots_where_the_flight_has_panel_slots(self):
        self.script("hudcfg.dat", ":hud_pos_id 12\r\n    :drag hud_drag_cursor\r\n    :middle\r\n",
                    ":hud_pos_id 12\r\n    :drag hud_drag_cursor\r\n")
        self.script("hudcfg.dat", ":hud_pos_id 8\r\n    :drag hud_drag_cursor\r\n",
                    ":hud_pos_id 8\r\n    :drag hud_drag_cursor\r\n    :middle\r\n")
        self.assertFault(r"slot 12 is a panel slot")
        self.assertFault(r"slot 8 is a middle slot")

    def test_a_row_label_outside_its_button(self):
        # The load screen's first slot starting right of its number again.
        self.script("loads.dat", "sButton load_slot_1 (\r\n    :area 60 64 535 28",
                    "sButton load_slot_1 (\r\n    :area 110 64 485 28")
        self.assertFault(r'loads.dat: load_slot_1_number \("1."\) lies outside its row\'s button load_slot_1')

    def test_a_layout_that_holds_a_gauge_twice(self):
        # Layout 3's weapon panel (type 14) also in slot 6, where the rear radar was.
        self.edit("data/PC_HUD.DAT", "CONFIG 3", "CONFIG 3\n 9 14 1")
        self.assertFault(r"PC_HUD.DAT: layout 3 holds gauge type 14 twice \(slots 9 and 3\)")

    def test_gui_texts_in_another_order_than_the_code_reads_them(self):
        self.edit(os.path.join(LANGUAGE, "guitext.txt"), '"Not started"', '"Complete"')
        self.assertFault(r'text 10 "Complete" does not say what RD_TEXT_NOT_STARTED means')
        self.edit_code("game/screens/rdalloc.h", "RD_TEXT_STAGE_FIRST = 13", "RD_TEXT_STAGE_FIRST = 12")
        self.assertFault(r"does not say what RD_TEXT_STAGE_FIRST\+0 means")

    def test_an_entry_hidden_at_first_before_shown_ones(self):
        # The third project's button (hidden until the aliens come) moved to the top of the list.
        self.script("research.dat", "r_d_onoff rd_project_button_3 (\r\n    :area 18 294",
                    "r_d_onoff rd_project_button_3 (\r\n    :area 18 60")
        self.assertFault(r"research.dat: rd_project_button_3 is hidden at first but stands before")

    def test_two_texts_that_overlap(self):
        self.script("uramoons.dat", "sRegion ura_map_hint (\r\n    :area 20 394", "sRegion ura_map_hint (\r\n    :area 20 384")
        self.assertFault(r"uramoons.dat: the texts of ura_moon_\d+_name and ura_map_hint overlap")

    def test_a_weapon_figure_below_zero(self):
        # An energy weapon's rounds (a marker, -2) shown as a number.
        self.edit(os.path.join(LANGUAGE, "intel/le550.txt"), "AMMUNITION:\\tSHIP'S ENERGY", "AMMUNITION:\\t\\%ammo")
        self.assertFault(r"intel/le550.txt: ammo shows -2, below 0")

    def test_a_weapon_figure_divided_down_to_zero(self):
        # A cannon's hit of 90, shown in hundreds.
        self.edit(os.path.join(LANGUAGE, "weapons.dat"), '"ARMAC Cannon" 3 1 110 600 0 1020 ',
                  '"ARMAC Cannon" 3 1 110 600 0 90 ')
        self.assertFault(r"intel/armac.txt: damage shows 0, but the weapon has one")

    def test_two_pages_that_share_their_description(self):
        cases = [("bunker.txt", "hangar.txt", 'NULL "Hangar"'), ("mercfort.txt", "pishitak.txt", "destroyer Ishigaki"),
                 ("le550.txt", "cloak.txt", "weapon Cloak"), ("uscout.txt", "usb_68.txt", "upnship Sb_68"),
                 ("maggism.txt", "blobm.txt", "alien Blob_A")]
        for source, target, head in cases:
            with self.subTest(target=target):
                with open(os.path.join(self.folder, LANGUAGE, "intel", source), "rb") as f:
                    description = f.read().decode("latin-1").split("\n", 2)[1]
                path = os.path.join(self.folder, LANGUAGE, "intel", target)
                with open(path, "rb") as f:
                    kept = f.read()
                lines = kept.decode("latin-1").split("\n")
                lines[0], lines[1] = head + "\r", description
                with open(path, "wb") as f:
                    f.write("\n".join(lines).encode("latin-1"))
                first, second = sorted([source, target])
                self.assertFault(r"intel: %s, %s share one description" % (re.escape(first), re.escape(second)))
                with open(path, "wb") as f:
                    f.write(kept)

    def test_a_gauge_row_shorter_than_the_others(self):
        self.script("crewsel.dat", ":parent crew_gauge_row_a2", ":parent crew_selection_screen")
        self.assertFault(r"crewsel.dat: crew_gauge_row_a2 holds 9 lights, the longest row 10")

    def test_text_window_texts_that_pass_the_edge_or_the_bottom(self):
        cases = [
            # A moon's description with a word wider than the map's panel.
            ("data/language/english/planets.dat", "Styx: Thin seams of ice and metal support a small mining outpost.",
             "Styx: Thin seams of ice and metal support a small mining outpostoutpostoutpost.",
             r'plumoons.dat: plu_moon_text: "STYX: THIN SEAMS.*has a line \d+ wide in a text area 150 wide'),
            # A consequence that runs the window's lines past its bottom.
            ("data/language/english/genstr.dat", "The convoy sailed without an escort.",
             "The convoy sailed without an escort" + ", again" * 200 + ".",
             r"politdeb.dat: consequence_text: \"THE CONVOY SAILED WITHOUT AN ESCORT, AGA.* takes \d+ lines where 26 show"),
            # A moon's files page whose tab stop, at a wide screen, leaves no room for a word.
            ("data/language/english/informat/Charon.txt", "CHARON", "CHARON\tOUTPOST",
             r"pluinfo.dat: plu_info_text: \"CHARON OUTPOST.*at a screen 512 wide"),
        ]
        for name, old, new, pattern in cases:
            with self.subTest(name=name):
                self.tearDown()
                self.setUp()
                self.edit(name, old, new)
                if name.endswith("Charon.txt"):
                    self.script("pluinfo.dat", ":textfile informat Charon.txt", ":textfile informat Charon.txt\r\n    :tab 400")
                self.assertFault(pattern)

    def test_an_intelligence_entry_that_opens_another_items_page(self):
        # The controller's weapon list with the power pack and the recon pod swapped; a ship's label
        # naming another ship; an index past the list.
        self.edit_code("game/shell/inteltext.cpp", '"power.txt", "cloak.txt", "recon.txt"',
                       '"recon.txt", "cloak.txt", "power.txt"')
        self.assertFault(r'intweap.dat: weapon_9_onoff \("POWER"\) opens the page of Recon Pod \(intel/recon.txt\)')
        self.assertFault(r'intweap.dat: weapon_11_onoff \("RECON"\) opens the page of Power Pack')
        self.script("intships.dat", '"KESTREL"', '"CONDOR"')
        self.assertFault(r'intships.dat: upn_0_onoff \("CONDOR"\) opens the page of Kestrel Interceptor')
        self.script("intpirat.dat", "int_text Quelm_wars_controller 0 8", "int_text Quelm_wars_controller 0 9")
        self.assertFault(r"intpirat.dat: pirate_8_onoff \(\"SATELLITE 2\"\) opens no page")

    def test_a_name_the_code_looks_up_is_missing(self):
        self.script("loadout.dat", "weap_grp load_out_group (", "weap_grp loadout_group (")
        self.assertFault(r"loadout.dat: no object load_out_group, which game/screens/weapgrp.cpp looks up")
        self.script("research.dat", "project_status (", "project_state (")
        self.assertFault(r"research.dat: no object project_status")

    def test_debrief_fields_too_narrow_for_what_the_program_writes(self):
        # The crew's state in a field of the old width, in the campaign's debrief and in the arcade game's.
        self.script("debrief.dat", ":area 426 249 194 20", ":area 426 249 140 20")
        self.assertFault(r'debrief.dat: wso_status: "KILLED IN ACTION" at \(0, 3\) is 190 x 14 in a box of 140 x 20')
        self.script("arcdeb.dat", ":area 426 249 194 20", ":area 426 249 140 20")
        self.assertFault(r'arcdeb.dat: arc_deb_wso_status: "KILLED IN ACTION" at \(0, 3\) is 190 x 14 in a box')

    def test_an_arcade_name_the_code_looks_up_is_missing(self):
        # The arcade game's load-out reaches its objects under the prefix "arcade_".
        self.script("arcload.dat", "weap_grp arcade_load_out_group (", "weap_grp load_out_group_arcade (")
        self.assertFault(r"arcload.dat: no object arcade_load_out_group, which game/screens/weapgrp.cpp looks up")
        # A debrief field missing from the arcade game's debrief.
        self.script("arcdeb.dat", "sRegion arc_deb_mision_score (", "sRegion arc_deb_mission_score (")
        self.assertFault(r"arcdeb.dat: the debrief's field arc_deb_mision_score is missing")

    def test_debrief_texts_the_program_reads_by_number(self):
        # A longer GUI text for a crew member's state, and a number beyond the texts.
        self.edit_code("game/shell/debriefstats.cpp", "text_injured = 22", "text_injured = 0")
        self.assertFault(r'debrief.dat: wingman_status: "THE MINE ON THIS MOON HAS BEEN DESTROYED." at')
        self.edit_code("game/shell/debriefstats.cpp", "text_none = 19", "text_none = 999")
        self.assertFault(r"a GUI text that game/shell/debriefstats.cpp writes into wso_lock_on_time is missing")

if __name__ == "__main__":
    unittest.main()

/*
 * Checks the words, places and colours that hud_text_panel puts on the screen for the objectives,
 * the repair list and the wingman. The fixture registers a mission controller class and a part
 * class whose methods answer from plain fields, and hooks unit_fields for the wingman. A test sets
 * those fields and the HUD globals, then draw() runs one 20 ms frame and returns the logged texts
 * in drawing order. An expected string holds position, text and colour together, so a shifted line
 * fails just as a wrong word does. The timer tests also call hud_panel_update directly with the
 * milliseconds to spend.
 */
#include "sim/hud/hudpanel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/screens/unittypes.h"
#include "game/utils/objdesc.h"
#include "hud/gauge_fixture.h"
#include "sim/control/power.h"
#include "sim/hud/hudcore.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudtarget.h"

namespace {
// A mission controller that answers from these fields.
struct PanelMission {
    // The panel is handed a pointer to these bytes; set_mission_type writes the type into the
    // first two.
    uint8_t record[64] = {};
    std::string status = "Status line";
    std::string progress = "Progress line";
    // What get_progress returns: 0 makes the panel leave out the progress line, whatever text was
    // written.
    int32_t has_progress = 1;
    int32_t score = 1234;
};
// Global because the method handlers are plain functions without a fixture pointer. SetUp resets
// it, so no test sees another's values.
PanelMission mission;

// An object that answers get_damage, get_weapon and get_class_name from its fields.
struct panel_part : active_instance {
    // 0 is a working part and a negative value is damage still to be repaired, so -1500 is a
    // damaged part.
    int32_t damage;
    int32_t weapon;
    char name[32];
};
// The cast is unchecked: the id must belong to an object made from part_class, whose instances
// have room for these extra fields.
panel_part* part(int32_t id) { return static_cast<panel_part*>(object_instance(id)); }

// Here out is the address of a pointer, not a buffer. The record itself is handed over, so a later
// set_mission_type is seen without a new answer.
int32_t answer_mission(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    *reinterpret_cast<uint8_t**>(out) = mission.record;
    return id;
}
int32_t answer_status(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    // The bound of 150 is the size the caller's buffer must have; snprintf cuts longer text and
    // still ends it with a zero.
    std::snprintf(reinterpret_cast<char*>(out), 150, "%s", mission.status.c_str());
    return id;
}
int32_t answer_progress(int32_t, intptr_t out, intptr_t, intptr_t)
{
    std::snprintf(reinterpret_cast<char*>(out), 150, "%s", mission.progress.c_str());
    return mission.has_progress;
}
int32_t answer_score(int32_t, intptr_t, intptr_t, intptr_t) { return mission.score; }

// gtest builds a new fixture object for each test, so wingman starts as null again, but the
// globals have to be put back by SetUp and TearDown.
class HudPanel : public GaugeTest {
protected:
    void SetUp() override
    {
        GaugeTest::SetUp();
        mission = PanelMission{};
        // No room is added behind world_instance, because the controller's answers come from the
        // global mission and not from its instance.
        class_record* const con =
            new_class(sizeof(class_record), "panelcon", sizeof(world_instance), find_class("World"));
        declare_method(con, "get_mission", 2, answer_mission);
        declare_method(con, "get_status", 2, answer_status);
        declare_method(con, "get_progress", 2, answer_progress);
        declare_method(con, "get_score", 1, answer_score);
        gamecon_id = new_object(con);
        // The instance size must be that of panel_part: with the parent's size, writes to damage,
        // weapon and name would run past the object.
        part_class = new_class(sizeof(class_record), "panelpart", sizeof(panel_part), find_class("owmobile"));
        declare_method(part_class, "get_damage", 1,
                       [](int32_t id, intptr_t, intptr_t, intptr_t) { return part(id)->damage; });
        declare_method(part_class, "get_weapon", 1,
                       [](int32_t id, intptr_t, intptr_t, intptr_t) { return part(id)->weapon; });
        declare_method(part_class, "get_class_name", 2, [](int32_t id, intptr_t out, intptr_t, intptr_t) {
            std::snprintf(reinterpret_cast<char*>(out), 150, "%s", part(id)->name);
            return id;
        });
        // Answers only for the current wingman and hands out addresses of his fields, so a test
        // can change his order or targets between frames. The test for 0 is needed because
        // wingman_id is 0 without a wingman, and id 0 would otherwise match it and be looked up as
        // an object.
        sim_class_link.unit_fields = [](int32_t id, SimUnitFields* out) {
            if (!id || id != wingman_id)
                return 0;
            auto* const unit = static_cast<active_instance*>(object_instance(id));
            *out = SimUnitFields{&unit->team,    &unit->order,      &unit->order_arg,
                                 &unit->primary, &unit->hardpoints, &unit->targets};
            return 1;
        };
        repair_count = 0;
        wingman_id = 0;
        // The weapon table is shared by the whole program, so the entry is saved before it is
        // renamed. Entry 3 is the default weapon of make_part, which is why damaged parts are
        // listed as "Laser".
        saved_weapons[0] = weapon_table[3];
        std::snprintf(weapon_table[3].name, sizeof weapon_table[3].name, "Laser");
    }
    void TearDown() override
    {
        weapon_table[3] = saved_weapons[0];
        // Reads the wingman's instance, so it has to run while that object still exists. A test
        // that deletes him must set wingman to null first.
        if (wingman && wingman->targets)
            list_destroy(wingman->targets);
        power_reset_for_tests();
        unittypes_tidyup();
        GaugeTest::TearDown();
    }

    void set_mission_type(int16_t type)
    {
        // Low byte first with a high byte of 0, so only types up to 255 survive: 13 is stored as
        // the bytes 13 and 0.
        mission.record[0] = static_cast<uint8_t>(type);
        mission.record[1] = 0;
    }
    int32_t make_part(int32_t damage, int32_t weapon = 3, const char* name = "")
    {
        const int32_t id = new_object(part_class);
        part(id)->damage = damage;
        part(id)->weapon = weapon;
        std::snprintf(part(id)->name, sizeof part(id)->name, "%s", name);
        return id;
    }
    // The list is made when the first part is added. Its entries are the ids themselves widened to
    // pointer size, not addresses, so they must never be dereferenced.
    void add_hardpoint(int32_t id)
    {
        if (!ship->hardpoints)
            ship->hardpoints = list_create();
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), ship->hardpoints);
    }
    // He is a panel part as well, because the panel may ask for names through the same methods.
    // His targets list belongs to the fixture and is freed in TearDown.
    void make_wingman(int32_t order, int32_t strength, int32_t value)
    {
        wingman_id = make_part(0);
        wingman = part(wingman_id);
        wingman->order = order;
        wingman->strength = strength;
        wingman->value = value;
        wingman->targets = list_create();
    }
    // Draws the panel for one frame of 20 ms and answers the texts.
    std::vector<std::string> draw()
    {
        // Without the clearing, texts of earlier frames would be returned too. The 20 ms also
        // count against the panel's timers, which the timer tests below include in their sums.
        gauge_log.clear();
        frame_ms = 20;
        hud_text_panel();
        return logged("text");
    }
    static std::string text(int32_t line) { return sim_text_line(line); }

    class_record* part_class = nullptr;
    panel_part* wingman = nullptr;
    weapon_record saved_weapons[1]{};
};

// Objectives read downwards from 415 to 455 in five steps of 10, while the repair list starts on
// the bottom line at 455. Damage of 100 is less than a second's work and shows as 0.
TEST_F(HudPanel, LinesAreTenPixelsAndStartAt455And415OnTheDesignScreen)
{
    EXPECT_EQ(hud_panel_line_height(), 10);
    set_mission_type(1);
    const auto objectives = draw();
    ASSERT_EQ(objectives.size(), 5u);
    EXPECT_EQ(objectives[0], centred(415, sim_mission_type_names[1], primary));
    EXPECT_EQ(objectives[4], centred(455, text(71) + " 1234", primary));
    ship->system_state[2] = -100;
    repair_count = 1;
    EXPECT_EQ(draw().front(), centred(455, std::string(sim_system_names[2]) + " 0", primary));
}

TEST_F(HudPanel, LinesStandAPixelApartWhereATenthOfThePanelIsLessThanTheFont)
{
    // 320 x 200: a tenth of the panel is 4 pixels, the letters 8 high here; the lines keep a pixel
    // between them and still end on the bottom line, which stays on the screen.
    gfx_screen.width = 320;
    gfx_screen.height = 200;
    EXPECT_EQ(hud_panel_line_height(), GAUGE_TEXT_HEIGHT + 1);
    set_mission_type(3);
    const auto objectives = draw();
    ASSERT_EQ(objectives.size(), 5u);
    const auto at = [](int32_t y, const std::string& line) {
        // The width is made signed before it is halved and subtracted; in unsigned arithmetic a
        // line wider than the screen would wrap to a huge x instead of going negative.
        return text_line(160 - static_cast<int32_t>(GAUGE_CHAR_WIDTH * line.size()) / 2, y, line, primary);
    };
    // One and a half line heights, rounded up, plus a 48th of the screen height: with letters 8
    // high, 200 - (27 + 1) / 2 - 4 = 182. The letters then end at 190, and the top line stands
    // four lines of 9 higher, at 146.
    const int32_t bottom = 200 - (3 * (GAUGE_TEXT_HEIGHT + 1) + 1) / 2 - 200 / 48;
    EXPECT_EQ(objectives[4], at(bottom, text(71) + " 1234"));
    EXPECT_EQ(objectives[0], at(bottom - 4 * (GAUGE_TEXT_HEIGHT + 1), sim_mission_type_names[3]));
    EXPECT_LT(bottom + GAUGE_TEXT_HEIGHT, 200);
}

TEST_F(HudPanel, ObjectivesShowWithoutAWingmanOrATarget)
{
    set_mission_type(3);
    EXPECT_EQ(draw(), (std::vector<std::string>{centred(415, sim_mission_type_names[3], primary),
                                                centred(425, text(60), primary), centred(435, "Status line", primary),
                                                centred(445, "Progress line", primary),
                                                centred(455, text(71) + " 1234", primary)}));
    EXPECT_EQ(panel_state, PANEL_OBJECTIVES);
}

TEST_F(HudPanel, AnEmptyLayoutStillDrawsThePanelUnlessTheHudIsOff)
{
    // The list must exist and be empty: the point is that drawing goes on to the panel even when
    // there is no gauge to walk.
    ASSERT_NE(hud_gauge_list, nullptr);
    ASSERT_EQ(list_count(hud_gauge_list), 0);
    set_mission_type(3);
    frame_ms = 20;
    gauge_log.clear();
    hud_draw();
    const std::vector<std::string> shown = logged("text");
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown.front(), centred(415, sim_mission_type_names[3], primary));
    // Only EXPECT checks follow the change, and they do not leave the test on failure, so the mode
    // is put back in any case.
    const int16_t saved_mode = hud_mode;
    hud_mode = 0;
    gauge_log.clear();
    hud_draw();
    EXPECT_TRUE(logged("text").empty());
    hud_mode = saved_mode;
}

TEST_F(HudPanel, ObjectiveLinesFollowTheMissionType)
{
    mission.has_progress = 0;
    const struct {
        int16_t type;
        int32_t line;
    } table[] = {{1, 63}, {2, 62}, {3, 60}, {4, 61}, {5, 64}, {6, 65}, {7, 70}, {8, 69}, {9, 64}, {12, 68}};
    for (const auto& row : table) {
        set_mission_type(row.type);
        const auto texts = draw();
        ASSERT_EQ(texts.size(), 4u) << "no progress line when get_progress answers 0";
        EXPECT_EQ(texts[1], centred(425, text(row.line), primary)) << row.type;
        // The lines are filled from the top, so without progress the score moves up from 455 to
        // 445 and leaves no gap.
        EXPECT_EQ(texts[3], centred(445, text(71) + " 1234", primary));
    }
    set_mission_type(13);
    EXPECT_EQ(draw()[1], centred(425, "", primary)) << "a type without an objective shows an empty line";
    set_mission_type(10);
    EXPECT_EQ(draw()[1], centred(425, text(66) + " ", primary)) << "no recon type: no alien named";
}

TEST_F(HudPanel, ReconObjectivesNameTheAlienType)
{
    // Puts the real alien table into the test's temporary data tree, where unit_type looks it up.
    // copy_file makes no directories, so the fixture must already have created the target folder.
    std::filesystem::copy_file(std::filesystem::path(DROV_SOURCE_DIR) / "data/game/data/language/english/aliens.dat",
                               temp / "data" / "language" / "english" / "aliens.dat");
    ship->recon_type = 2;
    set_mission_type(11);
    const auto texts = draw();
    const object_description* const alien = unit_type(UNIT_ALIENS, 2);
    ASSERT_NE(alien, nullptr);
    EXPECT_EQ(texts[1], centred(425, text(67) + " " + alien->name, primary));
}

TEST_F(HudPanel, NothingWithoutAMissionController)
{
    // The controller object still exists; clearing the id alone must silence the panel.
    gamecon_id = 0;
    EXPECT_TRUE(draw().empty());
}

TEST_F(HudPanel, RepairSecondsFollowThePriority)
{
    repair_count = 1;
    // With the priority on system 4 itself the time is (1000 + 2500) / 2000 = 1 second and the
    // line is white. With it on system 6 the time is (250 + 2500) / 500 = 5. A priority of -1
    // names nothing and gives 3, between the two.
    const struct {
        int16_t priority;
        int32_t seconds;
        bool white_line;
    } table[] = {{-1, 3, false}, {4, 1, true}, {6, 5, false}};
    for (const auto& row : table) {
        ship->system_state[4] = -2500;
        ship->repair_priority = row.priority;
        const std::string expected = std::string(sim_system_names[4]) + " " + std::to_string(row.seconds);
        EXPECT_EQ(draw(), std::vector<std::string>{centred(455, expected, row.white_line ? white : primary)})
            << row.priority;
    }
}

// Systems have the numbers 0 to 9 and hardpoints go on from 10. The working hardpoint keeps number
// 10, so the damaged ones start at 11 and priority 12 is the second of them.
TEST_F(HudPanel, TheRepairListRunsUpFromSystemsToHardpointsAndStopsAtDesignY180)
{
    repair_count = 1;
    for (int32_t& state : ship->system_state)
        state = -1000;
    add_hardpoint(make_part(0));  // working: takes no line, but its number
    for (int i = 0; i < 20; ++i)
        add_hardpoint(make_part(-1500));
    ship->repair_priority = 12;  // the second damaged hardpoint
    const auto texts = draw();
    // Ten systems and twenty hardpoints are damaged, but only 28 lines fit: the last stands at 455
    // - 27 * 10 = 185, and the next would be at 175, above the limit.
    ASSERT_EQ(texts.size(), 28u) << "28 lines fit between y 455 and y 180";
    EXPECT_EQ(texts[0], centred(455, std::string(sim_system_names[0]) + " 2", primary));
    EXPECT_EQ(texts[10], centred(355, "Laser 3", primary)) << "(250 + 1500) / 500";
    EXPECT_EQ(texts[11], centred(345, "Laser 1", white)) << "(1000 + 1500) / 2000";
    EXPECT_EQ(texts[27], centred(185, "Laser 3", primary));
}

TEST_F(HudPanel, TheRepairListStaysThreeSecondsAfterTheLastRepair)
{
    repair_count = 1;
    ship->system_state[1] = -900;
    draw();
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    repair_count = 0;
    ship->system_state[1] = 0;
    EXPECT_EQ(draw(), std::vector<std::string>{centred(455, text(120), primary)});
    EXPECT_EQ(repair_hold_ms, REPAIR_HOLD_MS);
    // Leaves 3000 - 2960 = 40 ms of the hold, which the two updates of 20 ms after the new damage
    // would use up.
    hud_panel_update(2960);
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    // A damage within the hold keeps the list up while it is repaired, past the hold's end.
    repair_count = 1;
    hud_panel_update(20);
    hud_panel_update(20);
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    hud_panel_update(1000);
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    repair_count = 0;
    hud_panel_update(20);
    EXPECT_EQ(repair_hold_ms, REPAIR_HOLD_MS) << "a new hold after the new last repair";
    // One millisecond short of the hold: the list must go exactly when the sum reaches 3000, not a
    // frame earlier.
    hud_panel_update(2999);
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    hud_panel_update(1);
    EXPECT_EQ(panel_state, PANEL_OBJECTIVES);
}

TEST_F(HudPanel, AWingmanOrderShowsHisStatusForFiveSecondsEvenDuringRepairs)
{
    // Strength 150 of 200 fills the first half of 100 completely and the second half by 50, hence
    // 100% and 50% below.
    make_wingman(101, 150, 200);
    repair_count = 1;
    wingman_panel_ms = WINGMAN_PANEL_MS;
    EXPECT_EQ(draw(), (std::vector<std::string>{centred(455, text(115), primary),
                                                centred(445, text(74) + " 100% " + text(75) + " 50%", primary),
                                                centred(435, text(121), primary)}));
    // The draw took 20 ms of the 5000, so 20 remain here and the next update ends the wingman's
    // turn. The repairs waiting behind him then get the panel.
    hud_panel_update(4960);
    EXPECT_EQ(panel_state, PANEL_WINGMAN);
    hud_panel_update(20);
    EXPECT_EQ(panel_state, PANEL_REPAIR_LIST);
    player_target_id = wingman_id;
    hud_panel_update(20);
    EXPECT_EQ(panel_state, PANEL_WINGMAN) << "targeting the wingman keeps his status up";
    // Both ids are now 0 and therefore equal; that must not count as having the wingman targeted.
    wingman_id = 0;
    player_target_id = 0;
    repair_count = 0;
    hud_panel_update(20);
    EXPECT_NE(panel_state, PANEL_WINGMAN) << "no wingman: no target is him";
}

TEST_F(HudPanel, WingmanOrderTextsAndFigures)
{
    make_wingman(0, 50, 200);
    // One setting lasts for the whole test: the 17 draws below take 17 * 20 = 340 ms of the five
    // seconds.
    wingman_panel_ms = WINGMAN_PANEL_MS;
    const int32_t target = make_part(0, 0, "Raider");
    const int32_t nameless = make_part(0, 0, "");
    const struct {
        int32_t order;
        int32_t target;
        std::string expected;
    } table[] = {
        {0, 0, text(119)},
        {100, target, text(114) + " Raider"},
        {100, 0, text(89)},
        {100, nameless, text(89)},
        {106, target, text(114) + " Raider"},
        {106, 0, text(94)},
        {101, 0, text(115)},
        {103, 0, text(116)},
        {104, 0, text(117)},
        {105, 0, text(118)},
        {102, 0, ""},
        {17, 0, ""},
    };
    for (const auto& row : table) {
        wingman->order = row.order;
        // Clears the list rather than replacing it, so the pointer in the wingman's fields stays
        // good and a row without a target has an empty list.
        list_clear(wingman->targets);
        if (row.target)
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(row.target)), wingman->targets);
        EXPECT_EQ(draw().front(), centred(455, row.expected, primary)) << row.order;
    }
    // The first figure measures strength against half the value: 50 of 200 is 50 of 100. For a
    // value of 1 that half is 0 in whole numbers, so the last two rows pin the results there to
    // 100% and 0%.
    const struct {
        int32_t strength, value;
        const char* figures;
    } figures[] = {{50, 200, " 50% "}, {100, 200, " 100% "}, {1, 1, " 100% "}, {0, 1, " 0% "}};
    for (const auto& row : figures) {
        wingman->strength = row.strength;
        wingman->value = row.value;
        const std::string expected = text(74) + row.figures + text(75) + " 0%";
        EXPECT_EQ(draw()[1], centred(445, expected, primary)) << row.strength << " of " << row.value;
    }
    // The list is freed and both pointers cleared before the object goes, otherwise TearDown would
    // read a deleted instance. wingman_id stays set and time is left on the panel, so it is the
    // missing object that empties it.
    list_destroy(wingman->targets);
    wingman->targets = nullptr;
    wingman = nullptr;
    delete_object(wingman_id);
    EXPECT_TRUE(draw().empty()) << "nothing once the wingman is gone";
}
}  // namespace

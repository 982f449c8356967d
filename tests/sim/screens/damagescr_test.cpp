/*
 * Checks the damage page against a scripted ship: the bar and value worked out from a status, the
 * wrap of the selection, the repair order sent, the texts and the selection picture. SetUp points
 * three functions of sim_class_link at the global ship, so a test sets its numbers there and then
 * calls the page. Repair orders come back through the overlay probe's log, which repairs()
 * filters. The selection is a global of the page, so the wrap and repair tests set it before they
 * use it.
 */
#include "sim/screens/damagescr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "game/shell/flightlink.h"
#include "graphics/surface/surface.h"
#include "kit/simkit.h"
#include "overlayprobe.h"
#include "sim/frame/simclasslink.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "kit/colours.h"

namespace {
namespace fs = std::filesystem;

// A null colour on either side counts as different, so the expectation fails without reading
// through the pointer.
bool same_colour(const uint8_t* a, const uint8_t* b) { return a && b && std::memcmp(a, b, 4) == 0; }

// A scripted player's ship: its ten systems, its repair priority and its hardpoint probes.
struct ScriptedShip {
    // A negative number is damage and zero a working system, so a fresh ship has nothing to
    // repair.
    int32_t systems[10] = {};
    // Items count from 0, so -1 matches none of them.
    int32_t priority = -1;
    // Owned by the fixture: SetUp creates the list and TearDown destroys it.
    ListNode* hardpoints = nullptr;
};
// The lambdas in SetUp capture nothing, so the script has to be a global for them to reach it.
ScriptedShip ship;

class DamageScreen : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        simtext_load();
        overlay_probe_declare();
        // Has to come before list_create, because the assignment also sets the list pointer to
        // null.
        ship = ScriptedShip{};
        ship.hardpoints = list_create();
        player_ship_id = overlay_probe_new({});
        // The unit id is ignored, so every ship gives the same answers. The system indexes the
        // array unchecked and must lie in 0 to 9.
        sim_class_link.ship_system_status = [](int32_t, int32_t system) { return ship.systems[system]; };
        sim_class_link.ship_repair_priority = [](int32_t) { return ship.priority; };
        sim_class_link.unit_hardpoints = [](int32_t) { return ship.hardpoints; };
    }
    void TearDown() override
    {
        // The list goes before the reset, which would otherwise drop the last pointer to it.
        list_destroy(ship.hardpoints);
        ship = ScriptedShip{};
        overlay_probe_reset();
        SimTest::TearDown();
    }
    // Hardpoints in list order with their damage; their ids.
    std::vector<int32_t> add_hardpoints(const std::vector<int32_t>& damages, int32_t weapon = 3)
    {
        std::vector<int32_t> ids;
        for (const int32_t damage : damages) {
            OverlayProbeAnswers a;
            a.damage = damage;
            a.weapon = weapon;
            const int32_t id = overlay_probe_new(a, false);
            // The id itself is stored in the element's pointer, so it must be cast back to a
            // number and never followed.
            list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), ship.hardpoints);
            ids.push_back(id);
        }
        return ids;
    }
    // Keeps only the repair orders, in the order they were sent, so other logged calls cannot
    // upset a comparison.
    std::vector<std::string> repairs() const
    {
        std::vector<std::string> lines;
        for (const std::string& line : overlay_probe_log())
            if (line.find("priority_repair") != std::string::npos)
                lines.push_back(line);
        return lines;
    }
    // Builds the log line an order should leave: for ship 7 and item 4 it is "7 priority_repair
    // 4".
    std::string repair(int32_t item) const
    {
        return std::to_string(player_ship_id) + " priority_repair " + std::to_string(item);
    }
};

TEST_F(DamageScreen, BarsAndValuesByStatus)
{
    // The bar is the percentage left out of 70000, with the damaged part cut to a whole number:
    // 1500 is 2.1%, so 98 remain, and 499 is under 1%, so the bar stays at 100. Damage beyond
    // 70000 stops at 0, while the value goes on to 89. Exact thousands show one less, so 70000
    // gives 69.
    const struct {
        int32_t status;
        int32_t bar;
        const char* value;  // none: line 123
    } cases[] = {{-70000, 0, "69"}, {-35000, 50, "34"}, {-499, 100, "0"},  {-1, 100, "0"},
                 {-1500, 98, "1"},  {-90000, 0, "89"},  {0, 100, nullptr}, {5, 100, nullptr}};
    for (const auto& c : cases) {
        if (c.status < 0) {
            EXPECT_EQ(damage_bar_width(c.status), c.bar) << c.status;
        }
        EXPECT_EQ(damage_value_text(c.status), c.value ? c.value : sim_text_line(123)) << c.status;
    }
}

TEST_F(DamageScreen, SelectionWrapsOverTheSystemsAndTheDamagedHardpoints)
{
    // Items 0 to 9 are the systems and damaged hardpoints follow from 10. Of {0, -1, 0, 7} only -1
    // is damaged, so the last item is 10; thirteen damaged ones end at 22.
    const struct {
        std::vector<int32_t> damages;
        int32_t last;
    } cases[] = {{{}, 9}, {{-5000}, 10}, {{0, -1, 0, 7}, 10}, {std::vector<int32_t>(13, -2000), 22}};
    for (const auto& c : cases) {
        // Without this the hardpoints of the case before would still be counted.
        list_clear(ship.hardpoints);
        add_hardpoints(c.damages);
        damage_selection = 0;
        damage_previous_system();
        EXPECT_EQ(damage_selection, c.last);
        damage_next_system();
        EXPECT_EQ(damage_selection, 0);
        for (int32_t i = 0; i < c.last; ++i)
            damage_next_system();
        EXPECT_EQ(damage_selection, c.last) << "the last item can be selected, drawn or not";
        damage_next_system();
        EXPECT_EQ(damage_selection, 0);
    }
}

TEST_F(DamageScreen, PriorityRepairOfTheSelectedItem)
{
    ship.systems[4] = -20000;
    // Places 10 to 14: a working pod, two damaged ones, a working one, a damaged one.
    add_hardpoints({0, -3000, -1, 0, -9000});
    // The selection counts damaged hardpoints only, but the order names the place in the full
    // list. Selection 10 is the first damaged one, which stands second in the list, so item 11 is
    // sent; selection 12 is the third and gives 14. Selection 13 has no hardpoint behind it.
    const struct {
        int32_t selection;
        const char* expected;  // none: nothing is sent
        int32_t item;
    } cases[] = {{4, "", 4}, {3, nullptr, 0}, {10, "", 11}, {11, "", 12}, {12, "", 14}, {13, nullptr, 0}};
    for (const auto& c : cases) {
        // The log grows from call to call, so it is emptied to leave just this case's order.
        overlay_probe_log().clear();
        damage_selection = c.selection;
        damage_toggle_state();
        if (c.expected)
            EXPECT_EQ(repairs(), std::vector<std::string>{repair(c.item)}) << c.selection;
        else
            EXPECT_TRUE(repairs().empty()) << c.selection << ": a working system is not repaired";
    }
}

TEST_F(DamageScreen, TextsOfTheSystemsAndHardpoints)
{
    ship.systems[0] = -35000;
    ship.systems[9] = -499;
    add_hardpoints({-1, -4600, 0});
    // The page's places hold at every size; on a screen smaller than the page the texts take the vector
    // font, measured in page units, and go onto the screen over the page.
    const struct {
        uint32_t width, height;
        int32_t kind;
    } screens[] = {
        {640, 480, SIMFONT_HUD}, {800, 600, SIMFONT_HUD}, {512, 384, SIMFONT_VECTOR_B}, {320, 200, SIMFONT_VECTOR_B}};
    for (const auto& screen : screens) {
        ASSERT_TRUE(reopen_screen(screen.width, screen.height));
        const std::vector<OverlayText> texts = damage_screen_texts();
        // Ten systems give a name and a value each, and the two damaged hardpoints a value each;
        // the working hardpoint adds nothing.
        ASSERT_EQ(texts.size(), 22u);
        const auto check = [&](size_t i, const std::string& text, int32_t cx, int32_t cy, const uint8_t* colour,
                               bool centred) {
            int32_t w = 0, h = 0;
            overlay_text_size(screen.kind, text, &w, &h);
            EXPECT_EQ(texts[i].text, text) << i;
            EXPECT_EQ(texts[i].kind, screen.kind) << i;
            // Centred texts are placed by half their measured size in whole numbers, so a width of
            // 15 moves the text left by 7.
            EXPECT_EQ(texts[i].x, centred ? cx - w / 2 : cx) << i;
            EXPECT_EQ(texts[i].y, centred ? cy - h / 2 : cy) << i;
            EXPECT_TRUE(same_colour(texts[i].colour, colour)) << i;
        };
        check(0, sim_system_names[0], 114, 90, red, false);
        check(1, "34", 365, 99, red, true);
        check(2, sim_system_names[1], 114, 129, white, false);
        check(3, sim_text_line(123), 365, 138, white, true);
        // System i has its name at index 2i and its value at 2i + 1, with rows 39 apart, so system
        // 9 has its value at index 19 and y 450.
        check(19, "0", 365, 99 + 39 * 9, red, true);
        check(20, "0", 493, 109, red, true);
        check(21, "4", 549, 141, red, true);
        EXPECT_EQ(overlay_text_on_screen(screen.kind), screen.width < 640);
    }
}

TEST_F(DamageScreen, SelectionPictureIsLoadedAgainOnlyWhenTheSelectionChanges)
{
    // The page loads its pictures from the test's own data folder, so the real graphics have to be
    // there before it is entered.
    fs::copy(fs::path(DROV_SOURCE_DIR) / "data/game/data/graphics", temp / "data" / "graphics",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // One damaged hardpoint makes item 10 exist; without it the ten steps below would wrap back to
    // 0.
    add_hardpoints({-100});
    damage_screen_enter();
    int32_t shown = -1;
    damage_screen_frame();
    sSurface* const first = damage_selection_picture(&shown);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(shown, 0);
    damage_screen_frame();
    EXPECT_EQ(damage_selection_picture(&shown), first) << "kept while the selection stays";
    for (int i = 0; i < 10; ++i)
        damage_next_system();
    EXPECT_EQ(damage_selection, 10);
    damage_screen_frame();
    sSurface* const second = damage_selection_picture(&shown);
    EXPECT_EQ(shown, 10) << "the hardpoint's selection frame";
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->width, 66);
    damage_screen_leave();
    EXPECT_EQ(damage_selection_picture(&shown), nullptr);
}
}  // namespace

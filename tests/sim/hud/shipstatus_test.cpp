/*
 * Checks the damage diagram, sensor sweep, power gauge, cloak gauge, weapon panel and ammunition
 * ring, together with the small calculations behind them. The ShipStatus fixture registers a
 * hardpoint class whose methods answer from plain fields, so a test decides what weapon, rounds
 * and damage a gauge finds on the ship. A test sets the ship's fields, draws a gauge and compares
 * the entries recorded in status_log. It clears the log between drawings, and the fixture puts
 * back the ship and weapon records it changes.
 */
#include "sim/hud/shipstatus.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/objects/object.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "hud/status_gauge_fixture.h"
#include "sim/frame/simclasslink.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simtext.h"

namespace {
// A hardpoint of the test: its weapon, rounds, damage and mounting offset.
struct test_hardpoint : world_instance {
    // Damage is 0 for a whole hardpoint and negative for a damaged one. In the offset a negative
    // first value is the left side and a positive second value the upper row.
    int32_t weapon, ammo, damage;
    int32_t offset[3];
};
// The cast is valid only for ids created from the test's hardpoint class. An id without an object
// gives null, which hp_offset checks for and the three getters below do not.
test_hardpoint* hardpoint(int32_t id) { return static_cast<test_hardpoint*>(object_instance(id)); }
// The three unnamed arguments are there to fit the signature of a class method and are ignored.
int32_t hp_weapon(int32_t id, intptr_t, intptr_t, intptr_t) { return hardpoint(id)->weapon; }
int32_t hp_ammo(int32_t id, intptr_t, intptr_t, intptr_t) { return hardpoint(id)->ammo; }
int32_t hp_damage(int32_t id, intptr_t, intptr_t, intptr_t) { return hardpoint(id)->damage; }
int32_t hp_offset(int32_t id, int32_t out[3])
{
    // Returns 0 and leaves out untouched when there is no such object; otherwise all three values
    // are written and the result is 1.
    const test_hardpoint* const h = hardpoint(id);
    if (!h)
        return 0;
    std::copy(h->offset, h->offset + 3, out);
    return 1;
}

class ShipStatus : public StatusGaugeTest {
protected:
    void SetUp() override
    {
        StatusGaugeTest::SetUp();
        // These records are global and the tests overwrite them, even the weapon's name, so whole
        // copies are kept for TearDown.
        saved_ship_type = player_ships[0];
        saved_weapon = weapon_table[3];
        saved_energy_weapon = weapon_table[0];
        // Deriving from "World" with the size of test_hardpoint gives each object room for the
        // extra fields behind its world_instance part, which the cast in hardpoint relies on.
        hp_class = new_class(sizeof(class_record), "testhp", sizeof(test_hardpoint), find_class("World"));
        ASSERT_NE(hp_class, nullptr);
        declare_method(hp_class, "get_weapon", 1, hp_weapon);
        declare_method(hp_class, "get_ammo", 1, hp_ammo);
        declare_method(hp_class, "get_damage", 1, hp_damage);
        // The mounting offset is reached through this link and not through a declared method, so
        // it is set here and cleared again in TearDown.
        sim_class_link.appendage_offset = hp_offset;
        // Type 0 makes player_ships[0], filled in below, the record of the test's ship.
        ship->type_index = 0;
        player_ships[0].param[4] = 400;   // shield quarter capacity
        player_ships[0].param[6] = 1000;  // energy capacity
        weapon_table[3].value[3] = 50;    // rounds per hardpoint
        // Weapon 0 has -2 where weapon 3 has its count of rounds; the ring test below uses it as
        // its energy weapon.
        weapon_table[0].value[3] = static_cast<uint32_t>(-2);
        weapon_table[0].value[6] = 10;  // energy per shot
        ship->hardpoints = list_create();
    }
    void TearDown() override
    {
        if (ship->hardpoints)
            list_destroy(ship->hardpoints);
        // Cleared so that no pointer to the destroyed list is left on the ship when the base
        // fixture is torn down.
        ship->hardpoints = nullptr;
        sim_class_link.appendage_offset = nullptr;
        player_ships[0] = saved_ship_type;
        weapon_table[3] = saved_weapon;
        weapon_table[0] = saved_energy_weapon;
        campaign_write_i16(CS_PLAYER_SHIP_TYPE, 0);
        StatusGaugeTest::TearDown();
    }
    // A hardpoint appended to the ship's list (the list order is the repair numbering from 10).
    int32_t add_hardpoint(int32_t weapon, int32_t ammo, int32_t mx = 0, int32_t my = 0, int32_t damage = 0)
    {
        const int32_t id = new_object(hp_class);
        test_hardpoint* const h = hardpoint(id);
        h->weapon = weapon;
        h->ammo = ammo;
        h->damage = damage;
        h->offset[0] = mx;
        h->offset[1] = my;
        // The list holds the object's id itself, widened to pointer size, and not an address.
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), ship->hardpoints);
        return id;
    }

    class_record* hp_class = nullptr;
    player_ship_record saved_ship_type{};
    weapon_record saved_weapon{}, saved_energy_weapon{};
};

TEST_F(ShipStatus, HullColourIndexGuardsSmallValues)
{
    // The index stays between 0 and 4 for a negative strength and for one above the value. Small
    // values follow a coarser rule: 3 of 4 is 75 percent but gives 3, where 70 of 100 already
    // gives 4. A value of 0 must give 0 and not divide by zero.
    const struct {
        int32_t strength, value, index;
    } table[] = {{0, 100, 0},   {19, 100, 1},  {30, 100, 2}, {50, 100, 3}, {70, 100, 4},
                 {200, 100, 4}, {-50, 100, 0}, {3, 4, 3},    {0, 0, 0},    {9, 4, 4}};
    for (const auto& row : table)
        EXPECT_EQ(hull_colour_index(row.strength, row.value), row.index) << row.strength << "/" << row.value;
}

TEST_F(ShipStatus, ShieldQuadsLightByQuartersOfTheCapacity)
{
    // Form 0 needs two pictures, the HUD sheet and the ship's own, and the count tells how many
    // diagrams are set up.
    damage_diagram_init(0);
    EXPECT_EQ(damage_diagram_count, 1);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"load hud_upn.sur 6", "load scout.sur 5"}));
    ship->value = 100;
    ship->strength = 100;
    ship->shield_quarter[0] = 100;  // exactly 25 %: quad 0 full, quad 1 dark
    ship->shield_quarter[1] = 150;  // quad 1 partly lit: 150 of P = 800 is above 15 %: 60 %
    ship->shield_hit_timer[1] = 200;
    ship->shield_quarter[3] = 99;  // below a quarter: red
    status_log.clear();
    damage_diagram_draw(ship, anchor, 0);
    EXPECT_EQ(status_log[0], "texels 100 50 100 100 0 64 63 109 hud_upn.sur 0,200,0,255");
    const std::vector<std::string> quads = logged("poly");
    // Quarter 0 gives one quad, quarter 1 two and quarter 3 one. Quarter 2 is not set and gives
    // none.
    ASSERT_EQ(quads.size(), 4u);
    EXPECT_EQ(quads[0], "poly 4 161 81 170 82 168 92 160 91 0,200,0,128");
    EXPECT_EQ(quads[1], "poly 4 104 88 109 86 113 96 108 99 200,0,0,128") << "the hit colour";
    // The hit timer of quarter 1 turns its quads to 200,0,0, and 60 percent of 200 is 120. For
    // quarter 3 below, 99 of 800 is about 12 percent, under the 15 percent step, and is lit at 80
    // percent: 255 x 0.8 = 204.
    EXPECT_EQ(quads[2], "poly 4 110 86 117 84 120 94 114 95 120,0,0,128") << "the partial quad at 60 %";
    EXPECT_EQ(quads[3], "poly 4 101 96 106 98 109 108 105 106 204,0,0,128") << "red, partly lit at 80 %";
    // The ship picture between groups 1 and 2, in the hull colour.
    EXPECT_EQ(status_log[4], "texture 118 68 64 64 scout.sur 0,255,0,255");
    damage_diagram_release(0);
    EXPECT_EQ(damage_diagram_count, 0);
}

TEST_F(ShipStatus, FanTicksByQuarterFill)
{
    damage_diagram_init(1);
    // The counts above zero are odd, as a fan has one centre tick and pairs beside it. It is full
    // with 17 ticks at 800, twice the quarter capacity of 400, and 2000 adds none.
    const struct {
        int16_t quarter;
        size_t ticks;
    } table[] = {{0, 0}, {50, 1}, {100, 3}, {400, 9}, {800, 17}, {2000, 17}};
    for (const auto& row : table) {
        // The other quarters are emptied as well, so every counted line belongs to quarter 0.
        for (int16_t& q : ship->shield_quarter)
            q = 0;
        ship->shield_quarter[0] = row.quarter;
        status_log.clear();
        damage_diagram_draw(ship, anchor, 1);
        EXPECT_EQ(logged("line").size(), row.ticks) << row.quarter;
    }
    // Quarter 0's centre tick points up from the centre.
    ship->shield_quarter[0] = 50;
    status_log.clear();
    damage_diagram_draw(ship, anchor, 1);
    EXPECT_EQ(logged("line")[0], "line 150 64 150 54 0,200,0,255");
    // The first texels entry is the background, the second the ship's picture.
    EXPECT_EQ(logged("texels")[1], "texels 134 68 32 64 32 0 63 63 psb68sco.sur 255,0,0,255") << "no hull left: red";
}

TEST_F(ShipStatus, BarFormStacksLinesPerQuarter)
{
    ship->shield_quarter[0] = 400;  // (200 + 1600) / 400 = 4 lines
    ship->shield_quarter[2] = 100;  // (200 + 400) / 400 = 1 line
    ship->shield_hit_timer[2] = 5;
    damage_diagram_draw(ship, anchor, 2);
    // The ship is a triangle in this form, red because the hull has no strength here.
    EXPECT_EQ(logged("poly"), (std::vector<std::string>{"poly 3 150 85 160 115 140 115 255,0,0,255"}));
    // Quarter 0 stacks its lines outwards, 3 pixels apart and 3 longer at either end: 130 to 170,
    // then 127 to 173. Quarter 2 stands upright on the right, in the hit colour because its timer
    // is running.
    EXPECT_EQ(logged("line"),
              (std::vector<std::string>{"line 130 74 170 74 0,200,0,255", "line 127 71 173 71 0,200,0,255",
                                        "line 124 68 176 68 0,200,0,255", "line 121 65 179 65 0,200,0,255",
                                        "line 176 80 176 120 200,0,0,255"}));
}

TEST_F(ShipStatus, SensorSweepBarSecondsAndBlinkingLine)
{
    ship->recon_type = 2;
    // The sweep shows because it is aimed at the player's own ship; with target 0 further down
    // nothing is drawn.
    ship->sweep_target = player_ship_id;
    // Milliseconds: 20000 is shown as 20 seconds.
    ship->sweep_timer = 20000;
    game_ticks = 10;
    sensor_sweep_draw(ship, anchor, 0);
    EXPECT_EQ(status_log[0], "fill 110 100 150 120 0,255,0,255");
    EXPECT_EQ(status_log[1], "text 112 105 '20' 4 255,255,0,255");
    // The third entry is the blinking line, shown at tick 10 and gone at tick 60, while the bar
    // and its seconds stay.
    EXPECT_EQ(status_log.size(), 3u);
    status_log.clear();
    game_ticks = 60;
    sensor_sweep_draw(ship, anchor, 0);
    EXPECT_EQ(status_log.size(), 2u);
    status_log.clear();
    ship->sweep_target = 0;
    sensor_sweep_draw(ship, anchor, 0);
    EXPECT_TRUE(status_log.empty());
    game_ticks = 0;
}

TEST_F(ShipStatus, PowerCellsTheFreeRowNeverLockedAndAtMostEight)
{
    power_gauge_init(0);
    EXPECT_EQ(power_gauge_count, 1);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"load powerclk.sur 5"}));
    // Row 0 has two locked cells and row 1 one selected cell. The free row holds 12 but is drawn
    // with 8, which makes 2 + 1 + 8 fills. It comes out green although another row is locked.
    ship->power_level[0] = 2;
    ship->power_lock[0] = 1;
    ship->power_level[1] = 1;
    ship->power_free = 12;
    ship->power_selected = 1;
    status_log.clear();
    power_gauge_draw(ship, anchor, 1);
    EXPECT_EQ(status_log[0], "texels 100 50 100 100 0 0 100 100 powerclk.sur 0,200,0,255");
    const std::vector<std::string> cells = logged("fill");
    ASSERT_EQ(cells.size(), 2u + 1u + 8u);
    EXPECT_EQ(cells[0], "fill 139 56 143 71 255,0,0,255") << "locked";
    EXPECT_EQ(cells[2], "fill 139 80 143 95 255,255,255,255") << "selected";
    // Rows are 24 pixels apart from y 56, so the free row at 128 is the fourth. Row 2 has no power
    // and gives no fill.
    EXPECT_EQ(cells[3], "fill 139 128 143 143 0,255,0,255") << "the free row";
    EXPECT_EQ(cells[10], "fill 192 128 196 143 0,255,0,255") << "the eighth cell";
    // The selected row is also marked by one line under its label.
    EXPECT_EQ(logged("line"), (std::vector<std::string>{"line 102 94 136 94 255,255,255,255"}));
    // The drawn form: background, edges, labels and cell outlines.
    status_log.clear();
    power_gauge_draw(ship, anchor, 0);
    EXPECT_EQ(status_log[0], "fill 100 50 200 150 0,50,0,127");
    EXPECT_EQ(logged("text").size(), 4u);
    // Four edges of the panel, four sides for each of 8 cells in 4 rows, and the selection line: 4
    // + 128 + 1 = 133.
    EXPECT_EQ(logged("line").size(), 4u + 4u * 8u * 4u + 1u);
    power_gauge_release(0);
    EXPECT_EQ(power_gauge_count, 0);
    EXPECT_EQ(status_pictures.back(), "free powerclk.sur");
}

TEST_F(ShipStatus, CloakWithAnEmptyDeviceShowsTwoLinesAndNoCharge)
{
    cloak_gauge_init(0);
    // The device is an ordinary hardpoint whose rounds are its charge in milliseconds, so 0 is an
    // empty one.
    ship->cloak_device = add_hardpoint(9, 0);
    cloak_gauge_draw(ship, anchor, 0);
    EXPECT_EQ(logged("text").size(), 3u);
    EXPECT_EQ(logged("line").size(), 4u) << "the outline only";
    // Charged: 12.4 s gives 12 lines in the primary colour, 4 s gives 4 in red.
    hardpoint(ship->cloak_device)->ammo = 12400;
    status_log.clear();
    cloak_gauge_draw(ship, anchor, 0);
    EXPECT_EQ(logged("line").size(), 4u + 12u);
    // The first four lines are the outline, so the charge starts at index 4.
    EXPECT_EQ(logged("line")[4], "line 120 110 120 125 0,200,0,255");
    hardpoint(ship->cloak_device)->ammo = 4000;
    status_log.clear();
    cloak_gauge_draw(ship, anchor, 0);
    EXPECT_EQ(logged("line")[4], "line 120 110 120 125 255,0,0,255");
}

TEST_F(ShipStatus, CloakBarIsClampedToItsPicture)
{
    cloak_gauge_init(1);
    ship->cloak_device = add_hardpoint(9, 60000);
    cloak_gauge_draw(ship, anchor, 1);
    // The bar takes 3 pixels for a second and its picture is 126 wide, which is 42 seconds. The 60
    // seconds given here would need 180 pixels and read past the picture.
    EXPECT_TRUE(has("texels 120 110 126 15 0 101 126 127 powerclk.sur 0,200,0,255")) << "42 seconds at most";
    cloak_gauge_release(1);
}

TEST_F(ShipStatus, WeaponPanelLabelsHardpointsAtEverySize)
{
    ship->current_weapon = 3;
    add_hardpoint(3, 40, -1024, 1024);  // left wing, upper row
    add_hardpoint(3, 0, 2048, -512);    // right, lower row, empty
    add_hardpoint(3, 10, 0, 0, -3000);  // damaged, item 12
    add_hardpoint(5, 10);               // another weapon
    ship->weapon_list = list_create();
    list_push_front(reinterpret_cast<void*>(intptr_t{3}), ship->weapon_list);
    list_push_front(reinterpret_cast<void*>(intptr_t{20}), ship->weapon_list);  // beyond the picture table
    // Setting up the panel goes through this link to find the ship and its weapon list, from which
    // it loads the pictures. The link is needed for that call alone and is taken out right after
    // it. Weapon 20 loads nothing.
    sim_class_link.ship_record = [](int32_t id) {
        return id == player_ship_id ? static_cast<upnship_instance*>(object_instance(id)) : nullptr;
    };
    weapon_panel_init(0);
    EXPECT_EQ(weapon_panel_count, 1);
    EXPECT_EQ(status_pictures, (std::vector<std::string>{"load armac.sur 5", "load hud_upn.sur 6"}));
    sim_class_link.ship_record = nullptr;
    status_log.clear();
    weapon_panel_draw(ship, anchor, 0);
    EXPECT_TRUE(has("full 118 68 64 64 armac.sur"));
    const std::string armac = sim_text_line(123), damaged = sim_text_line(122);
    // Labels are centred on a column of the panel. The test font is 6 pixels a character, so half
    // the width is 3 times the length, and the panel starts at x 100.
    const auto label_x = [](int32_t column, const std::string& text) {
        return std::to_string(100 + column - static_cast<int32_t>(3 * text.size()));
    };
    EXPECT_TRUE(has("text " + label_x(20, armac) + " 70 '" + armac + "' 4 0,200,0,255")) << "k = -1, doubled";
    EXPECT_TRUE(has("text 114 80 '40' 4 0,200,0,255"));
    EXPECT_TRUE(has("text " + label_x(80, armac) + " 122 '" + armac + "' 4 255,255,0,255")) << "no rounds left";
    // This hardpoint has 10 rounds left, but its damage decides both label and colour, and the
    // number under it is repair seconds instead of rounds.
    EXPECT_TRUE(has("text " + label_x(50, damaged) + " 100 '" + damaged + "' 4 255,0,0,255"));
    EXPECT_TRUE(has("text 147 110 '3' 4 255,0,0,255")) << "(500 + 3000) / 1000 seconds without a priority";
    // The name at the top: three hardpoints carry it.
    const std::string name = weapon_table[3].name;
    EXPECT_TRUE(has("text " + std::to_string(100 + (100 - 6 * static_cast<int32_t>(name.size())) / 2) + " 55 '" + name +
                    "' 4 0,200,0,255"));

    // The smaller panels label the hardpoints too, so that a damaged one shows in red: at 512 by 384
    // (80 pixels wide) with the rounds and repair seconds under the labels, at 320 by 200 (50 wide,
    // where a number under an upper label would run over the weapon's picture) the labels alone.
    const struct {
        uint32_t width, height;
        int32_t m_x;
        bool numbers;
    } sizes[] = {{512, 384, 80, true}, {320, 200, 50, false}};
    // A name that no label or number reads as.
    std::snprintf(weapon_table[3].name, sizeof weapon_table[3].name, "%s", "Armac");
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        gfx_screen.width = size.width;
        gfx_screen.height = size.height;
        // The layout is worked out again from the new screen size. Recording is set up after it,
        // so that the drawing entries are the recording ones whatever the layout did to the draw
        // context.
        hud_layout_slots();
        record_primitives();
        ASSERT_EQ(hud_draw_context.m_x, size.m_x);
        status_log.clear();
        weapon_panel_draw(ship, anchor, 0);
        // Quotes around the text make the match exact, so "0" does not count "40"; the colour
        // after it tells the states apart.
        const auto texts_of = [](const std::string& text, const std::string& colour) {
            const std::vector<std::string> texts = logged("text");
            return std::count_if(texts.begin(), texts.end(), [&](const std::string& entry) {
                return entry.find("'" + text + "' 4 " + colour) != std::string::npos;
            });
        };
        EXPECT_EQ(texts_of(armac, "0,200,0,255"), 1) << "loaded";
        EXPECT_EQ(texts_of(armac, "255,255,0,255"), 1) << "no rounds left";
        EXPECT_EQ(texts_of(damaged, "255,0,0,255"), 1) << "the damaged hardpoint";
        const int numbers = size.numbers ? 1 : 0;
        EXPECT_EQ(texts_of("40", "0,200,0,255"), numbers);
        EXPECT_EQ(texts_of("0", "255,255,0,255"), numbers);
        EXPECT_EQ(texts_of("3", "255,0,0,255"), numbers);
        // Three labels, three numbers and the name make 7, and without the numbers 4. The
        // hardpoint with weapon 5 adds nothing.
        EXPECT_EQ(logged("text").size(), size.numbers ? 7u : 4u) << "three labels, their numbers and the name";
    }
    weapon_panel_release(0);
    EXPECT_EQ(weapon_panel_count, 0);
    // The test made this list itself, and the fixture's TearDown frees only the hardpoints.
    list_destroy(ship->weapon_list);
    ship->weapon_list = nullptr;
}

TEST_F(ShipStatus, WeaponPanelNameStaysInsideItsFrame)
{
    // At 320 by 200 the panel is 50 pixels wide and its frame 2 a side: 46 pixels for the name, 7
    // characters of the test font's 6 pixels. A wider name loses its last words, a wider word its end.
    ship->current_weapon = 3;
    add_hardpoint(3, 40);
    gfx_screen.width = 320;
    gfx_screen.height = 200;
    hud_layout_slots();
    record_primitives();
    ASSERT_EQ(hud_draw_context.m_x, 50);
    // "Sky Bolt" would be 8 characters, one too many, so "Msl" and then "Bolt" go and "Sky" stays.
    // "Torpedoes" is a single word of 9 and is cut to 7.
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {{"Cloak", "Cloak"},
                 {"LE-550 Laser", "LE-550"},
                 {"Sky Bolt Msl", "Sky"},
                 {"Torpedoes", "Torpedo"},
                 {"Ab Countermeasure", "Ab"}};
    const std::string label = "'" + std::string(sim_text_line(123)) + "'";
    for (const auto& c : cases) {
        std::snprintf(weapon_table[3].name, sizeof weapon_table[3].name, "%s", c.name);
        status_log.clear();
        weapon_panel_draw(ship, anchor, 0);
        // The hardpoint's label, and the name.
        std::vector<std::string> texts = logged("text");
        // At this size the panel draws no numbers, so once the hardpoint's label is taken out the
        // name is the one text left.
        std::erase_if(texts, [&](const std::string& entry) { return entry.find(label) != std::string::npos; });
        ASSERT_EQ(texts.size(), 1u) << c.name;
        EXPECT_NE(texts[0].find("'" + std::string(c.shown) + "'"), std::string::npos) << texts[0];
        // The entry reads "text x y ...": stoi starts after the first space and stops at the next
        // one. Taking off the anchor gives the position inside the panel, which must stay between
        // 2 and 48.
        const int32_t x = std::stoi(texts[0].substr(texts[0].find(' ') + 1)) - anchor.x;
        EXPECT_GE(x, 2) << texts[0];
        EXPECT_LE(x + 6 * static_cast<int32_t>(std::strlen(c.shown)), 48) << texts[0];
    }
}

TEST_F(ShipStatus, RepairSecondsByPriority)
{
    // The last argument is the item with priority, or -1 for none: (500 + 2500) / 1000 = 3
    // seconds. The prioritised item itself takes less, and the same item takes longer while
    // another has priority.
    EXPECT_EQ(repair_seconds(-2500, 12, -1), 3);
    EXPECT_EQ(repair_seconds(-2500, 12, 12), 1);
    EXPECT_EQ(repair_seconds(-2500, 12, 10), 5);
}

TEST_F(ShipStatus, AmmunitionRingPointsAndLabelSteps)
{
    // The rows stand on both sides of each limit. At 1000, 600 and 500 the limit itself belongs to
    // the smaller ring, but 400 still belongs to the larger one.
    const struct {
        uint32_t width;
        int32_t points;
    } sizes[] = {{1001, 101}, {1000, 51}, {640, 51}, {601, 51}, {600, 41}, {501, 41}, {500, 31}, {400, 31}, {399, 21}};
    for (const auto& row : sizes) {
        gfx_screen.width = row.width;
        EXPECT_EQ(ammo_ring_points(), row.points) << row.width;
    }
    // Up to 4 rounds the step is 50 divided by the rounds and rounded, so 50 / 4 gives 13. For 5
    // rounds it is 200, more than the points of even the largest ring, so no second label falls on
    // it.
    const struct {
        int32_t e, f;
    } steps[] = {{1, 50}, {2, 25}, {4, 13}, {5, 200}, {100, 10}, {101, 10}, {200, 10}};
    for (const auto& row : steps)
        EXPECT_EQ(ammo_ring_label_step(row.e), row.f) << row.e;
}

TEST_F(ShipStatus, AmmunitionRingLabelsDoNotRunIntoEachOther)
{
    // At 1024 by 768 the ring has 101 points and a weapon of more than 100 rounds a label every tenth:
    // near the ring's bottom the labels stand 25 pixels apart, less than the 43 of "1200" in the vector
    // font's 10 by 13 cell there.
    gfx_screen.width = 1024;
    gfx_screen.height = 768;
    hud_layout_slots();
    record_primitives();
    ASSERT_EQ(hud_draw_context.m_x, 160);
    // Gives the vector font's measures without loading it: 10 pixels a character and 1 between
    // them, so "1200" is 4 x 11 - 1 = 43 wide.
    gauge_text_ops.size = [](int32_t, const char* text, int16_t* w, int16_t* h) {
        *w = static_cast<int16_t>(11 * std::string(text).size() - 1);
        *h = 14;
    };
    ammo_ring_init(0);
    ship->current_weapon = 3;
    // Two hardpoints of 600 make a scale of 1200 rounds.
    weapon_table[3].value[3] = 600;
    add_hardpoint(3, 600);
    add_hardpoint(3, 600);
    status_log.clear();
    ammo_ring_draw(ship, anchor, 0);
    struct Box {
        int32_t x0, y0, x1, y1;
        std::string text;
    };
    std::vector<Box> labels;
    for (const std::string& entry : logged("text")) {
        std::istringstream words(entry.substr(5));
        int32_t x = 0, y = 0;
        words >> x >> y;
        // The text stands between the first pair of quotes. The weapon's name is kept out here, as
        // it is no label, and joins the boxes later.
        const size_t open = entry.find('\'');
        const std::string text = entry.substr(open + 1, entry.find('\'', open + 1) - open - 1);
        if (text != weapon_table[3].name)
            labels.push_back({x, y, x + 11 * static_cast<int32_t>(text.size()) - 1, y + 14, text});
    }
    // Every tenth point labelled, 120 rounds apart: those that would run into one drawn stand beyond the
    // ring (they were once left out: "0 240 480", 120 and 360 missing).
    std::vector<std::string> texts;
    for (const Box& label : labels)
        texts.push_back(label.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{"0", "120", "240", "360", "480", "600", "720", "840", "960", "1080", "1200"}));
    // The 11 labels and the points together make up the full ring, so no place is drawn twice or
    // left empty.
    EXPECT_EQ(labels.size() + logged("point").size(), 101u) << "a labelled point draws no point";
    const int32_t inner_bottom = hud_draw_context.centre_y + hud_draw_context.m_y;
    EXPECT_GT(labels[1].y0, inner_bottom + 14) << "120 beyond the ring, below the row of the scale's start";
    // The name, which no weapon panel shows here, stands clear of them.
    const std::string name = weapon_table[3].name;
    const std::vector<std::string> all = logged("text");
    const auto named = std::find_if(all.begin(), all.end(), [&](const std::string& entry) {
        return entry.find("'" + name + "'") != std::string::npos;
    });
    // ASSERT, because the iterator is dereferenced next and must not be the end.
    ASSERT_NE(named, all.end());
    {
        std::istringstream words(named->substr(5));
        int32_t x = 0, y = 0;
        words >> x >> y;
        labels.push_back({x, y, x + 11 * static_cast<int32_t>(name.size()) - 1, y + 14, name});
    }
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j) {
            const Box& a = labels[i];
            const Box& b = labels[j];
            // The comparisons include equality, so two boxes that merely touch count as running
            // into each other.
            EXPECT_FALSE(a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1) << a.text << " " << b.text;
        }
    ammo_ring_release(0);
}

TEST_F(ShipStatus, AmmunitionRingForCountedEnergyAndMissingWeapons)
{
    ammo_ring_init(0);
    ship->current_weapon = 3;
    add_hardpoint(3, 30);
    add_hardpoint(3, 20);
    // e = 100 rounds in all, c = 50: 25 of 51 points; labels every 10th.
    ammo_ring_draw(ship, anchor, 0);
    // The ring has 51 points here. Points 0, 10 and 20 carry labels and draw no point, which
    // leaves 22 of 25. The texts are the name, those three labels and the count at the end.
    const std::string name = weapon_table[3].name;
    EXPECT_EQ(status_log[0], "text 324 330 '" + name + "' 4 0,200,0,255")
        << "the name a line (8 pixels and 2) above the scale's start (320, 340) and right of it";
    EXPECT_EQ(logged("point").size(), 25u - 3u);
    const std::vector<std::string> texts = logged("text");
    ASSERT_EQ(texts.size(), 1u + 3u + 1u);
    EXPECT_EQ(texts[1], "text 320 340 '0' 4 0,200,0,255") << "the first label at the inner point below the centre";
    // The two searches from the back find the opening quote of the last text, so position is left
    // out of the comparison. The labels go up by 20, so 50 rounds are rounded up to 60.
    EXPECT_EQ(texts[4].substr(texts[4].rfind('\'', texts[4].rfind('\'') - 1)), "'60' 4 0,200,0,255")
        << "the count at the end of the scale, rounded up to the next label step";

    // No hardpoint carries the weapon: nothing but the name.
    status_log.clear();
    ship->current_weapon = 4;
    ammo_ring_draw(ship, anchor, 0);
    EXPECT_EQ(status_log.size(), 1u);

    // An energy weapon: the share of the store, its last label within the ring.
    status_log.clear();
    ship->current_weapon = 0;
    // Half of the ship's energy capacity of 1000 set in SetUp.
    ship->weapon_energy = 500;
    ammo_ring_draw(ship, anchor, 0);
    EXPECT_EQ(logged("point").size(), 26u - 3u) << "(500 x 51 + 500) / 1000 = 26 points";
    EXPECT_EQ(logged("text").size(), 1u + 3u + 1u);

    // With a weapon panel in the second mode the name is left to the panel.
    status_log.clear();
    // Stands for a panel on the HUD without setting one up: the ring looks at the count to decide
    // whether to draw the name.
    weapon_panel_count = 1;
    ammo_ring_draw(ship, anchor, 0);
    EXPECT_EQ(logged("text").size(), 3u + 1u);
    ammo_ring_release(0);
}
}  // namespace

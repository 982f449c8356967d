// Tanks: the type rows by kind and team, making a tank and its fittings, the decision, the ground step,
// damage and break-up, and the troops that transports put down.
#include "simclass/ground/tank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "graphics/terrain/terrain.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/munitions/projectile.h"
#include "simclass/ships/transport.h"
#include "ground/ground_fixture.h"
#include "test_support.h"

namespace {
// The lists are rings: the list pointer is itself the head node and carries no item, so the walk
// starts at its next node and ends when it comes round to the head. Items are object ids stored in
// a pointer field, hence the cast back to a number. A null list counts as not holding the id.
bool listed(const ListNode* list, int32_t id)
{
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next)
        if (static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)) == id)
            return true;
    return false;
}

// The name comes back through the buffer, whose address travels as the message's integer argument.
// If the message writes nothing the result is "?", so a failed lookup shows up as a plain mismatch
// in the comparison.
std::string tank_class_name(int32_t id)
{
    char name[64] = "?";
    send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
    return name;
}

using Tank = GroundTest;

// The first kind takes rows 0 to 3 and the second rows 4 to 7, in team order from team 4.
// TANK_MOBILE_SAM with team 7 thus gives 4 + (7 - 4) = 7.
TEST_F(Tank, RowsFollowKindAndTeamForTeamsFourToSevenOnly)
{
    struct Case {
        int32_t kind;
        int32_t team;
        int32_t row;
    };
    // Both ends of the team range are tried, then the neighbours 3 and 8. The last two rows guard
    // against checking just one value or the sum: kind 1 comes with a valid team, and -4 and 8 add
    // up to 4, which would be a row number.
    const Case cases[] = {
        {TANK_ATAV, 4, 0},
        {TANK_ATAV, 7, 3},
        {TANK_MOBILE_SAM, 4, 4},
        {TANK_MOBILE_SAM, 7, 7},
        {TANK_ATAV, 3, -1},
        {TANK_MOBILE_SAM, 3, -1},
        {TANK_ATAV, 0, -1},
        {TANK_ATAV, 8, -1},
        {1, 5, -1},
        {-4, 8, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tank_type_index(c.kind, c.team), c.row) << c.kind << " " << c.team;
}

TEST_F(Tank, ANewTankTakesItsRowAndJoinsTheFlight)
{
    // The arguments run team, kind, then x, y and z in metres; the instance holds world units, so
    // the position checks below multiply by METRE.
    const int32_t id = make_tank(5, TANK_MOBILE_SAM, 100, GROUND_METRES, -30);
    ASSERT_NE(id, 0);
    const tank_instance* const unit = tank_of(id);
    // Team 5 is the second team with rows, so the second kind gives 4 + (5 - 4) = 5.
    EXPECT_EQ(unit->type_index, 5);
    EXPECT_EQ(tank_class_name(id), "msam ve");
    EXPECT_EQ(unit->team, 5);
    EXPECT_EQ(unit->parent, command);
    EXPECT_EQ(unit->strength, TANK_STRENGTH);
    EXPECT_EQ(unit->value, TANK_STRENGTH);
    EXPECT_EQ(unit->max_speed, TANK_SPEED);
    EXPECT_EQ(unit->agility, TANK_AGILITY);
    EXPECT_EQ(unit->rethink, 0u);
    EXPECT_EQ(unit->position.x, 100 * METRE);
    EXPECT_EQ(unit->position.y, GROUND_METRES * METRE);
    EXPECT_EQ(unit->position.z, -30 * METRE);
    // The hardpoint and weapon lines give fixed mounts; the turret line gives none.
    EXPECT_EQ(list_count(unit->hardpoints), 2);
    EXPECT_EQ(appendage_count(id, "app_hardpoint"), 2);
    ASSERT_EQ(appendage_count(id, "app_component"), 1);
    EXPECT_TRUE(listed(team_list[5], id));
    EXPECT_TRUE(listed(collider_list, id));
    // Comparing the whole list proves that the command hears of the tank exactly once. The
    // recorded line holds the parent first and the new tank second.
    EXPECT_EQ(sent("new_child"),
              (std::vector<std::string>{"new_child " + std::to_string(command) + " " + std::to_string(id)}));
    EXPECT_EQ(send_message0(id, getsym("is_ground_target")), 1);
    EXPECT_EQ(appendage_count(id, "app_shadow"), 0) << "no shadow in space";
}

// Walks the tank's appendages and looks only at those that component_details accepts, which passes
// over the hardpoints riding in the same list. The final count matters: without it the test would
// pass on a tank with no parts.
TEST_F(Tank, ItsPartsArePlainPartsOfStrengthTwenty)
{
    const int32_t id = make_tank(4);
    const ListNode* const list = tank_of(id)->appendages;
    int32_t parts = 0;
    for (const ListNode* node = list->next; node != list; node = node->next) {
        const auto part = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        int32_t kind = 0;
        // Starts at -1 so that the 0 expected below must have been written by component_details
        // and cannot be a leftover.
        int32_t link = -1;
        if (!component_details(part, &kind, &link))
            continue;
        ++parts;
        EXPECT_EQ(kind, COMPONENT_SHAPE);
        EXPECT_EQ(link, 0);
        EXPECT_EQ(component_of(part)->strength, TANK_PART_STRENGTH);
    }
    EXPECT_EQ(parts, 1);
}

TEST_F(Tank, OnASurfaceMissionItCastsAShadow)
{
    // Set before the tank is made, because the shadow is expected straight after creation, with no
    // step in between.
    surface_mission = 1;
    const int32_t id = make_tank(6);
    ASSERT_NE(id, 0);
    EXPECT_EQ(appendage_count(id, "app_shadow"), 1);
}

// A team or kind without a type row must make the whole creation fail with 0, leaving neither an
// object in the world nor a report to the command.
TEST_F(Tank, SidesWithoutRowsGetNoTank)
{
    for (const int32_t team : {0, 1, 3}) {
        EXPECT_EQ(make_tank(team), 0) << team;
        EXPECT_EQ(make_tank(team, TANK_MOBILE_SAM), 0) << team;
    }
    // Team 4 does have rows, so here the kind alone is the reason for the refusal.
    EXPECT_EQ(make_tank(4, 2), 0) << "no such kind";
    // Brings the world lists up to date before the count, so that the count tells what really
    // remains after the failed attempts.
    flush_world_lists();
    EXPECT_EQ(count_of("tank"), 0) << "no half-made tank is left";
    EXPECT_TRUE(sent("new_child").empty());
}

TEST_F(Tank, AMissingShapeFileStopsTheProgram)
{
    // This is the shape of the tank made for team 4. Removing it here, after the fixture has run,
    // works because the file is needed when the tank is made.
    std::filesystem::remove(temp / "data" / "shapes" / "atavme.fsd");
    EXPECT_EQ(expect_exit([&] { make_tank(4); }), "Shape atavme.fsd - not in project directory\n");
}

// ---- The decision.

class TankDecision : public GroundTest {
protected:
    // The base fixture goes first, since make_tank relies on the world and command it prepares.
    // The tank starts at x and z 0 at ground height, so distances in these tests can be read
    // straight from the x given to other().
    void SetUp() override
    {
        GroundTest::SetUp();
        id = make_tank(4, TANK_ATAV, 0, GROUND_METRES, 0);
        ASSERT_NE(id, 0);
    }

    active_instance* unit() const { return tank_of(id); }
    // Writes the order fields directly and does not drop the order held before. The argument's
    // meaning depends on the code: ORDER_MOVE takes a pointer to a position, while the orders
    // aimed at a unit take its object id.
    void order(int32_t code, intptr_t argument)
    {
        unit()->order = code;
        unit()->order_arg = argument;
    }
    // Another side's unit at a point in metres.
    int32_t other(int32_t team, int32_t x_metres)
    {
        // make_unit takes world units, so metres are converted here. The team is set afterwards
        // and the unit is not entered in a team list.
        const int32_t target = make_unit(x_metres * METRE, GROUND_METRES * METRE, 0);
        active_of(target)->team = team;
        return target;
    }

    int32_t id = 0;
};

// One tank goes through the orders in turn, so each check starts from the mode the previous
// decision left behind.
TEST_F(TankDecision, OrdersTurnIntoGroundModes)
{
    const int32_t enemy = other(6, 500);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GINT) << "without an order it drives at its first target";
    // The expected argument is read from the tank's own target list after the decision.
    EXPECT_EQ(unit()->mode_arg, static_cast<intptr_t>(reinterpret_cast<intptr_t>(list_first(unit()->targets))));

    int32_t* const far = active_new_position(2000 * METRE, 0, 0);
    order(ORDER_MOVE, reinterpret_cast<intptr_t>(far));
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GMOV);
    // The mode argument must be the same pointer as the order's, not an equal position elsewhere.
    EXPECT_EQ(unit()->mode_arg, reinterpret_cast<intptr_t>(far)) << "the order's own position";

    order(ORDER_ENG, enemy);
    active_drop_order(unit());
    order(ORDER_ENG, enemy);
    tank_choose_mode(id);
    // The mode was still MODE_GMOV from the move order, so this value shows that the new order was
    // really taken up.
    EXPECT_EQ(unit()->ai_mode, MODE_GINT);
    EXPECT_EQ(unit()->mode_arg, enemy);

    order(ORDER_INT, enemy);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GINT);
    EXPECT_EQ(unit()->order, ORDER_INT);

    order(ORDER_DFND, enemy);
    // MODE_HOLD is put in by hand as a marker: no order in this test leads to it, so finding it
    // afterwards means the decision left the mode alone.
    unit()->ai_mode = MODE_HOLD;
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_HOLD) << "any other order changes nothing";
    EXPECT_EQ(unit()->order, ORDER_DFND);
}

// Two ways for an order to end are tried: the goal 5 m away counts as reached, and a target that
// no longer exists cannot be pursued. Both must clear the order and brake.
TEST_F(TankDecision, ArrivingOrLosingTheTargetDropsTheOrderAndSlows)
{
    unit()->speed = 10;
    order(ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(5 * METRE, GROUND_METRES * METRE, 0)));
    tank_choose_mode(id);
    EXPECT_EQ(unit()->order, 0);
    EXPECT_EQ(unit()->ai_mode, MODE_NONE);
    EXPECT_LT(unit()->speed, 10);

    const int32_t gone = other(6, 300);
    delete_object(gone);
    // The first half has already lowered the speed, so it is set back to 10 to make the second
    // braking visible.
    unit()->speed = 10;
    order(ORDER_INT, gone);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->order, 0);
    EXPECT_LT(unit()->speed, 10);
}

// Three outcomes by side and distance: a unit of the own side drops the order silently, an enemy
// 800 m away is driven at with the order kept, and an enemy on the spot is captured, reported and
// the order dropped.
TEST_F(TankDecision, CaptureIsReportedOnceWhenCloseToAnEnemy)
{
    const int32_t own = other(4, 0);
    order(ORDER_CAPT, own);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->order, 0) << "its own side is not captured";
    EXPECT_TRUE(sent("child_captured").empty());

    const int32_t far = other(6, 800);
    order(ORDER_CAPT, far);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GINT);
    EXPECT_EQ(unit()->mode_arg, far);
    EXPECT_EQ(unit()->order, ORDER_CAPT);

    const int32_t near = other(6, 0);
    order(ORDER_CAPT, near);
    // Decided twice on purpose. The first call reports and clears the order, so the second finds
    // no capture order and must not report again.
    tank_choose_mode(id);
    tank_choose_mode(id);
    EXPECT_EQ(sent("child_captured"), (std::vector<std::string>{"child_captured " + std::to_string(near)}));
    EXPECT_EQ(unit()->order, 0);
}

TEST_F(TankDecision, HighAboveTheGroundItComesDownWhateverItsOrder)
{
    const int32_t enemy = other(6, 500);
    order(ORDER_ENG, enemy);
    // 20 m above the ground is not too high; one unit more is.
    world_position_edit(unit())->y = (GROUND_METRES + 20) * METRE;
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GINT);
    // The limit itself is still allowed, so a single world unit above it is enough to change the
    // mode from driving to coming down.
    world_position_edit(unit())->y += 1;
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GPAR);
    EXPECT_EQ(unit()->mode_arg, 0);
    EXPECT_EQ(unit()->order, ORDER_ENG) << "the order waits";
}

// Over a moon the terrain holds heights only around the viewer. Far from it, a tank sent to capture an
// object takes that object's height for the ground: it drives at it within 20 m of that height and
// comes down above. In space, where there is no ground, the old rule stands: it comes down.
TEST_F(TankDecision, WhereTheTerrainHoldsNoHeightTheCaptureTargetStandsForTheGround)
{
    constexpr int32_t far_x = 90000;  // metres, beyond the terrain the flight holds
    constexpr int32_t mine_height = 108;
    const int32_t target = make_unit(far_x * METRE, mine_height * METRE, 0);
    active_of(target)->team = 6;
    // The tank stands 300 m short of the target, so the capture cannot be completed and the mode
    // shows just the height decision.
    world_position_edit(unit())->x = (far_x - 300) * METRE;
    // A precondition: if the terrain did hold a height here, the checks below would pass or fail
    // for another reason.
    ASSERT_EQ(ground_height_at(unit()->position.x, unit()->position.z), GROUND_NO_HEIGHT);
    const int32_t saved_surface = surface_mission;
    surface_mission = 1;
    order(ORDER_CAPT, target);
    world_position_edit(unit())->y = (mine_height + 15) * METRE;
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GINT) << "near the target's height: it drives at it";
    EXPECT_EQ(unit()->mode_arg, target);
    // With the target at 108 m, 15 m above it is 123 m and within the 20 m limit, while 21 m above
    // is 129 m and beyond it.
    world_position_edit(unit())->y = (mine_height + 21) * METRE;
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GPAR) << "high above it: it comes down";
    world_position_edit(unit())->y = (mine_height + 15) * METRE;
    const int32_t enemy = other(6, far_x - 200);
    // The tank is at 123 m, a height that was fine for the capture order. With this order the
    // target's height is not used, and 123 m above 0 is far over the limit.
    order(ORDER_ENG, enemy);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GPAR) << "another order: the ground counts as height 0";
    surface_mission = 0;
    // The same order, target and height that gave MODE_GINT on the surface mission; the surface
    // flag is what differs.
    order(ORDER_CAPT, target);
    tank_choose_mode(id);
    EXPECT_EQ(unit()->ai_mode, MODE_GPAR) << "in space";
    surface_mission = saved_surface;
}

// ---- The step.

TEST_F(Tank, ItComesDownUnsnappedThenDrivesOnTheGround)
{
    const int32_t id = make_tank(4, TANK_ATAV, 0, GROUND_METRES + 100, 0);
    ASSERT_NE(id, 0);
    // A counter beyond the limit makes the first step take a decision, so MODE_GPAR can be
    // demanded after a single step.
    tank_of(id)->rethink = ACTIVE_RETHINK_LIMIT + 1;
    int32_t last = tank_of(id)->position.y;
    step(id, 100);
    ASSERT_EQ(tank_of(id)->ai_mode, MODE_GPAR);
    EXPECT_GT(tank_of(id)->position.y, GROUND_METRES * METRE) << "not put on the ground while coming down";
    // The frame cap keeps the test from running forever if the tank never gets low enough; the
    // check after the loop tells the two endings apart. A frame without any loss of height is
    // accepted, a climb is not.
    for (int frame = 0; frame < 400 && tank_of(id)->ai_mode == MODE_GPAR; ++frame) {
        EXPECT_LE(tank_of(id)->position.y, last);
        last = tank_of(id)->position.y;
        step(id, 100);
    }
    EXPECT_NE(tank_of(id)->ai_mode, MODE_GPAR) << "it re-thinks once it is low enough";
    // Leaving MODE_GPAR does not itself put the tank on the ground. One more step in the new mode
    // does, and the height must then match exactly.
    step(id, 100);
    EXPECT_EQ(tank_of(id)->position.y, GROUND_METRES * METRE) << "from then on it sits on the ground";
}

TEST_F(Tank, TheStepSnapsToSlopingGround)
{
    set_ground(0, 10);
    const int32_t id = make_tank(4, TANK_ATAV, 150, 0, 50);
    int32_t* const east = active_new_position(3000 * METRE, 0, 50 * METRE);
    tank_of(id)->order = ORDER_MOVE;
    tank_of(id)->order_arg = reinterpret_cast<intptr_t>(east);
    tank_of(id)->rethink = 16;
    for (int frame = 0; frame < 50; ++frame)
        step(id, 100);
    const tank_instance* const unit = tank_of(id);
    EXPECT_EQ(unit->ai_mode, MODE_GMOV);
    // The ground is looked up at the place the tank actually reached, so the check does not depend
    // on how far 50 steps carry it.
    EXPECT_EQ(unit->position.y, ground_height_at(unit->position.x, unit->position.z));
}

// ---- Damage.

TEST_F(Tank, HeavyHitsSlowItAndItsOwnHitsDoNothing)
{
    const int32_t id = make_tank(4);
    EXPECT_EQ(hit(id, id, 1000), id);
    EXPECT_EQ(tank_of(id)->strength, TANK_STRENGTH);
    // (1500 + 2) / 5 = 300 is not heavy; 301 is.
    EXPECT_EQ(hit(id, 0, 300), 0);
    EXPECT_EQ(tank_of(id)->max_speed, TANK_SPEED);
    EXPECT_EQ(hit(id, 0, 301), 0);
    // Four fifths, rounded to the nearest whole number by the added 5: a value of 11 would give
    // (88 + 5) / 10 = 9.
    EXPECT_EQ(tank_of(id)->max_speed, (TANK_SPEED * 8 + 5) / 10);
    EXPECT_EQ(tank_of(id)->agility, (TANK_AGILITY * 8 + 5) / 10);
    // Both hits count in full, 300 + 301 = 601; being heavy affects speed and agility, not the
    // damage taken.
    EXPECT_EQ(tank_of(id)->strength, TANK_STRENGTH - 601);
}

// Credit goes by who fired the shot, not by the shot itself, so the cases differ in the bullet's
// owner. With hitter 0 there is no owner to look up, and the tank must still die normally.
TEST_F(Tank, DestroyedByThePlayerItReportsTheKillThenBreaksUp)
{
    player_ship_id = make_command(1);
    struct Case {
        const char* name;
        bool player;
    };
    for (const Case c : {Case{"the player's shot", true}, Case{"another's shot", false}, Case{"no hitter", false}}) {
        sent().clear();
        const int32_t id = make_tank(4);
        const int32_t shot = std::string(c.name) == "no hitter" ? 0 : make_bullet(c.player ? player_ship_id : command);
        EXPECT_EQ(hit(id, shot, TANK_STRENGTH), 1) << c.name << ": exactly its strength destroys it";
        std::vector<std::string> expected;
        if (c.player)
            expected.push_back("player_kill " + std::to_string(id));
        expected.push_back("child_dies " + std::to_string(id));
        EXPECT_EQ(sent("player_kill").size() + sent("child_dies").size(), expected.size()) << c.name;
        std::vector<std::string> reports;
        // Other messages may be recorded around the death. Keeping just these two kinds in their
        // recorded order lets the comparison check that the kill comes before the death.
        for (const std::string& line : sent())
            if (line.rfind("player_kill", 0) == 0 || line.rfind("child_dies", 0) == 0)
                reports.push_back(line);
        EXPECT_EQ(reports, expected) << c.name;
        EXPECT_TRUE(killed(id)) << c.name;
        // The break-up takes the tank's shape, so the destroyed tank has nothing left to draw.
        EXPECT_EQ(tank_of(id)->draw_state, nullptr) << c.name;
        // The return value is 0 here as well, the same as for a hit that was survived, so callers
        // cannot tell the two apart by it.
        EXPECT_EQ(hit(id, 0, 10), 0) << c.name << ": a destroyed tank takes no more hits";
    }
}

// ---- Troops.

TEST_F(Tank, TransportsPutDownTroopsOfTheirOwnSideOnly)
{
    declare_projectile_class();
    // Team 4 has tank rows and team 3 has none. The unload message answers with the ship's id for
    // both; what differs is whether a vehicle appears.
    for (const int32_t team : {4, 3}) {
        sent().clear();
        const int32_t wave = make_command(team);
        const int32_t formation = make_command(team, wave);
        const int32_t ship = new_transport(0, formation, 0, 60, 0);
        ASSERT_NE(ship, 0);
        transport_of(ship)->order = ORDER_CAPT;
        transport_of(ship)->order_arg = make_unit(500 * METRE, 0, 0);
        // Counted anew in each pass, because the vehicle put down for team 4 may still be in the
        // world when team 3 is tried.
        const int32_t before = count_of("tank");
        EXPECT_EQ(send_message0(ship, getsym("unload")), ship);
        EXPECT_EQ(count_of("tank"), before + (team == 4 ? 1 : 0)) << team;
        const std::vector<std::string> children = sent("new_child");
        if (team == 4) {
            ASSERT_FALSE(children.empty());
            // The new vehicle's id is not known to the test, so just the start of the line is
            // compared: rfind from position 0 finds the text only at the very beginning.
            EXPECT_EQ(children.back().rfind("new_child " + std::to_string(transport_of(ship)->troop_formation), 0), 0u)
                << "the vehicle joins the troop formation";
        }
    }
}
}  // namespace

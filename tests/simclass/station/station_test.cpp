#include "simclass/station/station.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "simclass/base/owshape.h"
#include "game/scripted_random.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/mission/position.h"
#include "simclass/appendage/appsound.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/munitions/bang.h"
#include "station/station_fixture.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
// Team 3 selects the pirates' shapes and ruin; team 5 stands for a side that gets the other set.
constexpr int32_t PIRATES = 3;
constexpr int32_t VENUS = 5;

// Each value brings its own leading space, so the result is appended straight to a message name:
// "no_fire" with {12, 40} gives "no_fire 12 40", the form in which the post logs it.
std::string station_test_words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

// The engine lists carry the object id itself in the item pointer, so the result is for storing
// and comparing and must not be dereferenced.
void* item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

class Station : public StationTest {
protected:
    void TearDown() override
    {
        // The surface flag is global; a test that set it would otherwise leave later tests on a
        // surface.
        surface_mission = 0;
        StationTest::TearDown();
    }

    // Takes metres, except that a y of -1 is kept as it is. Returns 0 when the station cannot be
    // made, but the post exists and has replaced the previous one even then.
    int32_t make_station(int32_t type, int32_t team = VENUS, int32_t x = 0, int32_t y = 0, int32_t z = 0,
                         bool granting = true)
    {
        post = make_post(team, granting);
        const int32_t id = new_space_station(type, post, x, y, z);
        // A fresh age: the first re-think is then far off.
        if (station_instance* const unit = station_of(id))
            unit->age = 0;
        return id;
    }

    static int32_t send0(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    static int32_t send1(int32_t id, const char* selector, intptr_t a)
    {
        return send_message1(id, getsym(selector), a);
    }
    static int32_t send2(int32_t id, const char* selector, intptr_t a, intptr_t b)
    {
        return send_message2(id, getsym(selector), a, b);
    }
    // A hundred ticks make a second: the alarm test treats 200 of them as two seconds.
    static void set_ticks(uint32_t ticks) { kit_set_clock(100, 10, ticks); }

    // A test mount on the station's hardpoint list (in place of its own) with a weapon of long reach.
    int32_t arm_with_mount(int32_t id)
    {
        set_weapon(WEAPON, 100, 100000);
        const int32_t mount = make_mount(WEAPON, TURRET_TYPE);
        station_instance* const unit = station_of(id);
        // Only the firing list is replaced. With the station's own mounts off it, a shot in the
        // log can be put down to the test mount.
        list_clear(unit->hardpoints);
        list_push_front(item(mount), unit->hardpoints);
        return mount;
    }
    // Sets the target directly instead of through scoring. It holds only until the next re-think,
    // which make_station puts off by setting the age to 0.
    static void aim_at(int32_t id, int32_t target)
    {
        station_instance* const unit = station_of(id);
        list_clear(unit->targets);
        list_push_front(item(target), unit->targets);
    }

    static constexpr int32_t WEAPON = 20;
    // A mount that answers get_type 1 is aimed at its target.
    static constexpr int32_t TURRET_TYPE = 1;
    int32_t post = 0;
};

TEST_F(Station, ShapeAndRuinNamesFollowTypeAndTeam)
{
    // Types 0 to 2 keep the table's file name whatever the team. Type 3 has a stem, completed with
    // "pa" for team 3 and "ca" for teams 4 and 0, and it alone has a ruin.
    const struct {
        int32_t type, team;
        const char* shape;
        const char* expected;
        const char* ruin;
    } cases[] = {
        {0, 3, "defsat1.fsd", "defsat1.fsd", nullptr}, {1, 5, "defsat2.fsd", "defsat2.fsd", nullptr},
        {2, 3, "sturret.fsd", "sturret.fsd", nullptr}, {3, 3, "sspa", "sspapa.fsd", "sspapd.fsd"},
        {3, 4, "sspa", "sspaca.fsd", "sspacd.fsd"},    {3, 0, "sspa", "sspaca.fsd", "sspacd.fsd"},
    };
    for (const auto& c : cases) {
        char name[16];
        ASSERT_TRUE(station_shape_name(c.type, c.shape, c.team, name, sizeof name)) << c.type;
        EXPECT_STREQ(name, c.expected);
        const char* const ruin = station_ruin_name(c.type, c.team);
        if (c.ruin)
            EXPECT_STREQ(ruin, c.ruin);
        else
            EXPECT_EQ(ruin, nullptr) << c.type;
    }
    // "sspapa.fsd" needs 11 bytes with its terminator, so 8 are too few and the function must
    // report failure.
    char small[8];
    EXPECT_FALSE(station_shape_name(3, "sspa", 3, small, sizeof small)) << "a name that does not fit";
}

TEST_F(Station, ANewStationStandsWhereItWasPlacedAndJoinsTheFlight)
{
    const int32_t id = make_station(STATION_SPACE_STATION, VENUS, 100, -1, -300);
    ASSERT_NE(id, 0);
    const station_instance* const unit = station_of(id);
    EXPECT_EQ(unit->position.x, 100 * METRE);
    EXPECT_EQ(unit->position.y, -1) << "a height of -1 stays for the surface's range";
    EXPECT_EQ(unit->position.z, -300 * METRE);
    EXPECT_EQ(unit->team, VENUS);
    EXPECT_EQ(unit->parent, post);
    EXPECT_EQ(unit->type_index, STATION_SPACE_STATION);
    EXPECT_EQ(unit->strength, STATION_STRENGTH);
    EXPECT_EQ(unit->value, STATION_STRENGTH);
    // The starting count does not hasten the re-think; the scoring test sets 16 to bring it
    // forward.
    EXPECT_EQ(unit->rethink, 15u);
    EXPECT_NE(unit->draw_state, nullptr);
    EXPECT_TRUE(list_contains(item(id), team_list[VENUS]));
    EXPECT_TRUE(list_contains(item(id), collider_list));
    // Comparing the whole list also proves that the post was told exactly once.
    EXPECT_EQ(sent("new_child"), std::vector<std::string>{"new_child" + station_test_words({post, id})});
    // The station writes its name into the caller's buffer, whose address travels as the message
    // argument.
    char name[STATION_CLASS_NAME_SIZE] = {};
    EXPECT_EQ(send1(id, "get_class_name", reinterpret_cast<intptr_t>(name)), id);
    EXPECT_STREQ(name, "Ring Station");

    // A height other than -1 is scaled to metres just like x and z.
    const int32_t placed = make_station(STATION_DEFENSE_SAT1, PIRATES, 1, 2, 3);
    ASSERT_NE(placed, 0);
    EXPECT_EQ(station_of(placed)->position.y, 2 * METRE);
}

TEST_F(Station, ItsFittingsAreTheHardpointAndWeaponLinesTheComponentsAndTheEngineLoop)
{
    const int32_t id = make_station(STATION_SPACE_TURRET);
    ASSERT_NE(id, 0);
    // The turret line makes no hardpoint.
    const std::vector<int32_t> mounts = appendages_of(id, "app_hardpoint");
    ASSERT_EQ(mounts.size(), 2u);
    // Each mount is on two lists, as an appendage and as a hardpoint, which is why it can be moved
    // on twice in a frame.
    EXPECT_EQ(ids(station_of(id)->hardpoints).size(), 2u);
    for (const int32_t mount : mounts)
        EXPECT_EQ(hardpoint_of(mount)->kind, HARDPOINT_KIND_FIXED);
    const std::vector<int32_t> parts = appendages_of(id, "app_component");
    ASSERT_EQ(parts.size(), 2u);
    for (const int32_t part : parts) {
        int32_t kind = 0, value = 0;
        component_details(part, &kind, &value);
        EXPECT_EQ(kind, COMPONENT_SHAPE);
        // A component has a fixed strength of its own; the STRENGTH in the table is the station's.
        EXPECT_EQ(component_of(part)->strength, STATION_COMPONENT_STRENGTH);
    }
    const std::vector<int32_t> sounds = appendages_of(id, "app_sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_NE(app_sound_of(sounds[0])->sample, 0) << "the engine sample is loaded";
}

TEST_F(Station, AStationThatCannotBeMadeIsNotLeftHalfMade)
{
    // Only the shape for teams other than the pirates is removed, so the same type can still be
    // made for the pirates at the end.
    std::filesystem::remove(temp / "data" / "shapes" / "ringca.fsd");
    EXPECT_EQ(make_station(STATION_SPACE_STATION, VENUS), 0) << "no shape";
    EXPECT_EQ(make_station(STATION_SPACE_STATION + 1, VENUS), 0) << "no such type";
    EXPECT_EQ(make_station(-1, VENUS), 0);
    // Objects leave the world at the flush, so a half-made station could still be listed before
    // it.
    flush_world_lists();
    EXPECT_TRUE(live_of("space_station").empty());
    // The post must not hear of a child that was never completed.
    EXPECT_TRUE(sent("new_child").empty());
    EXPECT_NE(make_station(STATION_SPACE_STATION, PIRATES), 0) << "the pirates' shape is there";
}

TEST_F(Station, OnASurfaceAStationWithoutHeightFloatsWithinTheStationsRange)
{
    position_load_table();
    const PositionTable& table = position_table();
    // The scripted draw below needs a range that is not empty.
    ASSERT_LT(table.station_min, table.station_max);
    // Both stations are made while surface_mission is still 0. The height is settled in step, not
    // at creation, so the flag can be switched between the two.
    const int32_t floating = make_station(STATION_DEFENSE_SAT2, VENUS, 10, -1, 10);
    const int32_t in_space = make_station(STATION_DEFENSE_SAT2, VENUS, 10, -1, 10);
    step(in_space, 100);
    EXPECT_EQ(station_of(in_space)->position.y, -1) << "in space it stays where it was placed";
    surface_mission = 1;
    {
        // The draw yields seven above the lower bound, in metres. The script ends with this block,
        // so the second step runs without it and must leave the height alone.
        ScriptedRandom draws({ScriptedRandom::in_range(table.station_min, table.station_max, table.station_min + 7)});
        step(floating, 100);
    }
    EXPECT_EQ(station_of(floating)->position.y, (table.station_min + 7) * METRE);
    step(floating, 100);
    EXPECT_EQ(station_of(floating)->position.y, (table.station_min + 7) * METRE) << "drawn once";
}

TEST_F(Station, HitsAlarmTheEscortsOnceInTwoSecondsAndBeforeTheDamage)
{
    const int32_t id = make_station(STATION_DEFENSE_SAT1);
    const int32_t first = make_sentry();
    const int32_t second = make_sentry();
    EXPECT_EQ(send1(id, "escort", first), id);
    send1(id, "escort", second);
    const int32_t enemy = make_unit();
    const int32_t shot = shot_by(enemy);
    // An alarm needs more than 200 ticks since the last one: 401 - 201 = 200 is too soon, 402 -
    // 201 = 201 is enough.
    set_ticks(201);
    EXPECT_EQ(send2(id, "hit", shot, 10), 0);
    // The newest escort first; the attacker is the shot's shooter.
    EXPECT_EQ(sent("under_attack"),
              (std::vector<std::string>{"under_attack" + station_test_words({second, id, enemy}),
                                        "under_attack" + station_test_words({first, id, enemy})}));
    EXPECT_EQ(send0(id, "get_attacker"), enemy);
    set_ticks(401);
    send2(id, "hit", shot, 10);
    EXPECT_EQ(sent("under_attack").size(), 2u) << "a second hit within two seconds";
    set_ticks(402);
    // A hitter of 0 has no source to report. It does not restart the two seconds either, since the
    // enemy's hit at the same tick still raises the alarm.
    send2(id, "hit", 0, 10);
    EXPECT_EQ(sent("under_attack").size(), 2u) << "area damage alarms nobody";
    send2(id, "hit", enemy, 10);
    EXPECT_EQ(sent("under_attack").size(), 4u);
    EXPECT_EQ(send0(id, "get_attacker"), 0) << "a hitter that is no shot has no shooter";
    EXPECT_EQ(send2(id, "hit", id, 1000), id) << "its own hit";
    // Four hits of 10 count, including those that raised no alarm; the station's own 1000 does
    // not. That leaves 4000 - 40 = 3960.
    EXPECT_EQ(station_of(id)->strength, SATELLITE_STRENGTH - 40);
}

TEST_F(Station, ADestroyedStationStillAlarmsItsEscortsButTakesNoMoreDamage)
{
    const int32_t id = make_station(STATION_DEFENSE_SAT1);
    const int32_t sentry = make_sentry();
    send1(id, "escort", sentry);
    // With its strength at 0 the station is still in the world and still receives hits. The alarm
    // is raised before the strength is looked at, so the escorts hear of it although no damage
    // follows.
    station_of(id)->strength = 0;
    set_ticks(1000);
    const int32_t enemy = make_unit();
    EXPECT_EQ(send2(id, "hit", shot_by(enemy), 10), 0);
    EXPECT_EQ(sent("under_attack"), std::vector<std::string>{"under_attack" + station_test_words({sentry, id, enemy})});
    EXPECT_EQ(station_of(id)->strength, 0);
    EXPECT_FALSE(killed(id));
    EXPECT_TRUE(live_of("Bang").empty()) << "no second death";
}

TEST_F(Station, TheKillingHitReportsThePlayersKillAndTheStationDies)
{
    const int32_t id = make_station(STATION_DEFENSE_SAT1);
    const int32_t shot = shot_by(player_ship_id);
    // The hit of 99 leaves 1 and returns 0; the hit of 1 brings the strength to 0 and returns 1,
    // the sign of a kill.
    station_of(id)->strength = 100;
    EXPECT_EQ(send2(id, "hit", shot, 99), 0);
    EXPECT_EQ(send2(id, "hit", shot, 1), 1);
    EXPECT_EQ(sent("player_kill"), std::vector<std::string>{"player_kill" + station_test_words({id})});
    EXPECT_EQ(sent("child_dies"), std::vector<std::string>{"child_dies" + station_test_words({id})});
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(live_of("Bang").size(), 1u) << "one flash";
    EXPECT_TRUE(live_of("scenery").empty()) << "a satellite leaves no ruin";

    const int32_t other = make_station(STATION_DEFENSE_SAT1);
    // Damage beyond the remaining strength kills as well: 10 against 5.
    station_of(other)->strength = 5;
    EXPECT_EQ(send2(other, "hit", shot_by(make_unit()), 10), 1);
    EXPECT_EQ(sent("player_kill").size(), 1u) << "another side's kill";
}

TEST_F(Station, TheFlashLiesFifteenSixteenthsOfTheWayFromTheViewer)
{
    // 16 and 32 divide evenly by 16, so x and y give exact metres, 15 and -30. Only z, with the
    // viewer 7 units off, shows the rounding: -105 / 16 truncates to -6 and gives 1, where
    // rounding down would give 0.
    const int32_t id = make_station(STATION_DEFENSE_SAT1, VENUS, 16, -32, 0);
    world_set_position(base_of(viewer), {0, 0, 7});
    send0(id, "death");
    const std::vector<int32_t> bangs = live_of("Bang");
    ASSERT_EQ(bangs.size(), 1u);
    // 7 + (0 - 7) x 15 / 16 truncates to 1.
    EXPECT_EQ(base_of(bangs[0])->position.x, 15 * METRE);
    EXPECT_EQ(base_of(bangs[0])->position.y, -30 * METRE);
    EXPECT_EQ(base_of(bangs[0])->position.z, 1);
}

TEST_F(Station, OnlyTheSpaceStationLeavesARuinWhichKeepsItsHeightInSpace)
{
    const struct {
        int32_t team;
        const char* ruin;
    } sides[] = {{PIRATES, "sspapd.fsd"}, {VENUS, "sspacd.fsd"}};
    for (const auto& side : sides) {
        const int32_t id = make_station(STATION_SPACE_STATION, side.team, 40, 500, -20);
        ASSERT_NE(id, 0);
        send0(id, "death");
        const std::vector<int32_t> ruins = live_of("scenery");
        ASSERT_EQ(ruins.size(), 1u) << side.team;
        const base_instance* const ruin = base_of(ruins[0]);
        EXPECT_EQ(ruin->position.x, 40 * METRE);
        EXPECT_EQ(ruin->position.y, 500 * METRE) << "space has no ground to settle on";
        EXPECT_EQ(ruin->position.z, -20 * METRE);
        // A shape is looked up by name and compared by pointer, so the ruin must use the very
        // shape loaded under that name.
        EXPECT_EQ(find_object_shape(side.ruin), static_cast<const owobject_instance*>(ruin)->shape) << side.ruin;
        // Without clearing the first side's ruin, the second round would find two pieces of
        // scenery.
        clear_world();
        flush_world_lists();
    }
}

TEST_F(Station, TheFirePermissionGatesShotsAtThePlayerAndIsGivenBack)
{
    const int32_t refused = make_station(STATION_DEFENSE_SAT1, VENUS, 0, 0, 100, false);
    // The next make_station overwrites post, and the log lines name the post that was asked.
    const int32_t refused_post = post;
    const int32_t mount = arm_with_mount(refused);
    aim_at(refused, player_ship_id);
    step(refused, 100);
    EXPECT_EQ(sent("fire_permission"),
              std::vector<std::string>{"fire_permission" + station_test_words({refused_post, refused})});
    EXPECT_TRUE(lines("fire").empty()) << "refused: no shot at the player";

    const int32_t granted = make_station(STATION_DEFENSE_SAT1, VENUS, 0, 0, 100);
    const int32_t own = arm_with_mount(granted);
    aim_at(granted, player_ship_id);
    step(granted, 100);
    // The whole log holds one shot although two stations have stepped, so this also confirms that
    // the refused one stayed silent.
    EXPECT_EQ(lines("fire"),
              std::vector<std::string>{"fire " + std::to_string(own) + " " + std::to_string(player_ship_id)});
    EXPECT_TRUE(sent("no_fire").empty()) << "it fired: it keeps the permission";

    // Out of reach: nothing fires and the permission goes back.
    set_weapon(WEAPON, 1, 1);
    step(granted, 100);
    EXPECT_EQ(sent("no_fire"), std::vector<std::string>{"no_fire" + station_test_words({post, granted})});
    EXPECT_EQ(lines("fire").size(), 1u);

    // Another target needs no permission; a station aiming elsewhere gives it back.
    const int32_t enemy = make_unit(0, 0, 200 * METRE);
    set_weapon(WEAPON, 100, 100000);
    aim_at(refused, enemy);
    aim_at(granted, enemy);
    // Counted before both stations step, so a request made for the enemy target would show as a
    // higher number.
    const size_t asked = sent("fire_permission").size();
    step(refused, 100);
    step(granted, 100);
    EXPECT_EQ(sent("fire_permission").size(), asked);
    const std::vector<std::string> shots = lines("fire");
    ASSERT_GE(shots.size(), 2u);
    // The refused station steps first, so its shot is the last but one. It may fire now because
    // the target is not the player.
    EXPECT_EQ(shots[shots.size() - 2], "fire " + std::to_string(mount) + " " + std::to_string(enemy));
    EXPECT_EQ(sent("no_fire").back(), "no_fire" + station_test_words({post, granted}));
}

// A station that may fire moves its hardpoints on before it fires, and again as appendages; one
// refused the permission moves them on only as appendages.
TEST_F(Station, HardpointsMoveOnTwiceAFrameUnlessRefused)
{
    for (const bool granting : {true, false}) {
        const int32_t id = make_station(STATION_DEFENSE_SAT1, VENUS, 0, 0, 100, granting);
        aim_at(id, player_ship_id);
        const std::vector<int32_t> mounts = ids(station_of(id)->hardpoints);
        ASSERT_FALSE(mounts.empty());
        // 1000 outlasts the step of 100, so no mount becomes ready and starts a new delay. Two
        // moves leave 1000 - 2 x 100 = 800, a single one 900.
        for (const int32_t mount : mounts)
            hardpoint_of(mount)->delay_countdown = 1000;
        step(id, 100);
        for (const int32_t mount : mounts)
            EXPECT_EQ(hardpoint_of(mount)->delay_countdown, granting ? 800 : 900) << granting;
    }
}

TEST_F(Station, TargetsAreScoredAgainAfterFourSecondsOrSoonerWhenATargetWent)
{
    const int32_t id = make_station(STATION_DEFENSE_SAT1);
    station_instance* unit = station_of(id);
    // The age must pass 4000, not just reach it: 3900 + 100 = 4000 leaves it running, and the next
    // step scores the targets and sets both age and rethink to 0.
    unit->age = 3900;
    step(id, 100);
    EXPECT_EQ(station_of(id)->age, 4000u) << "not yet";
    step(id, 100);
    EXPECT_EQ(station_of(id)->age, 0u);
    EXPECT_EQ(station_of(id)->rethink, 0u);
    unit = station_of(id);
    // A count of 16 shortens the wait to two seconds: 1950 + 100 = 2050 is past 2000, though far
    // below the usual 4000.
    unit->rethink = 16;
    unit->age = 1950;
    step(id, 100);
    EXPECT_EQ(station_of(id)->age, 0u) << "a target went: after two seconds";
}

TEST_F(Station, TheEscortListGoesWithTheStationButNotTheEscorts)
{
    const int32_t id = make_station(STATION_DEFENSE_SAT1);
    const int32_t sentry = make_sentry();
    send1(id, "escort", sentry);
    send0(id, "kill");
    // The kill takes full effect at the flush; only then is the station's instance gone, while the
    // escort it had listed must live on.
    flush_world_lists();
    EXPECT_EQ(station_of(id), nullptr);
    EXPECT_NE(object_instance(sentry), nullptr);
}
}  // namespace

// Buildings: reading from world files (type words, the base formation, no base), set-up, settling,
// the large sensor's turn, boarding, damage, death and ruins.
#include <cstdio>

#include "engine/base/frameclock.h"
#include "graphics/view/view.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/objdesc.h"
#include "ground/building_fixture.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "simclass/appendage/appendage.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/strobe.h"
#include "sim/frame/simglobals.h"
#include "simclass/control/formation.h"
#include "simclass/control/gamecon.h"
#include "simclass/control/team.h"
#include "simclass/control/wave.h"
#include "simclass/ground/building.h"
#include "simclass/ground/scenery.h"
#include "simclass/munitions/projectile.h"
#include "test_support.h"
#include "kit/metre.h"

namespace {
constexpr int16_t GROUND_METRES = 15;

class BuildingsTest : public BuildingTest {
protected:
    // One building of a type word at a point in metres; its id (0 when the loader's object was not kept).
    int32_t load_one(const std::string& word, double x = 10, double z = 20)
    {
        const std::vector<int32_t> ids = load_world({building_record(x, z, ":type " + word)});
        // An id the loader lists may still belong to a building that was not kept, so callers
        // check building_of(id) or the live list rather than trust a nonzero id.
        return ids.empty() ? 0 : ids[0];
    }
    static int32_t send(int32_t id, const char* selector, intptr_t a1 = 0, intptr_t a2 = 0)
    {
        Symbol* const symbol = getsym(selector);
        // The arity counts the receiver, so 1 means a message without arguments and 2 a message
        // with one. Arguments beyond the arity are dropped; "hit" and "boarding", which take two,
        // go through the default.
        switch (selector_arity[selector_number(symbol)]) {
        case 1: return send_message0(id, symbol);
        case 2: return send_message1(id, symbol, a1);
        default: return send_message2(id, symbol, a1, a2);
        }
    }
    static bool on_list(int32_t id, const ListNode* list)
    {
        // Lists hold ids as pointer-sized items, so the id is widened through intptr_t before the
        // search. A null list counts as not holding it.
        return list && list_contains(reinterpret_cast<void*>(static_cast<intptr_t>(id)), list);
    }
    static std::vector<int32_t> ids(const ListNode* list)
    {
        // The list is a ring closed by its head: the walk starts after the head and stops on
        // meeting it again, so an empty list gives an empty vector, as a null one does. List order
        // is kept, which the tie between formations relies on.
        std::vector<int32_t> found;
        if (list)
            for (const ListNode* node = list->next; node != list; node = node->next)
                found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        return found;
    }
};

TEST_F(BuildingsTest, TypeWordsAreReadWithoutRegardToCase)
{
    make_base();
    // MINE_HEAD2 must give 1, so matching on the shared opening MINE_HEAD is not enough, and the
    // mixed-case words must match as well as the upper-case ones.
    const struct {
        const char* word;
        int32_t type;
    } cases[] = {{"MINE_HEAD", 0}, {"habitat", 4},    {"Lge_Sensor", 16}, {"COMMS_MAST", 17},
                 {"hanger", 8},    {"MINE_HEAD2", 1}, {"TOWER", 0},       {"BASE", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const int32_t id = load_one(c.word);
        ASSERT_NE(building_of(id), nullptr);
        EXPECT_EQ(building_of(id)->type_index, c.type);
        char name[64] = {};
        // The building writes its name into the caller's buffer, whose address travels as the
        // message's argument; type 16 gives "Building 16".
        send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name));
        EXPECT_EQ(std::string(name), "Building " + std::to_string(c.type));
    }
}

TEST_F(BuildingsTest, MissingTypeWordStops)
{
    make_base();
    // The three blocks are no entries at all, the key without its word, and another key alone. All
    // must end in the same message, which gives the position in raw units: 10 m is 10240, -1 m is
    // -1024 and 20 m is 20480.
    for (const char* block : {"", ":type", ":level 3"}) {
        SCOPED_TRACE(block);
        // The building's message, and under it the world file being read.
        EXPECT_EQ(expect_exit([&] { load_world({building_record(10, 20, block)}); }),
                  "Can't read building type for object at 10240 -1024 20480\nbases.dat: not as the program expects "
                  "it (it was being read when the program stopped)");
    }
}

TEST_F(BuildingsTest, WithoutABaseTheBuildingIsNotKept)
{
    // With neither a formation nor a wave set, there is nothing to join and no wave to hold a new
    // formation, so the building must leave no trace in the live list or the controller's log.
    set_building_base(0, 0);
    const std::vector<int32_t> made = load_world({building_record(10, 20, ":type HABITAT")});
    ASSERT_EQ(made.size(), 1u);  // the loader lists what it made
    EXPECT_TRUE(live_of("building").empty());
    EXPECT_TRUE(registered().empty());
}

TEST_F(BuildingsTest, SetUpJoinsTheBaseAndTheFlight)
{
    make_base();
    const int32_t id = load_one("REFINERY_2");
    const building_instance* const b = building_of(id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->parent, base);
    EXPECT_EQ(b->team, 1);
    EXPECT_EQ(b->type_index, 3);
    // The expected strength is the base figure plus the type index, here 3, so a building that
    // took another type's row would fail.
    EXPECT_EQ(b->strength, BUILDING_STRENGTH + 3);
    EXPECT_EQ(b->value, BUILDING_STRENGTH + 3);
    // The record's height of -1 m (-1024) has been replaced by the raw value -1, which marks a
    // building that has not yet settled.
    EXPECT_EQ(b->position.y, -1);
    EXPECT_NE(b->shape, nullptr);
    EXPECT_EQ(b->destroyed_name, nullptr);  // no "bld03d.fsd" was written
    EXPECT_TRUE(on_list(id, formation_members(base)));
    EXPECT_TRUE(on_list(id, collider_list));
    EXPECT_TRUE(on_list(id, team_list[1]));
    EXPECT_EQ(live_of("building"), std::vector<int32_t>{id});
    // The whole log is compared, so a second registration or any other message to the controller
    // during set-up would fail too.
    EXPECT_EQ(registered(), std::vector<std::string>{"new_primary_child " + std::to_string(id)});
    EXPECT_EQ(send(id, "is_building"), 1);
    EXPECT_EQ(send(id, "is_ground_target"), 1);
    char line[128] = {};
    EXPECT_EQ(send(id, "AI_debug", reinterpret_cast<intptr_t>(line), sizeof line), 0);
    EXPECT_EQ(line[0], '\0');
    EXPECT_EQ(building_base(), base);
}

TEST_F(BuildingsTest, ComponentsAndLightsAreFitted)
{
    make_base();
    const int32_t id = load_one("OPERATIONS");  // the lighted type
    const building_instance* const b = building_of(id);
    ASSERT_NE(b, nullptr);
    int32_t parts = 0;
    int32_t strobes = 0;
    // Components and strobes ride on the same appendage list; each lookup gives null for an object
    // of another class, which is how the two are told apart.
    for (const int32_t appendage : ids(b->appendages)) {
        parts += component_of(appendage) ? 1 : 0;
        strobes += app_strobe_of(appendage) ? 1 : 0;
    }
    EXPECT_EQ(parts, 2);
    EXPECT_EQ(strobes, 1);
    int32_t kind = 0;
    int32_t link = 0;
    // The building remembers one component as its turning part, and each component line replaces
    // the one before, so the last line read decides it.
    ASSERT_EQ(component_details(b->turning_part, &kind, &link), 1);
    EXPECT_EQ(kind, COMPONENT_STATIC);  // the last COMPONENT line
    // A component gets half the strength of its building, and the building's own strength includes
    // its type index.
    EXPECT_EQ(component_of(b->turning_part)->strength, (BUILDING_STRENGTH + LIGHTED_TYPE) / 2);
}

TEST_F(BuildingsTest, SettlesOnTheGroundAtItsFirstUpdate)
{
    set_ground(GROUND_METRES, 0);
    make_base();
    const int32_t id = load_one("BUNKER");
    ASSERT_EQ(building_of(id)->position.y, -1);
    EXPECT_EQ(update(id), id);
    // The first update replaces the mark -1 with the ground's height, 15 * 1024 = 15360; x and z
    // stay as loaded.
    EXPECT_EQ(building_of(id)->position.y, GROUND_METRES * METRE);
    EXPECT_EQ(building_of(id)->position.x, 10 * METRE);
    EXPECT_EQ(building_of(id)->position.z, 20 * METRE);
}

TEST_F(BuildingsTest, NearestProtectedFormationWithinReachIsJoined)
{
    team = create_team(1, ORDER_ATTACK);
    enum Joins { FIRST, SECOND, NEW };
    // The cases put the reach at about 1200 m. At 1199 the first formation is near enough; at 1201
    // it is not, and the second is 3799 m off, so a new one is made. At 1500 the distances are
    // 1500 and 500, so the second wins; at 1000 they are equal and list order decides. All heights
    // match, so distance is the difference in x alone.
    const struct {
        const char* name;
        int32_t first_x, second_x, building_x;  // metres along the x axis; all at y = -1 metre
        Joins joins;
    } cases[] = {
        {"just inside", 0, 5000, 1199, FIRST},
        {"just outside", 0, 5000, 1201, NEW},
        {"the nearer one", 0, 2000, 1500, SECOND},
        {"a tie: the first listed", 0, 2000, 1000, FIRST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own wave, so formations made for earlier cases are not among the
        // candidates.
        wave = new_wave(team, WAVE_CORE, -1);
        new_formation(wave, FORMATION_INSTALLATIONS);
        new_formation(wave, FORMATION_INSTALLATIONS);
        // The formations are taken from the wave's own list rather than from the order of
        // creation, because that list's order settles a tie.
        const std::vector<int32_t> listed = ids(wave_protected_formations(wave));
        ASSERT_EQ(listed.size(), 2u);
        world_set_position(base_of(listed[0]), {c.first_x * METRE, -METRE, 0});
        world_set_position(base_of(listed[1]), {c.second_x * METRE, -METRE, 0});
        set_building_base(listed[0], wave);
        const int32_t id = load_one("STORAGE_1", c.building_x, 0);
        ASSERT_NE(building_of(id), nullptr);
        const int32_t joined = building_of(id)->parent;
        // Out of reach of both, the building must get a new formation of installations under the
        // same wave, entered on the wave's protected list like the other two.
        if (c.joins == NEW) {
            EXPECT_NE(joined, listed[0]);
            EXPECT_NE(joined, listed[1]);
            ASSERT_NE(formation_record(joined), nullptr);
            EXPECT_EQ(formation_record(joined)->type, FORMATION_INSTALLATIONS);
            EXPECT_EQ(formation_record(joined)->parent, wave);
            EXPECT_TRUE(on_list(joined, wave_protected_formations(wave)));
        } else {
            EXPECT_EQ(joined, listed[c.joins == FIRST ? 0 : 1]);
        }
        EXPECT_TRUE(on_list(id, formation_members(joined)));
        // The formation joined becomes the current base, even where it is not the one set before
        // loading, as in the case of the nearer one.
        EXPECT_EQ(building_base(), joined);
    }
}

TEST_F(BuildingsTest, LargeSensorTurnsItsLastComponentEveryEightSeconds)
{
    make_base();
    const int32_t id = load_one("LGE_SENSOR");
    const int32_t part = building_of(id)->turning_part;
    ASSERT_NE(appendage_of(part), nullptr);
    // The clock is a global shared with other tests, so it is put back at the end.
    const uint32_t saved = game_ticks;
    const struct {
        uint32_t ticks;
        int32_t angle;
    } cases[] = {{0, 0}, {200, 16380}, {400, 32760}, {799, 65438}, {800, 0}, {1000, 16380}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ticks);
        game_ticks = c.ticks;
        update(id);
        ASSERT_NE(appendage_of(part)->rotation, nullptr);
        EXPECT_EQ(appendage_of(part)->rotation[0], 0);
        EXPECT_EQ(appendage_of(part)->rotation[1], c.angle);
        EXPECT_EQ(appendage_of(part)->rotation[2], 0);
    }
    game_ticks = saved;
}

TEST_F(BuildingsTest, OtherTypesDoNotTurnTheirParts)
{
    make_base();
    const int32_t id = load_one("OPERATIONS");
    const int32_t part = building_of(id)->turning_part;
    const uint32_t saved = game_ticks;
    // At this tick a large sensor's part would stand at 16380, so a wrongly turned part could not
    // pass as one at angle 0.
    game_ticks = 200;
    update(id);
    // A part that was never turned has no rotation at all; the pointer stays null rather than
    // pointing at zeros.
    EXPECT_EQ(appendage_of(part)->rotation, nullptr);
    game_ticks = saved;
}

TEST_F(BuildingsTest, BoardingCapturesOnlyBeyondThirtySeconds)
{
    make_base();
    const int32_t id = load_one("HABITAT");
    registered().clear();
    // Each message adds its time to a running total, and capture needs more than 30000: 29900 +
    // 100 is exactly 30000 and gives 0, and one more makes 30001 and gives 1. Past the limit every
    // boarding reports the capture again; the building does not remember having reported it.
    EXPECT_EQ(send(id, "boarding", 0, 29900), 0);
    EXPECT_EQ(send(id, "boarding", 0, 100), 0);  // exactly 30000
    EXPECT_TRUE(registered("child_captured").empty());
    EXPECT_EQ(send(id, "boarding", 0, 1), 1);
    EXPECT_EQ(send(id, "boarding", 0, 40), 1);
    const std::string line = "child_captured " + std::to_string(id);
    EXPECT_EQ(registered("child_captured"), (std::vector<std::string>{line, line}));
    // Long boarding does not wrap the total back below the limit.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(send(id, "boarding", 0, 20000), 1);
    // The total was 30041 before the loop and would reach 110041, so it is held at 65535. A 16-bit
    // wrap would have turned 70041 into 4505 at the second step, below the limit, and boarding
    // would have returned 0.
    EXPECT_EQ(building_of(id)->boarding, 65535);
}

TEST_F(BuildingsTest, HitsByItselfOrOnARuinedBuildingDoNothing)
{
    make_base();
    const int32_t id = load_one("HABITAT");
    // A building named as its own attacker takes no damage, whatever the amount; the next hit,
    // with attacker 0, does count.
    EXPECT_EQ(send(id, "hit", id, 100000), 0);
    EXPECT_EQ(building_of(id)->strength, BUILDING_STRENGTH + 4);
    EXPECT_EQ(send(id, "hit", 0, 1000), 0);
    EXPECT_EQ(building_of(id)->strength, BUILDING_STRENGTH + 4 - 1000);
    // Strength is set to zero directly, so the building is ruined without having gone through its
    // death. A further hit must neither take it below zero nor report a death.
    building_of(id)->strength = 0;
    EXPECT_EQ(send(id, "hit", 0, 1000), 0);
    EXPECT_EQ(building_of(id)->strength, 0);
    EXPECT_TRUE(registered("child_dies").empty());
}

TEST_F(BuildingsTest, DestroyedByThePlayerLeavesARuin)
{
    set_ground(GROUND_METRES, 0);
    declare_projectile_class();
    make_base();
    const int32_t id = load_one("REFINERY_1");  // RUINED_TYPE
    ASSERT_NE(building_of(id)->destroyed_name, nullptr);
    EXPECT_EQ(std::string(building_of(id)->destroyed_name), "bld02d.fsd");
    // This settles the building on the ground, so the ruin's height of -1 below cannot simply have
    // been copied from it.
    update(id);
    const int32_t shot = make("projectile");
    // The attacker passed to the hit is the shot, not the ship; the credit for the kill is found
    // through the shot's owner.
    static_cast<projectile_instance*>(object_instance(shot))->owner = ship;
    registered().clear();
    // The building starts at BUILDING_STRENGTH + 2, so this hit leaves 2 and returns 0. The next
    // takes exactly 2, and reaching zero is enough to destroy it, which returns 1.
    EXPECT_EQ(send(id, "hit", shot, BUILDING_STRENGTH), 0);
    EXPECT_EQ(send(id, "hit", shot, 2), 1);
    EXPECT_TRUE(killed(id));
    const std::string who = std::to_string(id);
    // Order matters here: the player's credit is logged before the death. The log was cleared
    // after loading, so the set-up entry is not in it.
    EXPECT_EQ(registered(), (std::vector<std::string>{"player_kill " + who, "child_dies " + who}));
    const std::vector<int32_t> ruins = live_of("scenery");
    ASSERT_EQ(ruins.size(), 1u);
    const owobject_instance* const ruin = scenery_of(ruins[0]);
    EXPECT_EQ(ruin->position.x, 10 * METRE);
    EXPECT_EQ(ruin->position.z, 20 * METRE);
    EXPECT_EQ(ruin->position.y, -1);
    update(ruins[0]);
    EXPECT_EQ(scenery_of(ruins[0])->position.y, GROUND_METRES * METRE);
    EXPECT_EQ(live_of("Bang").size(), 1u);
}

TEST_F(BuildingsTest, AreaDamageKillsWithoutCreditAndWithoutADrawState)
{
    make_base();
    const int32_t id = load_one("HANGER");  // no destroyed shape
    building_instance* const b = building_of(id);
    // The draw state is taken out of the view before the pointer is cleared, since afterwards the
    // building no longer leads to it.
    if (b->draw_state)
        view_remove(b->draw_state);
    b->draw_state = nullptr;  // off the screen
    registered().clear();
    // Attacker 0 has no owner to credit, so the log holds the death alone, and with no destroyed
    // shape no scenery is left.
    EXPECT_EQ(send(id, "hit", 0, 1000000), 1);
    EXPECT_TRUE(killed(id));
    EXPECT_EQ(registered(), std::vector<std::string>{"child_dies " + std::to_string(id)});
    EXPECT_TRUE(live_of("scenery").empty());
}

TEST_F(BuildingsTest, AShapelessTypeIsNotKeptHalfMade)
{
    make_base();
    // The fixture has already written the shape, so it is removed here to make set-up fail at that
    // point. The checks then show that the failed building is not in the base's members, the live
    // list or the controller's log.
    std::remove((temp / "data" / "shapes" / "bld06a.fsd").string().c_str());
    load_one("STORAGE_1");
    EXPECT_TRUE(live_of("building").empty());
    EXPECT_TRUE(ids(formation_members(base)).empty());
    EXPECT_TRUE(registered("new_primary_child").empty());
}
}  // namespace

namespace {
// The real mission controller decides what a capture means: the building changes sides once and leaves
// its formation; later boarding of the captured building changes nothing.
class BuildingCaptureTest : public BuildingsTest {
protected:
    static constexpr int16_t SLOT = 2;
    static constexpr int16_t CAPTURE_MINE = 2;

    void SetUp() override
    {
        BuildingsTest::SetUp();
        saved_option = option_set;
        // Whether the list was made here is remembered, because TearDown destroys a list of its
        // own but only empties one that was there before.
        made_primaries = !primary_list;
        if (made_primaries)
            primary_list = list_create();
        option_set = OPTION_SET_CAMPAIGN;
        declare_gamecon_class();
        // The record is filled in before set_mission passes it to the controller. Side 1 defends,
        // which is the team that make_base gives its buildings.
        campaign_write_i16(mission_slot_record(SLOT) + MR_TYPE, CAPTURE_MINE);
        campaign_write_i16(mission_slot_record(SLOT) + MR_ATTACKER, 0);
        campaign_write_i16(mission_slot_record(SLOT) + MR_DEFENDER, 1);
        judge = new_gamecon();
        // From here the building's messages reach this controller instead of the fixture's logging
        // one, so it must be in place before a building is loaded.
        gamecon_id = judge;
        send_message1(judge, getsym("set_mission"), reinterpret_cast<intptr_t>(mission_record_of_slot(SLOT)));
    }

    void TearDown() override
    {
        if (made_primaries && primary_list) {
            list_destroy(primary_list);
            primary_list = nullptr;
        } else if (primary_list) {
            list_clear(primary_list);
        }
        option_set = saved_option;
        BuildingsTest::TearDown();
    }

    int32_t judge = 0;

private:
    int16_t saved_option = 0;
    bool made_primaries = false;
};

TEST_F(BuildingCaptureTest, ACapturedBuildingChangesSidesOnce)
{
    make_base();
    const int32_t id = load_one("OPERATIONS");
    const auto* const controller = static_cast<const gamecon_instance*>(object_instance(judge));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->primaries, 1);
    EXPECT_TRUE(on_list(id, formation_members(base)));
    const int32_t before = building_of(id)->team;

    // Exactly the total is not yet a capture, so the side must not change; the next 16 take it
    // over the limit.
    EXPECT_EQ(send(id, "boarding", 0, BUILDING_CAPTURE_TOTAL), 0);
    EXPECT_EQ(building_of(id)->team, before);
    EXPECT_EQ(send(id, "boarding", 0, 16), 1);
    const int32_t after = building_of(id)->team;
    EXPECT_NE(after, before);
    // Capture also takes the building out of its formation, from both ends: its parent becomes 0
    // and the formation's member list no longer holds it.
    EXPECT_EQ(building_of(id)->parent, 0);
    EXPECT_FALSE(on_list(id, formation_members(base)));
    EXPECT_EQ(controller->primaries_captured, 1);

    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(send(id, "boarding", 0, 16), 1);
    // The building goes on answering 1, as its total stays over the limit, so it is the controller
    // that has to ignore the repeats: the team does not flip back and the count stays at 1.
    EXPECT_EQ(building_of(id)->team, after);
    EXPECT_EQ(controller->primaries_captured, 1);
}
}  // namespace

// The wingman: its command table and radio lines, its figures, armament, hulks and repair as pure
// rules, and the class on the real sim classes with a watcher for the player's ship and the
// mission controller.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/shape/shapeworld.h"
#include "graphics/terrain/terrain.h"
#include "graphics/view/view.h"
#include "kit/simclock.h"
#include "kit/simkit.h"
#include "sim/ai/colldetc.h"
#include "sim/ai/firing.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudpanel.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/active.h"
#include "simclass/base/classtable.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/wreckage.h"
#include "simclass/ships/wingman.h"

namespace {

// ---- Pure rules.

TEST(WingmanRules, CommandsMakePlans)
{
    // The bare numbers in the last three rows are commands without a name here. They must leave
    // the current mode alone instead of falling into one of the fighting plans.
    const struct {
        int32_t command;
        WingmanPlan plan;
    } rows[] = {
        {WINGMAN_NO_ORDERS, WINGMAN_PLAN_FIGHT_FIRST},
        {WINGMAN_BREAK, WINGMAN_PLAN_FIGHT_FIRST},
        {WINGMAN_COVER, WINGMAN_PLAN_ESCORT},
        {WINGMAN_STATUS, WINGMAN_PLAN_KEEP},
        {WINGMAN_HELP, WINGMAN_PLAN_ESCORT},
        {WINGMAN_GATE_OUT, WINGMAN_PLAN_LEAVE},
        {WINGMAN_MY_TARGET, WINGMAN_PLAN_FIGHT_ARGUMENT},
        {WINGMAN_CONTINUE, WINGMAN_PLAN_FIGHT_FIRST},
        {99, WINGMAN_PLAN_KEEP},
        {107, WINGMAN_PLAN_KEEP},
        {13, WINGMAN_PLAN_KEEP},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wingman_command_plan(row.command), row.plan) << row.command;
}

TEST(WingmanRules, CommandsAnswerWithRadioLines)
{
    // A line of 0 means that nothing is said. Strength and value matter for the status command
    // alone; the other rows carry 100 of 100 as filler.
    const struct {
        int32_t command;
        int32_t strength;
        int32_t value;
        int32_t line;
    } rows[] = {
        {WINGMAN_BREAK, 100, 100, 66},
        {WINGMAN_COVER, 100, 100, 67},
        {WINGMAN_HELP, 100, 100, 68},
        {WINGMAN_GATE_OUT, 100, 100, 69},
        {WINGMAN_MY_TARGET, 100, 100, 70},
        {WINGMAN_CONTINUE, 100, 100, 0},
        {WINGMAN_NO_ORDERS, 100, 100, 0},
        {200, 100, 100, 0},
        // Status: 67 per cent and up, 34 to 66, 33 and below.
        {WINGMAN_STATUS, 100, 100, 73},
        {WINGMAN_STATUS, 67, 100, 73},
        {WINGMAN_STATUS, 66, 100, 74},
        {WINGMAN_STATUS, 34, 100, 74},
        {WINGMAN_STATUS, 33, 100, 75},
        {WINGMAN_STATUS, 0, 100, 75},
        // Rounded to the nearest per cent: 665 of 1000 is 66.5, which rounds up to 67.
        {WINGMAN_STATUS, 665, 1000, 73},
        {WINGMAN_STATUS, 664, 1000, 74},
        {WINGMAN_STATUS, 335, 1000, 74},
        {WINGMAN_STATUS, 334, 1000, 75},
        // Nothing to divide by, or a negative strength: the poorest line.
        {WINGMAN_STATUS, 50, 0, 75},
        {WINGMAN_STATUS, 50, -10, 75},
        {WINGMAN_STATUS, -5, 100, 75},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wingman_command_line(row.command, row.strength, row.value), row.line)
            << row.command << " " << row.strength << "/" << row.value;
}

TEST(WingmanRules, StatusPercentRoundsAndHoldsSixteenBits)
{
    // 1 of 3 is 33.3 and goes down to 33, while 2 of 3 is 66.7 and goes up to 67.
    EXPECT_EQ(wingman_status_percent(1, 3), 33);
    EXPECT_EQ(wingman_status_percent(2, 3), 67);
    EXPECT_EQ(wingman_status_percent(1000, 1000), 100);
    // A strength far above its value (never reached by repair) wraps as the unsigned 16-bit figure.
    EXPECT_EQ(wingman_status_percent(70000, 100), static_cast<uint16_t>(70000));
    // The product has to be formed in 64 bits before it is cut to 16: INT32_MAX * 100 is
    // 214748364700, whose low 16 bits are 65436. In the case above, 70000 leaves 4464.
    EXPECT_EQ(wingman_status_percent(INT32_MAX, 1), static_cast<uint16_t>(int64_t{INT32_MAX} * 100));
}

TEST(WingmanRules, FiguresComeFromThePlayerShipRecord)
{
    player_ship_record record{};
    // The slots are told apart by their values: slot 0 gives the speed, slot 1 the agility, and
    // slots 3 and 4 enter the strength as 2000 + 4 * 600 = 4400.
    const uint32_t numbers[SHIP_PARAMETER_COUNT] = {130, 22, 4, 2000, 600, 40, 800, 60, 3, 4};
    std::memcpy(record.param, numbers, sizeof numbers);
    const WingmanFigures figures = wingman_figures(record);
    EXPECT_EQ(figures.max_speed, 130);
    EXPECT_EQ(figures.agility, 22);
    EXPECT_EQ(figures.strength, 2000 + 4 * 600);
    // The largest unsigned value plus 2400 does not fit a signed 32-bit strength, so the result is
    // held at INT32_MAX. Plain 32-bit wrapping would leave a ship with only 2399.
    record.param[3] = 0xffffffffu;
    EXPECT_EQ(wingman_figures(record).strength, INT32_MAX);
}

TEST(WingmanRules, ArmamentByShipType)
{
    // The first two weapons of a row are a matching pair and the third is its own kind. The order
    // counts, because entry i goes with row i of the hardpoint offsets checked below.
    const struct {
        int32_t type;
        int32_t weapons[3];
        const char* sound;
    } rows[] = {
        {0, {18, 18, 23}, "ftrsmall.wav"}, {1, {19, 19, 24}, "ftrsmall.wav"}, {2, {20, 20, 25}, "ftrsmall.wav"},
        {3, {21, 21, 25}, "ftrlarge.wav"}, {4, {22, 22, 26}, "ftrlarge.wav"},
    };
    for (const auto& row : rows) {
        const WingmanArmament* const armament = wingman_armament(row.type);
        ASSERT_NE(armament, nullptr) << row.type;
        for (int i = 0; i < WINGMAN_HARDPOINT_COUNT; ++i)
            EXPECT_EQ(armament->weapon[i], row.weapons[i]) << row.type;
        EXPECT_STREQ(armament->engine_sound, row.sound);
    }
    // -1 and 5 lie just outside the valid types 0 to 4. The null answer goes with new_wingman
    // refusing to make such a ship.
    EXPECT_EQ(wingman_armament(-1), nullptr);
    EXPECT_EQ(wingman_armament(5), nullptr);
    const int16_t offsets[3][3] = {{-2, 3, 0}, {2, 3, 0}, {0, -3, 0}};
    // The comparison is made on raw bytes, so it holds the element type at 16 bits and the layout
    // at three rows of three, besides the values.
    EXPECT_EQ(std::memcmp(wingman_hardpoint_offsets, offsets, sizeof offsets), 0);
}

TEST(WingmanRules, HulkByDepthPlaceHeightAndId)
{
    // At 1024 units to the metre the limits are 500 m (512000) and 1000 m (1024000), and each
    // limit belongs to the band above it. At 512000 id 3 drifts, being a multiple of 3, while id 4
    // falls; one unit lower id 3 falls as well.
    const struct {
        int32_t depth;
        int32_t surface;
        int32_t height;
        int32_t id;
        WingmanHulk hulk;
    } rows[] = {
        // Behind or level with the viewer: none.
        {0, 0, 0, 3, WINGMAN_HULK_NONE},
        {-1, 1, 0, 4, WINGMAN_HULK_NONE},
        // In space always drifting, whatever the id and however far.
        {1, 0, 0, 3, WINGMAN_HULK_DRIFTING},
        {1, 0, 0, 4, WINGMAN_HULK_DRIFTING},
        {2000000, 0, 100, 5, WINGMAN_HULK_DRIFTING},
        // On a surface: low falls, middling falls unless the id is a multiple of 3, high drifts.
        {1, 1, 511999, 3, WINGMAN_HULK_FALLING},
        {1, 1, 512000, 3, WINGMAN_HULK_DRIFTING},
        {1, 1, 512000, 4, WINGMAN_HULK_FALLING},
        {1, 1, 1023999, 5, WINGMAN_HULK_FALLING},
        {1, 1, 1023999, 6, WINGMAN_HULK_DRIFTING},
        {1, 1, 1024000, 4, WINGMAN_HULK_DRIFTING},
        {1, 1, -50, 3, WINGMAN_HULK_FALLING},
    };
    for (const auto& row : rows)
        EXPECT_EQ(wingman_hulk(row.depth, row.surface, row.height, row.id), row.hulk)
            << row.depth << " " << row.surface << " " << row.height << " " << row.id;
}

TEST(WingmanRules, DeathFlashUnlessFarBehind)
{
    EXPECT_TRUE(wingman_death_flash(100));
    EXPECT_TRUE(wingman_death_flash(0));
    // The limit is 500 m behind the viewer: at -511999 there is still a flash, and at exactly
    // -512000 there is none.
    EXPECT_TRUE(wingman_death_flash(-511999));
    EXPECT_FALSE(wingman_death_flash(-512000));
}

// ---- The class.

struct Watch {
    std::vector<std::string> log;
    std::vector<std::string> radio;
    // A watcher without an entry answers team 0, because the map's index operator makes a missing
    // entry with the value 0.
    std::map<int32_t, int32_t> teams;
};
// The class handlers and radio callbacks are plain functions, so what they record has to be at
// file scope. SetUp and TearDown both reset it.
Watch wingman_watch;

int32_t wingman_logged(int32_t id, const std::string& line)
{
    wingman_watch.log.push_back(line);
    return id;
}
int32_t watcher_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    // The receiver's id is logged too. The mission controller and the player's ship are both
    // watchers here, so without it a message sent to the wrong one would look the same.
    return wingman_logged(id, "child_dies " + std::to_string(id) + " " + std::to_string(child));
}
int32_t watcher_team(int32_t id, intptr_t, intptr_t, intptr_t) { return wingman_watch.teams[id]; }

// The two callbacks write different words, so a test can tell a line that was queued ("cue 68")
// from one that was played at once ("now 66").
void radio_cue(int32_t line) { wingman_watch.radio.push_back("cue " + std::to_string(line)); }
void radio_now(int32_t line) { wingman_watch.radio.push_back("now " + std::to_string(line)); }
constexpr WingmanRadio RECORDING_RADIO = {radio_cue, radio_now};

// Object lists carry ids cast to pointers rather than addresses. These two helpers convert both
// ways through intptr_t, and the pointers must not be followed.
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }
void* wingman_id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

bool wingman_same(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The lists are rings whose head node holds no item, so the walk starts after the head and ends on
// meeting it again. A null list gives an empty result.
std::vector<int32_t> wingman_ids(const ListNode* list)
{
    std::vector<int32_t> found;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            found.push_back(item_id(node->item));
    return found;
}

class WingmanTest : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        wingman_watch = Watch{};
        // A test lays its own ground: the terrain window an earlier flight left is put back after it.
        saved_window = tile_window;
        saved_origin_x = window_origin_x;
        saved_origin_z = window_origin_z;
        // The ship records, and further down the weapon table, are copied before this setup writes
        // its own figures into them. TearDown copies them back, so later tests see the loaded
        // data.
        std::memcpy(saved_ships, player_ships, sizeof saved_ships);
        shapes = fileio_define_path("shapes", data_root);
        saved_shape_dir = set_shape_dir(shapes);
        saved_services = world_shapes;
        shape_fill_world_services();
        simclass_link_install();
        sim_declare_classes();
        // The parents are looked up after sim_declare_classes, since their instance sizes are read
        // straight away.
        class_record* const base = find_class("owmobile");
        class_record* const watcher = new_class(sizeof(class_record), "wingwatch", base->instance_size, base);
        declare_method(watcher, "child_dies", 2, watcher_child_dies);
        declare_method(watcher, "get_team", 1, watcher_team);
        class_record* const unit_base = find_class("active");
        // This class adds nothing to "active". It gives the tests an enemy with a team, a strength
        // and a targets list but no behaviour of its own.
        new_class(sizeof(class_record), "wingfoe", unit_base->instance_size, unit_base);
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        // The wingman's guns reach 100 m.
        for (const int32_t weapon : {18, 19, 20, 21, 22, 23, 24, 25, 26}) {
            weapon_table[weapon].value[7] = 100;
            weapon_table[weapon].value[8] = 1024;
        }
        firing_load();
        mode_upd_load();
        const char* const names[PLAYER_SHIP_COUNT] = {"Kestrel", "Osprey", "Harrier", "Condor", "Albatross"};
        const char* const shape_names[PLAYER_SHIP_COUNT] = {"kestrel.fsd", "osprey.fsd", "harrier.fsd", "condor.fsd",
                                                            "albatros.fsd"};
        for (int type = 0; type < PLAYER_SHIP_COUNT; ++type) {
            player_ship_record& record = player_ships[type];
            std::snprintf(record.name, sizeof record.name, "%s", names[type]);
            std::snprintf(record.shape, sizeof record.shape, "%s", shape_names[type]);
            // Each type is 10 slower than the one before: type 0 has a speed of 130 and type 3 has
            // 100. Slots 3 and 4 give every type a strength of 2000 + 4 * 500 = 4000. The unsigned
            // suffixes keep the braces from rejecting a narrowing conversion.
            const uint32_t numbers[SHIP_PARAMETER_COUNT] = {130u - 10u * type, 22, 4, 2000, 500, 40, 800, 60, 3, 4};
            std::memcpy(record.param, numbers, sizeof numbers);
        }
        // The loop variable is a reference to the pointer, so the new list is stored in the table
        // itself.
        for (ListNode*& list : team_list)
            list = list_create();
        collider_list = list_create();
        wingman_radio_for_tests(&RECORDING_RADIO);
        // Both ids must be set before a test makes a wingman: a new wingman takes the player's
        // ship as its order argument and escort target, and its death is reported to the
        // controller.
        gamecon_id = make_watcher();
        player_ship_id = make_watcher();
    }

    void TearDown() override
    {
        // A null pointer takes the recording radio out again, so nothing after this test writes to
        // its log.
        wingman_radio_for_tests(nullptr);
        tile_window = saved_window;
        window_origin_x = saved_origin_x;
        window_origin_z = saved_origin_z;
        random_set_range_source(nullptr);
        // Objects hold pointers to shapes, so the world is cleared before the shape cache is
        // emptied.
        clear_world();
        while (ListNode* const cache = shape_cache()) {
            // The first shape is fetched anew on each round instead of walking the list, because
            // freeing a shape changes the list. The loop ends when the list is empty or there is
            // no cache.
            auto* const s = static_cast<shape*>(list_first(cache));
            if (!s)
                break;
            free_shape(s);
        }
        view_clear();
        world_shapes = saved_services;
        list_destroy(collider_list);
        collider_list = nullptr;
        // The panel time, the surface flag and the option set are globals that tests here change.
        // They go back to 0 so that the order of tests does not matter.
        wingman_panel_ms = 0;
        surface_mission = 0;
        std::memcpy(player_ships, saved_ships, sizeof saved_ships);
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        firing_reset_for_tests();
        option_set = 0;
        set_shape_dir(saved_shape_dir);
        // The test's shape path is freed only after the earlier directory is back in use, as
        // otherwise the shape code would be left with a freed path.
        fileio_free_path(shapes);
        wingman_watch = Watch{};
        SimTest::TearDown();
    }

    static int32_t make_watcher(Vector3 position = {0, 0, 0})
    {
        const int32_t id = new_object(find_class("wingwatch"));
        world_set_position(mobile_of(id), position);
        attach_object(id);
        return id;
    }

    static active_instance* unit(int32_t id) { return active_of(id); }

    static std::vector<int32_t> objects_of(const char* class_name)
    {
        std::vector<int32_t> found;
        const class_record* const klass = find_class(class_name);
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const int32_t id = item_id(node->item);
            const object_handle* const handle = object_handle_of(id);
            // A killed object stays on the world list, marked as pending, until the lists are
            // flushed. Leaving it out lets a test count what is alive right after a death.
            if (handle && handle->klass == klass && !(base_of(id)->flags & BASE_KILL_PENDING))
                found.push_back(id);
        }
        return found;
    }

    // An enemy unit of a team at a position, on its team's list.
    static int32_t make_foe(int32_t team, Vector3 position)
    {
        const int32_t id = new_object(find_class("wingfoe"));
        active_instance* const foe = active_of(id);
        foe->team = team;
        world_set_position(foe, position);
        foe->strength = foe->value = 100;
        attach_object(id);
        list_push_back(wingman_id_item(id), team_list[team]);
        return id;
    }

    // One step of the wingman with a frame's milliseconds.
    static void step(int32_t id, uint32_t ms = 20)
    {
        // A tick is 10 ms, so the default of 20 ms gives 2 ticks and 50 ms gives 5. Times under 10
        // ms would give none.
        kit_set_clock(ms, ms / 10, game_ticks);
        // Only this object gets the update and no whole frame is run, so foes and watchers stay
        // where the test put them.
        send_message0(id, getsym("update"));
    }

    // The answer is the wingman's id when the command is taken and 0 when it is refused.
    static int32_t orders(int32_t wingman, int32_t command, int32_t argument = 0)
    {
        return send_message2(wingman, getsym("new_orders"), command, argument);
    }

private:
    player_ship_record saved_ships[PLAYER_SHIP_COUNT]{};
    weapon_record saved_weapons[WEAPON_COUNT]{};
    fileio_path* shapes = nullptr;
    fileio_path* saved_shape_dir = nullptr;
    world_shape_services saved_services{};
    terrain_arrays saved_window{};
    int32_t saved_origin_x = 0;
    int32_t saved_origin_z = 0;
};

TEST_F(WingmanTest, IsMadeEscortingThePlayerWithTheShipTypesFigures)
{
    const int32_t id = new_wingman(3);
    ASSERT_NE(id, 0);
    const active_instance* const w = unit(id);
    EXPECT_EQ(object_handle_of(id)->klass, wingman_class());
    EXPECT_EQ(w->type_index, 3);
    // Type 3 has 130 - 3 * 10 = 100, which shows that the figures come from the record of the type
    // asked for and not from the first one.
    EXPECT_EQ(w->max_speed, 100);
    EXPECT_EQ(w->agility, 22);
    EXPECT_EQ(w->strength, 4000);
    EXPECT_EQ(w->value, 4000);
    EXPECT_EQ(w->order, WINGMAN_COVER);
    EXPECT_EQ(w->order_arg, player_ship_id);
    EXPECT_EQ(w->ai_mode, MODE_ESCT);
    EXPECT_EQ(w->mode_arg, player_ship_id);
    EXPECT_EQ(w->rethink, 15u);
    EXPECT_EQ(w->age, static_cast<uint32_t>(id));
    EXPECT_EQ(w->parent, 0);
    EXPECT_EQ(w->team, 0);
    EXPECT_TRUE(wingman_same(w->position, {0, 0, 0}));
    ASSERT_NE(w->shape, nullptr);
    EXPECT_GT(w->radius, 0);
    EXPECT_TRUE(base_of(id)->flags & BASE_ATTACHED);
    EXPECT_EQ(wingman_ids(collider_list), std::vector<int32_t>{id});
    // Three hardpoints of kind 0 with the type's weapons, newest first on the list.
    std::vector<int32_t> weapons;
    for (const int32_t hardpoint : wingman_ids(w->hardpoints))
        weapons.push_back(send_message0(hardpoint, getsym("get_weapon")));
    // Type 3 is armed with 21, 21 and 25. The hardpoints are made in that order and the newest
    // goes to the front, so the list reads backwards.
    EXPECT_EQ(weapons, (std::vector<int32_t>{25, 21, 21}));
    // Joins no team's list until the player's ship passes its team on.
    for (const ListNode* const list : team_list)
        EXPECT_TRUE(wingman_ids(list).empty());
}

TEST_F(WingmanTest, OtherShipTypesAreNotMade)
{
    EXPECT_EQ(new_wingman(5), 0);
    EXPECT_EQ(new_wingman(-1), 0);
    // A refused type must leave no half-made object in the world, besides giving the answer 0.
    EXPECT_TRUE(objects_of("wingman").empty());
}

TEST_F(WingmanTest, ClassNameIsTheShipRecordsName)
{
    const int32_t id = new_wingman(1);
    // The caller's buffer travels as a message argument. It starts as "x", so a handler that wrote
    // nothing would be noticed.
    char name[64] = "x";
    EXPECT_EQ(send_message1(id, getsym("get_class_name"), reinterpret_cast<intptr_t>(name)), id);
    EXPECT_STREQ(name, "Osprey");
}

TEST_F(WingmanTest, CommandsAreStoredAnsweredAndRethoughtAtTheNextStep)
{
    const int32_t id = new_wingman(0);
    // Starting from 0 makes sure that the value checked below was put there by the command.
    unit(id)->rethink = 0;
    EXPECT_EQ(orders(id, WINGMAN_HELP), id);
    const active_instance* const w = unit(id);
    EXPECT_EQ(w->order, WINGMAN_HELP);
    // The argument is overwritten as well: it was the player's ship at creation and becomes the 0
    // sent with the command.
    EXPECT_EQ(w->order_arg, 0);
    // Above the re-think limit, so that the very next step re-thinks.
    EXPECT_GT(w->rethink, ACTIVE_RETHINK_LIMIT);
    EXPECT_EQ(wingman_panel_ms, 5000);
    EXPECT_EQ(wingman_watch.radio, std::vector<std::string>{"cue 68"});
}

TEST_F(WingmanTest, LinesArePlayedAtOnceWhileTheWingmanScreenIsUp)
{
    const int32_t id = new_wingman(0);
    sim_screen_state = SIM_STATE_WINGMAN;
    orders(id, WINGMAN_BREAK);
    // This command has no radio line, so three orders leave only two entries in the log.
    orders(id, WINGMAN_CONTINUE);
    sim_screen_state = SIM_STATE_MAP;
    orders(id, WINGMAN_GATE_OUT);
    EXPECT_EQ(wingman_watch.radio, (std::vector<std::string>{"now 66", "cue 69"}));
}

TEST_F(WingmanTest, StatusReportTellsTheStrengthAndKeepsTheMode)
{
    const int32_t id = new_wingman(0);
    const struct {
        int32_t strength;
        // Against a value of 4000 the strengths are 100, 34 and 33 per cent. The last two lie on
        // either side of the limit between the middle and the poorest line.
        const char* line;
    } rows[] = {{4000, "cue 73"}, {1360, "cue 74"}, {1320, "cue 75"}};
    for (const auto& row : rows) {
        unit(id)->strength = row.strength;
        wingman_watch.radio.clear();
        orders(id, WINGMAN_STATUS);
        EXPECT_EQ(wingman_watch.radio, std::vector<std::string>{row.line}) << row.strength;
    }
    // The status request is stored as the current order, yet the escort mode set at creation goes
    // on.
    EXPECT_EQ(unit(id)->order, WINGMAN_STATUS);
    EXPECT_EQ(unit(id)->ai_mode, MODE_ESCT);
}

TEST_F(WingmanTest, AttackMyTargetIsRefusedForItselfAndThePlayer)
{
    const int32_t id = new_wingman(0);
    // A refusal must come before anything is changed. The answer is 0, and order, argument, radio
    // log and panel time stay as they were.
    for (const int32_t target : {id, player_ship_id}) {
        EXPECT_EQ(orders(id, WINGMAN_MY_TARGET, target), 0);
        EXPECT_EQ(unit(id)->order, WINGMAN_COVER);
        EXPECT_EQ(unit(id)->order_arg, player_ship_id);
    }
    EXPECT_TRUE(wingman_watch.radio.empty());
    EXPECT_EQ(wingman_panel_ms, 0);
    // Without a target it is taken, against object 0.
    EXPECT_EQ(orders(id, WINGMAN_MY_TARGET, 0), id);
    EXPECT_EQ(unit(id)->order, WINGMAN_MY_TARGET);
    EXPECT_EQ(unit(id)->order_arg, 0);
    const int32_t enemy = make_watcher();
    EXPECT_EQ(orders(id, WINGMAN_MY_TARGET, enemy), id);
    EXPECT_EQ(unit(id)->order_arg, enemy);
    EXPECT_EQ(wingman_watch.radio, (std::vector<std::string>{"cue 70", "cue 70"}));
}

TEST_F(WingmanTest, ChangesTeamListsWithThePlayer)
{
    const int32_t id = new_wingman(0);
    const int32_t other = make_watcher();
    // Another object is already on the list, so the result shows that the wingman goes to the
    // front.
    list_push_front(wingman_id_item(other), team_list[2]);
    EXPECT_EQ(send_message1(id, getsym("set_allegience"), 2), id);
    EXPECT_EQ(unit(id)->team, 2);
    EXPECT_EQ(wingman_ids(team_list[2]), (std::vector<int32_t>{id, other}));
    // The second change must take the wingman off list 2 before it joins list 5. The first one had
    // nothing to take off, since a new wingman is on no team's list.
    send_message1(id, getsym("set_allegience"), 5);
    EXPECT_EQ(unit(id)->team, 5);
    EXPECT_EQ(wingman_ids(team_list[2]), std::vector<int32_t>{other});
    EXPECT_EQ(wingman_ids(team_list[5]), std::vector<int32_t>{id});
}

TEST_F(WingmanTest, IsPlacedBesideThePlayerWhenHired)
{
    // place_wingman_beside finds the ship through this global, so the test sets it by hand.
    wingman_id = new_wingman(0);
    const int32_t position[3] = {1000, 2000, 3000};
    const int32_t angles[3] = {0, 16384, 0};
    place_wingman_beside(position, angles);
    // The campaign's wingman flag is not set yet, so the call must leave the ship at the origin
    // even though a wingman exists.
    EXPECT_TRUE(wingman_same(unit(wingman_id)->position, {0, 0, 0}));
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    place_wingman_beside(position, angles);
    // The offset is added along the world's axes and does not turn with the angles. From 1000,
    // 2000, 3000 the ship comes to 205800, 12240, -27720, and only its matrix follows the heading.
    EXPECT_TRUE(wingman_same(unit(wingman_id)->position, {1000 + 200 * 1024, 2000 + 10 * 1024, 3000 - 30 * 1024}));
    Matrix expected{};
    matrix_from_angles(&expected, angles);
    EXPECT_EQ(std::memcmp(unit(wingman_id)->matrix, &expected, sizeof expected), 0);
    // Without a wingman nothing happens.
    wingman_id = 0;
    place_wingman_beside(position, angles);
}

TEST_F(WingmanTest, DeathInFrontLeavesADriftingHulkAndAFlashInSpace)
{
    // The three depths part the two rules. At 5000 both apply; at 0 the hulk is gone but the flash
    // stays; at -600000, beyond the limit of 512000 behind, the flash is gone too.
    const struct {
        int32_t depth;
        size_t hulks;
        size_t flashes;
    } rows[] = {{5000, 1, 1}, {0, 0, 1}, {-600000, 0, 0}};
    for (const auto& row : rows) {
        const int32_t id = new_wingman(0);
        // No view is drawn in this test, so the depth that the death handler reads is written by
        // hand.
        unit(id)->view_position.z = row.depth;
        unit(id)->velocity = {1, 2, 3};
        wingman_watch.log.clear();
        EXPECT_EQ(send_message0(id, getsym("death")), id);
        const std::vector<int32_t> hulks = objects_of("wreckage");
        EXPECT_EQ(hulks.size(), row.hulks) << row.depth;
        for (const int32_t hulk : hulks)
            EXPECT_EQ(wreckage_of(hulk)->mode, WRECK_FALLING) << row.depth;
        EXPECT_EQ(objects_of("Bang").size(), row.flashes) << row.depth;
        EXPECT_TRUE(base_of(id)->flags & BASE_KILL_PENDING);
        EXPECT_EQ(wingman_watch.log,
                  std::vector<std::string>{"child_dies " + std::to_string(gamecon_id) + " " + std::to_string(id)});
        // Clearing the world removes the two watchers with the dead wingman, so both must be made
        // anew before the next row.
        clear_world();
        gamecon_id = make_watcher();
        player_ship_id = make_watcher();
    }
}

TEST_F(WingmanTest, LowOverAMoonTheHulkFallsForAHundredSeconds)
{
    surface_mission = 1;
    const int32_t id = new_wingman(0);
    unit(id)->view_position.z = 100;
    // A height of 1000 is far below 512000, so the hulk falls whatever id the wingman happens to
    // get.
    world_position_edit(unit(id))->y = 1000;
    send_message0(id, getsym("death"));
    const std::vector<int32_t> hulks = objects_of("wreckage");
    ASSERT_EQ(hulks.size(), 1u);
    EXPECT_EQ(wreckage_of(hulks[0])->mode, WRECK_DIVING);
    EXPECT_EQ(wreckage_of(hulks[0])->life, 100000);
}

// ---- The decision and the step.

TEST_F(WingmanTest, LeavingAndCloseEvasionsAreKept)
{
    const int32_t id = new_wingman(0);
    active_instance* const w = unit(id);
    // This command would normally start a fight. Gate mode must win over it, or a wingman on its
    // way out could be called back by an earlier order.
    w->order = WINGMAN_BREAK;
    w->ai_mode = MODE_GATE;
    wingman_choose_mode(id);
    EXPECT_EQ(w->ai_mode, MODE_GATE);
    // An attacker 2 m ahead flying the same way, the wingman flying back at it: the evasion goes on
    // against the same attacker.
    w->velocity = {0, 0, 100};
    const int32_t attacker = make_watcher({0, 0, 2048});
    mobile_of(attacker)->velocity = {0, 0, 100};
    active_set_mode(w, MODE_EVA, attacker);
    wingman_choose_mode(id);
    EXPECT_EQ(w->ai_mode, MODE_EVA);
    EXPECT_EQ(w->mode_arg, attacker);
    // Too far (4000 coarse units and more), the other way, or gone: the command decides.
    const struct {
        Vector3 place;
        Vector3 velocity;
        bool gone;
    } rows[] = {{{0, 0, 4000 * 128}, {0, 0, 100}, false},
                {{0, 0, 2048}, {0, 0, -100}, false},
                {{0, 0, -2048}, {0, 0, 100}, false},
                {{0, 0, 2048}, {0, 0, 100}, true}};
    // Each row spoils one condition of the case above. The first distance is 4000 * 128 = 512000
    // units, exactly the limit, while 2048 units are only 16 coarse ones.
    for (const auto& row : rows) {
        const int32_t other = make_watcher(row.place);
        mobile_of(other)->velocity = row.velocity;
        if (row.gone) {
            world_kill(other, 0, 0, 0);
            // Killing only marks the object. The flush takes it away, so the evasion is left with
            // an id that no longer leads to anything.
            flush_world_lists();
        }
        // With this command the fallback is to escort the player, which differs from evasion in
        // both mode and argument, so a dropped evasion can be seen.
        w->order = WINGMAN_HELP;
        active_set_mode(w, MODE_EVA, other);
        wingman_choose_mode(id);
        EXPECT_EQ(w->ai_mode, MODE_ESCT) << row.place.z;
        EXPECT_EQ(w->mode_arg, player_ship_id);
    }
}

TEST_F(WingmanTest, CommandsDecideWhenNothingScoresHighEnough)
{
    const int32_t id = new_wingman(0);
    // 50 for the range, -10 as a new target: 40, below the threshold of 60.
    const int32_t foe = make_foe(3, {0, 0, 10240});
    // This foe is far away, so it is not the first choice. It is fought only in the row that names
    // it as the ordered target.
    const int32_t other = make_foe(3, {0, 0, 4000000});
    const struct {
        int32_t order;
        intptr_t argument;
        int32_t mode_before;
        int32_t mode;
        // Two values are placeholders: -1 stands for the player's ship, whose id is known only at
        // run time, and -2 for the argument that was set before the decision.
        intptr_t mode_arg;
    } rows[] = {
        {WINGMAN_NO_ORDERS, 0, MODE_ESCT, MODE_FTR, foe}, {WINGMAN_BREAK, 0, MODE_ESCT, MODE_FTR, foe},
        {WINGMAN_CONTINUE, 0, MODE_ESCT, MODE_FTR, foe},  {WINGMAN_COVER, 0, MODE_FTR, MODE_ESCT, -1},
        {WINGMAN_HELP, 0, MODE_FTR, MODE_ESCT, -1},       {WINGMAN_STATUS, 0, MODE_FTR, MODE_FTR, -2},
        {WINGMAN_STATUS, 0, MODE_ESCT, MODE_ESCT, -2},    {WINGMAN_MY_TARGET, other, MODE_ESCT, MODE_FTR, other},
        {WINGMAN_MY_TARGET, 0, MODE_ESCT, MODE_FTR, 0},   {250, 0, MODE_INT, MODE_INT, -2},
    };
    for (const auto& row : rows) {
        active_instance* const w = unit(id);
        // An argument that none of the plans would set shows whether the mode was kept or merely
        // set again.
        const intptr_t before = 7777;
        active_set_mode(w, row.mode_before, before);
        w->order = row.order;
        w->order_arg = row.argument;
        wingman_choose_mode(id);
        const intptr_t expected = row.mode_arg == -1 ? player_ship_id : row.mode_arg == -2 ? before : row.mode_arg;
        EXPECT_EQ(w->ai_mode, row.mode) << row.order << " from " << row.mode_before;
        EXPECT_EQ(w->mode_arg, expected) << row.order << " from " << row.mode_before;
        EXPECT_EQ(w->order, row.order);
    }
}

TEST_F(WingmanTest, AHighScoreFightsUnlessAttackingThePlayersTarget)
{
    const int32_t id = new_wingman(0);
    // 50 for the range, -10 as a new target, 25 for targeting the wingman: 65, above 60.
    const int32_t foe = make_foe(3, {0, 0, 10240});
    // Putting the wingman on the foe's own targets list is what adds the 25 points and lifts the
    // score from 40 to 65.
    list_push_front(wingman_id_item(id), active_of(foe)->targets);
    active_instance* const w = unit(id);
    w->order = WINGMAN_HELP;
    wingman_choose_mode(id);
    EXPECT_EQ(w->ai_mode, MODE_FTR);
    EXPECT_EQ(w->mode_arg, foe);
    // Under "attack my target" it takes 120 to turn: the ordered target is fought.
    const int32_t ordered = make_foe(4, {0, 0, 5000000});
    w->order = WINGMAN_MY_TARGET;
    w->order_arg = ordered;
    // The near foe still scores 65, enough under the other commands but short of 120, so the far
    // ordered target is kept.
    wingman_choose_mode(id);
    EXPECT_EQ(w->ai_mode, MODE_FTR);
    EXPECT_EQ(w->mode_arg, ordered);
}

TEST_F(WingmanTest, LeaveCommandGatesOutAtTheNextStep)
{
    const int32_t id = new_wingman(0);
    step(id);
    active_instance* w = unit(id);
    // With both counters at 0 the next step alone cannot reach the re-think limit, so a later
    // change of mode must come from the command.
    w->rethink = 0;
    w->age = 0;
    // No command: no re-think.
    step(id);
    EXPECT_EQ(unit(id)->ai_mode, MODE_ESCT);
    orders(id, WINGMAN_GATE_OUT);
    step(id);
    // The pointer is fetched again after stepping, because an update may remove the object and
    // leave the old pointer stale.
    w = unit(id);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ai_mode, MODE_GATE);
    EXPECT_GT(w->gate_timer, 0);
}

TEST_F(WingmanTest, RepairsByTheFramesTicksFromHalfStrengthInBothGameModes)
{
    const int32_t id = new_wingman(0);
    // A step of 50 ms has 5 ticks and so adds 5. Half of 4000 is the lowest strength that is
    // repaired, so 2000 gains and 1999 does not. Fullness is tested before adding: 4000 stays,
    // while 3999 gets the whole 5 and ends at 4004.
    const struct {
        int16_t options;
        int32_t strength;
        int32_t after;
    } rows[] = {{0, 2000, 2005}, {1, 2000, 2005}, {0, 1999, 1999}, {1, 1999, 1999}, {0, 4000, 4000}, {1, 3999, 4004}};
    for (const auto& row : rows) {
        option_set = row.options;
        unit(id)->strength = row.strength;
        step(id, 50);
        EXPECT_EQ(unit(id)->strength, row.after) << row.options << " " << row.strength;
    }
}

TEST_F(WingmanTest, TurnsWhateverItsTopSpeed)
{
    const int32_t id = new_wingman(0);
    active_instance* const w = unit(id);
    // With a top speed of 0 the turn must still be applied, so it may not be scaled by speed or
    // skipped for a ship that cannot fly.
    w->max_speed = 0;
    w->order = WINGMAN_STATUS;
    // A mode without a handler leaves the rates as they are.
    w->ai_mode = AI_MODE_COUNT;
    w->mode_arg = 0;
    w->rotation_rates = {0, 1000, 0};
    // The matrix is copied by value, since keeping the pointer would compare the turned matrix
    // with itself.
    const Matrix before = *w->matrix;
    step(id);
    EXPECT_NE(std::memcmp(&before, unit(id)->matrix, sizeof before), 0);
}

TEST_F(WingmanTest, OverAMoonANegativeHeightIsTakenAboveTheGround)
{
    // Flat ground 100 m high over the whole terrain window.
    std::vector<int16_t> heights(TERRAIN_WINDOW_SIZE * TERRAIN_WINDOW_SIZE, 100);
    tile_window = {};
    // The window borrows the local vector's memory, which ends with the test body. TearDown puts
    // the saved window back before it clears the world.
    tile_window.heights = heights.data();
    tile_window.width = tile_window.height = TERRAIN_WINDOW_SIZE;
    window_origin_x = window_origin_z = 0;
    surface_mission = 1;
    const int32_t ground = ground_height_at(500000, 500000);
    // The window holds metres and the lookup answers in units, so 100 becomes 102400. Asserting it
    // first keeps a wrong test ground from looking like a wrong wingman.
    ASSERT_EQ(ground, 100 * 1024);
    const int32_t id = new_wingman(0);
    active_instance* const w = unit(id);
    w->ai_mode = AI_MODE_COUNT;
    w->order = WINGMAN_STATUS;
    world_set_position(w, {500000, -200000, 500000});
    step(id);
    // The depth below zero is turned into a height over the ground: -200000 becomes 102400 +
    // 200000 = 302400.
    EXPECT_EQ(unit(id)->position.y, ground + 200000);
    // A height above 0 is kept.
    step(id);
    // Without the test for a negative height the ground would be added on every step and the ship
    // would climb by 102400 each time.
    EXPECT_EQ(unit(id)->position.y, ground + 200000);
}

TEST_F(WingmanTest, AKillingHitEndsInTheWingmansOwnDeath)
{
    const int32_t id = new_wingman(0);
    // A depth in front of the viewer is needed for the hulk counted below.
    unit(id)->view_position.z = 1000;
    const int32_t enemy = make_watcher();
    EXPECT_EQ(send_message2(id, getsym("hit"), enemy, 100), 0);
    EXPECT_EQ(unit(id)->strength, 4000 - 100);
    // The hit answers 0 while the wingman lives and 1 when it kills: 3900 left against 5000 is
    // fatal.
    EXPECT_EQ(send_message2(id, getsym("hit"), enemy, 5000), 1);
    EXPECT_TRUE(base_of(id)->flags & BASE_KILL_PENDING);
    EXPECT_EQ(objects_of("wreckage").size(), 1u);
    // The log must hold exactly one line, so the killing hit runs the death once and reports it
    // only to the controller.
    EXPECT_EQ(wingman_watch.log,
              std::vector<std::string>{"child_dies " + std::to_string(gamecon_id) + " " + std::to_string(id)});
}

}  // namespace

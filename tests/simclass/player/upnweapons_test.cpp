/*
 * Tests the player ship's weapons by creating ships with chosen load-outs, sending them messages
 * by selector name and checking the hardpoints, counters and texts that result. The fixture swaps
 * the global ship, weapon and fire-function tables for small known values, so the expected numbers
 * come from this code and not from game data. Shots go to a recording function, and the missiles
 * are a stub class whose answers the tests write. Time moves on only when a test calls the update
 * function, one frame a call. Since the tables and player globals are shared by the whole program,
 * the fixture saves them before changing them and puts them back afterwards.
 */
#include "simclass/player/upnweapons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "graphics/shape/shape.h"
#include "graphics/view/view.h"
#include "kit/simkit.h"
#include "sim/ai/firing.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/base/classtable.h"
#include "simclass/player/decoy.h"
#include "simclass/player/upnship.h"
#include "kit/metre.h"

namespace {
constexpr int32_t GUN = 0;       // an energy weapon in these tests
constexpr int32_t LAUNCHER = 5;  // a weapon with rounds
constexpr int32_t GUIDED = 7;
constexpr int32_t ENERGY_COST = 10;
// Written unchanged into the three shape files that SetUp makes, so that loading them needs no
// game art.
const char* const upnweapons_triangle_fsd = "2 QXTShape 1\n102400 3\n0 0 0\n2048 0 0\n0 2048 0\n1\n7 3 0 1 2\n";

// Lists hold untyped pointers, so a number is stored as the pointer value itself. It must never be
// dereferenced; ids() turns it back into a number.
void* upnweapons_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// Every shot a hardpoint made: the hardpoint and its target.
struct Shot {
    int32_t hardpoint;
    int32_t target;
    bool operator==(const Shot&) const = default;
};
std::vector<Shot> shots;
// Takes the place of the FIRE_GUN entry in the fire function table. It creates no projectile and
// ignores the middle argument, so a test sees just which hardpoint fired and at what.
int32_t record_shot(int32_t hardpoint, int32_t, int32_t target)
{
    shots.push_back({hardpoint, target});
    return 1;
}

// A scripted random source: answers from the script, then the lowest value.
std::vector<int> random_script;
// SetUp empties the script, so unless a test fills it a draw returns its lower bound and the run
// is repeatable.
int upnweapons_scripted(int a, int)
{
    if (random_script.empty())
        return a;
    const int value = random_script.front();
    random_script.erase(random_script.begin());
    return value;
}

// What a stub missile answers. It lives outside the object because the stub class adds no instance
// fields of its own.
struct TestMissile {
    int32_t target = 0;
};
// Indexed directly by object id, so a stub missile's id must stay below 1024. Entries outlive a
// test; whoever creates a missile has to write its entry.
std::vector<TestMissile> missile_answers(1024);
int32_t missile_is_missile(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }
int32_t missile_get_target(int32_t id, intptr_t, intptr_t, intptr_t) { return missile_answers[id].target; }

// Shared fixture: known tables, a temporary shape folder, recorded shots and helpers that hide the
// pointer casts of the object system.
class PlayerWeapons : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        // The copy must come before the loop below, which blanks the global table; TearDown
        // restores from it.
        std::memcpy(saved_ships, player_ships, sizeof saved_ships);
        for (player_ship_record& type : player_ships) {
            type = {};
            type.param[3] = 1000;  // hull
            // "nil" names no shape: the ship flies without one.
            std::snprintf(type.shape, sizeof type.shape, "nil");
            std::snprintf(type.second_shape, sizeof type.second_shape, "nil");
        }
        // The classes have to be declared before find_class("active") further down, and before a
        // test creates a ship or a fighter.
        simclass_link_install();
        sim_declare_classes();
        // The folder must exist before the streams below open their files, as an output stream
        // does not create directories.
        std::filesystem::create_directories(temp / "data" / "shapes");
        shapes = fileio_define_path("shapes", data_root);
        // The setter hands back the folder used so far, which is kept so that TearDown can
        // reinstate it.
        saved_dir = set_shape_dir(shapes);
        saved_texture_dir = set_texture_dir(shapes);
        for (const char* name : {"decscout.fsd", "dec_mist.fsd", "decaldou.fsd"})
            std::ofstream(temp / "data" / "shapes" / name, std::ios::binary) << upnweapons_triangle_fsd;
        // The lists are created afresh for each test; TearDown destroys them and nulls the entries
        // so no dangling pointer stays behind.
        for (ListNode*& list : team_list)
            list = list_create();
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        std::memcpy(saved_functions, fire_function_table, sizeof saved_functions);
        std::memcpy(saved_wsos, wso_table, sizeof saved_wsos);
        // set_weapon gives its weapons the FIRE_GUN kind, so this one replaced entry catches the
        // shots of all three test weapons.
        fire_function_table[FIRE_GUN] = record_shot;
        // The three kinds of supply: GUN draws 10 energy a shot, LAUNCHER has 4 rounds on a
        // hardpoint, GUIDED never runs out.
        set_weapon(GUN, -2, ENERGY_COST);
        set_weapon(LAUNCHER, 4, 1000);
        set_weapon(GUIDED, -1, 1000);
        shots.clear();
        random_script.clear();
        random_set_range_source(upnweapons_scripted);
        simtext_load();
        // The 20 is the frame time in milliseconds that later numbers rest on: a cloak charge of
        // 40 drops to 20 in one update.
        kit_set_clock(20, 2, 0);
        class_record* const active = find_class("active");
        // Derives from "active" with the same instance size, so a stub missile can be placed and
        // attached like other objects and differs just by the two methods declared below.
        class_record* const missile = new_class(sizeof(class_record), "testmissile", active->instance_size, active);
        declare_method(missile, "is_missile", 1, missile_is_missile);
        declare_method(missile, "get_target", 1, missile_get_target);
    }
    void TearDown() override
    {
        // Objects go first, while the shapes, lists and tables they may still refer to exist.
        clear_world();
        flush_world_lists();
        // Takes the first shape again on each round instead of walking the list, because freeing a
        // shape changes the list. The loop ends when the cache is gone or empty, so it relies on
        // free_shape removing the shape from the cache.
        while (ListNode* const cache = shape_cache()) {
            auto* const s = static_cast<shape*>(list_first(cache));
            if (!s)
                break;
            free_shape(s);
        }
        view_clear();
        // The old folders go back before the path is freed, so the engine is not left pointing at
        // a freed one.
        set_shape_dir(saved_dir);
        set_texture_dir(saved_texture_dir);
        fileio_free_path(shapes);
        for (ListNode*& list : team_list) {
            list_destroy(list);
            list = nullptr;
        }
        // Load-out lists belong to the fixture and not to the ships built from them, so they are
        // destroyed here once the ships are gone.
        for (ListNode* list : lists)
            list_destroy(list);
        std::memcpy(player_ships, saved_ships, sizeof saved_ships);
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        std::memcpy(fire_function_table, saved_functions, sizeof saved_functions);
        std::memcpy(wso_table, saved_wsos, sizeof saved_wsos);
        random_set_range_source(nullptr);
        // Tests set these globals directly; without the reset the next test would start with a
        // stale ship, target or lock.
        player_ship_id = 0;
        player_target_id = 0;
        target_locked = 0;
        SimTest::TearDown();
    }

    // A weapon that fires through the recording fire function: rounds (-2 energy, -1 unlimited), and
    // the reload value (for an energy weapon the cost of a shot).
    static void set_weapon(int32_t weapon, int32_t rounds, uint32_t reload)
    {
        // Only the fields written here change; the rest of the record keeps what the table held. A
        // negative count is stored as unsigned, so -2 becomes 4294967294 and reads as -2 again
        // when cast back.
        weapon_record& w = weapon_table[weapon];
        std::snprintf(w.name, sizeof w.name, "Weapon %d", weapon);
        w.value[2] = 100;  // fire delay
        w.value[3] = static_cast<uint32_t>(rounds);
        w.value[6] = reload;
        w.fire_function = FIRE_GUN;
    }
    // Keeps the given order, which decides the order of mounting. The list is registered for
    // TearDown, so callers must not destroy it.
    ListNode* items(std::initializer_list<int32_t> numbers)
    {
        ListNode* const list = list_create();
        for (const int32_t n : numbers)
            list_push_back(upnweapons_item(n), list);
        lists.push_back(list);
        return list;
    }
    // Also makes the new ship the player's. A second call in one test moves player_ship_id to the
    // new ship but does not remove the old one.
    int32_t make_ship(uint16_t type, std::initializer_list<int32_t> loadout)
    {
        const int32_t id = new_player_ship(type, items(loadout));
        EXPECT_NE(id, 0);
        player_ship_id = id;
        return id;
    }
    static upnship_instance* ship_of(int32_t id) { return static_cast<upnship_instance*>(object_instance(id)); }
    // Walks a circular list whose head carries no item: it starts behind the head and stops on
    // reaching it again. A null list gives an empty vector, the same as an empty list.
    static std::vector<int32_t> ids(const ListNode* list)
    {
        std::vector<int32_t> out;
        if (list)
            for (const ListNode* node = list->next; node != list; node = node->next)
                out.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        return out;
    }
    // Newest first: the hardpoint mounted last has index 0.
    static std::vector<int32_t> mounts(int32_t weapon) { return ids(player_weapon_hardpoints(weapon)); }
    static int32_t send(int32_t id, const char* selector) { return send_message0(id, getsym(selector)); }
    static int32_t send(int32_t id, const char* selector, intptr_t a) { return send_message1(id, getsym(selector), a); }
    // New messages are put at the front, so the first node is the latest. A missing or empty list
    // gives an empty string.
    static std::string newest_message()
    {
        return message_list && message_list->next != message_list
                   ? static_cast<TimedMessage*>(message_list->next->item)->text
                   : "";
    }
    // A unit of the plain class fighter at a place.
    static int32_t unit_at(int32_t x, int32_t y, int32_t z, int32_t type = 0)
    {
        const int32_t id = new_object(find_class("fighter"));
        world_set_position(base_of(id), {x, y, z});
        static_cast<active_instance*>(object_instance(id))->type_index = type;
        attach_object(id);
        return id;
    }

    std::vector<ListNode*> lists;

private:
    fileio_path* shapes = nullptr;
    fileio_path* saved_dir = nullptr;
    fileio_path* saved_texture_dir = nullptr;
    player_ship_record saved_ships[PLAYER_SHIP_COUNT]{};
    weapon_record saved_weapons[WEAPON_COUNT]{};
    WeaponFireFunction saved_functions[FIRE_KIND_COUNT]{};
    wso_record saved_wsos[WSO_COUNT]{};
};

// A hardpoint's mounting offset (x, y, z) in units.
std::vector<int32_t> offset_of(int32_t hardpoint)
{
    const Vector3& v = hardpoint_of(hardpoint)->offset;
    return {v.x, v.y, v.z};
}

TEST_F(PlayerWeapons, ALoadOutMountsWeaponsDecoysAndOneCloak)
{
    // Three launchers, one decoy item and two cloak items. The repeated cloak is there to show
    // that a second one adds no hardpoint.
    const int32_t ship = make_ship(1, {5, 12, 5, 14, 5, 14});
    const upnship_instance* const s = ship_of(ship);
    EXPECT_EQ(ids(s->weapon_list), (std::vector<int32_t>{5, 0})) << "the own gun first, then the list's weapons";
    EXPECT_EQ(s->current_weapon, 0);
    const std::vector<int32_t> five = mounts(5);
    ASSERT_EQ(five.size(), 3u);
    // Newest first: the third hardpoint made leads the list.
    EXPECT_EQ(offset_of(five[2]), (std::vector<int32_t>{2 * METRE, 2 * METRE, 0}));
    EXPECT_EQ(offset_of(five[1]), (std::vector<int32_t>{0, -2 * METRE, 0}));
    EXPECT_EQ(offset_of(five[0]), (std::vector<int32_t>{-2 * METRE, 2 * METRE, 0}));
    EXPECT_EQ(player_weapon_cursor(5), five[0]);
    EXPECT_EQ(s->decoys_left, 3);
    EXPECT_NE(decoy_shape(), nullptr);
    ASSERT_NE(s->cloak_device, 0);
    EXPECT_EQ(hardpoint_of(s->cloak_device)->weapon, ITEM_CLOAK);
    EXPECT_EQ(offset_of(s->cloak_device), (std::vector<int32_t>{0, 0, 0}));
    int32_t cloaks = 0;
    // Counts over the ship's whole hardpoint list, since cloak_device names one device and could
    // not reveal a second.
    for (const int32_t hardpoint : ids(s->hardpoints))
        cloaks += hardpoint_of(hardpoint)->weapon == ITEM_CLOAK ? 1 : 0;
    EXPECT_EQ(cloaks, 1);
}

TEST_F(PlayerWeapons, MountingOffsetsFollowTheNumberOfHardpoints)
{
    // Offsets in metres. With five hardpoints the pattern of four starts over, so the fifth sits
    // where the first one does.
    const struct {
        int32_t count;
        std::vector<std::pair<int32_t, int32_t>> offsets;  // in the order made
    } cases[] = {
        {1, {{0, -2}}},
        {2, {{1, 1}, {-1, 1}}},
        {3, {{2, 2}, {0, -2}, {-2, 2}}},
        {4, {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}}},
        {5, {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}, {-2, -2}}},
    };
    for (const auto& c : cases) {
        ListNode* const list = items({});
        for (int32_t i = 0; i < c.count; ++i)
            list_push_back(upnweapons_item(LAUNCHER), list);
        const int32_t ship = new_player_ship(1, list);
        std::vector<int32_t> made = mounts(LAUNCHER);
        ASSERT_EQ(made.size(), c.offsets.size()) << c.count;
        for (size_t k = 0; k < made.size(); ++k) {
            // Turns the newest-first list round to the order of making: with three hardpoints, k =
            // 0 reads made[2], the first one mounted.
            EXPECT_EQ(offset_of(made[made.size() - 1 - k]),
                      (std::vector<int32_t>{c.offsets[k].first * METRE, c.offsets[k].second * METRE, 0}))
                << c.count << " " << k;
        }
        // Removes the ship before the next case; the flush completes the removal, so the cases do
        // not pile up in the world.
        send_message0(ship, getsym("kill"));
        flush_world_lists();
    }
}

TEST_F(PlayerWeapons, TheOwnGunJoinsTheSameWeaponOfTheList)
{
    // One mount comes from the load-out and one from the ship itself, yet the weapon list names
    // the weapon once. Below, type 2 carries weapon 0, so two from the list make three.
    make_ship(0, {3});
    EXPECT_EQ(mounts(3).size(), 2u) << "ship type 0 carries the cannon";
    EXPECT_EQ(ids(ship_of(player_ship_id)->weapon_list), (std::vector<int32_t>{3}));
    make_ship(2, {0, 0});
    EXPECT_EQ(mounts(0).size(), 3u);
    EXPECT_TRUE(mounts(3).empty()) << "a new load-out rebuilds the tables";
}

TEST_F(PlayerWeapons, SensorAndPowerItemsAndUnknownNumbers)
{
    const int32_t ship = make_ship(1, {});
    const int16_t sensors = ship_of(ship)->sensor_bonus;
    const auto power = ship_of(ship)->power_total;
    // The two 13s raise the sensor bonus by 4 together and the 15 adds 1 power, while -1, 16 and
    // 99 are passed over. Comparing with the values read before keeps the check independent of the
    // ship's starting figures.
    send(ship, "loadout", reinterpret_cast<intptr_t>(items({13, 13, 15, -1, 16, 99})));
    EXPECT_EQ(ship_of(ship)->sensor_bonus, sensors + 4);
    EXPECT_EQ(ship_of(ship)->power_total, power + 1);
    EXPECT_EQ(ids(ship_of(ship)->weapon_list), (std::vector<int32_t>{0}));
}

TEST_F(PlayerWeapons, NextWeaponWrapsAndAnEmptyListSelectsNone)
{
    const int32_t ship = make_ship(1, {LAUNCHER, GUIDED});
    EXPECT_EQ(ids(ship_of(ship)->weapon_list), (std::vector<int32_t>{GUIDED, LAUNCHER, 0}));
    // The list runs 7, 5, 0 and the ship starts on 0, its last entry, so the first step wraps to
    // 7. Entry 0 is the starting weapon, which is why the loop begins at 1.
    const int16_t expected[] = {0, GUIDED, LAUNCHER, 0};  // from the own gun: wraps to the front
    EXPECT_EQ(ship_of(ship)->current_weapon, 0);
    for (size_t i = 1; i < std::size(expected); ++i) {
        EXPECT_EQ(send(ship, "next_weapon"), ship);
        EXPECT_EQ(ship_of(ship)->current_weapon, expected[i]) << i;
    }
    list_clear(ship_of(ship)->weapon_list);
    EXPECT_EQ(send(ship, "next_weapon"), 0);
    EXPECT_EQ(ship_of(ship)->current_weapon, -1);
}

TEST_F(PlayerWeapons, UnlinkedFireSkipsAReloadingHardpointAndMovesTheCursorOn)
{
    const int32_t ship = make_ship(1, {LAUNCHER, LAUNCHER, LAUNCHER});
    ship_of(ship)->current_weapon = LAUNCHER;
    const std::vector<int32_t> three = mounts(LAUNCHER);
    ASSERT_EQ(player_weapon_cursor(LAUNCHER), three[0]);
    // The cursor points at this hardpoint, so the fire below has to pass over it: three[1] shoots
    // and the cursor ends on three[2].
    hardpoint_of(three[0])->delay_countdown = 50;  // reloading
    EXPECT_EQ(send(ship, "fire", 0), ship);
    EXPECT_EQ(shots, (std::vector<Shot>{{three[1], 0}}));
    EXPECT_EQ(player_weapon_cursor(LAUNCHER), three[2]);
    EXPECT_EQ(hardpoint_of(three[0])->delay_countdown, 50) << "the reloading one keeps its own countdown";
    EXPECT_EQ(hardpoint_of(three[2])->delay_countdown, 50) << "the others wait half the fire delay";
    EXPECT_EQ(hardpoint_of(three[1])->delay_countdown, 100);
    // Makes all three ready again, so the next shot depends on the cursor alone: three[2] fires
    // and the cursor wraps to three[0].
    for (const int32_t h : three)
        hardpoint_of(h)->delay_countdown = 0;
    send(ship, "fire", 0);
    EXPECT_EQ(shots.back(), (Shot{three[2], 0})) << "the next fire starts after the last one tried";
    EXPECT_EQ(player_weapon_cursor(LAUNCHER), three[0]);
}

TEST_F(PlayerWeapons, UnlinkedFireWithEveryHardpointBusyFiresNothing)
{
    const int32_t ship = make_ship(1, {LAUNCHER, LAUNCHER});
    ship_of(ship)->current_weapon = LAUNCHER;
    for (const int32_t h : mounts(LAUNCHER))
        hardpoint_of(h)->delay_countdown = 10;
    const int32_t cursor = player_weapon_cursor(LAUNCHER);
    send(ship, "fire", 0);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(player_weapon_cursor(LAUNCHER), cursor) << "each tried once: back where it started";
}

TEST_F(PlayerWeapons, LinkedFireSendsFireToEveryHardpoint)
{
    const int32_t ship = make_ship(1, {LAUNCHER, LAUNCHER, LAUNCHER});
    ship_of(ship)->current_weapon = LAUNCHER;
    // The link is a switch held per weapon, so the same message sent again below undoes it. With
    // no weapon selected there is nothing to link and the answer is 0.
    EXPECT_EQ(send(ship, "linked_fire"), ship);
    EXPECT_EQ(player_weapon_linked(LAUNCHER), 1);
    EXPECT_EQ(newest_message(), "Weapon 5 linked");
    send(ship, "fire", 0);
    EXPECT_EQ(shots.size(), 3u);
    send(ship, "linked_fire");
    EXPECT_EQ(player_weapon_linked(LAUNCHER), 0);
    EXPECT_EQ(newest_message(), "Weapon 5 unlinked");
    ship_of(ship)->current_weapon = -1;
    EXPECT_EQ(send(ship, "linked_fire"), 0);
}

TEST_F(PlayerWeapons, GuidedWeaponsFireAtTheLockedTargetOnly)
{
    const int32_t ship = make_ship(1, {GUIDED});
    const int32_t target = unit_at(0, 0, 100 * METRE);
    player_target_id = target;
    ship_of(ship)->current_weapon = GUIDED;
    send(ship, "fire", 0);
    target_locked = 1;
    // The first shot started the fire delay on the only mount; without this reset the second fire
    // would find it busy and record nothing.
    hardpoint_of(mounts(GUIDED)[0])->delay_countdown = 0;
    send(ship, "fire", 0);
    // Without a lock the shot still leaves, but with target 0; the lock alone makes the
    // difference, as player_target_id was set for both.
    EXPECT_EQ(shots, (std::vector<Shot>{{mounts(GUIDED)[0], 0}, {mounts(GUIDED)[0], target}}));
}

TEST_F(PlayerWeapons, NothingFiresWhileLeavingOrWithNoWeapon)
{
    const int32_t ship = make_ship(1, {});
    ship_of(ship)->current_weapon = -1;
    EXPECT_EQ(send(ship, "fire", 0), ship);
    // Selects a real weapon again, so that the missing weapon is no longer a reason for holding
    // fire and the set exit gate is tested.
    ship_of(ship)->current_weapon = 0;
    ship_of(ship)->exit_gate = 12345;
    EXPECT_EQ(send(ship, "fire", 0), ship);
    EXPECT_TRUE(shots.empty());
}

TEST_F(PlayerWeapons, AWeaponOutOfAmmunitionLeavesTheList)
{
    // Must come before the ship is made, so its hardpoints are mounted with one round each. The
    // two launchers then allow two shots, and the weapon is dropped only after the second.
    set_weapon(LAUNCHER, 1, 1000);
    const int32_t ship = make_ship(1, {LAUNCHER, LAUNCHER});
    ship_of(ship)->current_weapon = LAUNCHER;
    send(ship, "fire", 0);
    EXPECT_TRUE(list_contains(upnweapons_item(LAUNCHER), ship_of(ship)->weapon_list)) << "one round is left";
    // After a shot the other hardpoint waits half the fire delay, here 50, so it has to be cleared
    // before the last round can leave.
    for (const int32_t h : mounts(LAUNCHER))
        hardpoint_of(h)->delay_countdown = 0;
    send(ship, "fire", 0);
    EXPECT_FALSE(list_contains(upnweapons_item(LAUNCHER), ship_of(ship)->weapon_list));
    send(ship, "next_weapon");
    EXPECT_EQ(ship_of(ship)->current_weapon, 0) << "next_weapon skips it";
}

TEST_F(PlayerWeapons, EnergyAndUnlimitedWeaponsNeverLeaveTheList)
{
    const int32_t ship = make_ship(1, {GUIDED});
    // Enough for the gun's cost of 10. The guided shot takes no energy, so 990 is left after both.
    ship_of(ship)->weapon_energy = 1000;
    for (const int32_t weapon : {GUN, GUIDED}) {
        ship_of(ship)->current_weapon = static_cast<int16_t>(weapon);
        send(ship, "fire", 0);
        EXPECT_TRUE(list_contains(upnweapons_item(weapon), ship_of(ship)->weapon_list)) << weapon;
    }
    EXPECT_EQ(shots.size(), 2u);
    EXPECT_EQ(ship_of(ship)->weapon_energy, 1000 - ENERGY_COST) << "the laser's shot was paid";
}

TEST_F(PlayerWeapons, EnergyWeaponPaysWhenTheEnergyIsThere)
{
    const int32_t ship = make_ship(1, {});
    const struct {
        int16_t energy;
        int32_t cost;
        int32_t answer;
        int16_t left;
    } cases[] = {{10, 10, 1, 0}, {9, 10, 0, 9}, {100, 30, 1, 70}, {0, 0, 1, 0}};
    for (const auto& c : cases) {
        ship_of(ship)->weapon_energy = c.energy;
        EXPECT_EQ(send(ship, "energy_weapon", c.cost), c.answer) << c.energy << " " << c.cost;
        EXPECT_EQ(ship_of(ship)->weapon_energy, c.left);
    }
    // An id that belongs to no object answers 0, the same as a refused payment.
    EXPECT_EQ(send_message1(99999, getsym("energy_weapon"), 1), 0);
}

TEST_F(PlayerWeapons, SweepTimeFromTheCrewAndTheSensors)
{
    const struct {
        uint32_t attribute;
        int16_t sensors;
        int32_t ms;
    } cases[] = {{10, 5, 40000}, {40, 10, 20000}, {0, 0, 70000}, {70, 0, 20000}};
    // Makes entry 2 of the crew table the current one, so the attribute written in the loop is the
    // one the sweep reads.
    campaign_write_i16(CS_WSO_INDEX, 2);
    const int32_t ship = make_ship(1, {});
    const int32_t target = unit_at(0, 0, 100 * METRE, 6);
    player_target_id = target;
    send(ship, "recon_target", 6);
    for (const auto& c : cases) {
        wso_table[2].attribute[0] = c.attribute;
        upnship_instance* const s = ship_of(ship);
        s->sensor_bonus = c.sensors;
        // Clears the sweep of the previous case; a sweep left over could keep the new one from
        // starting.
        s->sweep_target = 0;
        s->sweep_timer = 0;
        EXPECT_EQ(send(ship, "sensor_sweep"), ship);
        EXPECT_EQ(ship_of(ship)->sweep_target, target);
        EXPECT_EQ(ship_of(ship)->sweep_timer, c.ms) << c.attribute << " " << c.sensors;
    }
}

TEST_F(PlayerWeapons, ASweepNeedsAReconTargetInRange)
{
    const int32_t ship = make_ship(1, {});
    // Having no target answers 0, while a target of the wrong type or too far away answers with
    // the ship's id and a message, so callers can tell these apart.
    EXPECT_EQ(send(ship, "sensor_sweep"), 0) << "no target";
    send(ship, "recon_target", 6);
    player_target_id = unit_at(0, 0, 100 * METRE, 5);
    EXPECT_EQ(send(ship, "sensor_sweep"), ship);
    EXPECT_EQ(ship_of(ship)->sweep_target, 0);
    EXPECT_EQ(newest_message(), sim_text_line(25));
    // The type now matches, which leaves the distance of 301 metres as the reason for refusal; at
    // 100 metres the other tests get their sweep.
    player_target_id = unit_at(0, 0, 301 * METRE, 6);
    send(ship, "sensor_sweep");
    EXPECT_EQ(ship_of(ship)->sweep_target, 0);
    EXPECT_EQ(newest_message(), sim_text_line(27));
}

TEST_F(PlayerWeapons, ASweepEndsInFourWays)
{
    enum End { RETARGETED, FLEW_AWAY, GONE, FIRED, COMPLETE };
    const struct {
        End end;
        int32_t line;
    } cases[] = {{RETARGETED, 21}, {FLEW_AWAY, 28}, {GONE, 29}, {FIRED, 21}, {COMPLETE, 34}};
    for (const auto& c : cases) {
        const int32_t ship = make_ship(1, {});
        send(ship, "recon_target", 6);
        const int32_t target = unit_at(0, 0, 100 * METRE, 6);
        player_target_id = target;
        // Gives the gun the energy it needs in the FIRED case.
        ship_of(ship)->weapon_energy = 1000;
        send(ship, "sensor_sweep");
        ASSERT_EQ(ship_of(ship)->sweep_target, target);
        switch (c.end) {
        case RETARGETED: player_target_id = unit_at(0, 0, 0); break;
        case FLEW_AWAY: world_position_edit(base_of(target))->z = 301 * METRE; break;
        case GONE:
            send_message0(target, getsym("kill"));
            flush_world_lists();
            break;
        case FIRED: send(ship, "fire", 0); break;
        // Less than one 20 ms frame, so the next update takes the timer from 10 to below zero and
        // the sweep completes.
        case COMPLETE: ship_of(ship)->sweep_timer = 10; break;
        }
        // The event is followed by one update before the checks, because the ship notices a
        // changed, distant or missing target there.
        upnweapons_update(ship, nullptr);
        EXPECT_EQ(ship_of(ship)->sweep_target, 0) << c.line;
        EXPECT_EQ(newest_message(), sim_text_line(c.line));
        if (c.end == COMPLETE) {
            EXPECT_LT(ship_of(ship)->sweep_timer, 0) << "the finished sweep stays negative";
        }
        send_message0(ship, getsym("kill"));
        flush_world_lists();
    }
}

TEST_F(PlayerWeapons, ACompletedSweepIsNotUndoneByANewOne)
{
    const int32_t ship = make_ship(1, {});
    send(ship, "recon_target", 6);
    player_target_id = unit_at(0, 0, 100 * METRE, 6);
    // A negative timer marks a finished sweep. Target type and range are both valid here, so this
    // mark is what stops a new sweep.
    ship_of(ship)->sweep_timer = -20;
    send(ship, "sensor_sweep");
    EXPECT_EQ(ship_of(ship)->sweep_timer, -20);
    EXPECT_EQ(ship_of(ship)->sweep_target, 0);
}

TEST_F(PlayerWeapons, TheCloakSwitchesOffOneFrameAfterItsChargeReachesZero)
{
    const int32_t ship = make_ship(1, {ITEM_CLOAK});
    const int32_t device = ship_of(ship)->cloak_device;
    hardpoint_of(device)->ammunition = 40;
    EXPECT_EQ(send(ship, "toggle_cloak"), ship);
    ASSERT_EQ(ship_of(ship)->cloak_on, 1);
    EXPECT_EQ(ship_of(ship)->draw_flags & 0xc0u, 0xc0u);
    EXPECT_EQ(ship_of(ship)->shape, ship_of(ship)->cloaked_shape);
    const struct {
        int32_t charge;
        // One update a row, each costing 20 while the cloak is on. At charge 0 it is still on; the
        // third update goes to -20 and switches it off, after which the charge stays put.
        int32_t on;
    } frames[] = {{20, 1}, {0, 1}, {-20, 0}, {-20, 0}};
    for (const auto& f : frames) {
        upnweapons_update(ship, nullptr);
        EXPECT_EQ(hardpoint_of(device)->ammunition, f.charge);
        EXPECT_EQ(ship_of(ship)->cloak_on, f.on) << f.charge;
    }
    EXPECT_EQ(ship_of(ship)->draw_flags & 0xc0u, 0u);
    EXPECT_EQ(ship_of(ship)->shape, ship_of(ship)->normal_shape);
    send(ship, "toggle_cloak");
    EXPECT_EQ(ship_of(ship)->cloak_on, 0) << "no charge: no cloak";
    // Zero keeps a running cloak going for one more frame but is not enough to switch one on.
    hardpoint_of(device)->ammunition = 0;
    send(ship, "toggle_cloak");
    EXPECT_EQ(ship_of(ship)->cloak_on, 0);
}

TEST_F(PlayerWeapons, AShipWithoutACloakIgnoresTheToggle)
{
    const int32_t ship = make_ship(1, {});
    EXPECT_EQ(send(ship, "toggle_cloak"), ship);
    EXPECT_EQ(ship_of(ship)->cloak_on, 0);
}

TEST_F(PlayerWeapons, MissilesClosingInAreWarnedAboutOnce)
{
    const int32_t ship = make_ship(1, {});
    // Puts a stub missile on the z axis and fills in its answer under the new id, which also
    // overwrites what an earlier object with that id left there.
    const auto missile_at = [&](int32_t z, int32_t target) {
        const int32_t id = new_object(find_class("testmissile"));
        world_set_position(base_of(id), {0, 0, z});
        attach_object(id);
        missile_answers[id].target = target;
        return id;
    };
    // Only this one should be counted: the second lies just beyond 500 metres, and the third is
    // close but not aimed at the ship.
    const int32_t near = missile_at(499 * METRE, ship);
    missile_at(501 * METRE, ship);
    missile_at(100 * METRE, 0);
    upnweapons_update(ship, nullptr);  // the first pass is due at once after the countdown
    // The search for missiles runs on a countdown and not on each update, so frames are stepped
    // until it has happened, with 40 as the limit against an endless wait.
    for (int i = 0; i < 40 && player_warned_missile_count() == 0; ++i)
        upnweapons_update(ship, nullptr);
    EXPECT_EQ(player_warned_missile_count(), 1);
    // Makes the search due at the next update instead of waiting out the countdown.
    ship_of(ship)->sensor_countdown = 0;
    upnweapons_update(ship, nullptr);
    EXPECT_EQ(player_warned_missile_count(), 1) << "warned once";
    send_message0(near, getsym("kill"));
    flush_world_lists();
    // The new missile may get the dead one's id. The count must be 1 in either case: the old entry
    // is gone and the new one is noted.
    const int32_t again = missile_at(400 * METRE, ship);
    ship_of(ship)->sensor_countdown = 0;
    upnweapons_update(ship, nullptr);
    EXPECT_EQ(player_warned_missile_count(), 1) << (again == near ? "a reused id is a new missile" : "a new missile");
}

TEST_F(PlayerWeapons, ADecoyIsLaunchedWhileDecoysAreLeft)
{
    const int32_t ship = make_ship(1, {ITEM_DECOYS});
    // A launch needs strength above zero, as the last check shows, so it is set here to leave the
    // decoy count as the only limit.
    ship_of(ship)->strength = 100;
    // One decoy item gives three decoys, so the counter reads 2, 1 and 0 after the launches and
    // the fourth request fails.
    for (int32_t left = 2; left >= 0; --left) {
        const int32_t decoy = send(ship, "decoy");
        EXPECT_NE(decoy, 0);
        EXPECT_EQ(send(decoy, "get_parent"), ship);
        EXPECT_EQ(ship_of(ship)->decoys_left, left);
    }
    EXPECT_EQ(send(ship, "decoy"), 0);
    ship_of(ship)->decoys_left = 1;
    ship_of(ship)->strength = 0;
    EXPECT_EQ(send(ship, "decoy"), 0) << "a dead ship launches none";
    EXPECT_EQ(ship_of(ship)->decoys_left, 1);
}

TEST_F(PlayerWeapons, AHeldObjectCostsEnergyUntilItIsFreed)
{
    // The two rates differ so that the energy shows which one applies: at 1000 a second a 20 ms
    // frame costs 20 and takes 40 to 20, while 500 would leave 30.
    weapon_table[WEAPON_HARPOON].value[6] = 500;
    weapon_table[WEAPON_CAPTOR].value[6] = 1000;
    const int32_t ship = make_ship(1, {});
    send(ship, "recon_target", 6);
    const int32_t held = unit_at(0, 0, 50 * METRE, 6);
    EXPECT_EQ(send(ship, "capture", held), ship);
    EXPECT_EQ(ship_of(ship)->held_object, held);
    EXPECT_EQ(newest_message(), "Recon target " + std::to_string(held) + " held");
    ship_of(ship)->weapon_energy = 40;
    upnweapons_update(ship, nullptr);
    EXPECT_EQ(ship_of(ship)->weapon_energy, 20) << "the captor's rate: 1000 a second for 20 ms";
    // This frame uses up the last 20, and the object is let go.
    upnweapons_update(ship, nullptr);
    EXPECT_EQ(ship_of(ship)->held_object, 0);
}

TEST_F(PlayerWeapons, ChangingSidesMovesTheShipToTheNewTeamOnly)
{
    const int32_t ship = make_ship(1, {});
    // Joins team 2 first so that there is an old membership to remove; the move to 5 must take the
    // ship off that list.
    send(ship, "set_allegience", 2);
    send(ship, "set_allegience", 5);
    EXPECT_EQ(ship_of(ship)->team, 5);
    EXPECT_FALSE(list_contains(upnweapons_item(ship), team_list[2]));
    EXPECT_EQ(list_first(team_list[5]), upnweapons_item(ship));
}

TEST_F(PlayerWeapons, PresetsAndTheDisplayName)
{
    const int32_t ship = make_ship(1, {});
    EXPECT_EQ(send_message2(ship, getsym("set_preset"), 2, 77), ship);
    EXPECT_EQ(send(ship, "get_preset", 2), 77);
    // A preset that was never set reads as 0.
    EXPECT_EQ(send(ship, "get_preset", 3), 0);
    char name[64] = {};
    // The buffer's address travels as the integer argument and the method writes the name into it,
    // so the buffer must be large enough and outlive the call.
    send(ship, "get_class_name", reinterpret_cast<intptr_t>(name));
    EXPECT_STREQ(name, sim_text_line(131));
}
}  // namespace

// Test fixture for target scoring and collision detection: a fresh object system and world per test,
// a unit class with the fields the flight's AI reads (handed out through the class link), a
// hardpoint class that answers its weapon, the team lists, and a data folder in a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "math/fixmath.h"
#include "platform/core/vfs.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "test_support.h"

// A unit of the tests: the world's fields, then the unit fields and what its handlers answer.
struct target_test_unit : mobile_instance {
    // Also the index into team_list: make_unit stores it here and pushes the unit's id on that
    // list, so it must be a valid slot.
    int32_t team;
    int32_t order;
    intptr_t order_arg;
    int32_t primary;
    // Null means no list yet: add_hardpoint makes the list for the first hardpoint, and
    // target_destroy skips a null one.
    ListNode* hardpoints;
    ListNode* targets;
    int32_t parent_id;  // answered by get_parent
    int32_t attacker;   // answered by get_attacker
    int32_t weapon;     // answered by get_weapon (hardpoints)
    int32_t shooter;    // what the link's shooter_of answers
};

// Every hit a test object received: "id damage".
inline std::vector<std::string> target_hits;

// Looks the instance up anew from the id and returns null when the id has no handle. The cast is
// unchecked; it holds because make_class gives its classes instances of target_test_unit's size.
inline target_test_unit* target_unit(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle ? static_cast<target_test_unit*>(handle->instance) : nullptr;
}

// The handlers answer straight from the instance's fields, so a test scripts an answer by setting
// the field. They do not check for null: the id must belong to a live test object.
inline int32_t target_get_parent(int32_t id, intptr_t, intptr_t, intptr_t) { return target_unit(id)->parent_id; }
inline int32_t target_get_attacker(int32_t id, intptr_t, intptr_t, intptr_t) { return target_unit(id)->attacker; }
inline int32_t target_get_weapon(int32_t id, intptr_t, intptr_t, intptr_t) { return target_unit(id)->weapon; }
// Damage comes in the third argument and the second is ignored: a hit of 300 on object 12 is
// logged as "12 300". No health is changed, so a test object outlives any number of hits.
inline int32_t target_hit(int32_t id, intptr_t, intptr_t damage, intptr_t)
{
    target_hits.push_back(std::to_string(id) + " " + std::to_string(damage));
    return id;
}
// The lists hang off the instance, so they are freed before base_destroy takes the object itself
// away. Clearing both pointers first leaves nothing pointing at freed nodes.
inline int32_t target_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    target_test_unit* const unit = target_unit(id);
    if (unit->hardpoints)
        list_destroy(unit->hardpoints);
    if (unit->targets)
        list_destroy(unit->targets);
    unit->hardpoints = unit->targets = nullptr;
    return base_destroy(id, 0, 0, 0);
}

// The link's view of the test units (hardpoints are not units).
inline class_record* target_hardpoint_class = nullptr;
// Hands out the addresses of the unit's own fields, so writes through the link change the unit
// itself; the pointers are good only while the instance lives. An unknown id or a hardpoint gives
// 0 and leaves out untouched.
inline int32_t target_unit_fields(int32_t id, SimUnitFields* out)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || handle->klass == target_hardpoint_class)
        return 0;
    target_test_unit* const unit = target_unit(id);
    *out = {&unit->team, &unit->order, &unit->order_arg, &unit->primary, &unit->hardpoints, &unit->targets};
    return 1;
}
// An unknown id answers 0, the same as a unit whose shooter was left at 0.
inline int32_t target_shooter_of(int32_t id)
{
    const target_test_unit* const unit = target_unit(id);
    return unit ? unit->shooter : 0;
}

// List nodes carry a pointer-sized item, so the id itself is stored as the pointer's value. It
// must not be dereferenced; target_ids turns it back into a number.
inline void* target_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

// The lists are rings around a head node that carries no item: the walk starts after the head and
// ends on meeting it again. A null list gives an empty vector, as an empty one does.
inline std::vector<int32_t> target_ids(const ListNode* list)
{
    std::vector<int32_t> ids;
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next)
        ids.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return ids;
}

// Tests derive from this to get units, hardpoints and data files without a running mission. SetUp
// saves the globals that tests overwrite and TearDown puts them back, so one test's weapon tables
// or player ship do not reach the next.
class TargetTest : public testing::Test {
protected:
    // The order matters: memory and symbols come first, then the object system and world, and only
    // then make_class, which derives its classes from mobile_class.
    void SetUp() override
    {
        setup_memory();
        stop_reset_for_tests();
        setup_symbols();
        setup_symbol_constants();
        object_system_reset_for_tests();
        reset_object_system();
        world_reset_for_tests();
        replay_reset_for_tests();
        build_trig_tables();
        setup_world();
        unit_class = make_class("AiUnit");
        fighter_class = make_class("fighter");
        target_hardpoint_class = make_class("AiHardpoint");
        // The reset clears hooks left by an earlier user of the link before the two test hooks go
        // in.
        simclasslink_reset();
        sim_class_link.unit_fields = target_unit_fields;
        sim_class_link.shooter_of = target_shooter_of;
        for (ListNode*& list : team_list)
            list = list_create();
        std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
        std::memcpy(saved_wsos, wso_table, sizeof saved_wsos);
        saved_player = player_ship_id;
        player_ship_id = 0;
        wingman_id = 0;
        target_hits.clear();
        // Read before the switch to the temporary folder, as TearDown has to return here.
        saved_folder = vfs_current_folder();
        temp = make_temp_dir();
        vfs_set_current_folder(vfs_windows_path(temp.c_str()).c_str());
        fileio_tidyup();
        fileio_setup();
        saved_data_root = data_root;
        data_root = fileio_define_root(vfs_windows_path(temp.c_str()).c_str(), nullptr);
    }

    void TearDown() override
    {
        random_set_range_source(nullptr);
        for (ListNode*& list : team_list) {
            list_destroy(list);
            list = nullptr;
        }
        std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
        std::memcpy(wso_table, saved_wsos, sizeof saved_wsos);
        player_ship_id = saved_player;
        wingman_id = 0;
        simclasslink_reset();
        fileio_tidyup();
        data_root = saved_data_root;
        // The current folder moves back out of the temporary one before that one is deleted.
        vfs_set_current_folder(saved_folder.c_str());
        std::filesystem::remove_all(temp);
        free_symbols();
        stop_reset_for_tests();
    }

    static class_record* make_class(const char* name)
    {
        class_record* const klass = new_class(sizeof(class_record), name, sizeof(target_test_unit), mobile_class);
        declare_method(klass, "get_parent", 1, target_get_parent);
        declare_method(klass, "get_attacker", 1, target_get_attacker);
        declare_method(klass, "get_weapon", 1, target_get_weapon);
        declare_method(klass, "hit", 3, target_hit);
        declare_method(klass, "destroy", 1, target_destroy);
        return klass;
    }

    // A unit of a team at a position (world units) with a radius, on its team's list.
    int32_t make_unit(int32_t team, Vector3 position, int32_t radius = 20480, class_record* klass = nullptr)
    {
        // A null class means unit_class; pass fighter_class to get a fighter.
        const int32_t id = new_object(klass ? klass : unit_class);
        target_test_unit* const unit = target_unit(id);
        world_set_position(unit, position);
        world_set_radius(unit, radius);
        unit->team = team;
        unit->targets = list_create();
        list_push_back(target_item(id), team_list[team]);
        return id;
    }

    // A hardpoint carrying a weapon, added at the end of the unit's hardpoint list.
    int32_t add_hardpoint(int32_t unit, int32_t weapon)
    {
        // The link goes one way: the hardpoint enters the owner's list, but its parent_id is not
        // set. A test that relies on get_parent must set that field itself.
        const int32_t id = new_object(target_hardpoint_class);
        target_unit(id)->weapon = weapon;
        target_test_unit* const owner = target_unit(unit);
        if (!owner->hardpoints)
            owner->hardpoints = list_create();
        list_push_back(target_item(id), owner->hardpoints);
        return id;
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // test reads it. Binary mode keeps line ends as given, and an existing file is replaced.
    void write_data(const std::string& name, const std::string& text) const
    {
        std::ofstream(temp / name, std::ios::binary) << text;
    }

    class_record* unit_class = nullptr;
    class_record* fighter_class = nullptr;
    weapon_record saved_weapons[WEAPON_COUNT];
    wso_record saved_wsos[WSO_COUNT];
    int32_t saved_player = 0;
    fileio_root* saved_data_root = nullptr;
    std::string saved_folder;
    std::filesystem::path temp;
};

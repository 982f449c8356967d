// Sim classes' test fixture.
#include "simclass_fixture.h"

#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/symbol.h"
#include "game/shell/flightlink.h"
#include "sim/hud/hudcore.h"
#include "sim/screens/mapscr.h"

namespace {
// What the test classes' handlers share with the fixture. The handlers are free functions that
// receive an object id and no fixture pointer, so the state sits at file level, and SetUp and
// TearDown each replace it with an empty one.
struct Logs {
    std::vector<std::string> lines;
    // Keyed by the mount's object id. The handlers read it with [], which adds a zeroed entry for
    // an unknown id, so an unregistered mount answers 0.
    std::map<int32_t, MountAnswers> mounts;
    std::map<int32_t, int32_t> carriers;
};
Logs logs;

// Gives back the receiver's id, so a handler can log and answer in one return statement.
int32_t logged(int32_t id, const std::string& line)
{
    logs.lines.push_back(line);
    return id;
}

int32_t unit_gate_out(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "gate_out " + std::to_string(id)); }
int32_t log_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    return logged(id, "hit " + std::to_string(id) + " " + std::to_string(attacker) + " " + std::to_string(damage));
}
// The line names the child and leaves out the receiver, unlike escort: for boss 4 and child 9 the
// lines are "request_orders 9" and "escort 4 9".
int32_t boss_request_orders(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return logged(id, "request_orders " + std::to_string(child));
}
int32_t boss_escort(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return logged(id, "escort " + std::to_string(id) + " " + std::to_string(child));
}
int32_t mount_weapon(int32_t id, intptr_t, intptr_t, intptr_t) { return logs.mounts[id].weapon; }
int32_t mount_type(int32_t id, intptr_t, intptr_t, intptr_t) { return logs.mounts[id].type; }
int32_t mount_align(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "align " + std::to_string(id)); }
int32_t mount_fire(int32_t id, intptr_t target, intptr_t, intptr_t)
{
    return logged(id, "fire " + std::to_string(id) + " " + std::to_string(target));
}
// Tells the carrier while the part is not yet on the kill list. The carrier comes from the map
// that make_part fills, not from the object itself.
int32_t part_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    logged(id, "kill " + std::to_string(id));
    send_message1(logs.carriers[id], getsym("lose_appendage"), id);
    schedule_kill(id);
    return id;
}
int32_t part_relative_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return logged(id, "relative_update " + std::to_string(id));
}
int32_t part_draw(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "draw " + std::to_string(id)); }

// The new class takes its parent's instance size, so it adds no fields. The parent is dereferenced
// unchecked and must be declared first.
class_record* declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

void declare_test_classes()
{
    class_record* const unit = declare("unit", "active");
    declare_method(unit, "gate_out", 1, unit_gate_out);
    class_record* const boss = declare("boss", "owmobile");
    declare_method(boss, "request_orders", 2, boss_request_orders);
    declare_method(boss, "escort", 2, boss_escort);
    class_record* const mount = declare("mount", "owmobile");
    declare_method(mount, "get_weapon", 1, mount_weapon);
    declare_method(mount, "get_type", 1, mount_type);
    declare_method(mount, "align", 2, mount_align);
    declare_method(mount, "fire", 2, mount_fire);
    class_record* const carrier = declare("carrier", "owobject");
    declare_method(carrier, "hit", 3, log_hit);
    class_record* const part = declare("part", "owmobile");
    declare_method(part, "kill", 1, part_kill);
    declare_method(part, "relative_update", 1, part_relative_update);
    declare_method(part, "draw", 1, part_draw);
}
}  // namespace

// The order matters: the weapon table is saved before a test can change it, and the real base
// classes are declared before the test classes that look them up by name.
void SimClassTest::SetUp()
{
    SimTest::SetUp();
    logs = Logs{};
    std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
    owmobile_declare_class();
    owobject_declare_class();
    active_declare_class();
    declare_test_classes();
    active_reset_for_tests();
}

// The world is cleared while the logs still exist, so lines written by handlers during the
// clearing are dropped with the rest. The base fixture goes down last.
void SimClassTest::TearDown()
{
    clear_world();
    // A list that a test puts in this vector is destroyed here, so the test must not destroy it as
    // well.
    for (ListNode* list : lists)
        list_destroy(list);
    lists.clear();
    std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
    player_target_id = 0;
    player_ship_id = 0;
    map_plane = 0;
    map_distance = -1038;
    active_reset_for_tests();
    logs = Logs{};
    SimTest::TearDown();
}

int32_t SimClassTest::make(const char* class_name)
{
    const int32_t id = new_object(find_class(class_name));
    EXPECT_NE(id, 0) << class_name;
    attach_object(id);
    return id;
}

int32_t SimClassTest::make_unit(int32_t x, int32_t y, int32_t z)
{
    const int32_t id = make("unit");
    world_set_position(base_of(id), {x, y, z});
    return id;
}

// The id is the map's key, so the answers can be stored only once the object exists.
int32_t SimClassTest::make_mount(int32_t weapon, int32_t type)
{
    const int32_t id = make("mount");
    logs.mounts[id] = MountAnswers{weapon, type};
    return id;
}

// The carrier is recorded before new_appendage goes out, so a kill sent from then on finds it.
int32_t SimClassTest::make_part(int32_t carrier)
{
    const int32_t id = make("part");
    logs.carriers[id] = carrier;
    send_message1(carrier, getsym("new_appendage"), id);
    return id;
}

std::vector<std::string>& SimClassTest::log() { return logs.lines; }

// Compares plain text from the line's start: "hit 1" finds "hit 1 7 5" and "hit 12 7 5" alike, so
// end the prefix with a space to pick one id. An empty prefix returns the whole log.
std::vector<std::string> SimClassTest::lines(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : logs.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

std::map<int32_t, MountAnswers>& SimClassTest::mounts() { return logs.mounts; }
std::map<int32_t, int32_t>& SimClassTest::part_carriers() { return logs.carriers; }

// Each item is the id itself cast to a pointer, not the address of one. The caller owns the list
// and can put it in the fixture's lists for TearDown to destroy.
ListNode* SimClassTest::id_list(const std::vector<int32_t>& ids)
{
    ListNode* const list = list_create();
    for (const int32_t id : ids)
        list_push_back(reinterpret_cast<void*>(static_cast<intptr_t>(id)), list);
    return list;
}

// The list is a ring whose head holds no item, so the walk starts after the head and stops on
// coming back to it. A null list gives an empty vector.
std::vector<int32_t> SimClassTest::ids(const ListNode* list)
{
    std::vector<int32_t> found;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            found.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
    return found;
}

// The index is not checked and must lie below WEAPON_COUNT, the stretch of the table that TearDown
// restores. The record's other values stay as they were.
void SimClassTest::set_weapon(int32_t weapon, uint32_t speed, uint32_t lifetime)
{
    weapon_table[weapon].value[7] = speed;
    weapon_table[weapon].value[8] = lifetime;
}

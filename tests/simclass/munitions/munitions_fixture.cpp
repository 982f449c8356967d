// Munitions' test fixture.
#include "munitions/munitions_fixture.h"

#include <cstring>
#include <map>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owshape.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/billboard.h"
#include "simclass/munitions/cage.h"
#include "simclass/munitions/landmine.h"
#include "simclass/munitions/missile.h"
#include "simclass/munitions/munitions.h"
#include "simclass/munitions/projectile.h"
#include "simclass/player/decoy.h"

namespace {
// Method handlers are plain functions without access to the test object, so they share their log
// and answers through this one global. SetUp and TearDown both replace it, which keeps one test's
// entries out of the next.
struct MunitionsFixtureState {
    std::vector<std::string> sent;
    std::map<int32_t, TargetAnswers> answers;
    std::map<int32_t, int32_t> lure_parents;
};
MunitionsFixtureState munitions_fixture;

// The lists hold the id itself in the pointer's value. Such an item is not an address and must not
// be dereferenced.
void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }

// Hands the answer back so that a handler can log a message and reply to it in one statement.
int32_t munitions_note(const std::string& line, int32_t answer)
{
    munitions_fixture.sent.push_back(line);
    return answer;
}

// Logs the struck object, the attacker and the damage in that order; the tests compare this text
// word for word. A target whose answers were never set gets an entry of zeros from the map and
// answers 0.
int32_t target_hit(int32_t id, intptr_t attacker, intptr_t damage, intptr_t)
{
    return munitions_note("hit " + std::to_string(id) + " " + std::to_string(attacker) + " " + std::to_string(damage),
                          munitions_fixture.answers[id].hit);
}
int32_t target_capture(int32_t id, intptr_t what, intptr_t, intptr_t)
{
    return munitions_note("capture " + std::to_string(id) + " " + std::to_string(what),
                          munitions_fixture.answers[id].capture);
}
// Not logged, so questions about the team do not show up among the messages a test counts.
int32_t target_team(int32_t id, intptr_t, intptr_t, intptr_t) { return munitions_fixture.answers[id].team; }
int32_t tally_player_hit(int32_t id, intptr_t weapon, intptr_t, intptr_t)
{
    return munitions_note("player_hit " + std::to_string(weapon), id);
}
int32_t lure_parent(int32_t id, intptr_t, intptr_t, intptr_t) { return munitions_fixture.lure_parents[id]; }

// The parent must be declared already, because its record is read here. The new class takes over
// the parent's instance size and so adds no fields of its own; what the test classes need to
// remember is kept in the fixture's state.
class_record* munitions_declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

const char* const shape_names[] = {
    "bangnorm.fsd", "bangyell.fsd", "bangreen.fsd", "bangpurp.fsd", "banggrey.fsd", "photfizz.fsd", "bangpgnd.fsd",
    "smoke.fsd",    "shot.fsd",     "missg.fsd",    "mine.fsd",     "ballc.fsd",    "ballh.fsd",    "laser_b.fsd",
    "laser_w.fsd",  "laser_p.fsd",  "laser_o.fsd",  "laser_y.fsd",  "laser_g.fsd",  "laser_c.fsd",  "laser_r.fsd"};
}  // namespace

// Builds on the appendage fixture, then replaces the global tables and lists by empty ones, writes
// the shapes, declares the classes and at last makes the objects that need them. TearDown puts
// back what is saved here, so a new global that tests change needs a line in both.
void MunitionsTest::SetUp()
{
    AppendageTest::SetUp();
    munitions_fixture = MunitionsFixtureState{};
    std::memcpy(saved_fx, weapon_fx, sizeof saved_fx);
    for (weapon_fx_row& row : weapon_fx)
        row = weapon_fx_row{};
    // The weapons hold only what each test sets (an area radius the sample data gives would hit a struck
    // target a second time), whatever an earlier test of this process loaded.
    std::memcpy(saved_weapons, weapon_table, sizeof saved_weapons);
    for (weapon_record& row : weapon_table)
        row = weapon_record{};
    colldetc_start();
    // The pointer is saved after colldetc_start and before the test's own list takes its place, so
    // that TearDown can put back the same list.
    saved_colliders = collider_list;
    collider_list = list_create();
    decoy_list = list_create();
    // The shapes come before the class declarations and before set_weapon, which looks up
    // "shot.fsd" by name.
    for (const char* const name : shape_names)
        write_shape(name);
    declare_bang_class();
    declare_anim_billboard_class();
    declare_projectile_class();
    declare_cage_class();
    declare_bullet_class();
    declare_rocket_class();
    declare_missile_class();
    declare_harpcapt_class();
    declare_landmine_class();
    class_record* const target = munitions_declare("target", "owobject");
    // The number counts the object itself as well as the arguments: a hit carries an attacker and
    // a damage, which makes 3, while get_team carries nothing and has 1.
    declare_method(target, "hit", 3, target_hit);
    declare_method(target, "capture", 2, target_capture);
    declare_method(target, "get_team", 1, target_team);
    class_record* const tally_class = munitions_declare("tally", "owmobile");
    declare_method(tally_class, "player_hit", 2, tally_player_hit);
    class_record* const eye = munitions_declare("eye", "owmobile");
    declare_method(eye, "is_camera", 1, answer_one);
    class_record* const mount = munitions_declare("mount", "appendage");
    declare_method(mount, "is_hardpoint", 1, answer_one);
    class_record* const lure = munitions_declare("lure", "owmobile");
    declare_method(lure, "get_parent", 1, lure_parent);
    // Needs the class declared above. As the game controller this object receives the player_hit
    // messages and logs them.
    tally = make("tally");
    gamecon_id = tally;
    // Frames last 10 milliseconds unless a test sets the clock itself; the distances and angles
    // expected in the tests are worked out from that.
    kit_set_clock(10, 1, 0);
    frame_phase4 = 0;
    option_set = 0;
    surface_mission = 0;
}

void MunitionsTest::TearDown()
{
    // The objects go first, while both lists still exist. In the other order an object that takes
    // itself off a list as it goes would reach into a destroyed one.
    clear_world();
    flush_world_lists();
    list_destroy(collider_list);
    collider_list = saved_colliders;
    list_destroy(decoy_list);
    decoy_list = nullptr;
    std::memcpy(weapon_fx, saved_fx, sizeof saved_fx);
    std::memcpy(weapon_table, saved_weapons, sizeof saved_weapons);
    // These ids belong to the world just cleared. Left in place, they could point at an unrelated
    // object that gets the same id in a later test.
    gamecon_id = viewer_id = chase_camera_id = wingman_id = 0;
    option_set = 0;
    surface_mission = 0;
    frame_phase4 = 0;
    munitions_fixture = MunitionsFixtureState{};
    AppendageTest::TearDown();
}

// The new target goes to the end of the collider list, so anything searching that list can find it
// at once. Tests that do not want it struck remove it or clear the list.
int32_t MunitionsTest::make_target(int32_t x, int32_t y, int32_t z, int32_t radius)
{
    const int32_t id = make("target");
    world_set_position(world_of(id), {x, y, z});
    world_set_radius(world_of(id), radius);
    list_push_back(id_item(id), collider_list);
    return id;
}

// The position is copied once. A carrier moved later does not take the mount along.
int32_t MunitionsTest::make_mount(int32_t carrier)
{
    const int32_t id = make("mount");
    appendage_of(id)->owner = carrier;
    world_set_position(appendage_of(id), base_of(carrier)->position);
    return id;
}

int32_t MunitionsTest::make_lure(int32_t parent, int32_t x, int32_t y, int32_t z)
{
    const int32_t id = make("lure");
    world_set_position(base_of(id), {x, y, z});
    // The parent is kept by id in the fixture's state, from which the class's get_parent handler
    // answers.
    munitions_fixture.lure_parents[id] = parent;
    list_push_back(id_item(id), decoy_list);
    return id;
}

// Writes three of the weapon's values and leaves the others alone, but resets the whole effects
// row. A test that changes a single field of the row must therefore do so after this call.
void MunitionsTest::set_weapon(int32_t weapon, uint32_t strength, uint32_t speed, uint32_t life, uint32_t flags_b,
                               int16_t flash, int16_t trail)
{
    weapon_table[weapon].value[5] = strength;
    weapon_table[weapon].value[7] = speed;
    weapon_table[weapon].value[8] = life;
    weapon_fx_row& row = weapon_fx[weapon];
    row = weapon_fx_row{};
    std::snprintf(row.name, sizeof row.name, "shot.fsd");
    row.projectile_shape = find_object_shape("shot.fsd");
    row.flags_b = flags_b;
    row.flash_size = flash;
    row.trail = trail;
}

// The reference stays good while other targets are added, as a std::map does not move its entries.
// It must not be kept beyond the test, since the state is replaced.
TargetAnswers& MunitionsTest::answers(int32_t target) { return munitions_fixture.answers[target]; }
std::vector<std::string>& MunitionsTest::sent() { return munitions_fixture.sent; }

// Returns copies in the order of sending. The prefix "hit" gathers the hits on all targets, and
// adding an id narrows them to one.
std::vector<std::string> MunitionsTest::sent(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : munitions_fixture.sent)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// Runs one frame for this object alone; others stay as they are until they are updated themselves.
int32_t MunitionsTest::update(int32_t id) { return send_message0(id, getsym("update")); }

// A killed object still has its instance until the kill list is flushed, so the flag has to be
// checked besides the null pointer.
bool MunitionsTest::alive(int32_t id)
{
    const base_instance* const b = base_of(id);
    return b && !(b->flags & BASE_KILL_PENDING);
}

// Walks the ids from 1, as 0 stands for no object, and skips the unused ones. The class must match
// exactly, so objects of derived classes are not counted.
std::vector<int32_t> MunitionsTest::objects_of(const char* class_name)
{
    const class_record* const klass = find_class(class_name);
    std::vector<int32_t> found;
    for (int32_t id = 1; id <= highest_object_id(); ++id) {
        const object_handle* const handle = object_handle_of(id);
        if (handle && handle->instance && handle->klass == klass && alive(id))
            found.push_back(id);
    }
    return found;
}

int32_t MunitionsTest::count_of(const char* class_name) { return static_cast<int32_t>(objects_of(class_name).size()); }

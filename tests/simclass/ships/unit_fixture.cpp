// AI units' test fixture.
#include "ships/unit_fixture.h"

#include <filesystem>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/screens/unittypes.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "test_support.h"

namespace {
// The message handlers below are plain functions with no fixture pointer, so the log they write to
// sits at file scope. SetUp and TearDown each put a fresh one in its place, which keeps one test's
// lines out of the next.
struct UnitFixtureState {
    std::vector<std::string> sent;
};
UnitFixtureState unit_fixture;

int32_t guard_under_attack(int32_t id, intptr_t defended, intptr_t attacker, intptr_t)
{
    return UnitTest::log_sent(id, "under_attack" + UnitTest::sent_words({id, defended, attacker}));
}
int32_t tally_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return UnitTest::log_sent(id, "child_dies" + UnitTest::sent_words({child}));
}
int32_t tally_child_captured(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return UnitTest::log_sent(id, "child_captured" + UnitTest::sent_words({child}));
}
int32_t tally_player_kill(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return UnitTest::log_sent(id, "player_kill" + UnitTest::sent_words({child}));
}
}  // namespace

void UnitTest::SetUp()
{
    EffectsTest::SetUp();
    unit_fixture = UnitFixtureState{};
    saved_option = option_set;
    unittypes_tidyup();
    declare_app_component_class();
    declare_app_hardpoint_class();
    // The parent's record is read as soon as a test class is declared, so "active" here and
    // "owmobile" below must be known by now.
    class_record* const guard = declare_test_class("guard", "active");
    // The count takes in the receiver's own id: id, defended and attacker make 3, while child_dies
    // with id and child makes 2.
    declare_method(guard, "under_attack", 3, guard_under_attack);
    class_record* const controller = declare_test_class("tally", "owmobile");
    declare_method(controller, "child_dies", 2, tally_child_dies);
    declare_method(controller, "child_captured", 2, tally_child_captured);
    declare_method(controller, "player_kill", 2, tally_player_kill);
    // The engine loop, in the sound stage's own form.
    std::filesystem::copy_file(source_path("data/game/data/wavs/d_engine.wav"), temp / "wavs" / "d_engine.wav",
                               std::filesystem::copy_options::overwrite_existing);
    tally = make("tally");
    gamecon_id = tally;
    test_team_lists_open(&team_lists);
}

void UnitTest::TearDown()
{
    // The world is emptied while the team lists and the unit classes' state still exist, because
    // units being removed may still be on those lists.
    clear_world();
    flush_world_lists();
    test_team_lists_close(&team_lists);
    forget_unit_classes();
    unittypes_tidyup();
    option_set = saved_option;
    gamecon_id = 0;
    unit_fixture = UnitFixtureState{};
    EffectsTest::TearDown();
}

int32_t UnitTest::make_guard() { return make("guard"); }

std::vector<std::string>& UnitTest::sent() { return unit_fixture.sent; }

std::vector<std::string> UnitTest::sent(const std::string& prefix)
{
    std::vector<std::string> found;
    // The prefix is compared as plain text, not word by word: "under_attack 4" also finds
    // "under_attack 41 40 9". An empty prefix finds every line.
    for (const std::string& line : unit_fixture.sent)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

int32_t UnitTest::log_sent(int32_t id, const std::string& line)
{
    unit_fixture.sent.push_back(line);
    return id;
}

std::string UnitTest::sent_words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

class_record* UnitTest::declare_test_class(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    // The test class adds no fields, so the parent's accessors also fit its instances.
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

int32_t UnitTest::step(int32_t id, uint32_t ms)
{
    set_frame(ms);
    return update(id);
}

std::vector<int32_t> UnitTest::live_of(const char* class_name) { return test_live_of(class_name); }

void test_team_lists_open(TestTeamLists* lists)
{
    // Lists that already exist are left alone, and made records which ones were created here, so
    // that closing knows which to free.
    for (int32_t team = 0; team < TEAM_COUNT; ++team)
        if (!team_list[team]) {
            team_list[team] = list_create();
            lists->made[team] = true;
        }
}

void test_team_lists_close(TestTeamLists* lists)
{
    for (int32_t team = 0; team < TEAM_COUNT; ++team) {
        if (lists->made[team]) {
            list_destroy(team_list[team]);
            team_list[team] = nullptr;
        } else if (team_list[team]) {
            // A list that was there before opening belongs to someone else, so it is emptied and
            // stays allocated.
            list_clear(team_list[team]);
        }
        lists->made[team] = false;
    }
}

std::vector<int32_t> test_live_of(const char* class_name)
{
    const class_record* const klass = find_class(class_name);
    std::vector<int32_t> found;
    if (world_list)
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            // The list stores the id itself, cast to a pointer, so the item must be cast back and
            // never dereferenced.
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const object_handle* const handle = object_handle_of(id);
            const base_instance* const b = base_of(id);
            // The class must match exactly, so objects of a derived class are not found.
            if (handle && handle->klass == klass && b && !(b->flags & BASE_KILL_PENDING))
                found.push_back(id);
        }
    return found;
}

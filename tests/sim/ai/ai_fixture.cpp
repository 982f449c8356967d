// AI tests' fixture.
#include "ai_fixture.h"

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"

namespace {
// The message handlers are plain functions with no pointer to the fixture, so what they record and
// what they answer sits in one file-wide object, renewed around each test.
struct Logs {
    std::vector<std::string> lines;
    int32_t enemy = 0;
};
Logs logs;

// Handing the id back lets each logging handler answer its message with the receiver's own id.
int32_t logged(int32_t id, const std::string& line)
{
    logs.lines.push_back(line);
    return id;
}
std::string text(intptr_t value) { return std::to_string(value); }

int32_t answer_one(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }
int32_t log_tailing(int32_t id, intptr_t by, intptr_t, intptr_t)
{
    return logged(id, "tailing " + text(id) + " " + text(by));
}
int32_t log_boarding(int32_t id, intptr_t by, intptr_t ms, intptr_t)
{
    return logged(id, "boarding " + text(id) + " " + text(by) + " " + text(ms));
}
int32_t log_unload(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "unload " + text(id)); }
int32_t log_kill(int32_t id, intptr_t, intptr_t, intptr_t) { return logged(id, "kill " + text(id)); }
int32_t log_hit(int32_t id, intptr_t by, intptr_t damage, intptr_t)
{
    return logged(id, "hit " + text(id) + " " + text(by) + " " + text(damage));
}
int32_t answer_enemy(int32_t, intptr_t, intptr_t, intptr_t) { return logs.enemy; }
// The line names the child alone, not the receiver: child 12 gives "child_escapes 12".
int32_t log_escapes(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return logged(id, "child_escapes " + text(child));
}
int32_t log_wso_action(int32_t id, intptr_t kind, intptr_t distance, intptr_t)
{
    return logged(id, "wso_action " + text(kind) + " " + text(distance));
}

// Instances are sized for active_instance whatever the class, which is what makes the cast in
// unit() valid.
class_record* declare(const char* name, const char* parent)
{
    return new_class(sizeof(class_record), name, sizeof(active_instance), find_class(parent));
}

// The declared count includes the receiver: "tailing" has 2, the id and by, though every handler
// takes four parameters.
void bind_unit_log(class_record* klass)
{
    declare_method(klass, "tailing", 2, log_tailing);
    declare_method(klass, "boarding", 3, log_boarding);
    declare_method(klass, "unload", 1, log_unload);
    declare_method(klass, "kill", 1, log_kill);
    declare_method(klass, "hit", 3, log_hit);
}
}  // namespace

void AiTest::SetUp()
{
    SimTest::SetUp();
    logs = Logs{};
    class_record* const unit = declare("aiunit", "Mobile");
    declare_method(unit, "active_object", 1, answer_one);
    bind_unit_log(unit);
    bind_unit_log(declare("aibody", "Mobile"));
    declare_method(declare("aiboss", "Mobile"), "get_enemy", 1, answer_enemy);
    class_record* const con = declare("aicon", "Mobile");
    declare_method(con, "child_escapes", 2, log_escapes);
    declare_method(con, "wso_action", 3, log_wso_action);
}

void AiTest::TearDown()
{
    // Emptying the world before the reset means that anything logged meanwhile is dropped too.
    clear_world();
    logs = Logs{};
    SimTest::TearDown();
}

int32_t AiTest::make(const char* class_name, int32_t x, int32_t y, int32_t z)
{
    const int32_t id = new_object(find_class(class_name));
    // An EXPECT, since ASSERT cannot be used in a function that returns a value; after a failure
    // the steps below still run.
    EXPECT_NE(id, 0) << class_name;
    attach_object(id);
    world_set_position(base_of(id), {x, y, z});
    return id;
}

// The cast is unchecked: pass only ids of classes made by declare.
active_instance* AiTest::unit(int32_t id) { return static_cast<active_instance*>(mobile_of(id)); }

std::vector<std::string>& AiTest::log() { return logs.lines; }

// Copies matches in logged order. "hit 1" also matches "hit 12 3 50", so end an id with a space.
std::vector<std::string> AiTest::lines(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : logs.lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

// Shared by all bosses and read at each get_enemy; 0 until a test assigns it.
int32_t& AiTest::boss_enemy() { return logs.enemy; }

// Test fixture of the AI command chain.
#include "chain_fixture.h"

#include <initializer_list>

#include "engine/base/symbol.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simtext.h"

namespace {
// Kept at file scope because the message handlers are plain functions that get no pointer to the
// fixture. SetUp and TearDown both clear it, so entries don't carry over between tests.
struct ChainLogs {
    std::vector<std::string> judge;
    std::map<int32_t, int32_t> cargo;
};
ChainLogs chain_logs;

int32_t judge_new_child(int32_t id, intptr_t team, intptr_t, intptr_t)
{
    chain_logs.judge.push_back("new_child " + std::to_string(team));
    return id;
}
int32_t judge_progress(int32_t id, intptr_t seconds, intptr_t, intptr_t)
{
    chain_logs.judge.push_back("progress " + std::to_string(seconds));
    return id;
}
// Indexing the map adds a zero entry for a freighter whose cargo was not set, so it answers 0.
int32_t freighter_cargo(int32_t id, intptr_t, intptr_t, intptr_t) { return chain_logs.cargo[id]; }
int32_t pilot_allegience(int32_t id, intptr_t team, intptr_t, intptr_t)
{
    chain_logs.judge.push_back("set_allegience " + std::to_string(id) + " " + std::to_string(team));
    return id;
}

// The parent must already be declared, since its record is read without a check. The new class
// takes over the parent's instance size and so adds no fields.
class_record* chain_declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}
}  // namespace

void ChainTest::SetUp()
{
    SimClassTest::SetUp();
    chain_logs = ChainLogs{};
    declare_controller_class();
    declare_team_class();
    declare_wave_class();
    declare_formation_class();
    class_record* const judge = chain_declare("judge", "owmobile");
    // The arity counts the receiver: 2 means the object and one argument, and send() picks
    // send_message1 for it.
    declare_method(judge, "new_child", 2, judge_new_child);
    declare_method(judge, "progress", 2, judge_progress);
    // Both answer is_transport; only the one named as the transport class is escorted.
    for (const char* const name : {"TRANSPORT", "freighter"}) {
        class_record* const freighter = chain_declare(name, "unit");
        declare_method(freighter, "is_transport", 1, answer_one);
        declare_method(freighter, "get_cargo", 1, freighter_cargo);
    }
    class_record* const pilot = chain_declare("pilot", "unit");
    declare_method(pilot, "set_allegience", 2, pilot_allegience);
    mode_upd_load();
    simtext_load();
    gamecon_id = make("judge");
}

void ChainTest::TearDown()
{
    gamecon_id = 0;
    simtext_free_all();
    chain_logs = ChainLogs{};
    SimClassTest::TearDown();
}

// Each register_enemy tells one team about the other, so it is sent both ways.
void ChainTest::make_teams(int32_t own_orders, int32_t enemy_orders)
{
    own_team = create_team(1, own_orders);
    enemy_team = create_team(2, enemy_orders);
    send(own_team, "register_enemy", enemy_team);
    send(enemy_team, "register_enemy", own_team);
}

// Position, parent and team are filled in before new_child, so the formation hears of a unit that
// is already placed.
int32_t ChainTest::member(int32_t formation, int32_t x, int32_t y, int32_t z, const char* klass)
{
    const int32_t id = make(klass);
    world_set_position(base_of(id), {x, y, z});
    active_of(id)->parent = formation;
    active_of(id)->team = send(formation, "get_team");
    send(formation, "new_child", id);
    return id;
}

int32_t ChainTest::group(int32_t parent, int32_t type, int32_t x, int32_t y, int32_t z)
{
    const int32_t formation = new_formation(parent, type);
    member(formation, x, y, z);
    return formation;
}

// The code is the message's answer; the argument comes back through an address passed as an
// integer.
std::pair<int32_t, intptr_t> ChainTest::orders_of(int32_t id)
{
    intptr_t argument = 0;
    const int32_t code = send_message1(id, getsym("get_orders"), reinterpret_cast<intptr_t>(&argument));
    return {code, argument};
}

// Copies the coordinates, so the result stays valid after the order's block is freed. Another
// order code gives an empty vector, because its argument may be an id and not an address.
std::vector<int32_t> ChainTest::move_point(int32_t id)
{
    const auto [code, argument] = orders_of(id);
    if (code != ORDER_MOVE || !argument)
        return {};
    const auto* const p = reinterpret_cast<const int32_t*>(argument);
    return {p[0], p[1], p[2]};
}

// For arity 1, such as get_team, both arguments are dropped; for 2 only a1 is sent.
int32_t ChainTest::send(int32_t id, const char* selector, intptr_t a1, intptr_t a2)
{
    Symbol* const symbol = getsym(selector);
    switch (selector_arity[selector_number(symbol)]) {
    case 1: return send_message0(id, symbol);
    case 2: return send_message1(id, symbol, a1);
    default: return send_message2(id, symbol, a1, a2);
    }
}

std::vector<std::string>& ChainTest::judge_log() { return chain_logs.judge; }
std::map<int32_t, int32_t>& ChainTest::cargo() { return chain_logs.cargo; }

void ChainTest::flush() { flush_world_lists(); }

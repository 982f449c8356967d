// Capital ships' test fixture.
#include "ships/capital_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/screens/unittypes.h"
#include "game/utils/campstate.h"
#include "sim/ai/modeupd.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/ship.h"
#include "simclass/ships/transport.h"
#include "test_support.h"

namespace {
const char* const team_letter_pairs[] = {"up", "al", "pi", "me", "ve", "ea", "ma"};

struct FixtureState {
    std::vector<std::string> sent;
    std::vector<std::pair<int32_t, int32_t>> commands;  // (id, parent answer)
    std::vector<std::pair<int32_t, int32_t>> teams;     // (id, team)
};
FixtureState fixture;

int32_t note(int32_t id, const std::string& line)
{
    fixture.sent.push_back(line);
    return id;
}

int32_t answer_of(const std::vector<std::pair<int32_t, int32_t>>& answers, int32_t id)
{
    for (const auto& [who, answer] : answers)
        if (who == id)
            return answer;
    return 0;
}

std::string words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

int32_t command_get_team(int32_t id, intptr_t, intptr_t, intptr_t) { return answer_of(fixture.teams, id); }
int32_t command_get_parent(int32_t id, intptr_t, intptr_t, intptr_t) { return answer_of(fixture.commands, id); }
int32_t command_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "new_child" + words({id, child}));
}
int32_t command_request_orders(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "request_orders" + words({id, child}));
}
int32_t command_new_orders(int32_t id, intptr_t order, intptr_t argument, intptr_t)
{
    return note(id, "new_orders" + words({id, order, argument}));
}
int32_t guard_under_attack(int32_t id, intptr_t defended, intptr_t attacker, intptr_t)
{
    return note(id, "under_attack" + words({id, defended, attacker}));
}
int32_t tally_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "child_dies" + words({child}));
}
int32_t tally_child_captured(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "child_captured" + words({child}));
}
int32_t tally_player_kill(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "player_kill" + words({child}));
}

// The formation constructor of the registry: a new command under the parent, of the parent's team.
int32_t record_new_formation(int32_t parent, int32_t type)
{
    note(0, "new_formation" + words({parent, type}));
    return CapitalTest::make_command(answer_of(fixture.teams, parent), parent);
}

class_record* declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

void declare_test_classes()
{
    class_record* const command = declare("command", "owmobile");
    declare_method(command, "get_team", 1, command_get_team);
    declare_method(command, "get_parent", 1, command_get_parent);
    declare_method(command, "new_child", 2, command_new_child);
    declare_method(command, "request_orders", 2, command_request_orders);
    declare_method(command, "new_orders", 3, command_new_orders);
    class_record* const guard = declare("guard", "active");
    declare_method(guard, "under_attack", 3, guard_under_attack);
    class_record* const tally = declare("tally", "owmobile");
    declare_method(tally, "child_dies", 2, tally_child_dies);
    declare_method(tally, "child_captured", 2, tally_child_captured);
    declare_method(tally, "player_kill", 2, tally_player_kill);
}

// One type block: a laser on a hardpoint line, a missile on a weapon line, a turret line (which the
// capital ships do not fit), two components, one strobe and the engine sound.
std::string type_block(const std::string& name, const std::string& stem, int32_t cargo)
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "OBJECT \"%s\"\n    SHAPE \"%s\"\n    STRENGTH %d\n    RECHARGE %d\n    DAMAGE_INDEX 5\n"
                  "    SPEED %d\n    AGILITY %d\n    CARGO %d\n    HARDPOINT MP_LASER 0 6 40\n"
                  "    WEAPON SR_MISSILE -8 10 0\n    TURRET HP_LASER 0 2 0 0 1 0\n"
                  "    COMPONENT ENGINE \"part.fsd\" -10 0 -70 ROT 0 0 0\n"
                  "    COMPONENT COMMAND \"part.fsd\" 0 14 -10 ROT 0 90 0\n"
                  "    LIGHT \"strobe.fsd\" 1 2 3 ON 20 OFF 80 LIGHT 255 40 30 END\n"
                  "    SOUND ENGINE \"d_engine\"\nEND\n",
                  name.c_str(), stem.c_str(), CapitalTest::STRENGTH, CapitalTest::RECHARGE, CapitalTest::SPEED,
                  CapitalTest::AGILITY, cargo);
    return text;
}
}  // namespace

void CapitalTest::SetUp()
{
    EffectsTest::SetUp();
    fixture = FixtureState{};
    saved_link = place_link;
    saved_turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    saved_option = option_set;
    mode_upd_load();
    unittypes_tidyup();
    declare_app_component_class();
    declare_app_hardpoint_class();
    declare_ship_class();
    declare_innership_class();
    declare_destroyer_class();
    declare_transport_class();
    declare_test_classes();
    place_link.new_formation = record_new_formation;
    for (const char* name : {"part.fsd", "partd.fsd", "strobe.fsd"})
        write_shape(name);
    const auto language = temp / "data" / "language" / "english";
    std::ofstream destroyers(language / "destroyr.dat", std::ios::binary);
    for (int32_t type = 0; type < DESTROYER_TYPE_COUNT; ++type) {
        char stem[8];
        std::snprintf(stem, sizeof stem, "d%02dxx", type);
        destroyers << type_block("Destroyer " + std::to_string(type), stem, 0);
        for (const char* letters : team_letter_pairs)
            write_shape(std::string(stem, 3) + letters + "a.fsd");
    }
    std::ofstream transports(language / "transpor.dat", std::ios::binary);
    for (int32_t type = 0; type < TRANSPORT_TYPE_COUNT; ++type) {
        const std::string stem = "tra" + std::to_string(type);
        transports << type_block("Transport " + std::to_string(type), stem, CARGO[type]);
        write_shape(stem + "a.fsd");
    }
    destroyers.close();
    transports.close();
    // The troop vehicles that transports put down: eight plain tank rows of one shape.
    std::ofstream tanks(language / "tanks.dat", std::ios::binary);
    for (int32_t row = 0; row < 8; ++row)
        tanks << "OBJECT \"Tank\"\n    SHAPE \"tank.fsd\"\n    STRENGTH 100\n    SPEED 5\n    AGILITY 2\nEND\n";
    tanks.close();
    write_shape("tank.fsd");
    // The engine loop, in the sound stage's own form.
    std::filesystem::copy_file(source_path("data/game/data/wavs/d_engine.wav"), temp / "wavs" / "d_engine.wav",
                               std::filesystem::copy_options::overwrite_existing);
    tally = make("tally");
    gamecon_id = tally;
    for (int32_t team = 0; team < TEAM_COUNT; ++team)
        if (!team_list[team]) {
            team_list[team] = list_create();
            made_team_list[team] = true;
        }
    set_campaign_turn(0);
}

void CapitalTest::TearDown()
{
    clear_world();
    flush_world_lists();
    for (int32_t team = 0; team < TEAM_COUNT; ++team) {
        if (made_team_list[team]) {
            list_destroy(team_list[team]);
            team_list[team] = nullptr;
        } else if (team_list[team]) {
            list_clear(team_list[team]);
        }
        made_team_list[team] = false;
    }
    destroyer_reset_for_tests();
    transport_reset_for_tests();
    unittypes_tidyup();
    place_link = saved_link;
    campaign_write_i16(CS_CAMPAIGN_TURN, saved_turn);
    option_set = saved_option;
    gamecon_id = 0;
    fixture = FixtureState{};
    EffectsTest::TearDown();
}

int32_t CapitalTest::make_command(int32_t team, int32_t above)
{
    const int32_t id = make("command");
    fixture.teams.emplace_back(id, team);
    fixture.commands.emplace_back(id, above);
    return id;
}

int32_t CapitalTest::make_guard() { return make("guard"); }

std::vector<std::string>& CapitalTest::sent() { return fixture.sent; }

std::vector<std::string> CapitalTest::sent(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : fixture.sent)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

void CapitalTest::set_campaign_turn(int16_t turn) { campaign_write_i16(CS_CAMPAIGN_TURN, turn); }

int32_t CapitalTest::step(int32_t id, uint32_t ms)
{
    set_frame(ms);
    return update(id);
}

int32_t CapitalTest::count_of(const char* class_name)
{
    const class_record* const klass = find_class(class_name);
    int32_t count = 0;
    if (world_list)
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const object_handle* const handle = object_handle_of(id);
            const base_instance* const b = base_of(id);
            if (handle && handle->klass == klass && b && !(b->flags & BASE_KILL_PENDING))
                ++count;
        }
    return count;
}

// Capital ships' test fixture.
#include "ships/capital_fixture.h"

#include <cstdio>
#include <fstream>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/screens/unittypes.h"
#include "game/utils/campstate.h"
#include "sim/ai/modeupd.h"
#include "simclass/ships/destroyer.h"
#include "simclass/ships/innership.h"
#include "simclass/ships/ship.h"
#include "simclass/ships/transport.h"
#include "test_support.h"

namespace {
// The letters that stand for the teams in shape file names, from team 1 on: team 3 is "pi" and
// team 4 is "me". Team 0 has none, so no shape is written for it.
const char* const team_letter_pairs[] = {"up", "al", "pi", "me", "ve", "ea", "ma"};

// What each command object answers, kept outside the objects and looked up by id. SetUp and
// TearDown both replace it, so no answer reaches another test.
struct CapitalFixtureState {
    std::vector<std::pair<int32_t, int32_t>> commands;  // (id, parent answer)
    std::vector<std::pair<int32_t, int32_t>> teams;     // (id, team)
};
CapitalFixtureState capital_fixture;

int32_t capital_note(int32_t id, const std::string& line) { return UnitTest::log_sent(id, line); }
std::string capital_words(std::initializer_list<intptr_t> values) { return UnitTest::sent_words(values); }

// The first entry for an id wins, and an id that was never entered answers 0, the same as no team
// or no parent.
int32_t answer_of(const std::vector<std::pair<int32_t, int32_t>>& answers, int32_t id)
{
    for (const auto& [who, answer] : answers)
        if (who == id)
            return answer;
    return 0;
}

int32_t command_get_team(int32_t id, intptr_t, intptr_t, intptr_t) { return answer_of(capital_fixture.teams, id); }
int32_t command_get_parent(int32_t id, intptr_t, intptr_t, intptr_t) { return answer_of(capital_fixture.commands, id); }
int32_t command_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return capital_note(id, "new_child" + capital_words({id, child}));
}
int32_t command_request_orders(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return capital_note(id, "request_orders" + capital_words({id, child}));
}
int32_t command_new_orders(int32_t id, intptr_t order, intptr_t argument, intptr_t)
{
    return capital_note(id, "new_orders" + capital_words({id, order, argument}));
}

// The formation constructor of the registry: a new command under the parent, of the parent's team.
int32_t record_new_formation(int32_t parent, int32_t type)
{
    // Logged under id 0 because this is a plain function call and no object receives it. The words
    // after the name are the parent and the type.
    capital_note(0, "new_formation" + capital_words({parent, type}));
    return CapitalTest::make_command(answer_of(capital_fixture.teams, parent), parent);
}

// The number given with each method counts the receiving object too: get_team takes only the id
// and has 1, new_orders takes the id, an order and its argument and has 3.
void declare_capital_classes()
{
    class_record* const command = CapitalTest::declare_test_class("command", "owmobile");
    declare_method(command, "get_team", 1, command_get_team);
    declare_method(command, "get_parent", 1, command_get_parent);
    declare_method(command, "new_child", 2, command_new_child);
    declare_method(command, "request_orders", 2, command_request_orders);
    declare_method(command, "new_orders", 3, command_new_orders);
}

// One type block: a laser on a hardpoint line, a missile on a weapon line, a turret line (which the
// capital ships do not fit), two components, one strobe and the engine sound.
std::string capital_type_block(const std::string& name, const std::string& stem, int32_t cargo)
{
    // snprintf stops at the buffer's end, so a block that outgrew it would lose its END line
    // rather than overrun. Enlarge the buffer when adding lines.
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
    UnitTest::SetUp();
    capital_fixture = CapitalFixtureState{};
    // The registry and the campaign turn are global, so both are saved before anything below
    // changes them; TearDown puts them back.
    saved_link = place_link;
    saved_turn = campaign_read_i16(CS_CAMPAIGN_TURN);
    mode_upd_load();
    declare_ship_class();
    declare_innership_class();
    declare_destroyer_class();
    declare_transport_class();
    declare_capital_classes();
    // Only this entry of the registry is replaced; the others keep what they held before.
    place_link.new_formation = record_new_formation;
    for (const char* name : {"part.fsd", "partd.fsd", "strobe.fsd"})
        write_shape(name);
    const auto language = temp / "data" / "language" / "english";
    std::ofstream destroyers(language / "destroyr.dat", std::ios::binary);
    for (int32_t type = 0; type < DESTROYER_TYPE_COUNT; ++type) {
        char stem[8];
        // Gives "d00xx" to "d10xx", five characters and the terminator. The two x are the places
        // that the team letters take.
        std::snprintf(stem, sizeof stem, "d%02dxx", type);
        destroyers << capital_type_block("Destroyer " + std::to_string(type), stem, 0);
        // The first three characters of the stem, the team letters and "a.fsd" make the name that
        // a ship of that team loads, such as "d04mea.fsd". A ship whose file is missing ends the
        // program.
        for (const char* letters : team_letter_pairs)
            write_shape(std::string(stem, 3) + letters + "a.fsd");
    }
    std::ofstream transports(language / "transpor.dat", std::ios::binary);
    for (int32_t type = 0; type < TRANSPORT_TYPE_COUNT; ++type) {
        // Transport shapes carry no team letters, so one file such as "tra0a.fsd" serves each
        // team.
        const std::string stem = "tra" + std::to_string(type);
        transports << capital_type_block("Transport " + std::to_string(type), stem, CARGO[type]);
        write_shape(stem + "a.fsd");
    }
    // Closing writes out the buffered text, so the tables are complete on disk before a test makes
    // its first ship.
    destroyers.close();
    transports.close();
    // The troop vehicles that transports put down: eight plain tank rows of one shape.
    std::ofstream tanks(language / "tanks.dat", std::ios::binary);
    for (int32_t row = 0; row < 8; ++row)
        tanks << "OBJECT \"Tank\"\n    SHAPE \"tank.fsd\"\n    STRENGTH 100\n    SPEED 5\n    AGILITY 2\nEND\n";
    tanks.close();
    write_shape("tank.fsd");
    set_campaign_turn(0);
}

void CapitalTest::TearDown()
{
    // The base goes first, so the recording constructor and the stored answers are still in place
    // while it cleans up.
    UnitTest::TearDown();
    place_link = saved_link;
    campaign_write_i16(CS_CAMPAIGN_TURN, saved_turn);
    capital_fixture = CapitalFixtureState{};
}

void CapitalTest::forget_unit_classes()
{
    destroyer_reset_for_tests();
    transport_reset_for_tests();
}

// The answers are keyed by id, so the object has to be made before they can be entered.
int32_t CapitalTest::make_command(int32_t team, int32_t above)
{
    const int32_t id = make("command");
    capital_fixture.teams.emplace_back(id, team);
    capital_fixture.commands.emplace_back(id, above);
    return id;
}

void CapitalTest::set_campaign_turn(int16_t turn) { campaign_write_i16(CS_CAMPAIGN_TURN, turn); }

int32_t CapitalTest::count_of(const char* class_name) { return static_cast<int32_t>(live_of(class_name).size()); }

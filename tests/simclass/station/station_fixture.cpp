// Installations' test fixture.
#include "station/station_fixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/screens/unittypes.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/ground/scenery.h"
#include "simclass/munitions/projectile.h"
#include "simclass/station/piratebase.h"
#include "simclass/station/station.h"
#include "test_support.h"

namespace {
struct FixtureState {
    std::vector<std::string> sent;
    std::vector<std::pair<int32_t, int32_t>> teams;  // (post, team)
    std::vector<int32_t> refusing;                   // posts that refuse the fire permission
};
FixtureState fixture;

std::string words(std::initializer_list<intptr_t> values)
{
    std::string line;
    for (const intptr_t v : values)
        line += " " + std::to_string(v);
    return line;
}

int32_t note(int32_t id, const std::string& line)
{
    fixture.sent.push_back(line);
    return id;
}

int32_t post_get_team(int32_t id, intptr_t, intptr_t, intptr_t)
{
    for (const auto& [post, team] : fixture.teams)
        if (post == id)
            return team;
    return 0;
}
int32_t post_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "new_child" + words({id, child}));
}
int32_t post_fire_permission(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    note(id, "fire_permission" + words({id, child}));
    for (const int32_t refusing : fixture.refusing)
        if (refusing == id)
            return 0;
    return 1;
}
int32_t post_no_fire(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "no_fire" + words({id, child}));
}
int32_t sentry_under_attack(int32_t id, intptr_t defended, intptr_t attacker, intptr_t)
{
    return note(id, "under_attack" + words({id, defended, attacker}));
}
int32_t ledger_child_dies(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "child_dies" + words({child}));
}
int32_t ledger_player_kill(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "player_kill" + words({child}));
}

class_record* declare(const char* name, const char* parent)
{
    class_record* const base = find_class(parent);
    return new_class(sizeof(class_record), name, base->instance_size, base);
}

void declare_test_classes()
{
    class_record* const post = declare("post", "owmobile");
    declare_method(post, "get_team", 1, post_get_team);
    declare_method(post, "new_child", 2, post_new_child);
    declare_method(post, "fire_permission", 2, post_fire_permission);
    declare_method(post, "no_fire", 2, post_no_fire);
    class_record* const sentry = declare("sentry", "active");
    declare_method(sentry, "under_attack", 3, sentry_under_attack);
    class_record* const ledger = declare("ledger", "owmobile");
    declare_method(ledger, "child_dies", 2, ledger_child_dies);
    declare_method(ledger, "player_kill", 2, ledger_player_kill);
}

// One type block: a laser on a hardpoint line, a missile on a weapon line, a turret line (which a
// station does not fit), two components and the engine sound.
std::string station_block(const char* name, const char* shape, int32_t strength)
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "OBJECT \"%s\"\n    SHAPE \"%s\"\n    STRENGTH %d\n    RECHARGE 5\n    DAMAGE_INDEX 5\n"
                  "    HARDPOINT MP_LASER 0 6 0\n    WEAPON SR_MISSILE -8 10 0\n    TURRET HP_LASER 0 2 0 0 1 0\n"
                  "    COMPONENT STATIC \"panel.fsd\" -10 0 0 ROT 0 0 0\n"
                  "    COMPONENT COMMAND \"panel.fsd\" 0 14 0 ROT 0 90 0\n"
                  "    SOUND ENGINE \"d_engine\"\nEND\n",
                  name, shape, strength);
    return text;
}

// The base: two turret lines facing out along x, one hardpoint line, one component.
std::string base_block()
{
    char text[1024];
    std::snprintf(text, sizeof text,
                  "OBJECT \"Stronghold\"\n    SHAPE \"fort\"\n    STRENGTH %d\n    RECHARGE %d\n"
                  "    TURRET HP_LASER -40 12 0 -16384 0 0\n    TURRET CANNON 40 12 0 16384 0 0\n"
                  "    HARDPOINT LR_MISSILE 0 24 0\n"
                  "    COMPONENT COMMAND \"panel.fsd\" 0 18 0 ROT 0 0 0\nEND\n",
                  StationTest::BASE_STRENGTH, StationTest::BASE_RECHARGE);
    return text;
}
}  // namespace

void StationTest::SetUp()
{
    EffectsTest::SetUp();
    fixture = FixtureState{};
    saved_option = option_set;
    unittypes_tidyup();
    declare_projectile_class();
    declare_app_component_class();
    declare_app_hardpoint_class();
    declare_hemi_hardpoint_class();
    declare_space_station_class();
    declare_pirate_base_class();
    declare_scenery_class();
    declare_test_classes();
    for (const char* name : {"sat1.fsd", "sat2.fsd", "turret.fsd", "ringpa.fsd", "ringca.fsd", "sspapd.fsd",
                             "sspacd.fsd", "forta.fsd", "panel.fsd", "paned.fsd", "pir_cana.fsd", "pir_cand.fsd"})
        write_shape(name);
    const auto language = temp / "data" / "language" / "english";
    std::ofstream(language / "sstation.dat", std::ios::binary)
        << station_block("Satellite One", "sat1.fsd", SATELLITE_STRENGTH)
        << station_block("Satellite Two", "sat2.fsd", SATELLITE_STRENGTH)
        << station_block("Turret", "turret.fsd", SATELLITE_STRENGTH)
        << station_block("Ring Station", "ring", STATION_STRENGTH);
    std::ofstream(language / "piratbas.dat", std::ios::binary) << base_block();
    // The engine loop, in the sound stage's own form.
    std::filesystem::copy_file(source_path("data/game/data/wavs/d_engine.wav"), temp / "wavs" / "d_engine.wav",
                               std::filesystem::copy_options::overwrite_existing);
    ledger = make("ledger");
    gamecon_id = ledger;
    for (int32_t team = 0; team < TEAM_COUNT; ++team)
        if (!team_list[team]) {
            team_list[team] = list_create();
            made_team_list[team] = true;
        }
}

void StationTest::TearDown()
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
    station_reset_for_tests();
    pirate_base_reset_for_tests();
    unittypes_tidyup();
    option_set = saved_option;
    gamecon_id = 0;
    fixture = FixtureState{};
    EffectsTest::TearDown();
}

int32_t StationTest::make_post(int32_t team, bool granting)
{
    const int32_t id = make("post");
    fixture.teams.emplace_back(id, team);
    if (!granting)
        fixture.refusing.push_back(id);
    return id;
}

int32_t StationTest::make_sentry() { return make("sentry"); }

std::vector<std::string>& StationTest::sent() { return fixture.sent; }

std::vector<std::string> StationTest::sent(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : fixture.sent)
        if (line.compare(0, prefix.size(), prefix) == 0)
            found.push_back(line);
    return found;
}

int32_t StationTest::step(int32_t id, uint32_t ms)
{
    set_frame(ms);
    return update(id);
}

std::vector<int32_t> StationTest::live_of(const char* class_name)
{
    const class_record* const klass = find_class(class_name);
    std::vector<int32_t> found;
    if (world_list)
        for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
            const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
            const object_handle* const handle = object_handle_of(id);
            const base_instance* const b = base_of(id);
            if (handle && handle->klass == klass && b && !(b->flags & BASE_KILL_PENDING))
                found.push_back(id);
        }
    return found;
}

std::vector<int32_t> StationTest::appendages_of(int32_t id, const char* class_name)
{
    std::vector<int32_t> found;
    const station_instance* const unit = station_of(id);
    const ListNode* const list = unit ? unit->appendages : nullptr;
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next) {
        const auto part = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        if (object_handle_of(part)->klass == find_class(class_name))
            found.push_back(part);
    }
    return found;
}

int32_t StationTest::shot_by(int32_t shooter)
{
    const int32_t shot = make("projectile");
    projectile_of(shot)->owner = shooter;
    return shot;
}

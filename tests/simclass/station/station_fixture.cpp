// Installations' test fixture.
#include "station/station_fixture.h"

#include <cstdio>
#include <fstream>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/ground/scenery.h"
#include "simclass/munitions/projectile.h"
#include "simclass/station/piratebase.h"
#include "simclass/station/station.h"
#include "test_support.h"

namespace {
// The post handlers below are plain functions that receive only an object id, so what each post
// answers is kept here, keyed by that id. SetUp and forget_unit_classes replace the whole state,
// so a test cannot inherit answers recorded for an earlier test's ids.
struct StationFixtureState {
    std::vector<std::pair<int32_t, int32_t>> teams;  // (post, team)
    std::vector<int32_t> refusing;                   // posts that refuse the fire permission
};
StationFixtureState station_fixture;

int32_t note(int32_t id, const std::string& line) { return UnitTest::log_sent(id, line); }
std::string station_words(std::initializer_list<intptr_t> values) { return UnitTest::sent_words(values); }

// An id with no recorded team answers 0.
int32_t post_get_team(int32_t id, intptr_t, intptr_t, intptr_t)
{
    for (const auto& [post, team] : station_fixture.teams)
        if (post == id)
            return team;
    return 0;
}
int32_t post_new_child(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "new_child" + station_words({id, child}));
}
int32_t post_fire_permission(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    // The request is logged before the refusing list is searched, so a refused request shows up in
    // the log as well. A post that is not on the list grants it.
    note(id, "fire_permission" + station_words({id, child}));
    for (const int32_t refusing : station_fixture.refusing)
        if (refusing == id)
            return 0;
    return 1;
}
int32_t post_no_fire(int32_t id, intptr_t child, intptr_t, intptr_t)
{
    return note(id, "no_fire" + station_words({id, child}));
}

void declare_station_classes()
{
    class_record* const post = StationTest::declare_test_class("post", "owmobile");
    // The count matches the arguments a handler reads, the receiver's id included: 1 for get_team,
    // 2 for those that also read the child.
    declare_method(post, "get_team", 1, post_get_team);
    declare_method(post, "new_child", 2, post_new_child);
    declare_method(post, "fire_permission", 2, post_fire_permission);
    declare_method(post, "no_fire", 2, post_no_fire);
}

// One type block: a laser on a hardpoint line, a missile on a weapon line, a turret line (which a
// station does not fit), two components and the engine sound.
std::string station_block(const char* name, const char* shape, int32_t strength)
{
    char text[1024];
    // The fittings test counts the mounts, components and sounds made from these lines, so adding
    // or removing one changes its expected numbers.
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
    UnitTest::SetUp();
    station_fixture = StationFixtureState{};
    declare_projectile_class();
    declare_hemi_hardpoint_class();
    declare_space_station_class();
    declare_pirate_base_class();
    declare_scenery_class();
    declare_station_classes();
    // The table's "ring" is a stem: the pirates' station loads ringpa.fsd, the other side's
    // ringca.fsd. The sspapd and sspacd shapes are the ruins it leaves.
    for (const char* name : {"sat1.fsd", "sat2.fsd", "turret.fsd", "ringpa.fsd", "ringca.fsd", "sspapd.fsd",
                             "sspacd.fsd", "forta.fsd", "panel.fsd", "paned.fsd", "pir_cana.fsd", "pir_cand.fsd"})
        write_shape(name);
    const auto language = temp / "data" / "language" / "english";
    // ofstream creates no folders, so the language folder must exist by now. The tests expect
    // STATION_SPACE_STATION to come out as Ring Station, the last block, so keep the blocks in
    // step with the type numbers. The temporary stream closes at the end of the statement, which
    // leaves the table complete on disk.
    std::ofstream(language / "sstation.dat", std::ios::binary)
        << station_block("Satellite One", "sat1.fsd", SATELLITE_STRENGTH)
        << station_block("Satellite Two", "sat2.fsd", SATELLITE_STRENGTH)
        << station_block("Turret", "turret.fsd", SATELLITE_STRENGTH)
        << station_block("Ring Station", "ring", STATION_STRENGTH);
    std::ofstream(language / "piratbas.dat", std::ios::binary) << base_block();
}

void StationTest::forget_unit_classes()
{
    station_reset_for_tests();
    pirate_base_reset_for_tests();
    station_fixture = StationFixtureState{};
}

int32_t StationTest::make_post(int32_t team, bool granting)
{
    const int32_t id = make("post");
    // new_space_station is given a post but no team, so the station takes its team from the answer
    // recorded here; it must be recorded before the station is made.
    station_fixture.teams.emplace_back(id, team);
    if (!granting)
        station_fixture.refusing.push_back(id);
    return id;
}

std::vector<int32_t> StationTest::appendages_of(int32_t id, const char* class_name)
{
    std::vector<int32_t> found;
    const station_instance* const unit = station_of(id);
    const ListNode* const list = unit ? unit->appendages : nullptr;
    // The list is a ring around a head node, so the walk ends on coming back to the head. An id
    // that is no station gives an empty result.
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next) {
        const auto part = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        // The class must match exactly: an object of a derived class is not counted.
        if (object_handle_of(part)->klass == find_class(class_name))
            found.push_back(part);
    }
    return found;
}

int32_t StationTest::shot_by(int32_t shooter)
{
    const int32_t shot = make("projectile");
    // A hit traces its attacker through this field: the station names the shot's owner, not the
    // shot.
    projectile_of(shot)->owner = shooter;
    return shot;
}

// Ground units' test fixture.
#include "ground/ground_fixture.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/shell/flightlink.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simclasslink.h"
#include "sim/ground/owground.h"
#include "simclass/appendage/shadow.h"
#include "simclass/base/active.h"
#include "simclass/ground/tank.h"
#include "simclass/ground/turret.h"
#include "simclass/ground/vehicle.h"
#include "simclass/munitions/projectile.h"
#include "test_support.h"

namespace {
// Each suffix is joined to both "atav" and "msam", giving eight rows, such as "atav me" with the
// shape "atavme.fsd".
const char* const tank_letters[] = {"me", "ve", "ea", "ma"};

// One tank row: a laser on a hardpoint line, a missile on a weapon line, a turret line (which tanks do
// not fit) and one part.
std::string tank_block(const std::string& name, const std::string& shape)
{
    // A row fits with room to spare; snprintf would cut a longer one short without an error and
    // lose its END line.
    char text[512];
    std::snprintf(text, sizeof text,
                  "OBJECT \"%s\"\n    SHAPE \"%s\"\n    STRENGTH %d\n    DAMAGE_INDEX 3\n    SPEED %d\n"
                  "    AGILITY %d\n    HARDPOINT MP_LASER 0 3 2\n    WEAPON SR_MISSILE 1 3 0\n"
                  "    TURRET HP_LASER 0 2 0 0 1 0\n    COMPONENT SHAPE \"tpart.fsd\" 0 2 0 ROT 0 0 0\nEND\n",
                  name.c_str(), shape.c_str(), GroundTest::TANK_STRENGTH, GroundTest::TANK_SPEED,
                  GroundTest::TANK_AGILITY);
    return text;
}

// The target scoring reaches every live combat unit's fields.
int32_t active_fields(int32_t id, SimUnitFields* out)
{
    // An id that is not an active unit gives 0 and leaves the output untouched. Otherwise the
    // pointers lead into the unit itself, so writing through them changes it, and they hold only
    // as long as it exists.
    active_instance* const unit = active_of(id);
    if (!unit)
        return 0;
    *out =
        SimUnitFields{&unit->team, &unit->order, &unit->order_arg, &unit->primary, &unit->hardpoints, &unit->targets};
    return 1;
}
}  // namespace

void GroundTest::SetUp()
{
    // The base fixture goes first, and the globals are saved after it has run. TearDown restores
    // them before the base's own, so the base finds its values as it left them.
    CapitalTest::SetUp();
    saved_player = player_ship_id;
    saved_surface = surface_mission;
    saved_fields = sim_class_link.unit_fields;
    saved_detail = detail_flags;
    sim_class_link.unit_fields = active_fields;
    detail_flags = 1;
    declare_app_shadow_class();
    declare_projectile_class();
    declare_vehicle_class();
    declare_tank_class();
    declare_turret_class();
    declare_rotatingturret_class();
    std::ofstream table(temp / "data" / "language" / "english" / "tanks.dat", std::ios::binary);
    for (const char* kind : {"atav", "msam"})
        for (const char* letters : tank_letters) {
            const std::string shape = std::string(kind) + letters + ".fsd";
            table << tank_block(std::string(kind) + " " + letters, shape);
            write_shape(shape);
        }
    // Closing the table flushes its rows to disk before any tank class reads them.
    table.close();
    for (const char* name : {"genshad.fsd", "tpart.fsd", "tpard.fsd", "canna1a.fsd", "canna1d.fsd", "canna2a.fsd",
                             "canna2d.fsd", "canna3a.fsd", "canna3d.fsd", "lasa.fsd", "cupola.fsd", "sama.fsd"})
        write_shape(name);
    set_ground(GROUND_METRES, 0);
}

void GroundTest::TearDown()
{
    tank_reset_for_tests();
    turret_reset_for_tests();
    vehicle_reset_for_tests();
    player_ship_id = saved_player;
    surface_mission = saved_surface;
    sim_class_link.unit_fields = saved_fields;
    detail_flags = saved_detail;
    clear_ground();
    CapitalTest::TearDown();
}

int32_t GroundTest::make_tank(int32_t team, int32_t kind, int32_t x, int32_t y, int32_t z)
{
    // Every call makes a new controller and overwrites command, so after two tanks the member
    // names the second one's controller.
    command = make_command(team);
    return new_tank(kind, command, x, y, z);
}

int32_t GroundTest::make_bullet(int32_t owner)
{
    // The object is made without any set-up message and given its owner directly; this depends on
    // the projectile class declared in SetUp.
    const int32_t id = new_object(projectile_class());
    static_cast<projectile_instance*>(object_instance(id))->owner = owner;
    return id;
}

int32_t GroundTest::hit(int32_t id, int32_t attacker, int64_t damage)
{
    return send_message2(id, getsym("hit"), attacker, static_cast<intptr_t>(damage));
}

int32_t GroundTest::appendage_count(int32_t id, const char* class_name)
{
    const active_instance* const unit = active_of(id);
    int32_t count = 0;
    // An id that is not an active unit, or a unit without a list, leaves this null, so the loop
    // does not run and the count is 0.
    const ListNode* const list = unit ? unit->appendages : nullptr;
    for (const ListNode* node = list ? list->next : nullptr; node && node != list; node = node->next) {
        const auto part = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        const object_handle* const handle = object_handle_of(part);
        const base_instance* const b = base_of(part);
        // The class is compared exactly, so a class derived from the named one is not counted.
        // Parts already marked to be killed can still be on the list and are left out.
        if (handle && handle->klass == find_class(class_name) && b && !(b->flags & BASE_KILL_PENDING))
            ++count;
    }
    return count;
}

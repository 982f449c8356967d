// The pirate base: class pirate_base.
#include "simclass/station/piratebase.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/optionset.h"
#include "game/utils/gamecheck.h"
#include "game/utils/objdesc.h"
#include "sim/ai/firing.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/hardpoint.h"
#include "simclass/ships/aistep.h"
#include "simclass/ships/aiunit.h"
#include "simclass/station/station.h"

namespace {
// Builds and runs the pirate base as a class derived from the space station. Its one type record
// is read on first use and kept in the shared state beside the class records, so the class must be
// declared before a base can be made. Creation goes through the shared station helpers, which lead
// to the initialise method that fits components and turret mounts. After that the base is driven
// by messages: update aims, fires and repairs, and death breaks it up. Hits are handled by the
// inherited station method, which sends death when strength runs out.
constexpr const char* TABLE_FILE = "piratbas.dat";
constexpr int TABLE_COUNT = 1;
constexpr const char* CLASS_NAME = "Pirate Base";
constexpr const char* SHAPE_SUFFIX = "a.fsd";
// Not zero, so the first update already scores targets instead of waiting for another re-think
// order.
constexpr uint32_t BASE_RETHINK_AT_START = 1;
// Turret mounts: fixed kind, shape number 1 (the pirates' cannon mount).
constexpr int16_t MOUNT_HARDPOINT_KIND = HARDPOINT_KIND_FIXED;
constexpr uint16_t MOUNT_SHAPE_NUMBER = 1;

struct PirateBaseState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    bool read = false;
    object_description* type[TABLE_COUNT] = {};
};
PirateBaseState bases;

// Matches the exact class, where station_of also accepts a plain space station. Gives null for a
// dead id or before the class is declared.
station_instance* base_record(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && bases.klass && handle->klass == bases.klass ? static_cast<station_instance*>(handle->instance)
                                                                 : nullptr;
}

// A turret mount for every mount line of the record, facing the line's mounting direction. Only
// TURRET lines carry a direction; WEAPON and HARDPOINT lines face straight ahead (their direction is 0).
void fit_turret_mounts(int32_t id, const object_description* type)
{
    // The list is circular and its head holds no item, so the walk starts at head->next and an
    // empty list ends at once.
    if (const ListNode* const mounts = type->mounts)
        for (const ListNode* node = mounts->next; node != mounts; node = node->next) {
            const auto* const mount = static_cast<const mount_desc*>(node->item);
            const int16_t offset[3] = {mount->x, mount->y, mount->z};
            new_hemi_hardpoint(id, MOUNT_HARDPOINT_KIND, offset, mount->angle, mount->weapon, MOUNT_SHAPE_NUMBER);
        }
}

int32_t base_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!base_record(id))
        return 0;
    // A base without a record still counts as initialised, but gets no fittings.
    const object_description* const type = pirate_base_type();
    if (!type)
        return id;
    station_fit_components(id, type);
    fit_turret_mounts(id, type);
    return id;
}

// The base step: it scores its targets when told to re-think, moves its mounts on and fires, repairs
// in the campaign and moves its appendages on (the mounts among them, a second time).
int32_t base_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!base_record(id))
        return 0;
    // Runs the update above space_station, because the station's own step would choose targets,
    // fire and update the appendages as well.
    call_inherited0(bases.parent->parent, id);
    station_instance* unit = base_record(id);
    if (!unit)
        return 0;
    if (unit->rethink != 0) {
        firing_choose_targets(id);
        // Messages and target scoring can end the base, so the record is looked up again after
        // each before it is used.
        if (!(unit = base_record(id)))
            return 0;
        unit->rethink = 0;
    }
    if (unit->hardpoints) {
        station_update_hardpoints(id);
        if (!base_record(id))
            return 0;
        // Fires without asking the controller for permission, unlike the space station's step.
        send_message1(id, sim_selector(SEL_FIRE), 0);
        if (!(unit = base_record(id)))
            return 0;
    }
    if (const object_description* const type = pirate_base_type())
        ship_campaign_repair(unit, type->recharge);
    station_update_appendages(id);
    return id;
}

int32_t base_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    if (!base_record(id))
        return 0;
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), STATION_CLASS_NAME_SIZE, "%s", CLASS_NAME);
    return id;
}

// The base shatters into pieces and its parts break away; it makes no flash of its own.
int32_t base_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!base_record(id))
        return 0;
    aiunit_shatter(id, false);
    aiunit_explode_appendages(id);
    // Ending the unit comes last, since both calls before it still work from its id.
    aiunit_end(id);
    return id;
}
}  // namespace

const object_description* pirate_base_type() { return bases.type[0]; }

void load_pirate_base_data()
{
    if (bases.read)
        return;
    read_object_descriptions(TABLE_FILE, TABLE_COUNT, bases.type);
    // Set before the check, so a file without a record is not read again on the next call.
    bases.read = true;
    if (!bases.type[0])
        GAME_CHECK_FAILED();
}

int32_t new_pirate_base(int32_t parent, int32_t x, int32_t y, int32_t z)
{
    load_pirate_base_data();
    const object_description* const record = pirate_base_type();
    if (!record || !record->shape || !bases.klass)
        return 0;
    char name[STATION_CLASS_NAME_SIZE];
    // The suffix takes 5 characters and the terminator 1, so a shape stem of up to 58 fits the 64;
    // a longer one makes no base.
    const int written = std::snprintf(name, sizeof name, "%s%s", record->shape, SHAPE_SUFFIX);
    if (written < 0 || static_cast<size_t>(written) >= sizeof name)
        return 0;
    // Metres become units of 1024, so 500 gives 512000. A height of -1 has no special meaning here
    // and becomes -1024.
    const int32_t position[3] = {station_units(x), station_units(y), station_units(z)};
    const int32_t id = station_make(bases.klass, parent, position, name);
    if (!id || !station_take_figures(id, record, BASE_RETHINK_AT_START))
        return 0;
    // Joins last, so a base that failed or went during initialise never enters the flight.
    station_join_flight(id);
    return id;
}

int32_t place_pirate_base(int32_t, int32_t parent, int32_t x, int32_t y, int32_t z)
{
    return new_pirate_base(parent, x, y, z);
}

void declare_pirate_base_class()
{
    // The number counts the arguments with the id included. Messages not listed, such as hit and
    // escort, fall to space_station.
    static constexpr UnitMethod methods[] = {
        {"update", 1, base_update},
        {"death", 1, base_death},
        {"initialise", 1, base_initialise},
        {"get_class_name", 2, base_get_class_name},
    };
    bases.klass =
        aiunit_declare_class("pirate_base", "space_station", sizeof(station_instance), methods, &bases.parent);
    // The base's step runs the installation's grandparent's update.
    if (!bases.parent->parent)
        stop("%s %d", __FILE__, __LINE__);
}

class_record* pirate_base_class() { return bases.klass; }

void pirate_base_reset_for_tests()
{
    // Records are freed before the state is cleared, which would otherwise lose their pointers.
    // Afterwards the class must be declared again.
    for (object_description*& type : bases.type) {
        free_object_description(type);
        type = nullptr;
    }
    bases = PirateBaseState{};
}

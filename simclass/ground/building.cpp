// Buildings: class building.
#include "simclass/ground/building.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <strings.h>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objkind.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "game/shell/flightlink.h"
#include "game/utils/objdesc.h"
#include "graphics/view/view.h"
#include "sim/ai/colldetc.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "simclass/appendage/component.h"
#include "simclass/appendage/lights.h"
#include "simclass/appendage/strobe.h"
#include "simclass/base/active.h"
#include "simclass/base/owshape.h"
#include "simclass/control/formation.h"
#include "simclass/control/wave.h"
#include "simclass/ground/scenery.h"
#include "simclass/munitions/bang.h"
#include "simclass/munitions/explode.h"

namespace {
constexpr const char* TYPE_FILE = "building.dat";
constexpr const char* TYPE_KEYWORD = ":type";
// The ":type" words, in type order.
constexpr const char* TYPE_WORDS[BUILDING_TYPE_COUNT] = {
    "MINE_HEAD", "MINE_HEAD2", "REFINERY_1", "REFINERY_2", "HABITAT",     "OPERATIONS",
    "STORAGE_1", "STORAGE_2",  "HANGER",     "LAUNCH_PAD", "LANDING_PAD", "CONVEYOR",
    "BASE_1",    "BASE_2",     "BUNKER",     "SML_SENSOR", "LGE_SENSOR",  "COMMS_MAST"};
constexpr size_t WORD_SIZE = 64;

// The whole shape is the stem followed by this, the destroyed one the stem followed by the other.
constexpr const char* WHOLE_SUFFIX = "a.fsd";
constexpr const char* DESTROYED_SUFFIX = "d.fsd";
constexpr size_t SHAPE_NAME_SIZE = 64;
constexpr uint16_t SHAPE_SHARED = 1;
constexpr int32_t SHAPE_OPTION = 0;
constexpr char MODULE_NAME[] = "simclass\\Building";
constexpr int NAME_ALLOC_LINE = 211;
constexpr size_t CLASS_NAME_SIZE = 64;

// The height of a building that has not yet settled on the ground.
constexpr int32_t UNSETTLED_HEIGHT = -1;
// The nearest protected formation is looked for within this bound at first.
constexpr int64_t FORMATION_SEARCH_BOUND = 102400000;
// Shifting right by 2 divides by 4.
constexpr int QUARTER_SHIFT = 2;

// The large sensor's turn: a full turn of 65520 angle units every 800 game ticks.
constexpr int64_t FULL_TURN = 65520;

// The explosion: a flash of colour 1 rising at 100 units per millisecond, half the building's radius,
// and the shape shattered.
constexpr int32_t DEATH_BANG_COLOUR = 1;
constexpr int32_t DEATH_BANG_RISE = 100;
constexpr int32_t DEATH_BANG_DIVISOR = 2;
constexpr int32_t PIECE_SPEED = 20;
constexpr int32_t PIECE_SPIN = 8;
constexpr int32_t PIECE_LIFE = 2000;
constexpr uint8_t LIGHT_ALPHA = 255;

// Shared by all buildings. The base and its wave carry over from one building record to the next:
// set_building_base sets them, and each building read then moves the base on to the formation it
// chose.
struct BuildingState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    Symbol* initialise = nullptr;
    Symbol* kill = nullptr;
    Symbol* death = nullptr;
    Symbol* explode = nullptr;
    Symbol* rotate = nullptr;
    Symbol* update = nullptr;
    Symbol* boarding = nullptr;
    Symbol* child_captured = nullptr;
    Symbol* child_dies = nullptr;
    // The formation that the next building joins and its parent wave.
    int32_t base = 0;
    int32_t base_wave = 0;
    // The type table, read the first time a building record is read.
    bool types_read = false;
    object_description* types[BUILDING_TYPE_COUNT] = {};
};
BuildingState buildings;

void* id_item(intptr_t id) { return reinterpret_cast<void*>(id); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// A copy of the ids, so that parts or formations may leave the list while the caller is still
// sending messages to the others.
std::vector<int32_t> ids_of(const ListNode* list)
{
    std::vector<int32_t> ids;
    if (list)
        for (const ListNode* node = list->next; node != list; node = node->next)
            ids.push_back(item_id(node->item));
    return ids;
}

// Reads the table once. free_types clears the flag, after which the next building record reads the
// file again.
void read_types()
{
    if (buildings.types_read)
        return;
    read_object_descriptions(TYPE_FILE, BUILDING_TYPE_COUNT, buildings.types);
    buildings.types_read = true;
}

void free_types()
{
    // The loop variable refers to the table entry itself, so clearing it makes building_type
    // answer null instead of a freed description.
    for (object_description*& type : buildings.types) {
        if (type)
            free_object_description(type);
        type = nullptr;
    }
    buildings.types_read = false;
}

// The largest absolute component plus a quarter of each other one, in full precision.
int64_t fast_distance_between(const Vector3& a, const Vector3& b)
{
    // Widened before the subtraction, since the difference of two 32-bit coordinates may not fit
    // in 32 bits.
    int64_t d[3] = {std::llabs(int64_t{a.x} - b.x), std::llabs(int64_t{a.y} - b.y), std::llabs(int64_t{a.z} - b.z)};
    int64_t largest = 0;
    int64_t sum = 0;
    for (const int64_t v : d) {
        largest = v > largest ? v : largest;
        sum += v >> QUARTER_SHIFT;
    }
    // The sum holds a quarter of all three, so the largest one's quarter comes off again. For
    // differences of 100, 40 and 20 this is 100 + (25 + 10 + 5) - 25 = 115, against a true
    // distance of about 110.
    return largest + sum - (largest >> QUARTER_SHIFT);
}

// The protected formation of the base wave nearest to the building and within reach, or a new
// installations formation under the wave.
int32_t choose_formation(const Vector3& at)
{
    int32_t best = 0;
    int64_t bound = FORMATION_SEARCH_BOUND;
    // The bound shrinks to each nearer formation found. Of two at the same distance the first in
    // the list stays.
    for (const int32_t formation : ids_of(wave_protected_formations(buildings.base_wave))) {
        const world_instance* const f = world_of(formation);
        if (!f)
            continue;
        const int64_t d = fast_distance_between(f->position, at);
        if (d < bound) {
            bound = d;
            best = formation;
        }
    }
    // The search bound is only a starting value; the reach decides whether the nearest formation
    // is near enough to join. Otherwise the building starts a new formation, which later buildings
    // can find in the wave's list.
    if (best && bound < BUILDING_FORMATION_REACH)
        return best;
    return new_formation(buildings.base_wave, FORMATION_INSTALLATIONS);
}

// Both callers use this before the building has joined its base, so no formation has to be told of
// the loss. The 0 is passed on as their own answer.
int32_t kill_half_made(int32_t id)
{
    send_message0(id, buildings.kill);
    return 0;
}

// The word after ":type" in the block: false when there is none.
bool read_type_word(param_block* block, char* word, size_t size)
{
    if (!block || !param_find_keyword(block, TYPE_KEYWORD))
        return false;
    // The caller hands in a zeroed buffer, so a keyword with nothing written after it is seen as
    // an empty word.
    param_next_token(block, word, size);
    return word[0] != '\0';
}

// The order matters: the type table must be there before initialise looks a type up, and the
// inherited read must run before the position is used to choose a formation. The result is 0 if
// the building does not survive.
int32_t building_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    if (!building_of(id))
        return 0;
    read_types();
    // A building outside any base has no team and no set-up: it does not stay half made.
    if (!buildings.base || !object_instance(buildings.base))
        return kill_half_made(id);
    call_inherited1(buildings.parent, id, block_word);
    building_instance* b = building_of(id);
    if (!b)
        return 0;
    auto* const block = reinterpret_cast<param_block*>(block_word);
    char word[WORD_SIZE] = {};
    // A missing word stops the program. A word that is not in the table does not:
    // building_type_of_word turns it into type 0.
    if (!read_type_word(block, word, sizeof word))
        stop("Can't read building type for object at %d %d %d", b->position.x, b->position.y, b->position.z);
    const int32_t formation = choose_formation(b->position);
    // join_base reads the formation from here, so it must be stored before initialise is sent. It
    // also replaces the base for the next building.
    buildings.base = formation;
    b = building_of(id);
    if (!b)
        return 0;
    b->type_index = building_type_of_word(word);
    send_message0(id, buildings.initialise);
    // initialise kills a building whose type or shape cannot be had, so the building is looked up
    // once more before its id is given back.
    return building_of(id) ? id : 0;
}

bool attach_building_shape(int32_t id, const object_description* type)
{
    char name[SHAPE_NAME_SIZE];
    if (!type || !type->shape)
        return false;
    const int written = std::snprintf(name, sizeof name, "%s%s", type->shape, WHOLE_SUFFIX);
    // snprintf returns the length the full name needs. With the five letters of the suffix a stem
    // of 58 just fits with its end mark, and one of 59 is refused, since a cut name could not
    // match the right file. The shape is looked for before loading, because the loader stops the
    // program when it is absent.
    if (written < 0 || static_cast<size_t>(written) >= sizeof name || !find_object_shape(name))
        return false;
    shape* const s = load_object_shape(id, name, SHAPE_SHARED, SHAPE_OPTION);
    building_instance* const b = building_of(id);
    if (!s || !b)
        return false;
    b->shape = s;
    // building_death sizes its flash from this radius.
    set_radius_from_shape(id);
    b->draw_state = attach_shape(id, s, b, b->matrix, b->draw_state);
    if (b->draw_state)
        b->draw_state->owner[0] = id;
    b->draw_flags = 0;
    return true;
}

// The destroyed shape's name, kept only when its file exists.
void keep_destroyed_name(building_instance* b, const object_description* type)
{
    // The stem is not null here: building_initialise gets this far only after
    // attach_building_shape has accepted it.
    char name[SHAPE_NAME_SIZE];
    const int written = std::snprintf(name, sizeof name, "%s%s", type->shape, DESTROYED_SUFFIX);
    if (written < 0 || static_cast<size_t>(written) >= sizeof name || !find_object_shape(name))
        return;
    // The building owns this copy until building_destroy frees it.
    char* const copy = block_copy_text(name);
    if (!copy)
        stop("%s - can't block_alloc string at line %d", MODULE_NAME, NAME_ALLOC_LINE);
    b->destroyed_name = copy;
}

// Holds a value at the ends of the 16-bit range where a plain cast would wrap: 70000 becomes
// 65535, not 4464, and -5 becomes 0.
uint16_t clamp16(int64_t value)
{
    constexpr int64_t most = std::numeric_limits<uint16_t>::max();
    return static_cast<uint16_t>(value < 0 ? 0 : value > most ? most : value);
}

void fit_components(int32_t id, const object_description* type)
{
    const ListNode* const components = type->components;
    if (!components)
        return;
    const int32_t count = list_count(components);
    // The type's strength is shared equally and the remainder dropped: 1000 over 3 components
    // gives 333 each. The test on the count keeps an empty list from dividing by zero.
    const uint16_t strength = clamp16(count > 0 ? int64_t{type->strength} / count : 0);
    for (const ListNode* node = components->next; node != components; node = node->next) {
        const auto* const part = static_cast<const component_desc*>(node->item);
        const int16_t offset[3] = {part->x, part->y, part->z};
        const int32_t made = new_app_component(id, part->kind, part->shape_name, offset, part->angle, strength, 0);
        // Each component replaces the one before, so the last in the description ends up as the
        // part that building_update turns on a large sensor.
        if (building_instance* const b = building_of(id))
            b->turning_part = made;
    }
}

void fit_lights(int32_t id, const object_description* type)
{
    const ListNode* const lights = type->lights;
    if (!lights)
        return;
    for (const ListNode* node = lights->next; node != lights; node = node->next) {
        const auto* const light = static_cast<const light_desc*>(node->item);
        const int16_t offset[3] = {light->x, light->y, light->z};
        const uint8_t colour[4] = {light->colour[0], light->colour[1], light->colour[2], LIGHT_ALPHA};
        // A strobe without its shape is not made (the shape loader would stop the program).
        if (!light->name || !find_object_shape(light->name))
            continue;
        new_app_strobe(id, offset, light->name, light->on_time, light->off_time, light->coloured, colour);
    }
}

// The building joins its base formation and team, or stands alone without a base.
void join_base(int32_t id, building_instance* b)
{
    // A base that has died since it was set counts as no base.
    const int32_t base = buildings.base;
    if (!base || !object_instance(base)) {
        b->parent = 0;
        b->team = 0;
        return;
    }
    // Parent and team are filled in before the formation hears of its new child. The formation's
    // position is then updated before the wave's, because the wave takes its centre over its
    // formations.
    b->parent = base;
    b->team = send_message0(base, sim_selector(SEL_GET_TEAM));
    send_message1(base, sim_selector(SEL_NEW_CHILD), id);
    send_message0(base, sim_selector(SEL_POSITION_UPDATE));
    send_message0(buildings.base_wave, sim_selector(SEL_POSITION_UPDATE));
}

void join_flight(int32_t id, int32_t team)
{
    attach_object(id);
    replay_record_create(id);
    colldetc_add(id);
    // The team number is checked before it is used as an index. A building whose team has no list
    // is still attached, recorded and reported, just not listed.
    if (team >= 0 && team < TEAM_COUNT && team_list[team])
        list_push_front(id_item(id), team_list[team]);
    send_message1(gamecon_id, sim_selector(SEL_NEW_PRIMARY_CHILD), id);
}

// Sets the building up in stages: shape, base, strength and parts, then the flight's lists. Each
// stage can send messages, so the record is looked up again between them. The building is
// announced to the flight last, once it is complete.
int32_t building_initialise(int32_t id, intptr_t, intptr_t, intptr_t)
{
    building_instance* b = building_of(id);
    if (!b)
        return 0;
    const object_description* const type = building_type(b->type_index);
    // Marks the building as not yet settled; building_update puts it on the ground.
    world_position_edit(b)->y = UNSETTLED_HEIGHT;
    // A building whose type or shape cannot be had is killed before its base counts it.
    if (!type || !attach_building_shape(id, type))
        return kill_half_made(id);
    join_base(id, building_of(id));
    if (!(b = building_of(id)))
        return 0;
    // Strength is capped at the largest 32-bit value. Hits lower strength, while value stays at
    // what the building started with.
    b->strength = b->value = static_cast<int32_t>(type->strength > INT32_MAX ? INT32_MAX : type->strength);
    keep_destroyed_name(b, type);
    fit_components(id, type);
    fit_lights(id, type);
    if (!(b = building_of(id)))
        return 0;
    join_flight(id, b->team);
    return id;
}

int32_t building_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!building_of(id))
        return 0;
    call_inherited0(buildings.parent, id);
    if (!building_of(id))
        return 0;
    // Done after the inherited update and before anything is turned, and the building is then
    // looked up again.
    settle_on_ground(id);
    const building_instance* const b = building_of(id);
    if (!b)
        return 0;
    if (b->type_index == BUILDING_LARGE_SENSOR) {
        // The remainder of the ticks gives the place within one turn: 200 ticks into a turn of 800
        // is 200 * 65520 / 800 = 16380, a quarter turn. The angle depends on the clock alone, so
        // no error builds up from one update to the next.
        const auto turn = static_cast<int32_t>(int64_t{game_ticks % BUILDING_SENSOR_TURN_TICKS} * FULL_TURN /
                                               BUILDING_SENSOR_TURN_TICKS);
        // This array lives only until the block ends, so the rotate method has to use the angles
        // during the call and not keep the pointer.
        int32_t angles[3] = {0, turn, 0};
        send_message1(b->turning_part, buildings.rotate, reinterpret_cast<intptr_t>(angles));
    }
    for (const int32_t part : ids_of(b->appendages))
        send_message0(part, buildings.update);
    return id;
}

int32_t building_hit(int32_t id, intptr_t hitter, intptr_t damage, intptr_t)
{
    building_instance* const b = building_of(id);
    // A building ignores its own hits. One whose strength has run out ignores further hits too, so
    // this method sends death just once.
    if (!b || hitter == id || b->strength <= 0)
        return 0;
    // Worked out in 64 bits and then held within 32. From a strength of 100, damage of 30 leaves
    // 70 and the answer is 0; damage of 150 leaves -50, and the building dies and the answer is 1.
    const int64_t left = int64_t{b->strength} - damage;
    b->strength = static_cast<int32_t>(left < INT32_MIN ? INT32_MIN : left > INT32_MAX ? INT32_MAX : left);
    if (b->strength > 0)
        return 0;
    // What hits is usually not the ship itself, so the shooter behind it is compared with the
    // player. The kill is reported before the death message, while the building still exists.
    if (player_ship_id && shooter_of(static_cast<int32_t>(hitter)) == player_ship_id)
        send_message1(gamecon_id, sim_selector(SEL_PLAYER_KILL), id);
    send_message0(id, buildings.death);
    return 1;
}

int32_t building_death(int32_t id, intptr_t, intptr_t, intptr_t)
{
    building_instance* b = building_of(id);
    if (!b)
        return 0;
    // Place and rise are local copies, so the flash does not depend on the building's record.
    const Vector3 place = b->position;
    const Vector3 rise{0, DEATH_BANG_RISE, 0};
    new_bang(DEATH_BANG_COLOUR, &place, &rise, b->radius / DEATH_BANG_DIVISOR);
    if (!(b = building_of(id)))
        return 0;
    // A building off the screen has no draw state to shatter.
    if (b->draw_state) {
        explode_shape(b->draw_state, PIECE_SPEED, PIECE_SPIN, PIECE_LIFE, id);
        view_remove(b->draw_state);
        b->draw_state = nullptr;
    }
    // The parts explode before the building is killed, while its list of appendages can still be
    // read.
    for (const int32_t part : ids_of(b->appendages))
        send_message0(part, buildings.explode);
    // The ruin must be made before the kill, because building_destroy frees the name of the
    // destroyed shape.
    if ((b = building_of(id)) && b->destroyed_name)
        new_ruin(b->destroyed_name, id);
    send_message0(id, buildings.kill);
    send_message1(gamecon_id, buildings.child_dies, id);
    return id;
}

int32_t building_boarding(int32_t id, intptr_t, intptr_t amount, intptr_t)
{
    building_instance* const b = building_of(id);
    if (!b)
        return 0;
    // The total is held at its limit: a wrap would hand a captured building back to its side.
    b->boarding = clamp16(int64_t{b->boarding} + static_cast<uint16_t>(amount));
    // Capture needs more than the limit; a total that just equals it is not enough. Once past it,
    // each further call reports the capture again and answers 1.
    if (b->boarding <= BUILDING_CAPTURE_TOTAL)
        return 0;
    send_message1(gamecon_id, buildings.child_captured, id);
    return 1;
}

int32_t building_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    building_instance* const b = building_of(id);
    if (!b)
        return 0;
    // The name is freed before the inherited destroy, while the record can still be read, and
    // cleared so that it cannot be freed twice.
    if (b->destroyed_name)
        block_free_sized(b->destroyed_name);
    b->destroyed_name = nullptr;
    return call_inherited0(buildings.parent, id);
}

int32_t building_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    const building_instance* const b = building_of(id);
    if (!b)
        return 0;
    const object_description* const type = building_type(b->type_index);
    // The buffer must have room for 64 bytes; a longer name is cut to fit. A type without a
    // description or a name gives empty text, and a null buffer is skipped.
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), CLASS_NAME_SIZE, "%s", type && type->name ? type->name : "");
    return id;
}
}  // namespace

// Must be called before a building record is read: without a live base building_fd_read kills the
// building.
void set_building_base(int32_t formation, int32_t wave)
{
    buildings.base = formation;
    buildings.base_wave = wave;
}

// After a building has been read this is the formation that building joined, which may differ from
// the one last set.
int32_t building_base() { return buildings.base; }

// Upper and lower case count as equal. An unknown or null word gives 0, which is also the type of
// MINE_HEAD, so the caller cannot tell the two apart.
int32_t building_type_of_word(const char* word)
{
    for (int32_t type = 0; word && type < BUILDING_TYPE_COUNT; ++type)
        if (strcasecmp(word, TYPE_WORDS[type]) == 0)
            return type;
    return 0;
}

// Also null for a valid type while the table has not been read or after it has been freed.
const object_description* building_type(int32_t type)
{
    return type >= 0 && type < BUILDING_TYPE_COUNT ? buildings.types[type] : nullptr;
}

void declare_building_class()
{
    class_record* const parent = find_class("active");
    // Class active must have been declared before this, or the program stops.
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "building", sizeof(building_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    buildings.klass = klass;
    buildings.parent = parent;
    buildings.initialise = getsym("initialise");
    buildings.kill = getsym("kill");
    buildings.death = getsym("death");
    buildings.explode = getsym("explode");
    buildings.rotate = getsym("rotate");
    buildings.update = getsym("update");
    declare_method(klass, "hit", 3, building_hit);
    declare_method(klass, "death", 1, building_death);
    declare_method(klass, "fd_read", 2, building_fd_read);
    declare_method(klass, "initialise", 1, building_initialise);
    declare_method(klass, "update", 1, building_update);
    // Nothing in the flight asks a building for active's diagnostic line.
    declare_method(klass, "AI_debug", 3, nullptr);
    // This question and is_building need no code of their own: both are bound to the shared
    // answer_one.
    declare_method(klass, "is_ground_target", 1, answer_one);
    declare_method(klass, "boarding", 3, building_boarding);
    declare_method(klass, "destroy", 1, building_destroy);
    declare_method(klass, "get_class_name", 2, building_get_class_name);
    declare_method(klass, "is_building", 1, answer_one);
    buildings.boarding = getsym("boarding");
    buildings.child_captured = getsym("child_captured");
    buildings.child_dies = getsym("child_dies");
}

class_record* building_class() { return buildings.klass; }

// Gives null for an id that is not a live building, which is how the methods find out after a
// message whether the building is still there.
building_instance* building_of(int32_t id)
{
    return static_cast<building_instance*>(object_instance_of_kind(id, buildings.klass));
}

void building_reset_for_tests()
{
    // The descriptions are freed first, since the reset below wipes the pointers to them. The
    // class record and selectors are cleared as well, so declare_building_class has to run again
    // before buildings can be used.
    free_types();
    buildings = BuildingState{};
}

// Decoys.
#include "simclass/player/decoy.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/view/view.h"
#include "sim/frame/missionstart.h"
#include "sim/hud/hudcore.h"
#include "sim/text/simtext.h"
#include "simclass/appendage/appendage.h"
#include "simclass/base/owshape.h"

ListNode* decoy_list = nullptr;

namespace {
constexpr char MODULE_NAME[] = "decoy";
// The stop when a decoy is launched without a shape.
constexpr int32_t NO_SHAPE_LINE = 153;
// The decoy flies at half its launcher's speed plus this.
constexpr int32_t SPEED_BONUS = 125;
constexpr int32_t FINE_SPEED_FACTOR = 10;
// Private draw state (it is scaled while fading); drawn flags of a decoy.
constexpr uint16_t PRIVATE_DRAW = 0;
constexpr uint32_t DECOY_DRAW_FLAGS = 0xe2;
// While fading the size is this less the milliseconds past the end of the full-size life, in 1/1024.
constexpr int32_t FADE_BASE = 1000;
// HUD contact kind of a unit.
constexpr int32_t CONTACT_UNIT = 7;
// The display name's line of the sim texts.
constexpr int32_t CLASS_NAME_LINE = 132;
constexpr size_t CLASS_NAME_BUFFER = 64;
constexpr size_t SHAPE_NAME_SIZE = 16;
// The name parts of the decoy shapes ("dec%s.fsd") by player ship type.
constexpr const char* SHAPE_PARTS[] = {"scout", "_mist", "aldou", "_cycl", "_sb68"};
constexpr int32_t SHIP_TYPE_COUNT = sizeof SHAPE_PARTS / sizeof SHAPE_PARTS[0];

struct DecoyState {
    class_record* klass = nullptr;
    class_record* parent = nullptr;
    shape* decoy_shape = nullptr;
    Symbol* kill = nullptr;
};
DecoyState decoys;

void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// A coordinate moved on; positions wrap rather than overflow far outside the battle area.
int32_t moved(int32_t position, int32_t step)
{
    return static_cast<int32_t>(static_cast<uint32_t>(position) + static_cast<uint32_t>(step));
}

ListNode* team_list_of(int32_t team) { return team >= 0 && team < TEAM_COUNT ? team_list[team] : nullptr; }

// Takes the decoy off the decoy list and its team's list.
void leave_lists(int32_t id, int32_t team)
{
    if (decoy_list)
        list_remove(id_item(id), decoy_list);
    if (ListNode* const list = team_list_of(team))
        list_remove(id_item(id), list);
}

// The units of the other teams that are new within lure range join the targets, at the front.
void gather_targets(int32_t id)
{
    const decoy_instance* const d = decoy_of(id);
    if (!d || !d->targets)
        return;
    for (int32_t team = 0; team < TEAM_COUNT; ++team) {
        const ListNode* const list = team == d->team ? nullptr : team_list_of(team);
        if (!list)
            continue;
        for (const ListNode* node = list->next; node != list; node = node->next) {
            const int32_t unit = item_id(node->item);
            if (list_contains(node->item, d->targets))
                continue;
            Vector3 between{};
            if (object_instance(unit) && object_distance(id, unit, &between) < DECOY_LURE_RANGE)
                list_push_front(node->item, d->targets);
        }
    }
}

// A fading decoy's view element is made anew and scaled down.
void fade(int32_t id, decoy_instance* d)
{
    d->fade_scale = FADE_BASE - std::abs(d->life);
    view_remove(d->draw_state);
    d->draw_state = attach_shape(id, d->shape, d, d->matrix, nullptr);
    if (d->draw_state)
        scale_draw_state(id, d->draw_state, d->fade_scale);
}

int32_t decoy_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!decoy_of(id))
        return 0;
    call_inherited0(decoys.parent, id);
    decoy_instance* d = decoy_of(id);
    if (!d)
        return 0;
    d->life -= static_cast<int32_t>(frame_ms);
    gather_targets(id);
    d = decoy_of(id);
    if (d->life < -DECOY_FADE_TIME) {
        send_message0(id, decoys.kill);
        leave_lists(id, d->team);
        return id;
    }
    if (d->life < 0 && d->draw_state)
        fade(id, d);
    const int32_t ms = static_cast<int32_t>(frame_ms);
    world_set_position(d, {moved(d->position.x, d->velocity.x * ms), moved(d->position.y, d->velocity.y * ms),
                           moved(d->position.z, d->velocity.z * ms)});
    if (d->draw_state)
        view_move_element(d->draw_state, &d->position, d->matrix);
    else
        matrix_normalise(d->matrix);
    return id;
}

int32_t decoy_get_parent(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const decoy_instance* const d = decoy_of(id);
    return d ? d->parent : 0;
}

int32_t decoy_get_class_name(int32_t id, intptr_t buffer, intptr_t, intptr_t)
{
    if (!decoy_of(id))
        return 0;
    if (buffer)
        std::snprintf(reinterpret_cast<char*>(buffer), CLASS_NAME_BUFFER, "%s", sim_text_line(CLASS_NAME_LINE));
    return id;
}

// A dying decoy leaves the decoy list and its team's list, so that no recycled id inherits them.
int32_t decoy_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const decoy_instance* const d = decoy_of(id);
    if (!d)
        return 0;
    leave_lists(id, d->team);
    return call_inherited0(decoys.parent, id);
}

// A launcher is a live unit (class active or one of its descendants).
const active_instance* launcher_of(int32_t id)
{
    return static_cast<const active_instance*>(instance_of_class(id, active_class()));
}

// Position, orientation, life, launcher, team and motion from the launcher.
void launch_from(decoy_instance* d, const active_instance* launcher, int32_t launcher_id)
{
    world_set_position(d, launcher->position);
    d->orientation = launcher->matrix ? *launcher->matrix : launcher->orientation;
    d->matrix = &d->orientation;
    d->life = DECOY_LIFE;
    d->parent = launcher_id;
    d->team = launcher->team;
    d->speed = launcher->speed / 2 + SPEED_BONUS;
    const Vector3 ahead{0, 0, d->speed};
    matrix_transform_vector(&ahead, &d->velocity, d->matrix);
    d->fine_speed = FINE_SPEED_FACTOR * d->speed;
    d->fade_scale = SHAPE_SCALE_ONE;
}

void attach_decoy_shape(int32_t id)
{
    decoy_instance* const d = decoy_of(id);
    d->shape = decoys.decoy_shape;
    d->shared_draw = PRIVATE_DRAW;
    set_radius_from_shape(id);
    d->draw_flags |= DECOY_DRAW_FLAGS;
    d->draw_state = attach_shape(id, d->shape, d, d->matrix, nullptr);
    if (d->draw_state) {
        d->draw_state->flags |= d->draw_flags;
        view_prepare_element(d->draw_state);
    }
}
}  // namespace

decoy_instance* decoy_of(int32_t id) { return static_cast<decoy_instance*>(instance_of_class(id, decoys.klass)); }

class_record* decoy_class() { return decoys.klass; }

void decoy_declare_class()
{
    class_record* const parent = find_class("active");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "decoy", sizeof(decoy_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    decoys = DecoyState{};
    decoys.klass = klass;
    decoys.parent = parent;
    decoys.kill = getsym("kill");
    if (decoy_list)
        list_clear(decoy_list);
    else
        decoy_list = list_create();
    declare_method(klass, "update", 1, decoy_update);
    declare_method(klass, "get_parent", 1, decoy_get_parent);
    declare_method(klass, "get_class_name", 2, decoy_get_class_name);
    declare_method(klass, "destroy", 1, decoy_destroy);
}

void load_decoy_shape(int32_t ship_type)
{
    const char* const part = ship_type >= 0 && ship_type < SHIP_TYPE_COUNT ? SHAPE_PARTS[ship_type] : nullptr;
    char name[SHAPE_NAME_SIZE] = {};
    if (part)
        std::snprintf(name, sizeof name, "dec%s.fsd", part);
    decoys.decoy_shape = part ? load_object_shape(0, name, 0, 0) : nullptr;
    if (!decoys.decoy_shape)
        stop("%s %d", MODULE_NAME, NO_SHAPE_LINE);
}

shape* decoy_shape() { return decoys.decoy_shape; }

int32_t new_decoy(int32_t launcher_id)
{
    // The launcher is checked first, so that no half-made decoy is left behind.
    if (!launcher_of(launcher_id) || !decoys.klass)
        return 0;
    if (!decoys.decoy_shape)
        stop("%s %d", MODULE_NAME, NO_SHAPE_LINE);
    const int32_t id = new_object(decoys.klass);
    decoy_instance* const d = decoy_of(id);
    if (!d)
        return 0;
    launch_from(d, launcher_of(launcher_id), launcher_id);
    attach_decoy_shape(id);
    if (decoy_list)
        list_push_back(id_item(id), decoy_list);
    if (ListNode* const list = team_list_of(decoy_of(id)->team))
        list_push_front(id_item(id), list);
    attach_object(id);
    replay_record_create(id);
    hud_add_contact(id, CONTACT_UNIT);
    return id;
}

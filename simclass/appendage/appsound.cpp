// Attached sounds: class app_sound and the list of every attached sound.
#include "simclass/appendage/appsound.h"

#include <cstdlib>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/shell/flightlink.h"

namespace {
// Keeps a sound object on its owner and plays its sample only while the player's ship is near
// enough. Each update copies the owner's place and speed, passes them to the sound stage, then
// starts or silences the sample by distance. A loop out of range drops its stage instance and
// waits; a one-shot sound without a playing instance ends itself. The ids are also kept in one
// list, so that all sounds can be silenced together.
constexpr uint32_t POSITIONAL = 0;
constexpr int32_t LOOP_FOR_EVER = -1;
constexpr int32_t PLAY_ONCE = 0;

// The symbols and the list are set up by the declaration; new_app_sound refuses to make anything
// while klass is null.
struct SoundState {
    class_record* klass = nullptr;
    ListNode* sounds = nullptr;  // the ids of the attached sounds alive, newest first
    Symbol* silence = nullptr;
    Symbol* kill = nullptr;
    Symbol* new_appendage = nullptr;
    Symbol* lose_appendage = nullptr;
};
SoundState sounds;

// The list holds the id itself in the pointer, not an address, so an item must never be
// dereferenced or freed.
void* id_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }
int32_t item_id(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

// The distance along x between two objects.
int64_t x_distance(const base_instance* a, const base_instance* b)
{
    // Widened before subtracting, since two 32-bit positions can lie further apart than 32 bits
    // hold: 2000000000 and -2000000000 are 4000000000 apart.
    return std::llabs(int64_t{a->position.x} - b->position.x);
}

// A finished or silenced one-shot sound goes, and leaves its owner's list.
void end_one_shot(int32_t id, int32_t owner)
{
    // The owner comes in as a value, because after the kill message the record may be gone.
    send_message0(id, sounds.kill);
    send_message1(owner, sounds.lose_appendage, id);
}

void start(app_sound_instance* s)
{
    const int32_t position[3] = {s->position.x, s->position.y, s->position.z};
    s->instance = sstage_make_inst(s->sample, POSITIONAL, player_ship_id, s->volume, position, SOUND_PRIORITY,
                                   s->looping ? LOOP_FOR_EVER : PLAY_ONCE);
}

// The gap between the start and stop distances keeps a sound near the edge from flickering: at
// 600000 units a playing loop goes on and a waiting one stays quiet. A one-shot sound made at
// 600000 is not yet under the start distance of 512000, so its first update ends it.
int32_t sound_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_sound_instance* const s = app_sound_of(id);
    if (!s)
        return 0;
    const mobile_instance* const owner = mobile_of(s->owner);
    const base_instance* const ship = base_of(player_ship_id);
    if (!owner || !ship)
        return 0;
    world_set_position(s, owner->position);
    s->velocity = owner->velocity;
    if (s->instance) {
        const int32_t position[3] = {s->position.x, s->position.y, s->position.z};
        const int32_t velocity[3] = {s->velocity.x, s->velocity.y, s->velocity.z};
        const int32_t no_turn[3] = {0, 0, 0};
        sstage_update_inst(s->instance, position, velocity, no_turn);
    }
    const int64_t distance = x_distance(owner, ship);
    if (!s->instance && distance < SOUND_START_DISTANCE)
        start(s);
    else if (s->instance && distance > SOUND_STOP_DISTANCE)
        send_message0(id, sounds.silence);
    // Looked up again because silencing a one-shot sound sends it a kill message.
    app_sound_instance* const after = app_sound_of(id);
    if (!after || (after->instance && sstage_inst_exists(after->instance)))
        return id;
    // No instance plays: a loop waits to start again in range; a one-shot sound that has played, or
    // that could not start when made, is over.
    if (after->looping)
        after->instance = 0;
    else
        end_one_shot(id, after->owner);
    return id;
}

int32_t sound_silence(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_sound_instance* const s = app_sound_of(id);
    if (!s)
        return 0;
    // A sound that is not playing is left alone, so a waiting loop survives.
    if (!s->instance)
        return id;
    // A loop only gives up its stage instance and keeps its object, so the next update in range
    // can start it again.
    if (s->looping) {
        sstage_kill_inst(s->instance);
        s->instance = 0;
    } else {
        end_one_shot(id, s->owner);
    }
    return id;
}

int32_t sound_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    app_sound_instance* const s = app_sound_of(id);
    if (!s)
        return 0;
    // The stage instance is stopped here because its handle is lost with the record.
    if (s->instance)
        sstage_kill_inst(s->instance);
    s->instance = 0;
    if (sounds.sounds)
        list_remove(id_item(id), sounds.sounds);
    return appendage_destroy(id, 0, 0, 0);
}
}  // namespace

class_record* app_sound_class() { return sounds.klass; }

app_sound_instance* app_sound_of(int32_t id)
{
    return static_cast<app_sound_instance*>(instance_of_class(id, sounds.klass));
}

const ListNode* app_sound_list() { return sounds.sounds; }

// Nothing is played yet: the first update starts the sample if the ship is in range. A loop is
// made at any distance, since it can wait for the ship to come near.
int32_t new_app_sound(int32_t owner, int32_t sample, float volume, int32_t looping)
{
    const base_instance* const carrier = base_of(owner);
    const base_instance* const ship = base_of(player_ship_id);
    if (!carrier || !ship || !sounds.klass)
        return 0;
    if (!looping && x_distance(carrier, ship) > SOUND_MAKE_DISTANCE)
        return 0;
    const int32_t id = new_object(sounds.klass);
    app_sound_instance* const s = app_sound_of(id);
    if (!s)
        return 0;
    world_set_position(s, carrier->position);
    s->owner = owner;
    s->sample = sample;
    s->volume = volume;
    s->looping = looping;
    s->follows = 1;
    send_message1(owner, sounds.new_appendage, id);
    list_push_front(id_item(id), sounds.sounds);
    return id;
}

void silence_app_sounds()
{
    if (!sounds.sounds)
        return;
    // Through a copy: a sound that ends may leave the list.
    ListNode* const copy = list_copy(sounds.sounds);
    if (!copy)
        return;
    // The list is a ring whose head node carries no item, so the walk begins after the head and
    // ends on coming back to it.
    for (const ListNode* node = copy->next; node != copy; node = node->next)
        send_message0(item_id(node->item), sounds.silence);
    list_destroy(copy);
}

void declare_app_sound_class()
{
    class_record* const parent = find_class("appendage");
    class_record* const klass =
        parent ? new_class(sizeof(class_record), "app_sound", sizeof(app_sound_instance), parent) : nullptr;
    if (!klass)
        stop("%s %d", __FILE__, __LINE__);
    // A repeated declaration gives back the old list before the state is cleared, or its pointer
    // would be lost.
    if (sounds.sounds)
        list_destroy(sounds.sounds);
    sounds = SoundState{};
    sounds.klass = klass;
    sounds.sounds = list_create();
    if (!sounds.sounds)
        stop("%s %d", __FILE__, __LINE__);
    declare_method(klass, "update", 1, sound_update);
    declare_method(klass, "destroy", 1, sound_destroy);
    declare_method(klass, "silence", 1, sound_silence);
    sounds.silence = getsym("silence");
    sounds.kill = getsym("kill");
    sounds.new_appendage = getsym("new_appendage");
    sounds.lose_appendage = getsym("lose_appendage");
}

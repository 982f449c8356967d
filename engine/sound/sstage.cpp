// Sound stage: loaded samples, positional sound instances and the sharing of the mixer's eight
// channels among them by priority and distance, pushed to the mixer once per frame.
#include "engine/sound/sstage.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/base/list.h"
#include "engine/base/memory.h"

namespace {
// Slot 0 is never handed out in either table, so id 0 can mean "none" in the free chains, in
// channel entries and in return values.
constexpr int handle_slots = 2048;  // ids 1..2047
constexpr int inst_slots = 64;      // ids 1..63
constexpr int channel_count = 8;
constexpr size_t name_size = 256;
constexpr float master_volume = 1.0f;
constexpr float velocity_scale = 1.0f;
constexpr const char* source_name = "Sstage";

struct HandleSlot {
    sSound_handle* record;
    int32_t next_free;
};

struct InstSlot {
    sound_inst* record;
    int32_t next_free;
};

// Allocated by sstage_activate, so the instance table is null until then; sstage_inst_record tests
// for that before it looks at a slot.
struct InstanceTable {
    int32_t head;
    int32_t tail;
    InstSlot slots[inst_slots];
};

struct ChannelEntry {
    int32_t number;
    int32_t inst;  // 0: free
};

struct Listener {
    int32_t owner = 0;
    float position[3] = {};
    float velocity[3] = {};
    QSVECTOR front{0, 1, 0};  // mixer axes
    QSVECTOR up{0, 0, 1};
};

// The two music-mode flags of stop_cd_music and the state it saves; nothing sets the flags.
struct MusicModes {
    int32_t cd_playing = 0;
    int32_t other = 0;
    int32_t last_mode = 0;
    int32_t words[2] = {};
    int32_t saved_words[2] = {};
    int32_t arg = 0;
};

// The lists hold ids packed into item pointers, not records, so an id found on a list must still
// be looked up before use.
struct StageState {
    HQMIXER mixer = nullptr;
    bool configured = false;
    bool active = false;
    HandleSlot handles[handle_slots] = {};
    int32_t handle_head = 0;
    int32_t handle_tail = 0;
    InstanceTable* instances = nullptr;
    ChannelEntry channels[channel_count] = {};
    // An instance waits here while it has no channel and moves to the playing list when
    // sstage_start_channel succeeds. New instances go in at the front.
    ListNode* waiting_list = nullptr;
    ListNode* playing_list = nullptr;
    // Created by the first sstage_free_handle call; until then release_queued_handles finds no
    // list and returns.
    ListNode* handle_release_list = nullptr;
    char sample_dir[name_size] = "wavs\\";
    float attenuation_start = 1.0f;
    float attenuation_end = 10000.0f;
    Listener listener;
    MusicModes music;
    int error_count = 0;
    char last_error[name_size] = "";
};
StageState stage;

// Free ids are chained through their slots: taken from the head, given back at the tail.
template <typename Slot>
void chain_fill(Slot* slots, int32_t& head, int32_t& tail, int32_t last)
{
    // With last = 63, slot 1 links to 2 and so on up to 62 to 63, slot 63 links to 0, head is 1
    // and tail is 63. Records in the slots are overwritten with null, not freed.
    for (int32_t id = 1; id <= last; ++id)
        slots[id] = Slot{nullptr, id < last ? id + 1 : 0};
    head = 1;
    tail = last;
}

// Returns 0 when no id is free. The caller must store a record in the slot or give the id back,
// since the id is now on no chain.
template <typename Slot>
int32_t chain_take(Slot* slots, int32_t& head, int32_t& tail)
{
    const int32_t id = head;
    if (id == 0)
        return 0;
    head = slots[id].next_free;
    // The last free id has just been taken. A tail left pointing at it would make chain_give link
    // the next freed id behind a used slot and leave head at 0, so the chain would look empty from
    // then on.
    if (head == 0)
        tail = 0;
    slots[id].next_free = 0;
    return id;
}

// Because ids return at the tail, a freed id is reused only after the ids already free before it.
// The id must not be on the chain already, or the links would form a loop.
template <typename Slot>
void chain_give(Slot* slots, int32_t& head, int32_t& tail, int32_t id)
{
    slots[id].next_free = 0;
    if (tail)
        slots[tail].next_free = id;
    else
        head = id;
    tail = id;
}

// Ids start at 1, so an item is never null; the loop in sstage_kill_all relies on this, taking a
// null first item as the end of the list.
void* as_item(int32_t id) { return reinterpret_cast<void*>(static_cast<intptr_t>(id)); }

int32_t id_of(const void* item) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(item)); }

bool on_list(int32_t id, const ListNode* list) { return list && list_contains(as_item(id), list); }

void take_off(int32_t id, ListNode* list)
{
    if (list)
        list_remove(as_item(id), list);
}

void report_mixer_error(int line, MMRESULT code)
{
    // The buffer starts zeroed and the mixer is offered one byte less than its size, which keeps a
    // terminating zero at the end.
    char text[name_size] = "";
    QSWaveMixGetErrorText(code, text, name_size - 1);
    sstage_error("%s %d %s", source_name, line, text);
}

// Conversions from engine integers to stored floats, and to the mixer's axes (y and z exchanged).
void to_metres(const int32_t* v, float out[3])
{
    // 1024 engine units make 1.0, so a coordinate of 2560 is stored as 2.5. Attenuation distances
    // are divided by the same 1024, which lets the two be compared.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(v[i]) / 1024.0f;
}

void to_velocity(const int32_t* v, float out[3])
{
    // The factor is 100/1024: an engine velocity of 1024 is stored as 100.0.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<float>(v[i]) * 0.09765625f;
}

QSVECTOR mixer_axes(const float v[3]) { return QSVECTOR{v[0], v[2], v[1]}; }

QSVECTOR direction_to_mixer(const int32_t* v)
{
    // Direction vectors use 4096 for 1.0, so {0, 4096, 0} becomes (0, 1, 0) in engine axes and (0,
    // 0, 1) for the mixer.
    const float engine[3] = {v[0] / 4096.0f, v[1] / 4096.0f, v[2] / 4096.0f};
    return mixer_axes(engine);
}

// Sample folder + name; false when the two do not fit in a name buffer.
bool full_sample_name(const char* name, char* out)
{
    // snprintf returns the length the whole text would need, without the terminator: 255
    // characters fit in the 256-byte buffer, 256 do not.
    const int length = std::snprintf(out, name_size, "%s%s", stage.sample_dir, name);
    return length >= 0 && static_cast<size_t>(length) < name_size;
}

sSound_handle* live_handle(int32_t handle)
{
    return handle > 0 && handle < handle_slots ? stage.handles[handle].record : nullptr;
}

sSound_handle* new_handle()
{
    // The record is allocated before an id is taken, so running out of memory leaves the free
    // chain untouched; running out of ids only has to free the record.
    sSound_handle* const record = static_cast<sSound_handle*>(block_alloc_zeroed(sizeof(sSound_handle)));
    if (!record)
        return nullptr;
    const int32_t id = chain_take(stage.handles, stage.handle_head, stage.handle_tail);
    if (id == 0) {
        block_free(record, sizeof(sSound_handle));
        return nullptr;
    }
    record->id = id;
    stage.handles[id].record = record;
    return record;
}

void free_handle_memory(sSound_handle* record)
{
    block_free_sized(record->decoded.data);
    block_free_sized(record->file_name);
    block_free(record, sizeof(sSound_handle));
}

void sstage_release_handle(int32_t handle)
{
    if (handle < 1 || handle >= handle_slots) {
        sstage_error("Local - Attempted to free illegal sSound_handle structure");
        return;
    }
    sSound_handle* const record = stage.handles[handle].record;
    if (!record)
        return;  // already free: giving the id back twice would break the chain
    stage.handles[handle].record = nullptr;
    chain_give(stage.handles, stage.handle_head, stage.handle_tail, handle);
    // The wave is closed before the record's memory goes, because a WMIX_MEMORY wave was opened
    // from a descriptor pointing at the record's decoded format and data.
    if (record->wave && stage.mixer)
        QSWaveMixFreeWave(stage.mixer, record->wave);
    free_handle_memory(record);
}

// Only lowers the count. The sample stays loaded at zero uses until its handle has been queued by
// sstage_free_handle and the per-frame update releases it.
void sstage_handle_unref(int32_t handle)
{
    if (sSound_handle* const record = live_handle(handle))
        --record->use_count;
}

int32_t first_free_channel()
{
    for (int c = 0; c < channel_count; ++c)
        if (stage.channels[c].inst == 0)
            return c;
    return -1;
}

// Volume word for the mixer: truncated, and held inside 0..32767 whatever volume was asked for.
int32_t volume_word(const sound_inst* inst)
{
    // A volume of 0.5 gives 16383.5, which is cut to 16383.
    const float v = inst->effective_volume * master_volume * static_cast<float>(QMIX_MAX_VOLUME);
    // Written as a negated comparison so that a NaN volume also ends up as silence and never
    // reaches the integer conversion.
    if (!(v > 0.0f))
        return 0;
    return v >= static_cast<float>(QMIX_MAX_VOLUME) ? QMIX_MAX_VOLUME : static_cast<int32_t>(v);
}

// Recomputes distance, effective priority and effective volume from the instance's and the
// listener's current positions. sstage_apply_inst and channel_to_preempt use the results, so it
// has to run again after either one moves.
void sstage_attenuate_inst(sound_inst* inst)
{
    if (inst->flags & SOUND_NON_POSITIONAL) {
        inst->distance = 0.0f;
        inst->effective_priority = inst->priority;
        inst->effective_volume = inst->volume;
    } else {
        for (int i = 0; i < 3; ++i)
            inst->relative[i] = inst->position[i] - stage.listener.position[i];
        inst->distance = sstage_fast_distance(inst->relative);
        const float start = inst->attenuation_start;
        const float end = inst->attenuation_end;
        // Equal start and end distances: a sound at that distance plays at full volume.
        float fraction = 0.0f;
        // With start 10, end 110 and distance 60 the fraction is 0.5: a priority of 7 becomes 3
        // (3.5 truncated) and a volume of 0.8 becomes 0.4. Up to the start nothing is lost; beyond
        // the end both reach 0.
        if (inst->distance < start)
            fraction = 0.0f;
        else if (inst->distance > end)
            fraction = 1.0f;
        else if (end > start)
            fraction = (inst->distance - start) / (end - start);
        // A positional instance of priority 9 or more counts as 9 at any distance, while lower
        // priorities fade with distance. Non-positional instances keep their own number uncapped.
        inst->effective_priority =
            inst->priority >= 9 ? 9 : static_cast<int32_t>((1.0f - fraction) * static_cast<float>(inst->priority));
        inst->effective_volume = (1.0f - fraction) * inst->volume;
    }
    // Only the volume is forced to 0. The effective priority stays as computed, so an instance
    // muted by its owner flags still competes for a channel and can hold one.
    const bool listener_is_owner = stage.listener.owner == inst->owner;
    if (((inst->flags & SOUND_OWNER_ONLY) && !listener_is_owner) ||
        ((inst->flags & SOUND_NOT_OWNER) && listener_is_owner))
        inst->effective_volume = 0.0f;
}

// Sends the instance's present state to its channel. The channel must be set, and
// sstage_attenuate_inst must have run first, since the relative position and effective volume are
// taken as they stand.
void sstage_apply_inst(sound_inst* inst)
{
    const int c = inst->channel;
    // Zero means no change is requested; clearing the field after the call makes each requested
    // frequency go out once.
    if (inst->pending_frequency) {
        QSWaveMixSetFrequency(stage.mixer, c, 0, inst->pending_frequency);
        inst->frequency = inst->pending_frequency;
        inst->pending_frequency = 0;
    }
    if (inst->flags & SOUND_NON_POSITIONAL) {
        const QSVECTOR origin{0, 0, 0};
        QSWaveMixSetSourcePosition(stage.mixer, c, 0, &origin);
    } else {
        // The attenuation end maps to 1; an end of 0 leaves only silent or centred sources.
        const float scale = inst->attenuation_end > 0.0f ? 1.0f / inst->attenuation_end : 0.0f;
        // A source 50 units away on one axis with an attenuation end of 100 is placed at 0.5 on
        // that axis.
        const float place[3] = {inst->relative[0] * scale, inst->relative[1] * scale, inst->relative[2] * scale};
        const QSVECTOR position = mixer_axes(place);
        QSWaveMixSetSourcePosition(stage.mixer, c, 0, &position);
        float speed[3];
        // Velocity is relative to the listener, so a source moving along with the listener is sent
        // as standing still.
        for (int i = 0; i < 3; ++i)
            speed[i] = (inst->velocity[i] - stage.listener.velocity[i]) * velocity_scale;
        const QSVECTOR velocity = mixer_axes(speed);
        QSWaveMixSetSourceVelocity(stage.mixer, c, 0, &velocity);
    }
    const int32_t volume = volume_word(inst);
    // The mixer is called only when the integer volume has changed; changes too small to alter the
    // word cost no call.
    if (volume != inst->last_volume) {
        QSWaveMixSetVolume(stage.mixer, c, 0, volume);
        inst->last_volume = volume;
    }
}

// Puts an instance on channel c and on the playing list, returning 1. The caller must have taken
// it off the waiting list and made the channel available; on 0 the instance has not been added to
// the playing list.
int sstage_start_channel(sound_inst* inst, int c)
{
    const sSound_handle* const handle = live_handle(inst->handle);
    if (!handle || !stage.mixer)
        return 0;
    inst->channel = c;
    inst->playing = 1;
    sstage_attenuate_inst(inst);
    QMIXPLAYPARAMS params{};
    params.size = sizeof params;
    params.mixer = stage.mixer;
    params.channel = c;
    params.wave = handle->wave;
    params.flags = WMIX_CLEARQUEUE;
    params.loops = static_cast<WORD>(inst->loops);
    params.volume = volume_word(inst);
    params.end = -1;
    // The play parameters already carry this volume, so recording it here keeps sstage_apply_inst
    // below from sending it a second time.
    inst->last_volume = params.volume;
    // Position and velocity are set before QSWaveMixPlay, so the sound starts from its own place
    // and not from where the channel's previous source was.
    sstage_apply_inst(inst);
    QSWaveMixEnableChannel(stage.mixer, c, 0,
                           (inst->flags & SOUND_NON_POSITIONAL) ? QMIX_CHANNEL_STEREO : QMIX_CHANNEL_3D);
    const MMRESULT result = QSWaveMixPlay(&params);
    if (result != MMSYSERR_NOERROR) {
        report_mixer_error(__LINE__, result);
        // After a preemption the entry still holds the id of the displaced instance; clearing it
        // on failure makes the channel count as free again.
        stage.channels[c].inst = 0;
        return 0;
    }
    stage.channels[c].inst = inst->id;
    inst->pending_frequency = 0;
    inst->frequency = -1;
    QSWaveMixSetFrequency(stage.mixer, c, 0, -1);
    list_push_back(as_item(inst->id), stage.playing_list);
    return 1;
}

// Frees the id only. The caller must hold the record pointer already and free the record itself,
// as sstage_discard_inst does.
void sstage_free_inst_id(int32_t id)
{
    InstanceTable* const table = stage.instances;
    table->slots[id].record = nullptr;
    chain_give(table->slots, table->head, table->tail, id);
}

// Ends an instance's bookkeeping without touching the mixer: a caller discarding a sounding
// instance flushes its channel first. The channel entry keeps the id until reap_channels clears it
// or another start overwrites it.
void sstage_discard_inst(int32_t id)
{
    sound_inst* const inst = sstage_inst_record(id);
    if (!inst)
        return;
    sstage_handle_unref(inst->handle);
    // The instance may be on either list, or on neither when place_waiting has removed its node
    // and the start then failed, so both are tried.
    take_off(id, stage.playing_list);
    take_off(id, stage.waiting_list);
    sstage_free_inst_id(id);
    block_free(inst, sizeof(sound_inst));
}

int32_t sstage_new_inst(int32_t handle, uint32_t flags, int32_t owner, float volume, const int32_t* position,
                        int32_t priority, int32_t loops)
{
    sSound_handle* const sample = live_handle(handle);
    if (!sample) {
        sstage_error("Attempted to create instance with non-existant Sound handle %d", handle);
        return 0;
    }
    sound_inst* const inst = static_cast<sound_inst*>(block_alloc_zeroed(sizeof(sound_inst)));
    if (!inst)
        return 0;
    InstanceTable* const table = stage.instances;
    const int32_t id = chain_take(table->slots, table->head, table->tail);
    if (id == 0) {
        block_free(inst, sizeof(sound_inst));
        return 0;
    }
    table->slots[id].record = inst;
    // The use is counted only once nothing further can fail, so the early returns above need not
    // undo it.
    ++sample->use_count;
    inst->id = id;
    inst->handle = handle;
    inst->flags = flags;
    inst->owner = owner;
    inst->volume = volume;
    inst->priority = priority;
    inst->loops = loops;
    // Without a position the zeroed record leaves the instance at the origin.
    if (position)
        to_metres(position, inst->position);
    // The distances are copied at creation, so a later sstage_set_attenuation affects only
    // instances made after it.
    inst->attenuation_start = stage.attenuation_start;
    inst->attenuation_end = stage.attenuation_end;
    inst->frequency = -1;
    inst->pending_frequency = 0;
    // -1 lies outside the range volume_word returns, so it can never be mistaken for a volume
    // already sent.
    inst->last_volume = -1;
    inst->channel = -1;
    // place_waiting compares effective priorities before it attenuates anything, so a new instance
    // needs its value worked out here.
    sstage_attenuate_inst(inst);
    list_push_front(as_item(id), stage.waiting_list);
    return id;
}

// Per-frame update, step 1: instances whose channel has finished are freed. A killed instance's id
// stays in its channel entry until then and may already name a new instance that has no channel or
// another one; only the instance still on this channel is freed.
void reap_channels()
{
    for (ChannelEntry& entry : stage.channels) {
        if (entry.inst == 0 || !QSWaveMixIsChannelDone(stage.mixer, entry.number))
            continue;
        const sound_inst* const holder = sstage_inst_record(entry.inst);
        // Say instance 5 was killed on channel 2 and id 5 has been handed out again: the new
        // instance has channel -1 or another number, so it survives and only the stale entry is
        // cleared.
        if (holder && holder->channel == entry.number)
            sstage_discard_inst(entry.inst);
        entry.inst = 0;
    }
}

// The channel whose instance has the lowest effective priority strictly below the given one (the
// lower channel on ties), or -1.
int32_t channel_to_preempt(int32_t priority)
{
    int32_t chosen = -1;
    int32_t lowest = priority;
    // For a given priority of 4 and channels holding 5, 3, 3, 7 and higher, the answer is channel
    // 1: the second 3 is not below the first. For a given priority of 3 it is -1, so equals never
    // displace each other.
    for (int c = 0; c < channel_count; ++c) {
        const sound_inst* const holder = sstage_inst_record(stage.channels[c].inst);
        if (holder && holder->effective_priority < lowest) {
            lowest = holder->effective_priority;
            chosen = c;
        }
    }
    return chosen;
}

void preempt(int c)
{
    const int32_t id = stage.channels[c].inst;
    sound_inst* const holder = sstage_inst_record(id);
    // An entry may hold the id of a killed instance that now names one still waiting; only an
    // instance on the playing list is really sounding and may be displaced.
    if (!holder || !on_list(id, stage.playing_list))
        return;
    QSWaveMixFlushChannel(stage.mixer, c, 0);
    // An instance with loops of -1 goes back to waiting and can resume when a channel opens; one
    // with any other loop count is dropped for good.
    if (holder->loops == -1) {
        // It goes in at the front, behind the point place_waiting has already reached, so the
        // running pass does not try to place it again this frame.
        list_push_front(as_item(id), stage.waiting_list);
        take_off(id, stage.playing_list);
        holder->playing = 0;
        holder->channel = -1;
    } else {
        sstage_discard_inst(id);
    }
}

// Step 2: waiting instances, newest first, take a free channel or one of lower priority.
void place_waiting()
{
    ListNode* const list = stage.waiting_list;
    for (ListNode* node = list->next; node != list;) {
        // The successor is read first because both starting and discarding the instance remove
        // this node from the list.
        ListNode* const next = node->next;
        const int32_t id = id_of(node->item);
        sound_inst* const inst = sstage_inst_record(id);
        if (inst && !inst->playing) {
            int32_t c = first_free_channel();
            const bool taken = c < 0;
            if (taken)
                c = channel_to_preempt(inst->effective_priority);
            // No channel can be had. An instance with loops of -1 waits on, its priority refreshed
            // for the next frame's comparison; any other is discarded, since playing it late would
            // put it out of step with its cause.
            if (c < 0) {
                if (inst->loops == -1)
                    sstage_attenuate_inst(inst);
                else
                    sstage_discard_inst(id);
            } else {
                // This must come before the start, which overwrites the channel entry that preempt
                // reads to find the displaced instance.
                if (taken)
                    preempt(c);
                list_remove_node(node);
                if (!sstage_start_channel(inst, c))
                    sstage_discard_inst(id);
            }
        }
        node = next;
    }
}

// Step 3: every instance on a channel is attenuated and sent to the mixer.
void refresh_channels()
{
    for (const ChannelEntry& entry : stage.channels) {
        sound_inst* const inst = sstage_inst_record(entry.inst);
        if (!inst)
            continue;
        // Attenuation comes first, since the apply step sends the relative position and volume it
        // computes.
        sstage_attenuate_inst(inst);
        sstage_apply_inst(inst);
    }
}

// Step 4: queued handles that no instance uses any more are released.
void release_queued_handles()
{
    ListNode* const list = stage.handle_release_list;
    if (!list)
        return;
    for (ListNode* node = list->next; node != list;) {
        ListNode* const next = node->next;
        const int32_t id = id_of(node->item);
        const sSound_handle* const handle = live_handle(id);
        // A handle still in use stays queued and is tested again on each update until its last
        // instance is gone.
        if (handle && handle->use_count <= 0) {
            sstage_release_handle(id);
            list_remove_node(node);
        }
        node = next;
    }
}

// Takes the pointer by reference so the stage's own copy is nulled and a second call does nothing.
void destroy_list(ListNode*& list)
{
    if (list)
        list_destroy(list);
    list = nullptr;
}
}  // namespace

// Keeps only the latest message, cut to 255 characters if longer, while the count goes on rising,
// so a caller can detect a new error by comparing counts.
void sstage_error(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(stage.last_error, name_size, format, arguments);
    va_end(arguments);
    ++stage.error_count;
}

int sstage_error_count() { return stage.error_count; }

const char* sstage_last_error() { return stage.last_error; }

// Approximates length without a square root: the largest absolute component plus a quarter of each
// other one. (3, 4, 0) gives 4.75 where the true length is 5, and (4, 1, 0) gives 4.25 where it is
// about 4.12. Ties fall through to a branch whose component is still a largest one.
float sstage_fast_distance(const float v[3])
{
    float a = v[0] < 0 ? -v[0] : v[0];
    float b = v[1] < 0 ? -v[1] : v[1];
    float c = v[2] < 0 ? -v[2] : v[2];
    if (b > a && b >= c)
        return b + a / 4 + c / 4;
    if (c > a && c > b)
        return c + a / 4 + b / 4;
    return a + b / 4 + c / 4;
}

// Returns none for an id out of range, for a free slot and before activation, so callers may pass
// 0 or a finished instance's id. The pointer is good only until the instance is discarded.
sound_inst* sstage_inst_record(int32_t inst)
{
    if (!stage.instances || inst < 1 || inst >= inst_slots)
        return nullptr;
    return stage.instances->slots[inst].record;
}

sSound_handle* sstage_handle_record(int32_t handle) { return live_handle(handle); }

// Opens the mixer session and fills the handle chain, nothing more. sstage_activate must follow
// before samples or instances can be made, because those calls test the active flag.
int sstage_init()
{
    static const QMIXCONFIG config{20, 0x20, 2, 11, 0, channel_count, 1, 50};
    stage.mixer = QSWaveMixConfigureInit(&config);
    if (!stage.mixer)
        return 0;
    stage.configured = true;
    chain_fill(stage.handles, stage.handle_head, stage.handle_tail, handle_slots - 1);
    return 1;
}

int sstage_activate()
{
    if (!stage.configured || !stage.mixer)
        return 0;
    // A repeated call succeeds without building new lists and a new table over the ones in use.
    if (stage.active)
        return 1;
    MMRESULT result = QSWaveMixActivate(stage.mixer, TRUE);
    if (result == MMSYSERR_NOERROR)
        result = QSWaveMixOpenChannel(stage.mixer, 0, WMIX_ALL);
    if (result != MMSYSERR_NOERROR) {
        report_mixer_error(__LINE__, result);
        return 0;
    }
    stage.playing_list = list_create();
    stage.waiting_list = list_create();
    stage.instances = static_cast<InstanceTable*>(block_alloc_zeroed(sizeof(InstanceTable)));
    // Without its lists and table the stage cannot work: say so rather than report success.
    if (!stage.playing_list || !stage.waiting_list || !stage.instances) {
        destroy_list(stage.playing_list);
        destroy_list(stage.waiting_list);
        block_free(stage.instances, sizeof(InstanceTable));
        stage.instances = nullptr;
        return 0;
    }
    chain_fill(stage.instances->slots, stage.instances->head, stage.instances->tail, inst_slots - 1);
    // Each entry's number equals its index, which lets reap_channels ask the mixer about a channel
    // from the entry alone.
    for (int c = 0; c < channel_count; ++c)
        stage.channels[c] = ChannelEntry{c, 0};
    QSWaveMixSetListenerOrientation(stage.mixer, &stage.listener.front, &stage.listener.up, 0);
    stage.active = true;
    return 1;
}

int sstage_close()
{
    // The flags drop before the mixer is tested or closed, so the calls that check for an active
    // stage refuse work even when closing fails.
    stage.configured = false;
    stage.active = false;
    if (!stage.mixer)
        return 0;
    MMRESULT result = QSWaveMixCloseChannel(stage.mixer, 0, WMIX_ALL);
    if (result == MMSYSERR_NOERROR)
        result = QSWaveMixCloseSession(stage.mixer);
    // The session is gone (or unusable) either way: its handle is not kept.
    stage.mixer = nullptr;
    if (result != MMSYSERR_NOERROR) {
        report_mixer_error(__LINE__, result);
        return 0;
    }
    return 1;
}

int sstage_is_active() { return stage.active ? 1 : 0; }

int sstage_set_sample_dir(const fileio_path* path)
{
    if (!path)
        return 0;
    const fileio_root* const root = path->roots ? static_cast<const fileio_root*>(list_first(path->roots)) : nullptr;
    char folder[name_size];
    const int length =
        std::snprintf(folder, sizeof folder, "%s%s", root ? root->folder : "", path->name ? path->name : "");
    if (length < 0 || static_cast<size_t>(length) >= sizeof folder)
        return 0;  // too long for the folder buffer: the previous folder stays
    // full_sample_name joins folder and name without a separator, so the folder must end with its
    // own, as the default one does.
    std::strcpy(stage.sample_dir, folder);
    return 1;
}

// Both distances are in engine units of 1/1024: a start of 2048 is stored as 2.0.
void sstage_set_attenuation(uint32_t start, uint32_t end)
{
    stage.attenuation_start = static_cast<float>(start) / 1024.0f;
    stage.attenuation_end = static_cast<float>(end) / 1024.0f;
}

LPDIRECTSOUND sstage_get_direct_sound()
{
    LPDIRECTSOUND sound = nullptr;
    if (!stage.active || QSWaveMixGetDirectSound(stage.mixer, &sound) != MMSYSERR_NOERROR)
        return nullptr;
    return sound;
}

int32_t sstage_open_file(const char* name) { return sstage_open_file_replay(name, WMIX_FILE, 0); }

// A requested id is not honoured: the next free id is taken (no caller asks for one).
int32_t sstage_open_file_replay(const char* name, uint32_t flags, int32_t id)
{
    if (!stage.active || !name)
        return 0;
    sSound_handle* const handle = new_handle();
    if (!handle)
        return 0;
    char full[name_size];
    if (full_sample_name(name, full)) {
        handle->wave = QSWaveMixOpenWave(stage.mixer, full, 0, flags);
        handle->file_name = block_copy_text(full);
        handle->open_flags = flags;
    }
    // A name too long for the buffer arrives here as well, with the wave still null from the
    // zeroed record, so both failures give the handle back the same way.
    if (!handle->wave) {
        sstage_error("Failed to open sample file %s", name);
        sstage_release_handle(handle->id);
        return 0;
    }
    return handle->id;
}

int32_t sstage_open_adpcm_file(const char* name, int bits)
{
    if (!stage.active || !name)
        return 0;
    sSound_handle* const handle = new_handle();
    if (!handle)
        return 0;
    char full[name_size];
    fileio_root* const root = full_sample_name(name, full) ? fileio_define_root(stage.sample_dir, nullptr) : nullptr;
    fileio_path* const path = root ? fileio_define_path("", root) : nullptr;
    // The samples are decoded into the handle's record, not into a local, because the wave opened
    // from them below lasts as long as the handle does.
    if (path && read_adpcm_wave(path, name, &handle->decoded, bits)) {
        const QMIXWAVEDATA descriptor{&handle->decoded.format, handle->decoded.data, handle->decoded.length,
                                      static_cast<WORD>(handle->id)};
        handle->wave = QSWaveMixOpenWave(stage.mixer, &descriptor, 0, WMIX_MEMORY);
        const MMRESULT error = QSWaveMixGetLastError();
        if (error != MMSYSERR_NOERROR)
            report_mixer_error(__LINE__, error);
    }
    // The temporary root and path go whether or not the sample could be read.
    if (path)
        fileio_free_path(path);
    if (root)
        fileio_free_root(root);
    // Catches every way of failing at once: the path not built, the file not decoded, or the wave
    // refused by the mixer. Releasing the handle also frees any decoded data.
    if (!handle->wave) {
        file_note(name, "missing, unreadable or not a mono IMA ADPCM wave: the sample is not played");
        sstage_error("Failed to open/decode sample file %s", name);
        sstage_release_handle(handle->id);
        return 0;
    }
    // The name buffer is certain to be filled here, since a wave can exist only if
    // full_sample_name succeeded.
    handle->file_name = block_copy_text(full);
    handle->open_flags = WMIX_MEMORY;
    return handle->id;
}

// Queues the sample for release rather than freeing it, so instances still using it can finish.
// Returns 1 once queued, 0 for an id that is not loaded.
int sstage_free_handle(int32_t handle)
{
    if (!stage.handle_release_list)
        stage.handle_release_list = list_create();
    if (!stage.handle_release_list || !live_handle(handle))
        return 0;
    // A second entry for the same id would outlive the first release and could later release an
    // unrelated sample that had been given that id.
    if (!on_list(handle, stage.handle_release_list))
        list_push_front(as_item(handle), stage.handle_release_list);
    return 1;
}

// The new instance makes no sound yet: it waits for the next sstage_update_replay, or for
// sstage_play_inst to start it at once.
int32_t sstage_make_inst(int32_t handle, uint32_t flags, int32_t owner, float volume, const int32_t* position,
                         int32_t priority, int32_t loops)
{
    if (!stage.active)
        return 0;
    return sstage_new_inst(handle, flags, owner, volume, position, priority, loops);
}

int32_t sstage_play_inst(int32_t inst)
{
    sound_inst* const record = stage.active ? sstage_inst_record(inst) : nullptr;
    if (!record || record->playing || !on_list(inst, stage.waiting_list))
        return 0;
    // Only a free channel is used here; taking one from a lower priority is left to place_waiting.
    // With none free the instance stays on the waiting list and 0 is returned.
    const int32_t c = first_free_channel();
    if (c < 0)
        return 0;
    take_off(inst, stage.waiting_list);
    return sstage_start_channel(record, c) ? inst : 0;
}

// A null argument leaves that property as it was. The values are only stored; an instance on a
// channel has its new position and velocity sent at the next update.
int sstage_update_inst(int32_t inst, const int32_t* position, const int32_t* velocity, const int32_t* orientation)
{
    sound_inst* const record = stage.active ? sstage_inst_record(inst) : nullptr;
    if (!record)
        return 0;
    if (position)
        to_metres(position, record->position);
    if (velocity)
        to_velocity(velocity, record->velocity);
    // 182 integer steps make one stored unit, so 16380 becomes 90.0.
    if (orientation)
        for (int i = 0; i < 3; ++i)
            record->orientation[i] = static_cast<float>(orientation[i]) / 182.0f;
    return 1;
}

void sstage_set_inst_volume(int32_t inst, float volume)
{
    sound_inst* const record = stage.active ? sstage_inst_record(inst) : nullptr;
    // A volume outside 0..1 is ignored, not clamped: the instance keeps its previous one.
    if (record && volume >= 0.0f && volume <= 1.0f)
        record->volume = volume;
}

int sstage_set_inst_frequency(int32_t inst, int32_t hz)
{
    sound_inst* const record = stage.active ? sstage_inst_record(inst) : nullptr;
    if (!record || hz < 11025 || hz > 44100)
        return 0;
    // Both limits are accepted. The value is held until sstage_apply_inst next runs for the
    // instance.
    record->pending_frequency = hz;
    return 1;
}

int sstage_inst_exists(int32_t inst) { return stage.active && sstage_inst_record(inst) ? 1 : 0; }

int sstage_kill_inst(int32_t inst)
{
    sound_inst* const record = stage.active ? sstage_inst_record(inst) : nullptr;
    if (!record)
        return 0;
    // A waiting instance has channel -1, so only one on the playing list has a channel to flush.
    if (on_list(inst, stage.playing_list))
        QSWaveMixFlushChannel(stage.mixer, record->channel, 0);
    sstage_discard_inst(inst);
    return 1;
}

int sstage_kill_all()
{
    if (!stage.active)
        return 0;
    // Killing an instance takes it off its list, so reading the first item again each time walks
    // the list to its end. An id without a record cannot be killed and is removed directly, or the
    // loop would never finish.
    for (ListNode* list : {stage.playing_list, stage.waiting_list})
        while (void* const item = list_first(list))
            if (!sstage_kill_inst(id_of(item)))
                list_remove(item, list);
    return 1;
}

// Without a position the whole call is ignored. Front and up are taken only as a pair, so the
// stored orientation never mixes a new vector with an old one.
void sstage_set_listener(int32_t owner, const int32_t* position, const int32_t* front, const int32_t* up,
                         const int32_t* velocity)
{
    if (!stage.active || !position)
        return;
    stage.listener.owner = owner;
    to_metres(position, stage.listener.position);
    if (velocity)
        to_velocity(velocity, stage.listener.velocity);
    if (!stage.mixer)
        return;
    if (front && up) {
        stage.listener.front = direction_to_mixer(front);
        stage.listener.up = direction_to_mixer(up);
    }
    QSWaveMixSetListenerOrientation(stage.mixer, &stage.listener.front, &stage.listener.up, 0);
}

void sstage_update_replay()
{
    if (!stage.active)
        return;
    // Order matters: finished channels are freed before waiting instances look for one, placement
    // precedes the refresh so that new starts are included, and handles go last because the
    // earlier steps may have ended a sample's last use.
    reap_channels();
    place_waiting();
    refresh_channels();
    release_queued_handles();
}

// Nothing sets either music-mode flag, so this does nothing at run time. The CD branch would send the
// MCI command "stop TALVO_CD"; there is no CD audio here to stop.
void stop_cd_music(int32_t arg)
{
    MusicModes& music = stage.music;
    if (!music.cd_playing && !music.other)
        return;
    if (music.cd_playing) {
        music.last_mode = music.cd_playing;
        music.cd_playing = 0;
    }
    // When both flags are set, this one is tested last and so decides the saved mode.
    if (music.other) {
        music.last_mode = music.other;
        music.other = 0;
    }
    music.saved_words[0] = music.words[0];
    music.saved_words[1] = music.words[1];
    music.arg = arg;
}

void sstage_reset_for_tests()
{
    // The session is closed before the records are freed, since its open waves may have been made
    // from their decoded data.
    if (stage.mixer)
        QSWaveMixCloseSession(stage.mixer);
    for (HandleSlot& slot : stage.handles)
        if (slot.record)
            free_handle_memory(slot.record);
    if (stage.instances) {
        for (InstSlot& slot : stage.instances->slots)
            if (slot.record)
                block_free(slot.record, sizeof(sound_inst));
        block_free(stage.instances, sizeof(InstanceTable));
    }
    destroy_list(stage.waiting_list);
    destroy_list(stage.playing_list);
    destroy_list(stage.handle_release_list);
    stage = StageState{};
}

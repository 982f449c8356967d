// Sound: a GUI object that plays one sample of the sound stage, several times at once, and tells the
// region that started a play when it has finished.
#include "gui/media/sound.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"

// Runs the life of a sample's plays. Reading the description opens a sample handle, and each play
// then adds a record pairing a stage instance with a reference to the region that asked for it.
// The first play creates the list and puts the object in the manager's active set; update collects
// ended plays, tells their regions, and undoes both steps once the list is empty. Without a
// handle, play and update do nothing.
class_record* sound_class = nullptr;

namespace {
// How every play is made: heard at the listener, fixed priority, once.
constexpr uint32_t PLAY_FLAGS = SOUND_NON_POSITIONAL;
constexpr int32_t PLAY_PRIORITY = 9;
constexpr int32_t PLAY_LOOPS = 0;
constexpr float PLAY_VOLUME = 1.0f;

// The arity counts the receiver's id: "create" takes the id alone (1), "fd_read" the id and the
// block (2).
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding sound_bindings[] = {
    {"create", 1, sound_create}, {"reset", 1, sound_reset},   {"fd_read", 2, sound_fd_read},
    {"GUI_play", 2, sound_play}, {"update", 1, sound_update}, {"destroy", 1, sound_destroy},
};

// The size must match the one sound_play allocates with.
void free_play(gui_sound_play* play) { block_free(play, sizeof(gui_sound_play)); }

// The plays whose instances the stage has ended, taken out of the list, newest first.
std::vector<gui_sound_play*> take_ended(ListNode* playing)
{
    std::vector<gui_sound_play*> ended;
    for (void* item = list_first(playing); item;) {
        // The successor is fetched first, because item may leave the list below and could then no
        // longer lead to it.
        void* const next = list_next(item, playing);
        auto* const play = static_cast<gui_sound_play*>(item);
        if (!sstage_inst_exists(play->instance)) {
            list_remove(play, playing);
            // Inserting at the front reverses the list's order: with A, B, C playing and A and C
            // ended, the result is C, A.
            ended.insert(ended.begin(), play);
        }
        item = next;
    }
    return ended;
}

// Drops the empty play list and leaves the manager's active set.
void stop_playing(int32_t id, sound_instance* s)
{
    list_destroy(s->playing);
    // A null list marks the sound as idle, so the next play creates a list and activates again. It
    // is set before the message, after which s is not touched.
    s->playing = nullptr;
    if (s->manager)
        send_message1(s->manager, gui_sel.deactivate, id);
}
}  // namespace

class_record* sound_declare_class()
{
    gui_selectors_lookup();
    sound_class = new_class(sizeof(class_record), "Sound", sizeof(sound_instance), gui_base_class);
    if (!sound_class)
        STOP_HERE();
    for (const Binding& binding : sound_bindings)
        declare_method(sound_class, binding.selector, binding.arity, binding.handler);
    return sound_class;
}

sound_instance* sound_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    // Walking up the parents also accepts an object whose class derives from Sound.
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == sound_class)
            return static_cast<sound_instance*>(handle->instance);
    return nullptr;
}

int32_t sound_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    sound_instance* const s = sound_of(id);
    if (!s)
        return 0;
    s->playing = nullptr;
    s->handle = 0;
    return id;
}

int32_t sound_reset(int32_t id, intptr_t, intptr_t, intptr_t) { return id; }

int32_t sound_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    sound_instance* const s = sound_of(id);
    if (!s || !block)
        return 0;
    if (!param_find_keyword(block, ":file"))
        stop("Sound %s MUST have ':file'", gui_object_name(id));
    char name[GUI_NAME_SIZE];
    gui_read_name(block, name);
    sstage_set_sample_dir(gui_sound_path);
    s->handle = sstage_open_file(name);
    return id;
}

int32_t sound_play(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    sound_instance* const s = sound_of(id);
    if (!s || s->handle == 0)
        return 0;
    // Only the first of several overlapping plays gets here; later ones find the list and do not
    // activate again.
    if (!s->playing) {
        s->playing = list_create();
        if (!s->playing)
            STOP_HERE();
        if (s->manager)
            send_message1(s->manager, gui_sel.activate, id);
    }
    auto* const play = static_cast<gui_sound_play*>(block_alloc_zeroed(sizeof(gui_sound_play)));
    if (!play)
        STOP_HERE();
    play->instance = sstage_make_inst(s->handle, PLAY_FLAGS, 0, PLAY_VOLUME, nullptr, PLAY_PRIORITY, PLAY_LOOPS);
    // Kept as a reference, so a region that is gone when the play ends reads as 0 in sound_update
    // and is skipped.
    play->notify = gui_ref_of(static_cast<int32_t>(region));
    list_push_back(play, s->playing);
    return 1;
}

int32_t sound_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    sound_instance* const s = sound_of(id);
    if (!s || s->handle == 0 || !s->playing)
        return 0;
    // The stage has already released the ended instances: they are only forgotten here.
    for (gui_sound_play* const play : take_ended(s->playing)) {
        // The record has already left the playing list, so a region that destroys the sound here
        // cannot make sound_destroy free it a second time.
        if (const int32_t region = gui_ref_id(play->notify))
            send_message1(region, gui_sel.GUI_sound_end, id);
        free_play(play);
    }
    // A region's end actions may have destroyed the sound.
    sound_instance* const live = sound_of(id);
    // The count is taken after the messages: a region may have started a new play, and then the
    // sound stays active.
    if (live && live->playing && list_count(live->playing) == 0)
        stop_playing(id, live);
    return id;
}

int32_t sound_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (sound_instance* const s = sound_of(id)) {
        if (s->playing) {
            // Plays cut short here send no GUI_sound_end to their regions.
            while (void* const item = list_pop_front(s->playing)) {
                auto* const play = static_cast<gui_sound_play*>(item);
                if (sstage_inst_exists(play->instance))
                    sstage_kill_inst(play->instance);
                free_play(play);
            }
            list_destroy(s->playing);
            s->playing = nullptr;
        }
        // The sample handle is released only after the instances made from it have been killed.
        if (s->handle)
            sstage_free_handle(s->handle);
        s->handle = 0;
    }
    return call_inherited0(gui_base_class, id);
}

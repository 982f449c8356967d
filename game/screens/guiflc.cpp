// gui_flc: a graphic that plays an FLC animation into a surface of its own, one frame step per game
// tick however many regions show it, with ":Finished" and ":Skip" events and an optional bypass key.
#include "game/screens/guiflc.h"

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/input/keyboard.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/movie/flc.h"
#include "graphics/surface/surface.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"

// Plays an animation through one player and one surface that are shared by the regions showing the
// graphic. Loading opens the file once, updating advances it at most once per tick and then lets
// the base class carry on, and freeing closes it when the base class reports the last user gone.
// The loaded field says whether the animation is open, and ended stops further steps once it has
// finished, been stopped by a key or failed to open. Ending runs script actions, which can reach
// back into this object, so state is set before they are sent.
class_record* gui_flc_class = nullptr;

namespace {
constexpr int32_t ESCAPE = 27;
constexpr uint32_t PALETTE_SIZE = 256;
constexpr uint16_t OPEN_FROM_FILE = FLC_READ_FILE;
constexpr uint16_t OPEN_FROM_MEMORY = FLC_READ_MEMORY;

struct FlcGraphics {
    Symbol* reset_draw = nullptr;
};
FlcGraphics flc_graphics;

bool has_file(const gui_flc_instance* f) { return f->has_file && f->file; }

void run_actions(int32_t id, gui_event_entry* entry)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(entry));
}

// Closes the player before freeing the surface it was opened on. Both pointers are cleared, so a
// second call does nothing; loaded is left for the caller to clear.
void free_player(gui_flc_instance* f)
{
    if (f->player)
        sFLC_Close(&f->player);
    f->player = nullptr;
    if (f->surface)
        free_surface(f->surface);
    f->surface = nullptr;
}

// Opens the animation into the surface (made when there is none) and sets it running; on failure
// nothing stays allocated. 1 when it plays.
bool open_player(gui_flc_instance* f)
{
    // A surface is already there when the animation restarts through flc_graphic_reset, which
    // closes only the player; it is then used again.
    if (!f->surface)
        f->surface = create_surface(f->trans ? SURFACE_COLOUR_KEY : 0, f->area.w, f->area.h, 0, 0, PALETTE_SIZE,
                                    nullptr, nullptr);
    if (f->surface &&
        sFLC_Open(&f->player, f->path, f->file, f->open_flags, f->surface, f->area.x, f->area.y, f->loop, f->trans) &&
        f->player) {
        // A fresh player knows nothing of an earlier hold, so the kept value is passed on: 0 after
        // a load, possibly nonzero after a reset.
        sFLC_Pause(f->player, f->pause);
        return true;
    }
    free_player(f);
    return false;
}

// A failed open: the animation counts as finished and its ":Finished" actions run.
void open_failed(int32_t id, gui_flc_instance* f)
{
    // Both fields are set before the actions run, so a script asking GUI_graphic_playing gets 0,
    // and a later load tries to open the file again instead of returning early.
    f->ended = 1;
    f->loaded = 0;
    run_actions(id, &f->finished);
}

int32_t flc_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(graphic_class, id);
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f)
        return 0;
    f->surface = nullptr;
    f->player = nullptr;
    f->ended = 0;
    f->use_surface = 1;
    f->loop = f->pause = f->bypass_key = f->skip = 0;
    f->open_flags = OPEN_FROM_FILE;
    f->skip_event = {0, nullptr};
    return id;
}

int32_t flc_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!block || !call_inherited1(graphic_class, id, block_word))
        return 0;
    graphic_read_sub_path(id, block, gui_anim_root);
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f)
        return 0;
    if (param_find_keyword(block, ":use_surf"))
        f->use_surface = 1;
    if (param_find_keyword(block, ":loop"))
        f->loop = 1;
    if (param_find_keyword(block, ":bypass_key"))
        f->bypass_key = 1;
    // This assignment replaces the whole flag word, so it must come before the options below,
    // which add their bits to it. After them it would wipe them out.
    if (param_find_keyword(block, ":memory"))
        f->open_flags = OPEN_FROM_MEMORY;
    if (param_find_keyword(block, ":lock_whole_surf"))
        f->open_flags |= FLC_LOCK_FRAME;
    if (param_find_keyword(block, ":use_indexed_cols"))
        f->open_flags |= FLC_INDEXED;
    if (param_find_keyword(block, ":use_8bit_buffer"))
        f->open_flags |= FLC_FRAME_BUFFER;
    if (param_find_keyword(block, ":Skip")) {
        f->skip = 1;
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&f->skip_event));
    }
    // The event message may have disposed of the object, so it is looked up again before its load
    // field is read.
    const gui_flc_instance* const live = gui_flc_of(id);
    if (live && live->load)
        send_message1(id, gui_sel.GUI_graphic_load, 0);
    return gui_flc_of(id) ? id : 0;
}

int32_t flc_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (gui_flc_instance* const f = gui_flc_of(id)) {
        free_player(f);
        f->loaded = 0;
        // Sent while the instance still exists, because the message carries the address of a field
        // inside it; the inherited destroy comes last.
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&f->skip_event));
    }
    return call_inherited0(graphic_class, id);
}

int32_t flc_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    if (!gui_flc_of(id))
        return 0;
    call_inherited1(graphic_class, id, region);
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f || !has_file(f))
        return 0;
    // Another region joining a loaded animation shares it at its current frame: nothing is
    // reopened or rewound.
    if (f->loaded)
        return 1;
    f->pause = 0;
    // Drops characters typed before the animation began, which would otherwise end it on its first
    // step.
    if (f->bypass_key)
        kbd_flush_chars();
    if (open_player(f)) {
        f->ended = 0;
        f->loaded = 1;
    } else {
        open_failed(id, f);
    }
    return 1;
}

// One step of the animation: a new frame makes every user repaint; with the bypass key a waiting
// character ends it (Escape chooses the ":Skip" actions when the script has them). Each end runs one
// set of actions.
void step(int32_t id, gui_flc_instance* f)
{
    int32_t finished = 0;
    if (sFLC_Update(f->player, &finished)) {
        // The message can reach other handlers, so the instance is looked up again before its
        // fields are used.
        send_message1(id, flc_graphics.reset_draw, 0);
        if (!(f = gui_flc_of(id)))
            return;
        if (finished)
            f->ended = 1;
    }
    bool skipped = false;
    if (f->bypass_key) {
        // A negative result means no character is waiting. Any other ends the animation, but only
        // Escape, with ":Skip" in the script, selects the skip actions.
        const int character = kbd_get_char();
        if (character >= 0) {
            f->ended = 1;
            sFLC_Pause(f->player, 1);
            kbd_flush_chars();
            skipped = character == ESCAPE && f->skip;
        }
    }
    // Updating skips an animation that has ended, so these actions run once per play, even when
    // the last frame and a key press fall in the same step.
    if (f->ended)
        run_actions(id, skipped ? &f->skip_event : &f->finished);
}

int32_t flc_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f || !f->player || !has_file(f) || !f->loaded)
        return 0;
    // With two regions showing the graphic in tick 500, the first call steps and records 500, and
    // the second only passes on to the base class. The tick is recorded before the step, so an
    // update sent from within it cannot step again.
    if (f->last_update != static_cast<int32_t>(game_ticks) && !f->ended && !f->pause) {
        f->last_update = static_cast<int32_t>(game_ticks);
        step(id, f);
    }
    return call_inherited1(graphic_class, id, region);
}

// The animation closes when its last user frees it (a held graphic stays loaded, and a reload, which
// frees with no region, closes it so that the new file opens).
int32_t flc_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    if (!gui_flc_of(id))
        return 0;
    const int32_t last = call_inherited1(graphic_class, id, region);
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f)
        return 0;
    if (last == 1 && f->loaded) {
        free_player(f);
        f->loaded = 0;
    }
    // Gives 0 once the animation is closed and 1 while it stays loaded for another user.
    return f->loaded;
}

int32_t flc_set_surface(int32_t id, intptr_t surface_word, intptr_t part_word, intptr_t)
{
    const gui_flc_instance* const f = gui_flc_of(id);
    auto* const target = reinterpret_cast<sSurface*>(surface_word);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!f || !f->surface || !target || !part)
        return 0;
    // Colour keying applies if either the animation or the drawn part asks for it.
    const uint32_t keyed = (f->trans || part->see_through) ? 1 : 0;
    copy_surface_rect(f->surface, part->x, part->y, part->w, part->h, target, part->surface_x, part->surface_y, keyed);
    return 1;
}

// The player cannot rewind, so a loaded animation starts again by opening its file anew; it then plays
// (and ends) once more.
int32_t flc_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f)
        return 0;
    if (f->player) {
        sFLC_Close(&f->player);
        f->player = nullptr;
        if (open_player(f))
            f->ended = 0;
        else
            open_failed(id, f);
    } else if (!f->loaded) {
        // Without an open player there is nothing to rewind; clearing ended makes the graphic
        // count as playing again.
        f->ended = 0;
    }
    return call_inherited0(graphic_class, id);
}

int32_t flc_graphic_direct(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }

int32_t flc_graphic_playing(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gui_flc_instance* const f = gui_flc_of(id);
    // Tells only that the animation has not ended: one that is paused or not yet loaded also gives
    // 1.
    return f && !f->ended ? 1 : 0;
}

// A new nonzero value holds the animation; the hold lasts until the animation is loaded again.
int32_t flc_graphic_pause(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f || !has_file(f))
        return 0;
    const auto pause = static_cast<int32_t>(value);
    // Zero does not release a hold: after a pause of 1, a value of 0 or 1 changes nothing, while 2
    // is passed to the player.
    if (pause == 0 || pause == f->pause)
        return id;
    if (f->player)
        sFLC_Pause(f->player, pause);
    f->pause = pause;
    return id;
}

int32_t flc_graphic_loop(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    gui_flc_instance* const f = gui_flc_of(id);
    if (!f || !has_file(f) || !f->player)
        return 0;
    if (!sFLC_Loop(f->player, static_cast<int32_t>(value)))
        return 0;
    // Kept only once the player has accepted it, and used again when a reset reopens the file.
    f->loop = static_cast<int32_t>(value);
    return id;
}

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the object itself: GUI_set_surface has 3, for the object, the surface and the
// part.
constexpr Binding bindings[] = {
    {"reset", 1, flc_reset},
    {"fd_read", 2, flc_fd_read},
    {"destroy", 1, flc_destroy},
    {"GUI_graphic_load", 2, flc_graphic_load},
    {"GUI_graphic_update", 2, flc_graphic_update},
    {"GUI_graphic_free", 2, flc_graphic_free},
    {"GUI_set_surface", 3, flc_set_surface},
    {"GUI_graphic_reset", 1, flc_graphic_reset},
    {"GUI_graphic_direct", 1, flc_graphic_direct},
    {"GUI_graphic_playing", 1, flc_graphic_playing},
    {"GUI_graphic_pause", 2, flc_graphic_pause},
    {"GUI_graphic_loop", 2, flc_graphic_loop},
};
}  // namespace

class_record* gui_flc_declare_class()
{
    gui_selectors_lookup();
    // step sends this selector, so it is looked up here, before an object of the class can exist.
    flc_graphics.reset_draw = getsym("GUI_reset_draw");
    gui_flc_class = new_class(sizeof(class_record), "gui_flc", sizeof(gui_flc_instance), graphic_class);
    if (!gui_flc_class)
        STOP_HERE();
    for (const Binding& binding : bindings)
        declare_method(gui_flc_class, binding.selector, binding.arity, binding.handler);
    return gui_flc_class;
}

gui_flc_instance* gui_flc_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !gui_flc_class || !class_derives_from(handle->klass, gui_flc_class))
        return nullptr;
    return static_cast<gui_flc_instance*>(handle->instance);
}

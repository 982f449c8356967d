// Animation: frames cut from one surface file (the frame sheet) in a grid of cells the size of the
// graphic's area, stepped against the frame clock forwards or backwards, looping or bouncing between
// the ends of the range being played, with an end action when a run that does not loop is over.
#include "gui/widgets/animation.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/widgets/bitmap.h"

class_record* animation_class = nullptr;

namespace {
constexpr int32_t DEFAULT_DELAY = 10;

struct AnimationModuleState {
    Symbol* graphic_reset = nullptr;
    Symbol* graphic_play = nullptr;
};
AnimationModuleState animations;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding animation_bindings[] = {
    {"reset", 1, animation_reset},
    {"fd_read", 2, animation_fd_read},
    {"destroy", 1, animation_destroy},
    {"GUI_graphic_reset", 1, animation_graphic_reset},
    {"GUI_graphic_load", 2, animation_graphic_load},
    {"GUI_graphic_update", 2, animation_graphic_update},
    {"GUI_graphic_free", 2, animation_graphic_free},
    {"GUI_set_surface", 3, animation_set_surface},
    {"GUI_hit_test", 2, animation_hit_test},
    {"GUI_graphic_play", 3, animation_play},
    {"GUI_graphic_loop", 2, animation_loop},
    {"GUI_graphic_pause", 2, animation_pause},
    {"GUI_graphic_reverse", 2, animation_reverse},
    {"GUI_graphic_forward", 2, animation_forward},
    {"GUI_graphic_next", 2, animation_next},
    {"GUI_graphic_callback", 3, animation_callback},
};

int32_t columns_of(const animation_instance* a) { return a->area.w > 0 ? a->sheet_area.w / a->area.w : 0; }

int32_t rows_of(const animation_instance* a) { return a->area.h > 0 ? a->sheet_area.h / a->area.h : 0; }

// The animation of a live object that has a file: the selectors from GUI_graphic_play on do
// nothing without one.
animation_instance* with_file(int32_t id)
{
    animation_instance* const a = animation_of(id);
    return a && a->has_file ? a : nullptr;
}

bool forwards(const animation_instance* a) { return a->direction == ANIMATION_FORWARDS; }

bool out_of_range(const animation_instance* a)
{
    if (forwards(a))
        return a->frame > a->to || a->frame < a->from;
    return a->frame > a->from || a->frame < a->to;
}

// The range's end is reached: a run that does not loop stops on its last frame and runs its end
// actions; a bouncing one turns round; a looping one starts again. The frame stays inside the range
// (a one-frame range that bounces would otherwise turn to the frame before it).
void at_range_end(int32_t id, animation_instance* a)
{
    if (!a->loop) {
        a->paused = 1;
        a->frame = a->to;
        send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&a->end_actions));
        return;
    }
    if (a->bounce) {
        a->frame = forwards(a) ? a->to - 1 : a->to + 1;
        a->direction = forwards(a) ? ANIMATION_BACKWARDS : ANIMATION_FORWARDS;
        std::swap(a->from, a->to);
        a->frame = std::clamp(a->frame, std::min(a->from, a->to), std::max(a->from, a->to));
        return;
    }
    a->frame = a->from;
}

// Counts the delay down and, when it has run out, shows the next frame.
void step(int32_t id, animation_instance* a)
{
    const bool before_end = forwards(a) ? a->to >= a->frame : a->from >= a->frame;
    if (a->paused || !before_end)
        return;
    a->countdown -= static_cast<int32_t>(tick_step);
    if (a->countdown > 0)
        return;
    a->countdown = a->delay;
    const int32_t columns = columns_of(a);
    if (columns > 0 && a->frame >= 0) {
        a->column = a->frame % columns;
        a->row = a->frame / columns;
    }
    a->frame += forwards(a) ? 1 : -1;
    send_message1(id, gui_sel.GUI_reset_draw, 0);
}

// -9999 names the last frame; another negative value counts back from the end; with frames every
// value wraps into the sheet.
int32_t normalised(int32_t value, int32_t count)
{
    if (value == ANIMATION_LAST_FRAME)
        value = count - 1;
    if (count <= 0)
        return value;
    if (value < 0)
        value = count - (std::abs(value) % count);
    return value % count;
}

void play_range(animation_instance* a, int32_t from, int32_t to)
{
    const int32_t shown = a->frame;
    const int32_t old_from = a->from;
    a->jump = 0;
    from = normalised(from, a->count);
    to = normalised(to, a->count);
    a->from = from;
    a->to = to;
    if (a->paused || to == from || a->count == shown) {
        a->jump_frame = from;
        a->jump = 1;
    }
    if (a->interleave) {
        a->jump_frame = to < from ? from + (old_from - shown) : from + (shown - old_from);
        a->jump = 1;
    }
    // A range that holds the current frame goes on from it; any other starts at its from frame (or
    // the interleaved one). Either way the run heads from the from frame towards the to frame.
    a->direction = to < from ? ANIMATION_BACKWARDS : ANIMATION_FORWARDS;
    if (std::min(from, to) <= shown && shown <= std::max(from, to)) {
        a->jump = 0;
    } else {
        if (!a->jump)
            a->jump_frame = from;
        a->jump = 1;
    }
    a->paused = 0;
}

// The part's share of the cell being shown, copied to the part's place in the surface: the cell is
// mapped as the bitmap maps its picture (the part's offset from the graphic's area), then clipped to
// the cell, so that the copy never reaches a neighbouring frame or beyond the part.
void draw_cell(const animation_instance* a, sSurface* surface, const gui_draw_part* part)
{
    int32_t left = part->x - a->area.x;
    int32_t top = part->y - a->area.y;
    const int32_t right = std::min(left + part->w, a->area.w);
    const int32_t bottom = std::min(top + part->h, a->area.h);
    const int32_t clipped_left = std::max(left, 0);
    const int32_t clipped_top = std::max(top, 0);
    if (right <= clipped_left || bottom <= clipped_top || a->column < 0 || a->row < 0)
        return;
    const int32_t surface_x = part->surface_x + (clipped_left - left);
    const int32_t surface_y = part->surface_y + (clipped_top - top);
    left = clipped_left;
    top = clipped_top;
    const uint32_t keyed = gui_surface_has_see_through(a->sheet) || part->see_through ? 1 : 0;
    copy_surface_rect(a->sheet, a->area.w * a->column + left, a->area.h * a->row + top, right - left, bottom - top,
                      surface, surface_x, surface_y, keyed);
}
}  // namespace

class_record* animation_declare_class()
{
    gui_selectors_lookup();
    animations.graphic_reset = getsym("GUI_graphic_reset");
    animations.graphic_play = getsym("GUI_graphic_play");
    gui_register_pointer_selector("GUI_graphic_callback");
    animation_class = new_class(sizeof(class_record), "Animation", sizeof(animation_instance), graphic_class);
    if (!animation_class)
        STOP_HERE();
    for (const Binding& binding : animation_bindings)
        declare_method(animation_class, binding.selector, binding.arity, binding.handler);
    return animation_class;
}

animation_instance* animation_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == animation_class)
            return static_cast<animation_instance*>(handle->instance);
    return nullptr;
}

int32_t animation_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(graphic_class, id);
    animation_instance* const a = animation_of(id);
    if (!a)
        return 0;
    a->sheet_area = {0, 0, 0, 0};
    a->delay = DEFAULT_DELAY;
    a->countdown = a->frame = a->jump_frame = a->jump = 0;
    a->sheet = nullptr;
    a->from = a->to = a->count = a->loop = 0;
    a->end_actions = {0, nullptr};
    a->paused = a->bounce = a->interleave = 0;
    a->direction = ANIMATION_FORWARDS;
    a->column = a->row = 0;
    a->ever_loaded = a->play_pending = a->pending_from = a->pending_to = 0;
    return id;
}

int32_t animation_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!block || !call_inherited1(graphic_class, id, block_word))
        return 0;
    animation_instance* const a = animation_of(id);
    if (!a)
        return 0;
    if (!param_find_keyword(block, ":delay"))
        STOP_HERE();
    param_read_int(block, &a->delay);
    if (param_find_keyword(block, ":loop"))
        a->loop = 1;
    if (param_find_keyword(block, ":pause"))
        a->paused = 1;
    if (param_find_keyword(block, ":reverse"))
        a->bounce = 1;
    if (param_find_keyword(block, ":interleave"))
        a->interleave = 1;
    graphic_read_sub_path(id, block, gui_anim_root);
    if (param_find_keyword(block, ":anim_area")) {
        param_read_int(block, &a->sheet_area.x);
        param_read_int(block, &a->sheet_area.y);
        param_read_int(block, &a->sheet_area.w);
        param_read_int(block, &a->sheet_area.h);
    } else {
        a->sheet_area = {0, 0, 0, 0};
        if (!a->has_file)
            STOP_HERE();
    }
    if (a->load)
        send_message1(id, gui_sel.GUI_graphic_load, 0);
    return id;
}

int32_t animation_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (animation_instance* const a = animation_of(id)) {
        if (a->sheet)
            free_sur_surface(a->sheet);
        a->sheet = nullptr;
        a->loaded = 0;
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&a->end_actions));
    }
    return call_inherited0(graphic_class, id);
}

int32_t animation_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (animation_instance* const a = animation_of(id)) {
        a->countdown = 0;
        a->frame = a->from;
        a->jump = 0;
    }
    return call_inherited0(graphic_class, id);
}

int32_t animation_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    call_inherited1(graphic_class, id, region);
    animation_instance* const a = animation_of(id);
    if (!a || !a->has_file || !a->file)
        return 0;
    if (a->loaded)
        return 1;
    a->sheet = load_sur_surface(a->path, a->file, 0);
    if (!a->sheet)
        STOP_HERE();
    if (a->sheet_area.w == 0) {
        a->sheet_area.w = a->sheet->width;
        a->sheet_area.h = a->sheet->height;
    }
    // An empty cell would make no grid at all.
    if (a->area.w <= 0 || a->area.h <= 0 || a->sheet_area.w < a->area.w || a->sheet_area.h < a->area.h)
        STOP_HERE();
    a->count = columns_of(a) * rows_of(a);
    // The range survives freeing and loading again; it only has to stay within the sheet.
    if (!a->ever_loaded)
        a->to = a->count - 1;
    a->from = std::clamp(a->from, 0, a->count - 1);
    a->to = std::clamp(a->to, 0, a->count - 1);
    a->ever_loaded = 1;
    a->loaded = 1;
    send_message0(id, animations.graphic_reset);
    animation_instance* const live = animation_of(id);
    if (live && live->play_pending) {
        live->play_pending = 0;
        send_message2(id, animations.graphic_play, live->pending_from, live->pending_to);
    }
    return 1;
}

int32_t animation_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    animation_instance* const a = animation_of(id);
    if (!a || !a->sheet || !a->has_file || !a->loaded)
        return 0;
    if (a->last_update != static_cast<int32_t>(game_ticks) && !a->paused) {
        if (a->jump) {
            a->frame = a->jump_frame;
            a->jump = 0;
        }
        if (out_of_range(a))
            at_range_end(id, a);
        if (animation_instance* const live = animation_of(id))
            step(id, live);
        else
            return 0;
    }
    return call_inherited1(graphic_class, id, region);
}

int32_t animation_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    const animation_instance* const a = animation_of(id);
    if (!a || !a->has_file)
        return 0;
    const int32_t last = call_inherited1(graphic_class, id, region);
    animation_instance* const live = animation_of(id);
    if (!live)
        return 0;
    if (last == 1 && live->loaded) {
        free_sur_surface(live->sheet);
        live->sheet = nullptr;
        live->loaded = 0;
    }
    return live->loaded;
}

int32_t animation_set_surface(int32_t id, intptr_t surface_word, intptr_t part_word, intptr_t)
{
    const animation_instance* const a = animation_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!a || !part)
        return 0;
    if (a->sheet)
        draw_cell(a, reinterpret_cast<sSurface*>(surface_word), part);
    return 1;
}

int32_t animation_hit_test(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const animation_instance* const a = animation_of(id);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    if (!a || !event)
        return 0;
    if (event->x < a->area.x || event->x >= a->area.x + a->area.w || event->y < a->area.y ||
        event->y >= a->area.y + a->area.h)
        return 0;
    if (!gui_surface_has_see_through(a->sheet))
        return 1;
    return gui_surface_pixel_solid(a->sheet, event->x - a->area.x + a->area.w * a->column,
                                   event->y - a->area.y + a->area.h * a->row);
}

int32_t animation_play(int32_t id, intptr_t from, intptr_t to, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    if (a->count == 0) {
        // Before the first load the sheet's frames are unknown: the range is played once they are.
        a->play_pending = 1;
        a->pending_from = static_cast<int32_t>(from);
        a->pending_to = static_cast<int32_t>(to);
        return id;
    }
    play_range(a, static_cast<int32_t>(from), static_cast<int32_t>(to));
    return id;
}

int32_t animation_loop(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    a->loop = static_cast<int32_t>(flag);
    return id;
}

int32_t animation_pause(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    a->paused = static_cast<int32_t>(flag);
    return id;
}

int32_t animation_reverse(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    a->bounce = static_cast<int32_t>(flag);
    return id;
}

int32_t animation_forward(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    if (flag != 0) {
        if (a->frame == 0)
            a->frame = a->from;
        send_message2(id, animations.graphic_play, a->frame, a->to);
    } else {
        if (a->frame >= a->to)
            a->frame = a->to;
        send_message2(id, animations.graphic_play, a->frame, a->from);
    }
    return id;
}

int32_t animation_next(int32_t id, intptr_t n, intptr_t, intptr_t)
{
    const animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    send_message2(id, animations.graphic_play, a->frame + n, a->to + n);
    return id;
}

int32_t animation_callback(int32_t id, intptr_t target, intptr_t selector, intptr_t)
{
    animation_instance* const a = with_file(id);
    if (!a)
        return 0;
    gui_free_actions(&a->end_actions);
    send_message3(id, gui_sel.GUI_add_action, reinterpret_cast<intptr_t>(&a->end_actions), target, selector);
    return id;
}

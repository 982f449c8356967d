// Scroller: a slider graphic that moves along a straight track and stands for a position from 0 to a
// maximum; dragged with the mouse, paged by clicks beside the slider, set by selectors, and reporting
// each change through its ":Changed" actions.
#include "gui/widgets/scroller.h"

#include <algorithm>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/surface/surface.h"
#include "gui/core/guibase.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"

// Keeps a position between 0 and a maximum in step with a slider graphic on a straight track.
// scroller_fd_read fills the instance from a script; after that the position leads, and
// scroller_update moves the graphic when the position differs from placed_position or replace is
// set. During a drag the direction is reversed: the pointer moves the slider point, and
// scroller_position_at_slider works the position out from it. The handlers share the instance
// record and take the pointer from its last_event. scroller_declare_class has to run first, since
// it looks up the selectors and creates the class that scroller_of checks against.
class_record* scroller_class = nullptr;

namespace {
constexpr int32_t PAGE_PERCENT = 5;  // a click beside the slider moves this share of the track
constexpr int32_t PERCENT = 100;

// Filled by scroller_declare_class; page() sends this selector, so it must be set before a click
// arrives.
struct ScrollerModuleState {
    Symbol* change_percent = nullptr;
};
ScrollerModuleState scrollers;

// The arity counts the object itself: GUI_change has 2, the id and the delta.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding scroller_bindings[] = {
    {"create", 1, scroller_create},
    {"reset", 1, scroller_reset},
    {"fd_read", 2, scroller_fd_read},
    {"destroy", 1, scroller_destroy},
    {"GUI_enter", 1, scroller_enter},
    {"GUI_exit", 1, scroller_exit},
    {"update", 1, scroller_update},
    {"GUI_draw_gui", 3, scroller_draw_gui},
    {"GUI_focus", 1, scroller_focus},
    {"GUI_unfocus", 1, scroller_unfocus},
    {"GUI_handle_event", 2, scroller_handle_event},
    {"GUI_hit_test", 2, scroller_hit_test},
    {"GUI_change", 2, scroller_change},
    {"GUI_change_percent", 2, scroller_change_percent},
    {"GUI_set_pos", 2, scroller_set_pos},
    {"GUI_get_pos", 1, scroller_get_pos},
    {"GUI_set_max_pos", 2, scroller_set_max_pos},
};

int32_t sign_of(int32_t value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// The share of the way from start to finish: (finish - start) * numerator / denominator, truncated.
int32_t along(int32_t start, int32_t finish, int32_t numerator, int32_t denominator)
{
    // The product is formed in 64 bits, so a long track times a large position does not overflow.
    // From 10 to 110 at 3 of 8: 100 * 3 / 8 = 37, which gives 47. The denominator must not be 0.
    return start + static_cast<int32_t>(int64_t{finish - start} * numerator / denominator);
}

// The inverse of along(), but rounded to the nearest position, so a point that along() cut short
// still leads back: 47 on a track from 10 to 110 with maximum 8 gives (37 * 8 + 50) / 100 = 3.
// Start and finish must differ.
int32_t nearest_position(int32_t slider, int32_t start, int32_t finish, int32_t maximum)
{
    const int64_t span = int64_t{finish} - start;
    // Half the span carries the span's sign, so a track that runs backward rounds the same way:
    // start 100, finish 0, slider 75, maximum 10 gives (-250 - 50) / -100 = 3.
    return static_cast<int32_t>(((int64_t{slider} - start) * maximum + span / 2) / span);
}

// Callers store the new position before this call, so actions that ask for GUI_get_pos get the new
// value.
void run_changed(int32_t id, scroller_instance* s)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&s->changed));
}

gui_rect slider_area(int32_t slider)
{
    // Starts zeroed, so a graphic that does not fill it in counts as lying at 0, 0 without a size.
    gui_rect area{};
    send_message1(slider, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(&area));
    return area;
}

// Moves the slider graphic to the point, keeping its size; 1 when it moved.
bool move_slider(int32_t slider, int32_t x, int32_t y)
{
    gui_rect area = slider_area(slider);
    if (area.x == x && area.y == y)
        return false;
    area.x = x;
    area.y = y;
    send_message1(slider, gui_sel.GUI_move, reinterpret_cast<intptr_t>(&area));
    return true;
}

// Places the slider for the position: its graphic and the slider point.
void place_slider(scroller_instance* s, int32_t position)
{
    int32_t x = 0;
    int32_t y = 0;
    scroller_point_for(s, position, &x, &y);
    if (const int32_t slider = gui_ref_id(s->slider))
        move_slider(slider, x, y);
    // Recorded even when there is no graphic; otherwise scroller_update would find the same
    // difference on every pass.
    s->slider_x = x;
    s->slider_y = y;
    s->placed_position = position;
}

// 1 when the slider graphic is hit at the region's last event.
bool slider_hit(int32_t id)
{
    scroller_instance* const s = scroller_of(id);
    const int32_t slider = s ? gui_ref_id(s->slider) : 0;
    return slider && send_message1(slider, gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&s->last_event)) != 0;
}

void begin_drag(scroller_instance* s)
{
    s->dragging = 1;
    // Keeps the slider from jumping to the pointer. Pressed at 53 with the slider point at 47, the
    // offset is 6, so a pointer at 60 puts the slider at 54.
    s->grab_x = s->last_event.x - s->slider_x;
    s->grab_y = s->last_event.y - s->slider_y;
}

// Whether a coordinate lies beyond the start toward the finish, or at or beyond the finish.
bool past_start(int32_t value, int32_t start, int32_t step) { return step > 0 ? value > start : value < start; }
bool at_finish(int32_t value, int32_t finish, int32_t step) { return step > 0 ? value >= finish : value <= finish; }

// A move while dragging: the slider follows the pointer along the track, held to its ends.
void drag_to_pointer(int32_t id, scroller_instance* s)
{
    const int32_t slider = gui_ref_id(s->slider);
    if (!slider)
        return;
    // On an axis without a step the slider stays at the start coordinate, so a horizontal track
    // ignores vertical pointer movement.
    const int32_t tx = s->step_x ? s->last_event.x - s->grab_x : s->start_x;
    const int32_t ty = s->step_y ? s->last_event.y - s->grab_y : s->start_y;
    // One axis past the start is enough to leave the start, but each axis with a step must reach
    // the finish to count as there. On a track from 10 to 110, a target of 5 gives the start and
    // 120 the finish.
    const bool beyond_start =
        (s->step_x && past_start(tx, s->start_x, s->step_x)) || (s->step_y && past_start(ty, s->start_y, s->step_y));
    const bool beyond_finish =
        (!s->step_x || at_finish(tx, s->finish_x, s->step_x)) && (!s->step_y || at_finish(ty, s->finish_y, s->step_y));
    if (!beyond_start) {
        s->slider_x = s->start_x;
        s->slider_y = s->start_y;
        s->gui_flags |= GF_REDRAW;
    } else if (beyond_finish) {
        s->slider_x = s->finish_x;
        s->slider_y = s->finish_y;
        s->gui_flags |= GF_REDRAW;
    } else {
        s->slider_x = tx;
        s->slider_y = ty;
        if (move_slider(slider, tx, ty))
            s->gui_flags |= GF_REDRAW;
    }
    if (s->active_change) {
        s->position = scroller_position_at_slider(s);
        // Compared with the position of the last placement, not with that of the preceding move.
        if (s->position != s->placed_position)
            run_changed(id, s);
    }
}

// The position is taken from the slider, which is placed again at the next update; ":Changed" runs.
void settle(int32_t id, scroller_instance* s)
{
    s->position = scroller_position_at_slider(s);
    // Cleared before the actions run; while it is set, scroller_update does not place the slider.
    s->dragging = 0;
    // The slider may have been let go between two positions, so it is placed again even if the
    // position comes out unchanged.
    s->replace = 1;
    run_changed(id, s);
}

// A click beside the slider pages toward the pointer.
void page(int32_t id, const scroller_instance* s)
{
    const int32_t slider = gui_ref_id(s->slider);
    const gui_rect area = slider ? slider_area(slider) : gui_rect{};
    const bool before = s->last_event.x < area.x || s->last_event.y < area.y;
    // Sent as a message rather than called directly, so a subclass with its own GUI_change_percent
    // handler is respected.
    send_message1(id, scrollers.change_percent, before ? -PAGE_PERCENT : PAGE_PERCENT);
}

void left_click(int32_t id, scroller_instance* s)
{
    // The click that ends a drag belongs to the drag's release, which has already settled it.
    if (s->drag_released) {
        s->drag_released = 0;
        return;
    }
    // A click on the slider without a drag settles as well, so ":Changed" runs for it too.
    if (!s->dragging && !slider_hit(id))
        page(id, s);
    else
        settle(id, s);
}

void read_point(param_block* block, const char* keyword, int32_t* x, int32_t* y)
{
    // Without the keyword both coordinates keep their values.
    if (!param_find_keyword(block, keyword))
        return;
    param_read_int(block, x);
    param_read_int(block, y);
}
}  // namespace

class_record* scroller_declare_class()
{
    gui_selectors_lookup();
    scrollers.change_percent = getsym("GUI_change_percent");
    scroller_class = new_class(sizeof(class_record), "Scroller", sizeof(scroller_instance), region_class);
    if (!scroller_class)
        STOP_HERE();
    for (const Binding& binding : scroller_bindings)
        declare_method(scroller_class, binding.selector, binding.arity, binding.handler);
    return scroller_class;
}

// Handlers call this again after an inherited call, because the object may be gone by then; a null
// answer means there is no record left to touch.
scroller_instance* scroller_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, scroller_class))
        return nullptr;
    return static_cast<scroller_instance*>(handle->instance);
}

// The position is not held to the range here: 12 of 10 lands a fifth of the track beyond the
// finish.
void scroller_point_for(const scroller_instance* s, int32_t position, int32_t* x, int32_t* y)
{
    // The maximum is 0 from reset until a script is read, and dividing by it must be avoided.
    if (s->max_position == 0) {
        *x = s->start_x;
        *y = s->start_y;
        return;
    }
    *x = along(s->start_x, s->finish_x, position, s->max_position);
    *y = along(s->start_y, s->finish_y, position, s->max_position);
}

// On a slanted track x alone decides. A step other than 0 means that start and finish differ on
// that axis, which nearest_position needs for its division.
int32_t scroller_position_at_slider(const scroller_instance* s)
{
    if (s->step_x)
        return nearest_position(s->slider_x, s->start_x, s->finish_x, s->max_position);
    if (s->step_y)
        return nearest_position(s->slider_y, s->start_y, s->finish_y, s->max_position);
    return s->position;
}

int32_t scroller_create(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t scroller_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    scroller_instance* const s = scroller_of(id);
    if (!s)
        return 0;
    // Every field of the record gets a value here, because scroller_fd_read leaves a field alone
    // when its keyword is missing.
    s->position = s->placed_position = 0;
    s->start_x = s->start_y = s->finish_x = s->finish_y = s->slider_x = s->slider_y = 0;
    s->max_position = s->step_x = s->step_y = s->grab_x = s->grab_y = 0;
    s->slider = {0, 0};
    s->changed = {0, nullptr};
    s->button_held = s->dragging = s->replace = s->was_grayed = s->active_change = s->drag_released = 0;
    return id;
}

int32_t scroller_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!scroller_of(id) || !block)
        return 0;
    call_inherited1(region_class, id, block_word);
    scroller_instance* const s = scroller_of(id);
    if (!s)
        return 0;
    if (param_find_keyword(block, ":slider"))
        s->slider = gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, block_word));
    read_point(block, ":start", &s->start_x, &s->start_y);
    read_point(block, ":finish", &s->finish_x, &s->finish_y);
    if (param_find_keyword(block, ":active_change"))
        s->active_change = 1;
    if (param_find_keyword(block, ":max_pos"))
        param_read_int(block, &s->max_position);
    // Has to come before ":current_pos", which is clamped to it: 15 with a maximum of 10 becomes
    // 10.
    s->max_position = std::max(s->max_position, 1);
    if (param_find_keyword(block, ":current_pos")) {
        param_read_int(block, &s->position);
        s->position = std::clamp(s->position, 0, s->max_position);
    }
    if (param_find_keyword(block, ":Changed"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&s->changed));
    // Taken once both points are known. A track from 110 to 10 has step -1; equal coordinates give
    // 0, and that axis takes no part in dragging.
    s->step_x = sign_of(s->finish_x - s->start_x);
    s->step_y = sign_of(s->finish_y - s->start_y);
    return id;
}

int32_t scroller_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The ":Changed" entry lies inside the instance, so it is removed while the record still
    // exists, before the inherited destroy.
    if (scroller_instance* const s = scroller_of(id))
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&s->changed));
    return call_inherited0(region_class, id);
}

int32_t scroller_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!scroller_of(id))
        return 0;
    call_inherited0(region_class, id);
    scroller_instance* const s = scroller_of(id);
    if (!s)
        return id;
    if (const int32_t slider = gui_ref_id(s->slider)) {
        // The scroller's id goes along as the argument, and scroller_exit passes the same id when
        // it frees the graphic.
        send_message1(slider, gui_sel.GUI_graphic_load, id);
        place_slider(s, s->position);
    }
    // A press left over from before must not turn the next move into a drag.
    s->button_held = 0;
    return id;
}

int32_t scroller_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const scroller_instance* const s = scroller_of(id);
    if (!s)
        return 0;
    send_message1(gui_ref_id(s->slider), gui_sel.GUI_graphic_free, id);
    return call_inherited0(region_class, id);
}

int32_t scroller_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    scroller_instance* const s = scroller_of(id);
    if (!s)
        return 0;
    // While grayed the slider is neither placed nor updated; a changed position or a set replace
    // waits until the graying ends, which also asks for a redraw.
    if (s->gui_flags & GF_GRAYED) {
        s->was_grayed = 1;
    } else {
        if (s->was_grayed) {
            s->was_grayed = 0;
            s->gui_flags |= GF_REDRAW;
        }
        // During a drag the pointer decides where the slider is. replace covers an unchanged
        // position whose place is no longer right, as after GUI_set_max_pos.
        if ((s->position != s->placed_position || s->replace) && !s->dragging) {
            place_slider(s, s->position);
            s->replace = 0;
            s->gui_flags |= GF_REDRAW;
        }
        if (const int32_t slider = gui_ref_id(s->slider))
            send_message1(id, gui_sel.GUI_graphic_update, slider);
    }
    return call_inherited0(region_class, id);
}

int32_t scroller_draw_gui(int32_t id, intptr_t part, intptr_t pass, intptr_t)
{
    if (!scroller_of(id))
        return 0;
    call_inherited2(region_class, id, part, pass);
    const scroller_instance* const s = scroller_of(id);
    // The slider is given the render target in the images pass alone, after the region's own
    // drawing.
    if (s && pass == GUI_PASS_IMAGES)
        send_message2(gui_ref_id(s->slider), gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(render_target), part);
    return id;
}

int32_t scroller_focus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!scroller_of(id))
        return 0;
    call_inherited0(region_class, id);
    return id;
}

int32_t scroller_unfocus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!scroller_of(id))
        return 0;
    call_inherited0(region_class, id);
    if (scroller_instance* const s = scroller_of(id))
        s->dragging = s->button_held = 0;
    return id;
}

int32_t scroller_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    if (!scroller_of(id) || !event)
        return 0;
    const int32_t result = call_inherited1(region_class, id, event_word);
    scroller_instance* const s = scroller_of(id);
    // A drag goes on even when the region does not answer with this id, so the release is still
    // seen and can end it.
    if (!s || (result != id && !s->dragging))
        return result;
    switch (event->code) {
    case GUI_EV_MLBUTTONDOWN:
        // Clears a mark left by a release that no click followed; otherwise the next real click
        // would be swallowed.
        s->drag_released = 0;
        if (slider_hit(id))
            begin_drag(s);
        // Set even when the press misses the slider, so moving onto it with the button still down
        // starts a drag.
        s->button_held = 1;
        break;
    case GUI_EV_MOVED:
        if (!s->dragging && s->button_held && slider_hit(id))
            begin_drag(s);
        else if (s->dragging)
            drag_to_pointer(id, s);
        break;
    case GUI_EV_MLBUTTONUP:
        if (s->dragging) {
            settle(id, s);
            // Makes left_click ignore the click after this release, which would otherwise run
            // ":Changed" a second time.
            s->drag_released = 1;
        }
        s->button_held = 0;
        break;
    case GUI_EV_MLBUTTONCLK: left_click(id, s); break;
    default: break;
    }
    return result;
}

int32_t scroller_hit_test(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const scroller_instance* const s = scroller_of(id);
    if (!s || !(s->gui_flags & GF_ENABLED) || (s->gui_flags & GF_GRAYED))
        return 0;
    // In a drag the slider alone counts, tested at last_event and not at the event passed in.
    if (s->dragging)
        return slider_hit(id) ? 1 : 0;
    return call_inherited1(region_class, id, event_word);
}

int32_t scroller_change(int32_t id, intptr_t delta, intptr_t, intptr_t)
{
    scroller_instance* const s = scroller_of(id);
    if (!s || delta == 0)
        return 0;
    const int32_t old = s->position;
    // Keeps the old value, so the next update sees a difference from the new position and moves
    // the slider.
    s->placed_position = old;
    // Added in 64 bits and then clamped: 95 plus 10 with maximum 100 gives 100. A further step
    // changes nothing, so it answers 0 and runs no actions.
    s->position = static_cast<int32_t>(std::clamp<int64_t>(int64_t{old} + delta, 0, s->max_position));
    if (s->position == old)
        return 0;
    s->gui_flags |= GF_REDRAW;
    run_changed(id, s);
    return id;
}

int32_t scroller_change_percent(int32_t id, intptr_t percent, intptr_t, intptr_t)
{
    const scroller_instance* const s = scroller_of(id);
    if (!s || percent == 0)
        return 0;
    // Division truncates toward 0, so small maximums need a least step of 1: 5 percent of 200 is
    // 10, but 5 percent of 10 is 0 and becomes 1.
    int32_t delta = static_cast<int32_t>(percent * s->max_position / PERCENT);
    if (delta == 0)
        delta = percent > 0 ? 1 : -1;
    return scroller_change(id, delta, 0, 0);
}

int32_t scroller_set_pos(int32_t id, intptr_t position, intptr_t, intptr_t)
{
    scroller_instance* const s = scroller_of(id);
    if (!s)
        return 0;
    // Stored without clamping and without running ":Changed"; the next update outside a drag
    // places the slider.
    s->position = static_cast<int32_t>(position);
    return id;
}

int32_t scroller_get_pos(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const scroller_instance* const s = scroller_of(id);
    return s ? s->position : 0;
}

int32_t scroller_set_max_pos(int32_t id, intptr_t maximum, intptr_t, intptr_t)
{
    scroller_instance* const s = scroller_of(id);
    if (!s || maximum <= 0)
        return 0;
    s->max_position = static_cast<int32_t>(maximum);
    // A position beyond the new maximum returns to 0, not to the maximum: 7 becomes 0 when the
    // maximum drops to 5.
    if (s->position > s->max_position)
        s->position = 0;
    // The same position now has another place: 5 lies halfway with maximum 10, but a quarter of
    // the way with 20.
    s->replace = 1;
    return id;
}

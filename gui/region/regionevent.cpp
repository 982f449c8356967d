// Events of regions: routing an event through a region's tree, the hit test, the timeout and the
// pointer focus.
#include "gui/region/regionevent.h"

#include <vector>

#include "engine/base/frameclock.h"
#include "engine/objects/object.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"

namespace {
// Takes an event down a tree of regions, finds the one it belongs to and runs that region's
// action. region_handle_event offers it to the children first and asks the region's own hit test
// when none of them took it; it then counts the region's timeout, so the timeout moves on as
// events arrive. Focus and unfocus handle the mouse cursor, the focus actions and the tip. Actions
// may end the region, so its state is checked again after them.
gui_event relative_to_area(const gui_event& event, const gui_rect& area)
{
    return {event.code, event.x - area.x, event.y - area.y, event.extra};
}

bool inside(const gui_rect& area, int32_t x, int32_t y)
{
    // The right and bottom edges lie outside: x 10 with width 5 covers 10 to 14. The sums are made
    // in 64 bits so that a large position plus size cannot overflow.
    return x >= area.x && int64_t{x} < int64_t{area.x} + area.w && y >= area.y && int64_t{y} < int64_t{area.y} + area.h;
}

// Offers the event to the children, the most recently added first, until one takes it.
int32_t offer_to_children(int32_t id, const gui_event* event, const region_walk& walk)
{
    const region_instance* const r = region_of(id);
    const std::vector<int32_t> children = gui_ref_list_ids(r->children);
    // Going backwards lets a later child win where two overlap. The ids are a copy, so a child may
    // change the list while it handles the event.
    for (auto child = children.rbegin(); child != children.rend(); ++child) {
        const int32_t taken = send_message1(*child, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(event));
        if (taken || !region_walk_intact(walk))
            return taken;
    }
    return 0;
}

// Counts the timeout down by the ticks since the last count; ":Timeout" runs once when it runs out.
void count_timeout(int32_t id, region_instance* r)
{
    // Covers both no timeout (-1) and one that already ran out, so it does not run again until
    // region_enter sets it anew.
    if (r->timeout_left <= 0)
        return;
    const auto now = static_cast<int32_t>(game_ticks);
    // With 100 left, a stamp of 1000 and a clock at 1030, 70 are left and the stamp becomes 1030.
    // Moving the stamp keeps the same 30 ticks from being taken off twice.
    r->timeout_left -= now - r->timeout_stamp;
    r->timeout_stamp = now;
    if (r->timeout_left <= 0)
        region_run_event(id, GUI_EV_TIMEOUT);
}

void tell_mouse_cursor(const region_instance* r, int32_t cursor)
{
    if (!r->manager)
        return;
    if (const int32_t mouse = send_message0(r->manager, gui_sel.GUI_get_mouse))
        send_message1(mouse, gui_sel.GUI_set_cursor, cursor);
}
}  // namespace

int32_t region_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    if (!r || !event || (r->gui_flags & GF_INACTIVE))
        return 0;
    r->last_event = relative_to_area(*event, r->area);
    // Codes from GUI_EV_FIRST_RAISED on are not routed through the tree, though last_event has
    // already noted them. GUI_EV_NONE passes: it finds the region hit without running an action.
    if (event->code >= GUI_EV_FIRST_RAISED && event->code != GUI_EV_NONE)
        return 0;
    const region_walk walk = region_walk_begin(id);
    int32_t taken = offer_to_children(id, event, walk);
    if (!region_walk_intact(walk))
        return taken;
    // The hit test is sent as a message so that a derived class can give its own shape. The answer
    // passed up is the id of the region that was hit, through all its parents.
    if (!taken && !(r->gui_flags & GF_GRAYED) && send_message1(id, gui_sel.GUI_hit_test, event_word)) {
        taken = id;
        if (event->code != GUI_EV_NONE)
            region_run_event(id, event->code);
        if (!region_walk_intact(walk))
            return taken;
    }
    count_timeout(id, r);
    return taken;
}

int32_t region_hit_test(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    if (!r || !event)
        return 0;
    if (!(r->gui_flags & GF_ENABLED) || (r->gui_flags & (GF_GRAYED | GF_INACTIVE)))
        return 0;
    if (!inside(r->area, event->x, event->y))
        return 0;
    // With GF_ACTIVE_AREA the whole rectangle counts, with or without a graphic. Otherwise a
    // graphic is needed, and a see-through one decides for itself from the position relative to
    // the area: x 130 in an area at 100 is asked as 30.
    if (r->gui_flags & GF_ACTIVE_AREA)
        return 1;
    const int32_t graphic = gui_ref_id(r->graphic);
    if (!graphic)
        return 0;
    if (!(r->gui_flags & GF_TRANS))
        return 1;
    r->last_event = relative_to_area(*event, r->area);
    return send_message1(graphic, gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(&r->last_event));
}

int32_t region_focus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    // The flag is kept even for an inactive region, which then shows no cursor or tip and runs no
    // action.
    r->gui_flags |= GF_FOCUSED;
    if (r->gui_flags & GF_INACTIVE)
        return 0;
    tell_mouse_cursor(r, gui_ref_id(r->cursor));
    region_run_event(id, GUI_EV_FOCUS);
    const region_instance* const still = region_of(id);
    if (!still)
        return id;
    if (const int32_t tip = gui_ref_id(still->tip); tip && still->tip_text)
        send_message2(tip, gui_sel.GUI_tip, reinterpret_cast<intptr_t>(still->tip_text), id);
    return id;
}

int32_t region_unfocus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    region_instance* const r = region_of(id);
    if (!r)
        return 0;
    r->gui_flags &= ~GF_FOCUSED;
    if (r->gui_flags & GF_INACTIVE)
        return 0;
    // Cursor 0 stands for none, which brings back the default one.
    tell_mouse_cursor(r, 0);
    region_run_event(id, GUI_EV_UNFOCUS);
    const region_instance* const still = region_of(id);
    if (!still)
        return id;
    if (const int32_t tip = gui_ref_id(still->tip))
        send_message2(tip, gui_sel.GUI_tip, 0, 0);
    return id;
}

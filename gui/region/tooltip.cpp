// sToolTip: a region that shows a short text in a coloured box next to the region under the pointer,
// after a delay, below that region (above it near the bottom of the screen) and kept on the screen.
#include "gui/region/tooltip.h"

#include <algorithm>
#include <cstring>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "gui/core/guisel.h"
#include "gui/region/regiondraw.h"
#include "gui/region/regionread.h"

// Runs a tip from request to display. GUI_tip stores the text and the target region and restarts
// the delay; each update then counts the delay down, asks the target for its area, and moves and
// enables the box; drawing paints the colour during the image pass. A GUI_tip without text, font
// or region disables the box and drops the target, which makes update idle. An all-zero
// target_area means that the box is not placed yet. Messages can run other handlers, so the record
// is looked up again before it is used after them.
class_record* tooltip_class = nullptr;

namespace {
constexpr uint8_t FULL_BYTE = 255;
constexpr int32_t COLOUR_VALUES = 4;  // alpha, red, green, blue in the script

// One row of the method table. The arity counts the object itself, so GUI_draw_gui with its part
// and pass has 3.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding tooltip_bindings[] = {
    {"create", 1, tooltip_create}, {"reset", 1, tooltip_reset},           {"fd_read", 2, tooltip_fd_read},
    {"update", 1, tooltip_update}, {"GUI_draw_gui", 3, tooltip_draw_gui}, {"GUI_tip", 3, tooltip_tip},
};

bool same_rect(const gui_rect& a, const gui_rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

// An empty string counts as no text, so update shows no box for it.
bool has_text(const tooltip_instance* t) { return t->text_buf && t->text_buf[0] != '\0'; }

// ":tip_colour" alpha, red, green, blue; without it the box is white.
void read_colour(tooltip_instance* t, param_block* block)
{
    std::memset(t->tip_colour, FULL_BYTE, sizeof t->tip_colour);
    if (!param_find_keyword(block, ":tip_colour"))
        return;
    // The values come in script order, alpha first, and are stored by BGRA place below. Each
    // starts at 255, which stands if a read stores nothing.
    int32_t values[COLOUR_VALUES] = {FULL_BYTE, FULL_BYTE, FULL_BYTE, FULL_BYTE};
    for (int32_t& value : values)
        param_read_int(block, &value);
    t->tip_colour[BGRA_ALPHA] = static_cast<uint8_t>(values[0]);
    t->tip_colour[BGRA_RED] = static_cast<uint8_t>(values[1]);
    t->tip_colour[BGRA_GREEN] = static_cast<uint8_t>(values[2]);
    t->tip_colour[BGRA_BLUE] = static_cast<uint8_t>(values[3]);
}

// Measures the text, puts the box by the target and shows it.
void place_box(int32_t id, tooltip_instance* t, const gui_rect& target_area)
{
    // The font fills in width and height at places 2 and 3. Zeroed first, so a font that stores
    // nothing gives a box of just the borders, 4 by 4.
    int32_t size[4] = {};
    send_message2(gui_ref_id(t->font), gui_sel.GUI_get_size, reinterpret_cast<intptr_t>(t->text_buf),
                  reinterpret_cast<intptr_t>(size));
    // The border is added on both sides: a text of 60 by 12 pixels gets a box of 64 by 16.
    const gui_rect box = tooltip_place(target_area, size[2] + 2 * TOOLTIP_BORDER, size[3] + 2 * TOOLTIP_BORDER,
                                       static_cast<int32_t>(gfx_screen.width), static_cast<int32_t>(gfx_screen.height));
    // Stored before the messages below go out; update compares against it and leaves the box alone
    // while the target stays where it is.
    t->target_area = target_area;
    gui_text_record* const text = region_text_record(t);
    text->x = TOOLTIP_BORDER;
    text->y = TOOLTIP_BORDER;
    const int32_t values[4] = {box.x, box.y, box.w, box.h};
    send_message1(id, gui_sel.GUI_move, reinterpret_cast<intptr_t>(values));
    send_message0(id, gui_sel.GUI_enable);
    if (tooltip_instance* const live = tooltip_of(id))
        live->gui_flags |= GF_REDRAW;
}
}  // namespace

class_record* tooltip_declare_class()
{
    gui_selectors_lookup();
    // The record begins with a region_instance, so the region's handlers work on it unchanged.
    // region_class must exist by now, being the parent.
    tooltip_class = new_class(sizeof(class_record), "sToolTip", sizeof(tooltip_instance), region_class);
    if (!tooltip_class)
        STOP_HERE();
    for (const Binding& binding : tooltip_bindings)
        declare_method(tooltip_class, binding.selector, binding.arity, binding.handler);
    return tooltip_class;
}

tooltip_instance* tooltip_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    // Walking up the parents lets objects of subclasses count as tooltips too. Before the class is
    // declared nothing matches, since the loop ends at a null class.
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == tooltip_class)
            return static_cast<tooltip_instance*>(handle->instance);
    return nullptr;
}

// On a 640 by 480 screen, a target at 600, 450 of 30 by 20 and a box of 64 by 16 give x 600, moved
// to 576, and y 470, which would end at 486, so the box goes above at 434.
gui_rect tooltip_place(const gui_rect& target, int32_t box_w, int32_t box_h, int32_t screen_w, int32_t screen_h)
{
    int32_t x = target.x;
    if (x + box_w > screen_w)
        x = screen_w - box_w;
    int32_t y = target.y + target.h;
    if (y + box_h > screen_h)
        y = target.y - box_h;
    // A box wider or taller than the room it has stays on the screen from its top-left corner on.
    y = std::min(y, screen_h - box_h);
    // The limit at 0 is applied last and so wins: a box 700 wide on a screen of 640 gets x -60
    // first, then 0.
    return {std::max(x, 0), std::max(y, 0), box_w, box_h};
}

int32_t tooltip_create(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

// Starts white, with no target and the default delay, which holds unless the script has :delay.
// Without a target, update does nothing until GUI_tip names one.
int32_t tooltip_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    tooltip_instance* const t = tooltip_of(id);
    if (!t)
        return 0;
    std::memset(t->tip_colour, FULL_BYTE, sizeof t->tip_colour);
    t->delay_left = 0;
    t->target_area = {0, 0, 0, 0};
    t->delay = TOOLTIP_DEFAULT_DELAY;
    t->target = {0, 0};
    return id;
}

int32_t tooltip_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!block || !call_inherited1(region_class, id, block_word))
        return 0;
    tooltip_instance* const t = tooltip_of(id);
    if (!t)
        return 0;
    read_colour(t, block);
    if (param_find_keyword(block, ":delay"))
        param_read_int(block, &t->delay);
    // Comes after the region's own keywords, so the tip starts hidden whatever they set; place_box
    // enables it when it is due.
    send_message0(id, gui_sel.GUI_disable);
    return id;
}

int32_t tooltip_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    tooltip_instance* const t = tooltip_of(id);
    if (!t)
        return 0;
    const int32_t target = gui_ref_id(t->target);
    if (has_text(t) && target) {
        // Counting stops at the first negative value, so it cannot run on down. Zero is not yet
        // due: a delay of 50 in steps of 10 reaches 0 on the fifth update and -10 on the sixth,
        // which shows the box.
        if (t->delay_left >= 0)
            t->delay_left -= static_cast<int32_t>(tick_step);
        gui_rect area{};
        // The area is asked for only once the delay is over. A target that moves gets the box
        // placed again; one whose area is all zero gets none, as it equals the unplaced mark.
        if (t->delay_left < 0 && send_message1(target, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(&area)) &&
            !same_rect(area, t->target_area))
            place_box(id, t, area);
    }
    // Placing the box sends messages, after which the object may be gone; then there is nothing
    // left to update.
    return tooltip_of(id) ? call_inherited0(region_class, id) : 0;
}

int32_t tooltip_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const tooltip_instance* const t = tooltip_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!t || !part)
        return 0;
    call_inherited2(region_class, id, part_word, pass);
    if (pass == GUI_PASS_IMAGES) {
        // The far corner is the last pixel inside the part, hence the -1: a part 64 wide at 10
        // runs from 10 to 73.
        if (const tooltip_instance* const live = tooltip_of(id))
            draw_rect(part->surface_x, part->surface_y, part->surface_x + part->w - 1, part->surface_y + part->h - 1,
                      live->tip_colour);
    }
    return id;
}

int32_t tooltip_tip(int32_t id, intptr_t text_word, intptr_t region_word, intptr_t)
{
    tooltip_instance* const t = tooltip_of(id);
    if (!t)
        return 0;
    const auto* const text = reinterpret_cast<const char*>(text_word);
    const auto region = static_cast<int32_t>(region_word);
    // A font is required because place_box measures the text with it.
    if (text && gui_ref_id(t->font) && region) {
        send_message1(id, gui_sel.GUI_set_text, text_word);
        tooltip_instance* const live = tooltip_of(id);
        if (!live)
            return 0;
        // Every new request waits the full delay again, and the cleared area makes update place
        // the box even when the target is the same region as before.
        live->delay_left = live->delay;
        live->target = gui_ref_of(region);
        live->target_area = {0, 0, 0, 0};
        // The manager hears of the tip last, when its delay and target are already set.
        if (live->manager)
            send_message2(live->manager, gui_sel.GUI_tip, id, 1);
        return id;
    }
    // The text stays in the buffer; it is the cleared target that keeps update from showing the
    // box again.
    send_message0(id, gui_sel.GUI_disable);
    if (tooltip_instance* const live = tooltip_of(id))
        live->target = {0, 0};
    return id;
}

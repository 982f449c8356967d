// BarChart: a horizontal bar, a region that sizes itself to a percentage of its picture's width.
#include "game/screens/barchart.h"

#include <algorithm>

#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/utils/gamecheck.h"
#include "gui/core/guisel.h"

// Shows a percentage by changing the region's own size: resize asks the picture object for its
// area, scales the width and sends the bar a move message. Reading the object takes the starting
// percentage and direction and sizes the bar once; set_barchart_percentage sizes it again when the
// value changes. The percentage is stored as given and held to 0 to 100 only where the width is
// worked out.
class_record* barchart_class = nullptr;

namespace {
constexpr int32_t FULL_PERCENT = 100;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the object's id, so reset has 1 and fd_read, which also takes the parameter
// block, has 2.
constexpr Binding barchart_bindings[] = {
    {"reset", 1, barchart_reset},
    {"fd_read", 2, barchart_fd_read},
    {"set_barchart_percentage", 2, barchart_set_percentage},
};

// The bar's width := percentage of the picture's width (the percentage held to 0 to 100, so that the
// bar never gets a negative width or outgrows its picture), its height the picture's.
void resize(int32_t id, const barchart_instance* bar)
{
    gui_rect picture{};
    // A picture that does not answer leaves the bar at its present size.
    if (!send_message1(gui_ref_id(bar->graphic), gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(&picture)))
        return;
    // The bar's own area is fetched first because only width and height are replaced; the first
    // two numbers go back unchanged, so the bar keeps its place.
    int32_t area[4] = {0, 0, 0, 0};
    send_message1(id, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(area));
    const int32_t percentage = std::clamp(bar->percentage, 0, FULL_PERCENT);
    // Multiplying before dividing keeps the precision, and the division drops the fraction: 33
    // percent of 250 is 8250 / 100, a width of 82.
    area[2] = percentage * picture.w / FULL_PERCENT;
    area[3] = picture.h;
    send_message1(id, gui_sel.GUI_move, reinterpret_cast<intptr_t>(area));
}
}  // namespace

class_record* barchart_declare_class()
{
    gui_selectors_lookup();
    barchart_class = new_class(sizeof(class_record), "BarChart", sizeof(barchart_instance), region_class);
    if (!barchart_class)
        GAME_CHECK_FAILED();
    for (const Binding& binding : barchart_bindings)
        declare_method(barchart_class, binding.selector, binding.arity, binding.handler);
    return barchart_class;
}

barchart_instance* barchart_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, barchart_class))
        return nullptr;
    return static_cast<barchart_instance*>(handle->instance);
}

int32_t barchart_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    barchart_instance* const bar = barchart_of(id);
    if (!bar)
        return 0;
    bar->direction = BARCHART_LEFT_TO_RIGHT;
    bar->percentage = 0;
    return id;
}

int32_t barchart_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!barchart_of(id) || !block)
        return 0;
    call_inherited1(region_class, id, block_word);
    barchart_instance* const bar = barchart_of(id);
    // Without a picture there is no width to scale, so the keywords are left unread and the object
    // still counts as read.
    if (!bar || !gui_ref_id(bar->graphic))
        return id;
    // When the keyword is absent the percentage keeps the 0 set by reset, and the bar starts with
    // no width.
    if (param_find_keyword(block, ":percentage"))
        param_read_int(block, &bar->percentage);
    if (param_find_keyword(block, ":direction")) {
        param_read_int(block, &bar->direction);
        if (bar->direction != BARCHART_LEFT_TO_RIGHT)
            GAME_CHECK_FAILED_READING("a BarChart's :direction is %d; only %d (left to right) is drawn", bar->direction,
                                      BARCHART_LEFT_TO_RIGHT);
    }
    resize(id, bar);
    return id;
}

int32_t barchart_set_percentage(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    barchart_instance* const bar = barchart_of(id);
    if (!bar)
        return 0;
    // The stored values are compared, not the clamped ones: going from 100 to 120 sends the
    // messages again though the width stays the same.
    if (bar->percentage != static_cast<int32_t>(value)) {
        bar->percentage = static_cast<int32_t>(value);
        resize(id, bar);
    }
    return id;
}

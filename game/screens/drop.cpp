// drop: a slot of a HUD layout on the HUD configuration screen: it shows the instrument placed in it,
// reads and writes its slot of the current layout and can itself be dragged from.
#include "game/screens/drop.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/screens/drag.h"
#include "game/screens/huddrag.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"

class_record* drop_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding drop_bindings[] = {
    {"reset", 1, drop_reset},
    {"fd_read", 2, drop_fd_read},
    {"GUI_enter", 1, drop_enter},
    {"GUI_exit", 1, drop_exit},
    {"get_hud_object", 1, drop_get_hud_object},
    {"set_hud_object", 1, drop_set_hud_object},
    {"can_drop", 1, drop_can_drop},
    {"drop", 2, drop_drop},
    {"GUI_handle_event", 2, drop_handle_event},
    {"get_graphic", 1, drop_get_graphic},
};

constexpr int32_t EMPTY = -1;
constexpr int32_t NAME_SIZE = 32;

struct DropSelectors {
    Symbol* get_hud_object = nullptr;
    Symbol* set_hud_object = nullptr;
    // A slot is showing its stored layout entry, not an item the player dropped.
    bool showing_stored = false;
};
DropSelectors drops;

// The slot of the current layout that the region stands for; false when the layout number or the
// position lies outside the table.
bool layout_slot(const drop_instance* d, size_t& offset)
{
    const int32_t layout = campaign_read_i16(CS_HUD_LAYOUT_INDEX);
    if (layout < 0 || layout >= HUD_LAYOUT_COUNT || d->hud_pos < 0 || d->hud_pos >= HUD_SLOT_COUNT)
        return false;
    offset = hud_slot_offset(layout, d->hud_pos);
    return true;
}

// A middle slot gives its item back (the item counts one slot fewer) and forgets it.
void give_back_source(int32_t id)
{
    drop_instance* const d = drop_of(id);
    if (!d)
        return;
    const int32_t source = gui_ref_id(d->source);
    d->source = {0, 0};
    if (d->middle && source)
        send_message0(source, drag_sel.lost);
}

// The slot shows nothing: its graphic is given back and forgotten.
void empty_slot(int32_t id)
{
    give_back_source(id);
    drop_instance* d = drop_of(id);
    if (!d)
        return;
    const int32_t graphic = gui_ref_id(d->graphic);
    d->graphic = {0, 0};
    if (graphic)
        send_message1(graphic, gui_sel.GUI_graphic_free, id);
    if (!(d = drop_of(id)))
        return;
    d->source = {0, 0};
    d->dummy = EMPTY;
    d->value = EMPTY;
    d->unshown = 0;
    d->gui_flags |= GF_TRANS | GF_REDRAW;
}

// The picture file an item shows: a HUD instrument's chosen sub-item, else its on graphic's file.
const char* item_file(int32_t item, int32_t graphic)
{
    if (hud_drag_of(item))
        return hud_drag_current_file(item);
    const graphic_instance* const g = graphic_of(graphic);
    return g ? g->file : nullptr;
}

bool refuses_type(const drop_instance* d, int32_t type)
{
    return d->middle ? type < HUD_MIDDLE_TYPE_FIRST : type >= HUD_MIDDLE_TYPE_FIRST;
}

void button_down(int32_t id)
{
    drop_instance* d = drop_of(id);
    if (d->no_drag) {
        d->dragging = 0;
        return;
    }
    const int32_t cursor = gui_ref_id(d->drag_cursor);
    if (d->manager && cursor && !d->dragging)
        drag_show_picture(d->manager, cursor, gui_ref_id(d->graphic));
    if ((d = drop_of(id)))
        d->dragging = 1;
    drag_hide_tip(id);
}

// The release over another region offers it the slot's item; a region that takes it empties the slot.
void button_up(int32_t id, const gui_event& event)
{
    drop_instance* d = drop_of(id);
    if (!(d->gui_flags & GF_FOCUSED) || !d->dragging) {
        d->dragging = 0;
        return;
    }
    const int32_t under = drag_region_under(d->manager, event.x, event.y);
    if (!under || under == id)
        return;
    if (send_message0(under, drag_sel.can_drop)) {
        if ((d = drop_of(id)) && d->middle)
            give_back_source(id);
        const int32_t source = (d = drop_of(id)) ? gui_ref_id(d->source) : 0;
        if (send_message1(under, drag_sel.drop, source))
            empty_slot(id);
    }
    if ((d = drop_of(id)))
        drag_restore_cursor(id, gui_ref_id(d->drag_cursor));
    if ((d = drop_of(id)))
        d->dragging = 0;
}

void clicked(int32_t id)
{
    if (const drop_instance* const d = drop_of(id))
        drag_restore_cursor(id, gui_ref_id(d->drag_cursor));
    if (drop_instance* const d = drop_of(id))
        d->dragging = 0;
}
}  // namespace

class_record* drop_declare_class()
{
    gui_selectors_lookup();
    drag_selectors_lookup();
    drops.get_hud_object = getsym("get_hud_object");
    drops.set_hud_object = getsym("set_hud_object");
    drop_class = new_class(sizeof(class_record), "drop", sizeof(drop_instance), region_class);
    if (!drop_class)
        STOP_HERE();
    for (const Binding& binding : drop_bindings)
        declare_method(drop_class, binding.selector, binding.arity, binding.handler);
    return drop_class;
}

drop_instance* drop_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, drop_class))
        return nullptr;
    return static_cast<drop_instance*>(handle->instance);
}

int32_t drop_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    drop_instance* const d = drop_of(id);
    if (!d)
        return 0;
    d->hud_pos = d->dragging = d->middle = d->no_drag = 0;
    d->drag_cursor = d->source = {0, 0};
    d->value = EMPTY;
    d->unshown = 0;
    return 1;
}

int32_t drop_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(region_class, id, block_word);
    drop_instance* const d = drop_of(id);
    if (!d || !block)
        return result;
    if (param_find_keyword(block, ":drag")) {
        const int32_t cursor = drag_read_cursor(block);
        if (!cursor)
            GAME_CHECK_FAILED_READING("a Drop object's :drag names no cursor object that exists");
        d->drag_cursor = gui_ref_of(cursor);
    }
    if (param_find_keyword(block, ":hud_pos_id"))
        param_read_int(block, &d->hud_pos);
    if (param_find_keyword(block, ":middle"))
        d->middle = 1;
    if (param_find_keyword(block, ":nodrag"))
        d->no_drag = 1;
    return result;
}

int32_t drop_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(region_class, id);
    send_message0(id, drops.get_hud_object);
    if (drop_instance* const d = drop_of(id))
        d->dragging = 0;
    return result;
}

int32_t drop_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (const drop_instance* const d = drop_of(id))
        drag_forget_cursor_graphic(gui_ref_id(d->drag_cursor));
    send_message0(id, drops.set_hud_object);
    return call_inherited0(region_class, id);
}

// The slot shows the item of its layout slot with the slot's stored value. A type of the wrong kind for
// the slot leaves it empty; a type without an item on the screen leaves it showing nothing but keeps
// the entry, which is written back as it was.
int32_t drop_get_hud_object(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const drop_instance* d = drop_of(id);
    size_t offset = 0;
    if (!d || !layout_slot(d, offset))
        return 0;
    const int32_t type = campaign_read_i16(offset + HUD_TYPE);
    const int32_t value = campaign_read_i16(offset + HUD_VALUE);
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "hud_widge_%d", type);
    const int32_t item = type < 0 ? 0 : gui_find(name);
    if (!item) {
        empty_slot(id);
        if (drop_instance* const kept = drop_of(id); kept && type >= 0) {
            kept->dummy = type;
            kept->value = value;
            kept->unshown = 1;
        }
        return id;
    }
    send_message1(item, drag_sel.pick_sub, value);
    drops.showing_stored = true;
    const int32_t placed_id = send_message1(id, drag_sel.drop, item);
    drops.showing_stored = false;
    if (!placed_id) {
        empty_slot(id);
        return id;
    }
    if (drop_instance* const placed = drop_of(id))
        placed->value = value;
    return id;
}

int32_t drop_set_hud_object(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const drop_instance* const d = drop_of(id);
    size_t offset = 0;
    if (!d || !layout_slot(d, offset))
        return 0;
    const bool holds = gui_ref_id(d->source) != 0 || d->unshown;
    campaign_write_i16(offset + HUD_TYPE, static_cast<int16_t>(d->dummy));
    campaign_write_i16(offset + HUD_VALUE, static_cast<int16_t>(holds ? d->value : EMPTY));
    return id;
}

int32_t drop_can_drop(int32_t, intptr_t, intptr_t, intptr_t) { return 1; }

namespace {
constexpr int32_t SIBLINGS_MAX = 64;

// A panel gauge stands once in a layout: the other panel slots of the screen that hold the type the
// player just dropped are emptied, and their layout entries with them, so that the cockpit does not draw
// a gauge twice. (A middle item is counted by its source and cannot be placed twice.)
void clear_other_holders(int32_t id, int32_t type)
{
    const region_instance* const region = region_of(id);
    const char* const parent = region ? gui_name_of(gui_ref_id(region->parent)) : nullptr;
    if (!parent)
        return;
    int32_t siblings[SIBLINGS_MAX];
    const int32_t found = std::min(gui_children_of_class(parent, "drop", siblings, SIBLINGS_MAX), SIBLINGS_MAX);
    for (int32_t i = 0; i < found; ++i) {
        const drop_instance* const other = drop_of(siblings[i]);
        if (siblings[i] == id || !other || other->middle || other->dummy != type)
            continue;
        empty_slot(siblings[i]);
        send_message0(siblings[i], drops.set_hud_object);
    }
}
}  // namespace

int32_t drop_drop(int32_t id, intptr_t item_word, intptr_t, intptr_t)
{
    const auto item = drag_live(static_cast<int32_t>(item_word));
    drop_instance* d = drop_of(id);
    const region_instance* const given = region_of(item);
    if (!d || !given || refuses_type(d, given->dummy))
        return 0;
    const int32_t type = given->dummy;
    if (d->middle)
        give_back_source(id);
    if ((d = drop_of(id)))
        d->source = gui_ref_of(item);
    if (d && d->middle)
        send_message0(item, drag_sel.picked);
    if (!(d = drop_of(id)))
        return 0;
    if (const int32_t old = gui_ref_id(d->graphic)) {
        d->graphic = {0, 0};
        send_message1(old, gui_sel.GUI_graphic_free, id);
    }
    int32_t graphic = send_message0(item, drag_sel.get_graphic);
    if (!graphic)
        graphic = region_of(item) ? gui_ref_id(region_of(item)->graphic) : 0;
    graphic = drag_live(graphic);
    const int32_t value = send_message0(item, drag_sel.get_picked);
    if (!(d = drop_of(id)))
        return 0;
    if (!graphic) {
        if (d->middle)
            send_message0(item, drag_sel.lost);
        if (!(d = drop_of(id)))
            return 0;
        d->source = {0, 0};
        d->dummy = EMPTY;
        d->value = EMPTY;
        d->unshown = 0;
        d->gui_flags |= GF_TRANS | GF_REDRAW;
        return id;
    }
    // The slot is a user of the picture it shows, so the picture stays loaded while the slot is on
    // screen.
    d->graphic = gui_ref_of(graphic);
    send_message1(graphic, gui_sel.GUI_graphic_load, id);
    if (const char* const file = item_file(item, graphic))
        send_message2(graphic, drag_sel.reload_file, 0, reinterpret_cast<intptr_t>(file));
    send_message1(graphic, gui_sel.GUI_reset_draw, 0);
    send_message0(id, gui_sel.GUI_redraw);
    if (!(d = drop_of(id)))
        return 0;
    d->dummy = type;
    d->value = value;
    d->unshown = 0;
    d->gui_flags &= ~GF_TRANS;
    d->gui_flags |= GF_REDRAW;
    if (!d->middle && !drops.showing_stored)
        clear_other_holders(id, type);
    return id;
}

int32_t drop_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(region_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const drop_instance* const d = drop_of(id);
    if (!d || !event || !gui_ref_id(d->graphic) || (result != id && !d->dragging))
        return result;
    switch (event->code) {
    case GUI_EV_MLBUTTONDOWN: button_down(id); break;
    case GUI_EV_MLBUTTONUP: button_up(id, *event); break;
    case GUI_EV_MLBUTTONCLK: clicked(id); break;
    default: break;
    }
    return result;
}

int32_t drop_get_graphic(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const drop_instance* const d = drop_of(id);
    return d ? gui_ref_id(d->graphic) : 0;
}

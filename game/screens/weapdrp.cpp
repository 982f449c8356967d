// weap_drp: one weapon slot of the load-out frame: one kind of weapon and its count, its picture scaled
// into the slot over a picture of the weapon's hardpoint size; dragged from, it gives one weapon back.
#include "game/screens/weapdrp.h"

#include <cstdio>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/arcade/optionset.h"
#include "game/screens/cshrink.h"
#include "game/screens/drag.h"
#include "game/screens/weapgrp.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/loadout.h"
#include "graphics/core/gfx.h"
#include "gui/core/guievent.h"
#include "gui/core/guiblock.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"

// Keeps one stack of identical weapons on the load-out frame. A drop message, which the frame
// sends after its own checks, fills the slot or raises its count; a mouse release over another
// region takes one weapon off, returns its hardpoints and offers the palette item to that region.
// On exit, or when the ship changes, the stack is written to the ship's load-out list and the slot
// is emptied. Messages can run other handlers that remove the object, so the code looks the
// instance up again after sending them instead of keeping the pointer.
class_record* weap_drp_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    // The count includes the object itself: "reset" with no argument is 1, "drop" with its item is
    // 2, and "GUI_draw_gui" with part and pass is 3.
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding weap_drp_bindings[] = {
    {"reset", 1, weap_drp_reset},
    {"fd_read", 2, weap_drp_fd_read},
    {"GUI_enter", 1, weap_drp_enter},
    {"GUI_exit", 1, weap_drp_exit},
    {"store_weapons_list", 2, weap_drp_store_weapons_list},
    {"can_drop", 1, weap_drp_can_drop},
    {"drop", 2, weap_drp_drop},
    {"GUI_handle_event", 2, weap_drp_handle_event},
    {"GUI_draw_gui", 3, weap_drp_draw_gui},
    {"update", 1, weap_drp_update},
};

// Any negative dummy is treated as an empty slot; zero is a valid weapon number and must not be
// used for it.
constexpr int32_t EMPTY = -1;
constexpr int32_t DESIGN_WIDTH = 640, DESIGN_HEIGHT = 480;  // the mode the blit areas are written for
constexpr int32_t NAME_SIZE = 64;
constexpr int32_t TEXT_SIZE = 16;

int32_t named_object(const char* name) { return drag_live(gui_named_object(name)); }

void read_blit_area(weap_drp_instance* s, param_block* block)
{
    if (!param_find_keyword(block, ":blit_area"))
        GAME_CHECK_FAILED_READING("a WeapDrp object without its :blit_area");
    param_read_int(block, &s->blit_x);
    param_read_int(block, &s->blit_y);
    param_read_int(block, &s->blit_w);
    param_read_int(block, &s->blit_h);
    const auto width = static_cast<int32_t>(gfx_screen.width), height = static_cast<int32_t>(gfx_screen.height);
    // The area stays as written when no screen size is set yet or when the mode is already 640 by
    // 480.
    if (width <= 0 || height <= 0 || (width == DESIGN_WIDTH && height == DESIGN_HEIGHT))
        return;
    // The product is formed before the division, since width / 640 alone would lose its fraction.
    // At 800 by 600 an x of 64 becomes 64 * 800 / 640 = 80, and a y of 48 becomes 48 * 600 / 480 =
    // 60.
    s->blit_x = s->blit_x * width / DESIGN_WIDTH;
    s->blit_w = s->blit_w * width / DESIGN_WIDTH;
    s->blit_y = s->blit_y * height / DESIGN_HEIGHT;
    s->blit_h = s->blit_h * height / DESIGN_HEIGHT;
}

void read_hardpoint_pictures(weap_drp_instance* s, param_block* block)
{
    if (!param_find_keyword(block, ":lp"))
        return;
    // The names are read in order of size: the first picture is for weapons of one hardpoint, the
    // third for three. The drop handler relies on this when it indexes with the need minus one.
    for (gui_ref& picture : s->hardpoint_pictures) {
        char name[NAME_SIZE] = {};
        param_read_token(block, name, sizeof name);
        picture = gui_ref_of(named_object(name));
    }
}

void show_count(int32_t id)
{
    const weap_drp_instance* const s = weap_drp_of(id);
    if (!s)
        return;
    char text[TEXT_SIZE];
    std::snprintf(text, sizeof text, "x %d", s->count);
    send_message1(id, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(text));
}

// Replaces one of the slot's pictures: the old one is given back, the new one loaded and redrawn.
void replace_picture(int32_t id, gui_ref weap_drp_instance::*field, int32_t picture)
{
    weap_drp_instance* s = weap_drp_of(id);
    if (!s)
        return;
    if (const int32_t old = gui_ref_id(s->*field))
        send_message1(old, gui_sel.GUI_graphic_free, id);
    // Freeing the old picture sends a message, so the instance is fetched again before its field
    // is written.
    if (!(s = weap_drp_of(id)))
        return;
    s->*field = gui_ref_of(picture);
    if (picture) {
        send_message1(picture, gui_sel.GUI_graphic_load, id);
        send_message1(picture, gui_sel.GUI_reset_draw, id);
    }
}

// The slot gives back its pictures and holds nothing.
void empty(int32_t id)
{
    replace_picture(id, &weap_drp_instance::shown_hardpoint_picture, 0);
    replace_picture(id, &weap_drp_instance::weapon_picture, 0);
    weap_drp_instance* const s = weap_drp_of(id);
    if (!s)
        return;
    s->source = {0, 0};
    s->dummy = EMPTY;
    s->count = 0;
    // An empty slot shows no count.
    send_message1(id, gui_sel.GUI_set_text, reinterpret_cast<intptr_t>(""));
    send_message0(id, drag_sel.off);
}

bool weapon_select_set() { return (option_flags & WEAPON_SELECT) != 0; }

void button_down(int32_t id)
{
    weap_drp_instance* s = weap_drp_of(id);
    const int32_t cursor = gui_ref_id(s->drag_cursor);
    // The weapon's picture is put on the cursor only at the start of a drag, and not while the
    // weapon select option is set. Dragging is marked in either case, which keeps later events
    // coming through to this slot.
    if (!s->dragging && !weapon_select_set() && s->manager && cursor)
        drag_show_picture(s->manager, cursor, gui_ref_id(s->weapon_picture));
    if ((s = weap_drp_of(id)))
        s->dragging = 1;
    drag_hide_tip(id);
}

// One weapon goes back: its hardpoints are free again and the count falls; the slot empties at none.
// Returns the source as it now stands (none once the slot is empty).
int32_t take_one(int32_t id)
{
    const weap_drp_instance* s = weap_drp_of(id);
    // An empty slot has nothing to take and changes no hardpoints; the caller just gets the source
    // as it stands.
    if (!s || s->dummy < 0 || s->count <= 0)
        return s ? gui_ref_id(s->source) : 0;
    // The weapon's own need is added to the free total, undoing what the frame subtracted when it
    // was placed: with 3 free, taking off a weapon of 2 gives 5. This must happen before the slot
    // can empty, because emptying erases the weapon number.
    loadout_set_free_hardpoints(loadout_free_hardpoints() + weapon_hardpoints(s->dummy));
    weap_drp_instance* const slot = weap_drp_of(id);
    if (!slot)
        return 0;
    --slot->count;
    // From a count of 3 the slot shows "x 2"; from 1 it falls to 0 and is emptied, which also
    // clears the source returned below.
    if (slot->count >= 1)
        show_count(id);
    else
        empty(id);
    const weap_drp_instance* const after = weap_drp_of(id);
    return after ? gui_ref_id(after->source) : 0;
}

void button_up(int32_t id, const gui_event& event)
{
    weap_drp_instance* s = weap_drp_of(id);
    // A release counts as the end of a drag only if the slot has the focus, weapon select is off
    // and a press was seen before; otherwise just the flag is reset.
    if (!(s->gui_flags & GF_FOCUSED) || weapon_select_set() || !s->dragging) {
        s->dragging = 0;
        return;
    }
    const int32_t under = drag_region_under(s->manager, event.x, event.y);
    if (!under || under == id)
        return;
    const int32_t source = take_one(id);
    // The weapon taken off goes to a region that accepts it; none goes when the slot has just emptied.
    if ((s = weap_drp_of(id)) && source && under != gui_ref_id(s->parent) && send_message0(under, drag_sel.can_drop))
        send_message1(under, drag_sel.drop, source);
    if ((s = weap_drp_of(id)))
        drag_restore_cursor(id, gui_ref_id(s->drag_cursor));
    if ((s = weap_drp_of(id)))
        s->dragging = 0;
}

// A plain click moves no weapon; it only puts the cursor back and ends the drag that the button
// press began.
void clicked(int32_t id)
{
    if (const weap_drp_instance* const s = weap_drp_of(id))
        drag_restore_cursor(id, gui_ref_id(s->drag_cursor));
    if (weap_drp_instance* const s = weap_drp_of(id))
        s->dragging = 0;
}
}  // namespace

class_record* weap_drp_declare_class()
{
    gui_selectors_lookup();
    drag_selectors_lookup();
    weap_drp_class = new_class(sizeof(class_record), "weap_drp", sizeof(weap_drp_instance), onoff_class);
    if (!weap_drp_class)
        STOP_HERE();
    for (const Binding& binding : weap_drp_bindings)
        declare_method(weap_drp_class, binding.selector, binding.arity, binding.handler);
    return weap_drp_class;
}

weap_drp_instance* weap_drp_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, weap_drp_class))
        return nullptr;
    return static_cast<weap_drp_instance*>(handle->instance);
}

int32_t weap_drp_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    weap_drp_instance* const s = weap_drp_of(id);
    if (!s)
        return 0;
    s->blit_x = s->blit_y = s->blit_w = s->blit_h = 0;
    s->dragging = s->count = 0;
    // The references are set to zero without releasing anything, so this suits an object that does
    // not hold loaded pictures yet.
    s->drag_cursor = s->source = s->shown_hardpoint_picture = s->weapon_picture = {0, 0};
    for (gui_ref& picture : s->hardpoint_pictures)
        picture = {0, 0};
    return 1;
}

int32_t weap_drp_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    weap_drp_instance* const s = weap_drp_of(id);
    if (!s || !block)
        return result;
    read_blit_area(s, block);
    if (param_find_keyword(block, ":drag")) {
        const int32_t cursor = drag_read_cursor(block);
        if (!cursor)
            GAME_CHECK_FAILED_READING("a WeapDrp object's :drag names no cursor object that exists");
        s->drag_cursor = gui_ref_of(cursor);
    }
    read_hardpoint_pictures(s, block);
    // Set after the inherited read, so the slot starts empty whatever value the parent class left
    // in dummy. Zero would mean weapon 0.
    s->dummy = EMPTY;
    return result;
}

int32_t weap_drp_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    if (weap_drp_instance* const s = weap_drp_of(id))
        s->dragging = 0;
    return result;
}

int32_t weap_drp_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The weapons are stored before the inherited exit runs, while the slot still has its weapon
    // and count.
    weap_drp_store_weapons_list(id, campaign_read_i16(CS_PLAYER_SHIP_TYPE), 0, 0);
    return call_inherited0(onoff_class, id);
}

// The slot's weapons go to the front of the ship type's list (at most as many as a saved campaign
// keeps), and the slot empties.
int32_t weap_drp_store_weapons_list(int32_t id, intptr_t ship_word, intptr_t, intptr_t)
{
    const weap_drp_instance* const s = weap_drp_of(id);
    if (!s)
        return 0;
    drag_forget_cursor_graphic(gui_ref_id(s->drag_cursor));
    const auto ship = static_cast<int32_t>(ship_word);
    // Only a filled slot and a valid ship write to the list, but the slot is emptied in every
    // case. A ship of -1 therefore drops the stack without storing it.
    if (const weap_drp_instance* const held = weap_drp_of(id);
        held && held->dummy >= 0 && ship >= 0 && ship < LOADOUT_SHIP_COUNT) {
        if (!loadout_list[ship])
            loadout_list[ship] = list_create();
        // The limit is on the whole list, shared by all slots. If the list is two short of it, a
        // slot holding 3 weapons stores 2.
        for (int32_t n = 0; n < held->count && list_count(loadout_list[ship]) < LOADOUT_WEAPON_LIMIT; ++n)
            list_push_front(loadout_item(held->dummy), loadout_list[ship]);
    }
    empty(id);
    return id;
}

// Refuses drags released directly on a slot; weapons reach it through the frame, which checks
// hardpoints and limits before it sends drop.
int32_t weap_drp_can_drop(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }

int32_t weap_drp_drop(int32_t id, intptr_t item_word, intptr_t, intptr_t)
{
    const auto item = drag_live(static_cast<int32_t>(item_word));
    const region_instance* const given = region_of(item);
    weap_drp_instance* s = weap_drp_of(id);
    if (!s || !given)
        return 0;
    const int32_t weapon = given->dummy;
    const int32_t need = weapon_hardpoints(weapon);
    // A need of 0 marks a weapon that cannot be loaded. Leaving here also keeps the index need - 1
    // within the three hardpoint pictures.
    if (need == 0)
        return 0;
    // Another weapon of the same palette item changes only the count. A new item replaces both
    // pictures, switches the slot on and becomes the source. The count is not reset here, so a new
    // kind must come to an empty slot, as the frame sees to.
    if (item != gui_ref_id(s->source)) {
        replace_picture(id, &weap_drp_instance::shown_hardpoint_picture, gui_ref_id(s->hardpoint_pictures[need - 1]));
        replace_picture(id, &weap_drp_instance::weapon_picture, drag_live(send_message0(item, drag_sel.get_graphic)));
        send_message0(id, drag_sel.on);
        if (!(s = weap_drp_of(id)))
            return 0;
        s->source = gui_ref_of(item);
        s->dummy = weapon;
    }
    if (!(s = weap_drp_of(id)))
        return 0;
    ++s->count;
    show_count(id);
    return id;
}

int32_t weap_drp_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    // An empty slot shows nothing and takes nothing, so a weapon released over it goes to the frame.
    if (const weap_drp_instance* const idle = weap_drp_of(id); idle && idle->dummy < 0 && !idle->dragging)
        return 0;
    const int32_t result = call_inherited1(onoff_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const weap_drp_instance* const s = weap_drp_of(id);
    // Events that the parent class did not take are passed over unless a drag is running, since
    // the release that ends a drag may fall outside the slot.
    if (!s || !event || !gui_ref_id(s->graphic) || (result != id && !s->dragging))
        return result;
    switch (event->code) {
    case GUI_EV_MLBUTTONDOWN: button_down(id); break;
    case GUI_EV_MLBUTTONUP: button_up(id, *event); break;
    case GUI_EV_MLBUTTONCLK: clicked(id); break;
    default: break;
    }
    return result;
}

int32_t weap_drp_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const weap_drp_instance* const s = weap_drp_of(id);
    const int32_t graphic = s ? gui_ref_id(s->graphic) : 0;
    const int32_t picture = s ? gui_ref_id(s->weapon_picture) : 0;
    // Scaling concerns only the image pass of a slot that shows a weapon; every other pass, and an
    // empty slot, is drawn by the parent class.
    if (pass != GUI_PASS_IMAGES || !graphic || !picture)
        return call_inherited2(onoff_class, id, part_word, pass);
    const int32_t overlays[] = {gui_ref_id(s->shown_hardpoint_picture), graphic};
    draw_scaled_graphic(picture, id, reinterpret_cast<const gui_draw_part*>(part_word), s->area.w, s->area.h, s->blit_x,
                        s->blit_y, s->blit_w, s->blit_h, (s->gui_flags & GF_TRANS) != 0, overlays,
                        static_cast<int32_t>(sizeof overlays / sizeof overlays[0]));
    return id;
}

int32_t weap_drp_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const weap_drp_instance* const s = weap_drp_of(id);
    if (!s || (s->gui_flags & GF_INACTIVE))
        return 0;
    if (s->gui_flags & GF_ENABLED) {
        // Both ids are copied before any message goes out, so the loop does not read the instance
        // after a handler may have changed it.
        const int32_t pictures[] = {gui_ref_id(s->weapon_picture), gui_ref_id(s->shown_hardpoint_picture)};
        for (const int32_t picture : pictures)
            if (picture)
                send_message1(picture, gui_sel.GUI_graphic_update, id);
    }
    return call_inherited0(onoff_class, id);
}

// sListBox: a list of text items in an inner area of its region, one item high each; the selected
// item is drawn over a graphic in its own font, a left click selects an item, and the item at the
// position of an associated Scroller is kept in view.
#include "gui/widgets/listbox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guirects.h"
#include "gui/core/guiresult.h"
#include "gui/core/guisel.h"

// Implements the list box as handlers that a binding table attaches to selectors; declaring the
// class also looks up the symbols they send, so it has to come first. Items, selection and first
// shown index live in the instance record. Changes to them raise GF_REDRAW; the update handler
// then follows the scroller and, while that flag is up, lays the items out before passing the
// update on. Drawing and clicks rely on the places and visible marks which that layout left. Sends
// may run other code, so many handlers look the record up again by id afterwards.
class_record* listbox_class = nullptr;

namespace {
// Fills every byte of the colour field in a text request.
constexpr uint8_t item_colour_byte = 255;
// What GUI_get_text answers when no item is selected.
constexpr char no_item_text[] = " ";

// Selectors sent from here that are not taken from gui_sel; null until listbox_declare_class looks
// them up, so nothing may be sent with them before that.
struct ListBoxModuleState {
    Symbol* get_pos = nullptr;
    Symbol* set_pos_event = nullptr;
    Symbol* set_max_pos = nullptr;
    Symbol* flush = nullptr;
};
ListBoxModuleState listboxes;

// One row per handler. The arity counts the object id as well: "fd_read" has 2, the id and the
// block, and "GUI_draw_gui" has 3, the id, the part and the pass.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding listbox_bindings[] = {
    {"create", 1, listbox_create},
    {"fd_read", 2, listbox_fd_read},
    {"destroy", 1, listbox_destroy},
    {"GUI_enter", 1, listbox_enter},
    {"GUI_exit", 1, listbox_exit},
    {"update", 1, listbox_update},
    {"GUI_draw_gui", 3, listbox_draw_gui},
    {"GUI_handle_event", 2, listbox_handle_event},
    {"GUI_add_item", 2, listbox_add_item},
    {"GUI_flush", 1, listbox_flush},
    {"GUI_get_pos", 1, listbox_get_pos},
    {"GUI_set_pos", 2, listbox_set_pos},
    {"GUI_set_pos_event", 3, listbox_set_pos_event},
    {"GUI_set_text", 2, listbox_set_text},
    {"GUI_get_text", 1, listbox_get_text},
};

// A copy of the text in block memory.
char* copy_text(const char* text, size_t* size)
{
    *size = std::strlen(text) + 1;
    // The size includes the NUL, so "ab" takes 3 bytes. It goes back to the caller because
    // block_free needs the same size later.
    auto* const copy = static_cast<char*>(block_alloc(*size));
    if (!copy)
        stop("%s - can't block_alloc string at line %d", "slistbox", __LINE__);
    std::memcpy(copy, text, *size);
    return copy;
}

// The text goes first, as its pointer and size are stored in the record freed after it.
void free_item(listbox_item* item)
{
    block_free(item->text, item->text_size);
    block_free(item, sizeof(listbox_item));
}

// The items in list order (a copy: sends made while walking may change the list).
std::vector<listbox_item*> items_of(const listbox_instance* l)
{
    // Only the pointers are copied; the records are still the list box's own. A box without a list
    // gives an empty vector, so callers can loop without testing for one.
    std::vector<listbox_item*> items;
    if (!l->items)
        return items;
    for (void* item = list_first(l->items); item; item = list_next(item, l->items))
        items.push_back(static_cast<listbox_item*>(item));
    return items;
}

void run_modified(int32_t id, listbox_instance* l)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&l->modified));
}

// Reads a name from the block and resolves it at once, so the named object must already exist when
// the list box is read; an unknown name stops the program.
gui_ref named_or_stop(param_block* block)
{
    char name[GUI_NAME_SIZE];
    gui_read_name(block, name);
    const int32_t object = gui_named_object(name);
    if (object == 0)
        STOP_HERE();
    return gui_ref_of(object);
}

// Keeps the scroller's position in view: the first item shown follows it by whole items.
void follow_scroller(int32_t id)
{
    const listbox_instance* l = listbox_of(id);
    const int32_t scroller = l ? gui_ref_id(l->scroller) : 0;
    if (!scroller)
        return;
    const int32_t position = send_message0(scroller, listboxes.get_pos);
    // The scroller's handler ran in between, so the record is looked up again before it is
    // written.
    listbox_instance* const still = listbox_of(id);
    if (!still)
        return;
    const int32_t visible = listbox_visible_count(still);
    if (position >= still->top && position < still->top + visible)
        return;
    // Scrolls by the least that brings the position into view. With top 2 and 4 visible, items 2
    // to 5 show: position 7 gives top 7 - 4 + 1 = 4, showing 4 to 7, while position 1 simply
    // becomes the top.
    still->top = position < still->top ? position : position - visible + 1;
    still->gui_flags |= GF_REDRAW;
}

// Items from the first shown down to the bottom of the inner area are visible, one under the other;
// the last may reach below the area.
void lay_out(listbox_instance* l)
{
    int32_t offset = 0;
    for (listbox_item* const item : items_of(l)) {
        // With top 2, an inner height of 100 and items 30 high, items 2 to 5 get offsets 0, 30, 60
        // and 90; item 6 would start at 120 and is hidden. Hidden items keep their old rectangle,
        // so the visible mark has to be tested before the rectangle is used.
        if (item->index < l->top || offset >= l->inner.h) {
            item->visible = 0;
            continue;
        }
        item->visible = 1;
        item->x = l->inner.x;
        item->y = l->inner.y + offset;
        item->w = l->inner.w;
        item->h = l->item_height;
        offset += l->item_height;
    }
}

bool item_contains(const listbox_item* item, int32_t x, int32_t y)
{
    // The right and bottom edges are outside: an item at y 30 with height 30 takes 30 to 59, and
    // 60 belongs to the next one, so neighbours never both match.
    return x >= item->x && x < item->x + item->w && y >= item->y && y < item->y + item->h;
}

// The item's text in the surface of the part; the selected one over the selected graphic.
void draw_item(int32_t id, const listbox_item* item, const gui_draw_part* part)
{
    const listbox_instance* const l = listbox_of(id);
    if (!l)
        return;
    int32_t font = gui_ref_id(l->font);
    if (item->index == l->selected) {
        if (const int32_t graphic = gui_ref_id(l->selected_graphic)) {
            // The graphic is moved to the item and given the target surface before the text is
            // sent, so that the text ends up on top. The rectangle is a local, good only during
            // the send.
            gui_rect place{item->x, item->y, item->w, item->h};
            send_message1(graphic, gui_sel.GUI_move, reinterpret_cast<intptr_t>(&place));
            send_message2(graphic, gui_sel.GUI_set_surface, reinterpret_cast<intptr_t>(render_target),
                          reinterpret_cast<intptr_t>(part));
        }
        const listbox_instance* const still = listbox_of(id);
        if (!still)
            return;
        // Without a selected font the region's own font stays in use.
        if (const int32_t selected_font = gui_ref_id(still->selected_font))
            font = selected_font;
    }
    const listbox_instance* const still = listbox_of(id);
    if (!still)
        return;
    gui_rect box = still->inner;
    gui_text_record request{};
    request.text = item->text;
    request.area = &box;
    // Turns region coordinates into surface ones: the part's corner (x, y) lies at (surface_x,
    // surface_y). With part x 40, surface_x 0, item x 50 and indent 4, the text starts at 0 + 50 +
    // 4 - 40 = 14.
    request.x = part->surface_x + item->x + still->indent_x - part->x;
    request.y = part->surface_y + item->y + still->indent_y - part->y;
    std::memset(request.colour, item_colour_byte, sizeof request.colour);
    send_message1(font, gui_sel.GUI_draw_text, reinterpret_cast<intptr_t>(&request));
}
}  // namespace

class_record* listbox_declare_class()
{
    gui_selectors_lookup();
    listboxes.get_pos = getsym("GUI_get_pos");
    listboxes.set_pos_event = getsym("GUI_set_pos_event");
    listboxes.set_max_pos = getsym("GUI_set_max_pos");
    listboxes.flush = getsym("GUI_flush");
    gui_register_pointer_selector("GUI_add_item");
    // The button class is the base, so it must be declared before this; the instance size covers
    // the button's fields and the list box's own.
    listbox_class = new_class(sizeof(class_record), "sListBox", sizeof(listbox_instance), button_class);
    if (!listbox_class)
        STOP_HERE();
    for (const Binding& binding : listbox_bindings)
        declare_method(listbox_class, binding.selector, binding.arity, binding.handler);
    return listbox_class;
}

listbox_instance* listbox_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The class test comes before the cast, since any object's id can be passed in; without it
    // another class's record would be read as a list box.
    if (!handle || !handle->instance || !class_derives_from(handle->klass, listbox_class))
        return nullptr;
    return static_cast<listbox_instance*>(handle->instance);
}

int32_t listbox_visible_count(const listbox_instance* l)
{
    // Guards the division while no item height has been read.
    if (l->item_height <= 0)
        return 1;
    // Counts whole items only: a height of 100 with items of 30 gives 3, although the layout also
    // shows a fourth, cut off one. Scrolling by this count brings the wanted item in whole. An
    // area lower than one item still counts 1.
    return std::max(1, l->inner.h / l->item_height);
}

// Searches by the stored index; -1, the selection after a flush, matches no item and gives none.
listbox_item* listbox_item_at(const listbox_instance* l, int32_t index)
{
    for (listbox_item* const item : items_of(l))
        if (item->index == index)
            return item;
    return nullptr;
}

int32_t listbox_create(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(button_class, id); }

int32_t listbox_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!listbox_of(id) || !block)
        return 0;
    // The button reads its own keywords first; the list box's fields are filled in after that.
    call_inherited1(button_class, id, block_word);
    listbox_instance* l = listbox_of(id);
    if (!l)
        return 0;
    if (param_find_keyword(block, ":Modified"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&l->modified));
    if (param_find_keyword(block, ":scroller"))
        l->scroller = named_or_stop(block);
    if (param_find_keyword(block, ":font_selected"))
        l->selected_font = named_or_stop(block);
    // The selected graphic is required: a script without it stops the program, whereas the
    // scroller, selected font, inner area and indent may be left out.
    if (!param_find_keyword(block, ":selected_graphic"))
        STOP_HERE();
    const gui_ref graphic = gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, block_word));
    // Creating the internal object runs other code, so the record is fetched again before the
    // reference is stored.
    if (!(l = listbox_of(id)))
        return 0;
    l->selected_graphic = graphic;
    if (param_find_keyword(block, ":internal_area")) {
        param_read_int(block, &l->inner.x);
        param_read_int(block, &l->inner.y);
        param_read_int(block, &l->inner.w);
        param_read_int(block, &l->inner.h);
    }
    // Items are laid out by their height and the scroller's view is counted in it: none or a
    // negative one is a script error.
    if (!param_find_keyword(block, ":item_height"))
        STOP_HERE();
    param_read_int(block, &l->item_height);
    if (l->item_height <= 0)
        STOP_HERE();
    if (param_find_keyword(block, ":indent")) {
        param_read_int(block, &l->indent_x);
        param_read_int(block, &l->indent_y);
    }
    return id;
}

int32_t listbox_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (listbox_instance* const l = listbox_of(id)) {
        // Both sends need the live record, so they come before the inherited destroy. The flush
        // frees the items and their texts, which the list box owns.
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&l->modified));
        send_message0(id, listboxes.flush);
    }
    return call_inherited0(button_class, id);
}

int32_t listbox_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!listbox_of(id))
        return 0;
    call_inherited0(button_class, id);
    // The graphic is loaded after the button has entered and freed in listbox_exit before the
    // button leaves, each time with this id, so the two calls pair up.
    if (const listbox_instance* const l = listbox_of(id))
        send_message1(gui_ref_id(l->selected_graphic), gui_sel.GUI_graphic_load, id);
    return id;
}

int32_t listbox_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    send_message1(gui_ref_id(l->selected_graphic), gui_sel.GUI_graphic_free, id);
    call_inherited0(button_class, id);
    return id;
}

int32_t listbox_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!listbox_of(id))
        return 0;
    // Runs before the flag test below because it can raise GF_REDRAW itself; a scroll is then laid
    // out in this same update.
    follow_scroller(id);
    listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    if (l->gui_flags & GF_REDRAW)
        lay_out(l);
    if (const int32_t graphic = gui_ref_id(l->selected_graphic))
        send_message1(id, gui_sel.GUI_graphic_update, graphic);
    return call_inherited0(button_class, id);
}

int32_t listbox_draw_gui(int32_t id, intptr_t part_word, intptr_t pass, intptr_t)
{
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!listbox_of(id) || !part)
        return 0;
    call_inherited2(button_class, id, part_word, pass);
    const listbox_instance* const l = listbox_of(id);
    // Items are drawn in the text pass alone; a grayed box, or one without a font, shows no item
    // texts, not even the selected graphic.
    if (!l || pass != GUI_PASS_TEXTS || (l->gui_flags & GF_GRAYED) || !gui_ref_id(l->font))
        return id;
    for (const listbox_item* const item : items_of(l))
        if (item->visible)
            draw_item(id, item, part);
    return id;
}

int32_t listbox_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const int32_t result = call_inherited1(button_class, id, event_word);
    listbox_instance* const l = listbox_of(id);
    // A result other than the id means the button did not accept the event, so the selection is
    // left alone.
    if (!l || !event || result != id || event->code != GUI_EV_MLBUTTONCLK)
        return result;
    for (const listbox_item* const item : items_of(l)) {
        if (!item->visible || !item_contains(item, l->last_event.x, l->last_event.y))
            continue;
        // Clicking the item already selected neither redraws nor runs the ":Modified" actions.
        if (item->index != l->selected) {
            l->selected = item->index;
            l->gui_flags |= GF_REDRAW;
            // The selection is stored before the actions run, so a script asking for the position
            // or text gets the new item.
            run_modified(id, l);
        }
        break;
    }
    return result;
}

int32_t listbox_add_item(int32_t id, intptr_t text_word, intptr_t, intptr_t)
{
    const auto* const text = reinterpret_cast<const char*>(text_word);
    listbox_instance* const l = listbox_of(id);
    // Empty text is refused with -1, which cannot be mistaken for an index.
    if (!l || !text || !text[0])
        return -1;
    // The list is made on first use, also after a flush, and its first item becomes selected
    // without running the ":Modified" actions.
    if (!l->items) {
        l->items = list_create();
        l->selected = 0;
    }
    auto* const item = static_cast<listbox_item*>(block_alloc_zeroed(sizeof(listbox_item)));
    if (!item)
        stop("%s - can't block_alloc struct at line %d", "slistbox", __LINE__);
    item->text = copy_text(text, &item->text_size);
    // Taken before the push, so the count equals the new item's place: 0 for the first, 2 for the
    // third.
    item->index = list_count(l->items);
    list_push_back(item, l->items);
    l->gui_flags |= GF_REDRAW;
    // Kept in a local, as the sends to the scroller below may change the list.
    const int32_t index = item->index;
    if (const int32_t scroller = gui_ref_id(l->scroller)) {
        // A scroller is needed from the third item on; it runs to the last index.
        if (index > 1) {
            send_message0(scroller, gui_sel.GUI_enable);
            send_message1(scroller, listboxes.set_max_pos, index);
        } else {
            send_message0(scroller, gui_sel.GUI_disable);
        }
    }
    return index;
}

int32_t listbox_flush(int32_t id, intptr_t, intptr_t, intptr_t)
{
    listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    // The list holds plain pointers, so the records are freed one by one before the list itself
    // goes.
    for (listbox_item* const item : items_of(l))
        free_item(item);
    if (l->items)
        list_destroy(l->items);
    // A null list is how the other handlers recognise an empty box; the next added item creates a
    // new one.
    l->items = nullptr;
    l->selected = -1;
    l->gui_flags |= GF_REDRAW;
    return 1;
}

int32_t listbox_get_pos(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const listbox_instance* const l = listbox_of(id);
    // -1 means nothing is selected; 0 is the first item but also the answer for an id that is not
    // a list box.
    return l ? l->selected : 0;
}

int32_t listbox_set_pos(int32_t id, intptr_t position, intptr_t, intptr_t)
{
    // Goes through the other selector with fire set to 1, so the range check and the actions are
    // in one place. The id comes back even if the position was out of range.
    send_message2(id, listboxes.set_pos_event, position, 1);
    return listbox_of(id) ? id : 0;
}

int32_t listbox_set_pos_event(int32_t id, intptr_t position, intptr_t fire, intptr_t)
{
    listbox_instance* const l = listbox_of(id);
    if (!l || !l->items)
        return 0;
    // A position outside the list leaves the selection as it was and still answers the id; only a
    // box without items, or no box, gives 0.
    if (position < 0 || position >= list_count(l->items))
        return id;
    l->selected = static_cast<int32_t>(position);
    l->gui_flags |= GF_REDRAW;
    // Unlike a click, this runs the actions even when the position was already selected.
    if (fire == 1)
        run_modified(id, l);
    return id;
}

int32_t listbox_set_text(int32_t id, intptr_t text_word, intptr_t, intptr_t)
{
    const auto* const text = reinterpret_cast<const char*>(text_word);
    listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    if (text && text[0] && l->items) {
        if (listbox_item* const item = listbox_item_at(l, l->selected)) {
            block_free(item->text, item->text_size);
            item->text = copy_text(text, &item->text_size);
            // An empty rectangle contains no point, so clicks miss the item until the next layout,
            // which the redraw flag below brings about.
            item->x = item->y = item->w = item->h = 0;
        }
    }
    l->gui_flags |= GF_REDRAW;
    return id;
}

int32_t listbox_get_text(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const listbox_instance* const l = listbox_of(id);
    if (!l)
        return 0;
    const listbox_item* const item = l->items ? listbox_item_at(l, l->selected) : nullptr;
    // Passes on the item's own text, not a new copy; setting the text or flushing the box frees
    // that memory.
    return gui_return_pointer(item ? item->text : no_item_text);
}

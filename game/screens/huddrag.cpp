// Hud_Drag: a HUD instrument of the HUD configuration screen: a Drag holding a list of picture files, of
// which it shows one; the screen steps through them or picks one by number.
#include "game/screens/huddrag.h"

#include <cstdio>
#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guisel.h"

// Gives a draggable control its own list of file names and remembers the number of the one shown.
// Once the class is declared, messages reach the handlers with an object id, and they get the
// record from it through hud_drag_of, which may yield none. The create handler sets the empty
// state, fd_read fills the list and destroy frees it before the base class finishes. List and
// number change together: current is -1 while there are no items and an index inside the list
// otherwise.
class_record* hud_drag_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding hud_drag_bindings[] = {
    {"create", 1, hud_drag_create},           {"destroy", 1, hud_drag_destroy},
    {"fd_read", 2, hud_drag_fd_read},         {"pick_sub", 2, hud_drag_pick_sub},
    {"change_item", 2, hud_drag_change_item}, {"get_picked", 1, hud_drag_get_picked},
};

constexpr int32_t NO_ITEM = -1;
constexpr int32_t KEY_SIZE = 24;
constexpr int32_t FILE_NAME_SIZE = 64;

// The block is exactly the text plus its terminator, so "a.pic" takes 6 bytes. free_items works
// the size out again from the text, so a stored name must not change its length in place.
char* copy_name(const char* name)
{
    const size_t size = std::strlen(name) + 1;
    auto* const copy = static_cast<char*>(block_alloc(size));
    if (!copy)
        STOP_HERE();
    std::memcpy(copy, name, size);
    return copy;
}

void free_items(hud_drag_instance* h)
{
    if (!h->items)
        return;
    while (auto* const name = static_cast<char*>(list_pop_front(h->items)))
        block_free(name, std::strlen(name) + 1);
    list_destroy(h->items);
    // Clearing the pointer makes a second call harmless and tells read_items to create a new list.
    h->items = nullptr;
}

// Reads ":item0", ":item1" ... up to the first number that is missing.
void read_items(hud_drag_instance* h, param_block* block)
{
    // Numbering must have no gaps: with :item0, :item1 and :item3 in the block, only the first two
    // are taken.
    for (int32_t n = 0;; ++n) {
        char key[KEY_SIZE];
        std::snprintf(key, sizeof key, ":item%d", n);
        if (!param_find_keyword(block, key))
            return;
        char file[FILE_NAME_SIZE] = {};
        param_read_token(block, file, sizeof file);
        // The list is created with the first item, so a block without items leaves the pointer
        // null, which the readers treat as a count of 0.
        if (!h->items)
            h->items = list_create();
        list_push_back(copy_name(file), h->items);
    }
}

// The on graphic shows the current item's picture, and every region showing it redraws.
void show_current(int32_t id)
{
    const hud_drag_instance* const h = hud_drag_of(id);
    const char* const file = hud_drag_current_file(id);
    const int32_t graphic = h ? gui_ref_id(h->on_graphic) : 0;
    if (!graphic || !file)
        return;
    // The message carries a pointer to the list's own copy of the name, which lasts only until
    // free_items runs.
    send_message2(graphic, drag_sel.reload_file, 0, reinterpret_cast<intptr_t>(file));
    send_message1(graphic, gui_sel.GUI_reset_draw, 0);
}
}  // namespace

class_record* hud_drag_declare_class()
{
    gui_selectors_lookup();
    drag_selectors_lookup();
    hud_drag_class = new_class(sizeof(class_record), "Hud_Drag", sizeof(hud_drag_instance), drag_class);
    if (!hud_drag_class)
        STOP_HERE();
    for (const Binding& binding : hud_drag_bindings)
        declare_method(hud_drag_class, binding.selector, binding.arity, binding.handler);
    return hud_drag_class;
}

hud_drag_instance* hud_drag_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // An id of another class yields none rather than a wrongly cast record; classes derived from
    // Hud_Drag are accepted.
    if (!handle || !handle->instance || !class_derives_from(handle->klass, hud_drag_class))
        return nullptr;
    return static_cast<hud_drag_instance*>(handle->instance);
}

int32_t hud_drag_item_count(int32_t id)
{
    const hud_drag_instance* const h = hud_drag_of(id);
    return h && h->items ? list_count(h->items) : 0;
}

const char* hud_drag_item_file(int32_t id, int32_t n)
{
    const hud_drag_instance* const h = hud_drag_of(id);
    if (!h || !h->items || n < 0)
        return nullptr;
    int32_t at = 0;
    // The list is circular and its head holds no item, so the walk ends on coming back to the
    // head.
    for (const ListNode* node = h->items->next; node != h->items; node = node->next, ++at)
        if (at == n)
            return static_cast<const char*>(node->item);
    return nullptr;
}

const char* hud_drag_current_file(int32_t id)
{
    const hud_drag_instance* const h = hud_drag_of(id);
    return h ? hud_drag_item_file(id, h->current) : nullptr;
}

int32_t hud_drag_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(drag_class, id);
    if (hud_drag_instance* const h = hud_drag_of(id)) {
        h->items = nullptr;
        h->current = NO_ITEM;
    }
    return result;
}

int32_t hud_drag_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (hud_drag_instance* const h = hud_drag_of(id)) {
        // The names go first, because the record is not touched again after the inherited call.
        free_items(h);
        h->current = NO_ITEM;
    }
    return call_inherited0(drag_class, id);
}

int32_t hud_drag_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(drag_class, id, block_word);
    hud_drag_instance* const h = hud_drag_of(id);
    if (!h || !block)
        return result;
    // Reading a second block replaces the earlier items instead of adding to them.
    free_items(h);
    h->current = NO_ITEM;
    read_items(h, block);
    if (hud_drag_item_count(id) > 0) {
        h->current = 0;
        show_current(id);
    }
    return result;
}

// n past the item count is refused, and so is -1 (an empty layout slot's value), which would index
// outside the list. n equal to the count keeps the current item and shows it again.
int32_t hud_drag_pick_sub(int32_t id, intptr_t n, intptr_t, intptr_t)
{
    hud_drag_instance* const h = hud_drag_of(id);
    const int32_t count = hud_drag_item_count(id);
    if (!h || n < 0 || n > count)
        return 0;
    // With three items, 0 to 2 select, 3 only shows the current one again and 4 has been refused
    // above.
    if (n < count)
        h->current = static_cast<int32_t>(n);
    // An empty list accepts n = 0 and returns 1, but there is nothing to show.
    if (h->current != NO_ITEM)
        show_current(id);
    return 1;
}

int32_t hud_drag_change_item(int32_t id, intptr_t direction, intptr_t, intptr_t)
{
    hud_drag_instance* const h = hud_drag_of(id);
    const int32_t count = hud_drag_item_count(id);
    if (!h || h->current < 0 || count == 0)
        return id;
    // Both directions wrap. Adding count - 1 steps back without a negative operand: with three
    // items, 0 goes back to (0 + 2) % 3 = 2, and 2 goes forward to 3 % 3 = 0.
    h->current = direction ? (h->current + count - 1) % count : (h->current + 1) % count;
    show_current(id);
    if (h->manager)
        send_message0(h->manager, gui_sel.GUI_redraw);
    return id;
}

int32_t hud_drag_get_picked(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const hud_drag_instance* const h = hud_drag_of(id);
    return h ? h->current : NO_ITEM;
}

// Mouse: the cursor objects: the one shown follows the pointer by its hot spot, and the ones that
// stopped being shown are repainted away.
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "gui/core/guisel.h"
#include "gui/mouse/mouse.h"

namespace {
// A cursor's area and hot spot records: four int32 each (x, y, w, h; hot x, hot y, hot w, hot h).
constexpr int RECORD_WORDS = 4;

// The cursor to show: the current one while it is alive, else the default one, else none.
int32_t shown_cursor(const mouse_instance* m)
{
    if (const int32_t cursor = gui_ref_id(m->cursor))
        return cursor;
    return gui_ref_id(m->default_cursor);
}

void replace(mouse_instance* m, int32_t cursor)
{
    if (const gui_ref ref = gui_ref_of(cursor); ref.id)
        list_push_front(gui_ref_item(ref), m->replaced_cursors);
}

// Hands the cursor the mouse's layer counter (it draws above everything); the counter is -1 again after.
void make_layers(int32_t id, int32_t cursor)
{
    mouse_instance* m = mouse_of(id);
    send_message1(cursor, gui_sel.GUI_make_layers, reinterpret_cast<intptr_t>(&m->layer_counter));
    if ((m = mouse_of(id)))
        m->layer_counter = -1;
}

// A replaced cursor is disabled and updated, so that its last area repaints see-through with no
// owner and the cursor disappears; enabled again, it is ready for later use.
void repaint_replaced(int32_t id)
{
    mouse_instance* const m = mouse_of(id);
    if (!m->replaced_cursors)
        return;
    const std::vector<int32_t> replaced = gui_ref_list_ids(m->replaced_cursors);
    list_clear(m->replaced_cursors);
    for (const int32_t cursor : replaced) {
        make_layers(id, cursor);
        send_message0(cursor, gui_sel.GUI_disable);
        send_message0(cursor, gui_sel.update);
        send_message0(cursor, gui_sel.GUI_enable);
        if (!mouse_of(id))
            return;
    }
}

void move_shown(int32_t id)
{
    const mouse_instance* m = mouse_of(id);
    const int32_t cursor = shown_cursor(m);
    if (!cursor)
        return;
    int32_t area[RECORD_WORDS] = {};
    int32_t hot[RECORD_WORDS] = {};
    send_message1(cursor, gui_sel.GUI_get_area, reinterpret_cast<intptr_t>(area));
    send_message1(cursor, gui_sel.GUI_get_hot_area, reinterpret_cast<intptr_t>(hot));
    if (!(m = mouse_of(id)))
        return;
    int32_t placed[RECORD_WORDS] = {m->x - hot[0], m->y - hot[1], area[2], area[3]};
    make_layers(id, cursor);
    send_message1(cursor, gui_sel.GUI_move, reinterpret_cast<intptr_t>(placed));
    send_message0(cursor, gui_sel.update);
}
}  // namespace

int32_t gui_mouse_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!mouse_of(id))
        return 0;
    repaint_replaced(id);
    if (mouse_of(id))
        move_shown(id);
    return mouse_of(id) ? id : 0;
}

int32_t gui_mouse_construction(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    send_message0(shown_cursor(m), gui_sel.GUI_construction);
    return id;
}

int32_t gui_mouse_set_cursor(int32_t id, intptr_t cursor_word, intptr_t, intptr_t)
{
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    const auto cursor = static_cast<int32_t>(cursor_word);
    const int32_t default_cursor = gui_ref_id(m->default_cursor);
    if (cursor != 0 && cursor != default_cursor) {
        if (cursor != gui_ref_id(m->cursor)) {
            replace(m, shown_cursor(m));
            m->cursor = gui_ref_of(cursor);
        }
    } else {
        replace(m, gui_ref_id(m->cursor));
        m->cursor = {0, 0};
    }
    if (default_cursor == 0)
        m->default_cursor = gui_ref_of(cursor);
    return id;
}

int32_t gui_mouse_set_def_cursor(int32_t id, intptr_t cursor, intptr_t, intptr_t)
{
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    m->default_cursor = gui_ref_of(static_cast<int32_t>(cursor));
    return id;
}

// sCursor: a mouse pointer shape: a region whose graphic the mouse draws at the pointer, with a hot
// spot, and which can make itself the mouse's default cursor.
#include "gui/widgets/cursor.h"

#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guisel.h"

// Gives a region a hot spot and lets it register itself with the mouse. Reading the parameter
// block sets the hot spot and the default flag and loads the graphic; when a manager is announced
// later, a cursor with that flag asks it for the mouse and offers itself as the default. The block
// therefore has to be read before the manager arrives, or the flag is still 0. The hot area is
// handed out as four plain integers.
class_record* cursor_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding cursor_bindings[] = {
    {"reset", 1, cursor_reset}, {"fd_read", 2, cursor_fd_read}, {"GUI_manager", 2, cursor_manager},
    {"kill", 1, cursor_kill},   {"destroy", 1, cursor_destroy}, {"GUI_get_hot_area", 2, cursor_get_hot_area},
};

void read_int_key(param_block* block, const char* key, int32_t& value)
{
    // Without the key the value is left alone, so the 0 from cursor_reset stands.
    if (param_find_keyword(block, key))
        param_read_int(block, &value);
}
}  // namespace

class_record* cursor_declare_class()
{
    gui_selectors_lookup();
    cursor_class = new_class(sizeof(class_record), "sCursor", sizeof(cursor_instance), region_class);
    if (!cursor_class)
        STOP_HERE();
    for (const Binding& binding : cursor_bindings)
        declare_method(cursor_class, binding.selector, binding.arity, binding.handler);
    return cursor_class;
}

cursor_instance* cursor_of(int32_t id)
{
    // Subclasses pass as well; the class check is what makes the cast below valid.
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, cursor_class))
        return nullptr;
    return static_cast<cursor_instance*>(handle->instance);
}

int32_t cursor_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    cursor_instance* const c = cursor_of(id);
    if (!c)
        return 0;
    c->hot_x = c->hot_y = c->hot_width = c->hot_height = c->is_default = 0;
    return id;
}

int32_t cursor_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    cursor_instance* const c = cursor_of(id);
    if (!c || !block)
        return 0;
    // Only the position is read here; the hot width and height keep their 0 unless other code sets
    // them.
    read_int_key(block, ":hotx", c->hot_x);
    read_int_key(block, ":hoty", c->hot_y);
    // The key counts by its presence alone, and no value is read after it.
    if (param_find_keyword(block, ":default"))
        c->is_default = 1;
    // The mouse may draw the cursor at any time: its graphic is loaded from the start.
    send_message1(id, gui_sel.GUI_graphic_load, id);
    return id;
}

int32_t cursor_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    call_inherited1(region_class, id, manager);
    const cursor_instance* const c = cursor_of(id);
    // A manager of 0 gives nobody to ask for a mouse, so the cursor does not register.
    if (!c || !manager || !c->is_default)
        return id;
    // The mouse is reached through the manager and told by message, so this class needs to know
    // neither one's type.
    const int32_t mouse = send_message0(static_cast<int32_t>(manager), gui_sel.GUI_get_mouse);
    send_message1(mouse, gui_sel.GUI_set_def_cursor, id);
    return id;
}

int32_t cursor_kill(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t cursor_destroy(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t cursor_get_hot_area(int32_t id, intptr_t out, intptr_t, intptr_t)
{
    const cursor_instance* const c = cursor_of(id);
    // The argument word carries the address of the caller's array, which must have room for
    // CURSOR_HOT_AREA_WORDS integers. It is left unwritten when the result is 0.
    auto* const values = reinterpret_cast<int32_t*>(out);
    if (!c || !values)
        return 0;
    const int32_t hot[CURSOR_HOT_AREA_WORDS] = {c->hot_x, c->hot_y, c->hot_width, c->hot_height};
    for (int32_t i = 0; i < CURSOR_HOT_AREA_WORDS; ++i)
        values[i] = hot[i];
    return id;
}

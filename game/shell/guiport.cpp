// The game's one road to GUI objects by script name: the GUI manager's by-name sends, or a scripted
// fake in tests.
#include "game/shell/guiport.h"

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "gui/core/guiblock.h"
#include "gui/core/guiref.h"
#include "gui/core/guiresult.h"
#include "gui/core/guisel.h"
#include "gui/region/region.h"
#include "gui/widgets/onoff.h"

namespace {

// Public gui_ calls are sent to one table of function pointers: the fake installed with
// guiport_use, or manager_ops when none is installed. The manager versions turn selector names
// into symbols and send messages to the manager id kept in the shared port state, so
// guiport_set_manager has to run before they can reach anything. Some go through the manager only
// to turn a name into an id, then message the object or read its instance directly. Operations
// that a fake leaves empty fall back one by one to the manager version.
struct PortState {
    int32_t manager = 0;
    const GuiPortOps* ops = nullptr;
};

PortState port;

// A null selector stays null instead of becoming a symbol, because GUI_send reads a missing
// selector as a request for the object's id.
const Symbol* selector_symbol(const char* selector) { return selector ? getsym(selector) : nullptr; }

intptr_t name_word(const char* name) { return reinterpret_cast<intptr_t>(name); }

int32_t manager_load(const char* file)
{
    return send_message2(port.manager, getsym("GUI_load"), reinterpret_cast<intptr_t>(file), 0);
}

int32_t manager_start(const char* name) { return send_message1(port.manager, getsym("GUI_start"), name_word(name)); }

int32_t manager_send(const char* name, const char* selector)
{
    return send_message2(port.manager, getsym("GUI_send"), name_word(name),
                         reinterpret_cast<intptr_t>(selector_symbol(selector)));
}

int32_t manager_send2(const char* name, const char* selector, intptr_t value)
{
    return send_message3(port.manager, getsym("GUI_send2"), name_word(name),
                         reinterpret_cast<intptr_t>(selector_symbol(selector)), value);
}

// The send functions return int32_t, which would cut off a pointer on a 64-bit build. So the name
// is first resolved to an id, and the selector then goes to that object through the
// pointer-returning send.
void* manager_send_for_pointer(const char* name, const char* selector)
{
    const int32_t object = manager_send(name, nullptr);
    return object ? gui_send_for_pointer(object, selector_symbol(selector)) : nullptr;
}

int32_t manager_first_on(const char* name)
{
    const auto* const list = static_cast<const ListNode*>(manager_send_for_pointer(name, "GUI_get_on"));
    const std::vector<int32_t> ids = gui_ref_list_ids(list);
    return ids.empty() ? 0 : ids.front();
}

const char* manager_name_of(int32_t id)
{
    // Id 0 is never looked up, and an object whose name is the nil symbol counts as unnamed, just
    // like one with no name at all.
    const base_instance* const base = id ? base_of(id) : nullptr;
    return base && base->name && base->name != nil_symbol ? base->name->name : nullptr;
}

int32_t manager_find(const char* name) { return name ? gui_named_object(name) : 0; }

// Reads the region's child list directly instead of sending a message. An unknown class, or a name
// that holds no region, gives 0 without stopping the program, since the lookup goes through
// manager_find.
int32_t manager_children_of_class(const char* name, const char* class_name, int32_t* out, int32_t capacity)
{
    const class_record* const wanted = find_class(class_name);
    const region_instance* const region = region_of(manager_find(name));
    if (!wanted || !region)
        return 0;
    int32_t found = 0;
    for (const int32_t child : gui_ref_list_ids(region->children)) {
        const object_handle* const handle = object_handle_of(child);
        // A child id without a live object handle is passed over and not counted.
        if (!handle || !class_derives_from(handle->klass, wanted))
            continue;
        // Counting goes on after the array is full, so the result can exceed capacity: with
        // capacity 2 and three matches, two ids are written and 3 is returned. A caller must limit
        // its loop over the array to the smaller of the two numbers.
        if (found < capacity)
            out[found] = child;
        ++found;
    }
    return found;
}

// The manager only resolves the name here; the two-argument message then goes straight to the
// object.
int32_t manager_send3(const char* name, const char* selector, intptr_t first, intptr_t second)
{
    return send_message2(manager_send(name, nullptr), selector_symbol(selector), first, second);
}

int32_t manager_current_screen()
{
    return port.manager ? send_message0(port.manager, getsym("GUI_get_current_screen")) : 0;
}

int32_t manager_is_of_class(int32_t id, const char* class_name)
{
    const class_record* const wanted = class_name ? find_class(class_name) : nullptr;
    const object_handle* const handle = id ? object_handle_of(id) : nullptr;
    return wanted && handle && class_derives_from(handle->klass, wanted) ? 1 : 0;
}

// The field of a live region that holds one of its graphics, or none.
gui_ref* graphic_field(int32_t id, int32_t slot)
{
    // The shown graphic exists on every region, while the other three slots need an object that
    // onoff_of accepts. The pointer returned leads into the live instance, so it is for immediate
    // use and must not outlive the object.
    if (slot == GUI_GRAPHIC_SHOWN) {
        region_instance* const region = region_of(id);
        return region ? &region->graphic : nullptr;
    }
    onoff_instance* const button = onoff_of(id);
    if (!button)
        return nullptr;
    switch (slot) {
    case GUI_GRAPHIC_ON: return &button->on_graphic;
    case GUI_GRAPHIC_OFF: return &button->off_graphic;
    case GUI_GRAPHIC_HIGH: return &button->high_graphic;
    default: return nullptr;
    }
}

int32_t manager_graphic_of(const char* name, int32_t slot)
{
    const gui_ref* const field = graphic_field(manager_send(name, nullptr), slot);
    return field ? gui_ref_id(*field) : 0;
}

// The region stays a user of what it shows: when it shows the graphic given back, it shows the new one.
int32_t manager_replace_graphic(const char* name, int32_t slot, const char* graphic)
{
    const int32_t id = manager_send(name, nullptr);
    const int32_t replacement = manager_send(graphic, nullptr);
    gui_ref* const field = graphic_field(id, slot);
    if (!field)
        return 0;
    // The old id has to be read before the field is overwritten, because both the free message and
    // the shown-graphic test below need it.
    const int32_t old = gui_ref_id(*field);
    send_message1(old, gui_sel.GUI_graphic_free, id);
    *field = gui_ref_of(replacement);
    region_instance* const region = region_of(id);
    // The test on old keeps an empty slot from matching a region that shows nothing. A region
    // showing a different graphic, such as its off one, keeps it.
    if (slot != GUI_GRAPHIC_SHOWN && region && old && gui_ref_id(region->graphic) == old)
        region->graphic = *field;
    send_message1(replacement, gui_sel.GUI_graphic_load, id);
    return 1;
}

int32_t manager_send_mouse(const char* selector)
{
    const int32_t mouse = port.manager ? send_message0(port.manager, getsym("GUI_get_mouse")) : 0;
    return mouse ? send_message0(mouse, selector_symbol(selector)) : 0;
}

// The entries are matched to GuiPortOps by position, so a member added or moved there must be
// added or moved here too.
const GuiPortOps manager_ops = {manager_load,
                                manager_start,
                                manager_send,
                                manager_send2,
                                manager_send_for_pointer,
                                manager_first_on,
                                manager_name_of,
                                manager_find,
                                manager_children_of_class,
                                manager_send3,
                                manager_current_screen,
                                manager_is_of_class,
                                manager_graphic_of,
                                manager_replace_graphic,
                                manager_send_mouse};

// Looked up again on every call, so a change made by guiport_use takes effect from the next call.
const GuiPortOps& ops() { return port.ops ? *port.ops : manager_ops; }

}  // namespace

void guiport_set_manager(int32_t manager) { port.manager = manager; }

int32_t guiport_manager() { return port.manager; }

// Only the pointer is kept, so the table must stay alive until another one, or none, is installed.
void guiport_use(const GuiPortOps* ops) { port.ops = ops; }

// This and the start, send, send2 and send_for_pointer calls use the table without a check, so a
// fake must fill in those five members.
int32_t gui_load(const char* file) { return ops().load(file); }

int32_t gui_start(const char* name) { return ops().start(name); }

int32_t gui_object(const char* name) { return ops().send(name, nullptr); }

int32_t gui_send(const char* name, const char* selector) { return ops().send(name, selector); }

int32_t gui_send2(const char* name, const char* selector, intptr_t value) { return ops().send2(name, selector, value); }

void* gui_send_pointer(const char* name, const char* selector) { return ops().send_for_pointer(name, selector); }

int32_t gui_is_on(const char* name) { return gui_send(name, "GUI_is_on"); }

int32_t gui_get_on(const char* name) { return gui_send(name, "GUI_get_on"); }

int32_t gui_num_on(const char* name) { return gui_send(name, "GUI_num_on"); }

int32_t gui_get_pos(const char* name) { return gui_send(name, "GUI_get_pos"); }

int32_t gui_get_dummy(const char* name) { return gui_send(name, "GUI_get_dummy"); }

const char* gui_get_text(const char* name)
{
    const auto* const text = static_cast<const char*>(gui_send_pointer(name, "GUI_get_text"));
    return text ? text : "";
}

int32_t gui_set_text(const char* name, const char* text)
{
    return gui_send2(name, "GUI_set_text", reinterpret_cast<intptr_t>(text));
}

// The members from first_on onwards may be null in a fake. The manager version that then runs
// calls manager_send itself and not the fake's send, so a fake that answers only send does not
// influence it.
int32_t gui_first_on(const char* group) { return (ops().first_on ? ops().first_on : manager_first_on)(group); }

const char* gui_name_of(int32_t id) { return (ops().name_of ? ops().name_of : manager_name_of)(id); }

int32_t gui_find(const char* name) { return (ops().find ? ops().find : manager_find)(name); }

int32_t gui_children_of_class(const char* name, const char* class_name, int32_t* out, int32_t capacity)
{
    return (ops().children_of_class ? ops().children_of_class : manager_children_of_class)(name, class_name, out,
                                                                                           capacity);
}

int32_t gui_send3(const char* name, const char* selector, intptr_t first, intptr_t second)
{
    return (ops().send3 ? ops().send3 : manager_send3)(name, selector, first, second);
}

int32_t gui_current_screen() { return (ops().current_screen ? ops().current_screen : manager_current_screen)(); }

int32_t gui_is_of_class(int32_t id, const char* class_name)
{
    return (ops().is_of_class ? ops().is_of_class : manager_is_of_class)(id, class_name);
}

int32_t gui_graphic_of(const char* name, int32_t slot)
{
    return (ops().graphic_of ? ops().graphic_of : manager_graphic_of)(name, slot);
}

int32_t gui_replace_graphic(const char* name, int32_t slot, const char* graphic)
{
    return (ops().replace_graphic ? ops().replace_graphic : manager_replace_graphic)(name, slot, graphic);
}

int32_t gui_send_mouse(const char* selector)
{
    return (ops().send_mouse ? ops().send_mouse : manager_send_mouse)(selector);
}

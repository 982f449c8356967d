// The game's one road to GUI objects by script name: the GUI manager's by-name sends, or a scripted
// fake in tests.
#include "game/shell/guiport.h"

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/core/guiblock.h"
#include "gui/core/guiresult.h"

namespace {

struct PortState {
    int32_t manager = 0;
    const GuiPortOps* ops = nullptr;
};

PortState port;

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

void* manager_send_for_pointer(const char* name, const char* selector)
{
    const int32_t object = manager_send(name, nullptr);
    return object ? gui_send_for_pointer(object, selector_symbol(selector)) : nullptr;
}

const GuiPortOps manager_ops = {manager_load, manager_start, manager_send, manager_send2, manager_send_for_pointer};

const GuiPortOps& ops() { return port.ops ? *port.ops : manager_ops; }

}  // namespace

void guiport_set_manager(int32_t manager) { port.manager = manager; }

int32_t guiport_manager() { return port.manager; }

void guiport_use(const GuiPortOps* ops) { port.ops = ops; }

int32_t gui_load(const char* file) { return ops().load(file); }

int32_t gui_start(const char* name) { return ops().start(name); }

int32_t gui_object(const char* name) { return ops().send(name, nullptr); }

int32_t gui_find_object(const char* name)
{
    const int32_t object = name ? gui_named_object(name) : 0;
    return object && object_instance(object) ? object : 0;
}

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

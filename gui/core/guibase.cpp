// Gui_Base: the root class of every GUI object: its manager and state word, reading its script block,
// action lists, objects written inside another's block, and kill.
#include "gui/core/guibase.h"

#include <cstring>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guievent.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"

class_record* gui_base_class = nullptr;

namespace {
constexpr char no_name[] = "Nothing";
constexpr char no_script[] = "(no script)";
constexpr char save_state_text[] = "NIL ";

// Actions that run actions (an ":Enter" that enters its own region again) would nest without end;
// past this depth the script is at fault and the program stops.
constexpr int32_t ACTION_DEPTH_LIMIT = 200;

struct GuiBaseState {
    gui_load_context loading = {0, nullptr};
    int32_t action_depth = 0;
};
GuiBaseState gui_base;

// Selectors that other GUI classes bind and Gui_Base's objects are sent: declared here with their
// arities, so that a class binding one with another arity stops at start-up.
struct ForeignSelector {
    const char* name;
    int32_t arity;
};
constexpr ForeignSelector foreign_selectors[] = {
    {"dbattach", 2},
    {"dbdetach", 2},
    {"GUI_register_layer", 3},
    {"GUI_remove_layer", 2},
    {"GUI_attach_update_struct", 2},
    {"GUI_check_update", 2},
    {"GUI_get_mouse", 1},
    {"GUI_set_cursor", 2},
    {"GUI_tip", 3},
    {"GUI_set_surface", 3},
    {"GUI_draw_text", 2},
    {"GUI_get_hot_area", 2},
};

// The symbol that a live object's name holds, or none.
Symbol* name_symbol(int32_t id)
{
    const gui_base_instance* const g = gui_base_of(id);
    return g ? g->name : nullptr;
}

// Counts one level of running actions for as long as it lives.
class ActionDepth {
public:
    explicit ActionDepth(int32_t id)
    {
        if (++gui_base.action_depth > ACTION_DEPTH_LIMIT) {
            gui_base.action_depth = 0;
            stop("GUI actions of %s nest too deeply", gui_object_name(id));
        }
    }
    ~ActionDepth()
    {
        if (gui_base.action_depth > 0)
            --gui_base.action_depth;
    }
    ActionDepth(const ActionDepth&) = delete;
    ActionDepth& operator=(const ActionDepth&) = delete;
};

// 1 when the object with that id and serial is still there.
bool still_there(gui_ref ref) { return gui_ref_id(ref) != 0; }

event_data_st* new_action(ListNode* actions)
{
    auto* const action = static_cast<event_data_st*>(block_alloc_zeroed(sizeof(event_data_st)));
    if (!action)
        stop("SERIOUS ERROR : allocating memory for event_data_st");
    list_push_back(action, actions);
    return action;
}

// Binds the action's target to the object its name holds now, which must exist.
void bind_target(int32_t reader, event_data_st* action)
{
    const int32_t target = gui_named_object(action->target_name);
    if (target == 0)
        stop("No '%s' object exists in call from %s", action->target_name, gui_object_name(reader));
    action->target = target;
    action->target_serial = object_serial(target);
}

void send_action(const event_data_st* action)
{
    const int32_t target = gui_ref_id({action->target, action->target_serial});
    if (target == 0)
        return;
    const int32_t* const a = action->args;
    switch (action->argc) {
    case 0: send_message0(target, action->method); break;
    case 1: send_message1(target, action->method, a[0]); break;
    case 2: send_message2(target, action->method, a[0], a[1]); break;
    default: send_message3(target, action->method, a[0], a[1], a[2]); break;
    }
}

// Reads one action's fields from the block into the record.
void read_action(int32_t reader, param_block* block, event_data_st* action)
{
    param_read_int(block, &action->argc);
    if (action->argc < 0 || action->argc > GUI_MAX_ARGS)
        action->argc = 0;
    char method[GUI_NAME_SIZE];
    gui_read_name(block, method);
    if (gui_is_pointer_selector(method)) {
        const char* const script = gui_base.loading.script ? gui_base.loading.script : no_script;
        stop("GUI script %s: an action of %s calls %s, whose arguments are pointers", script, gui_object_name(reader),
             method);
    }
    action->method = method[0] ? getsym(method) : nullptr;
    gui_read_name(block, action->target_name);
    if (const int32_t target = gui_named_object(action->target_name); target && object_instance(target)) {
        action->target = target;
        action->target_serial = object_serial(target);
    }
    action->enabled = 1;
    for (int32_t i = 0; i < action->argc; ++i) {
        param_read_int(block, &action->args[i]);
        if (action->args[i] == GUI_SELF_ARGUMENT)
            action->args[i] = reader;
    }
}

// 1 when the name holds a live object of the class that carries the name: an object that a script
// made earlier, which a new load keeps instead of making it again.
bool is_kept_object(const Symbol* name, const class_record* klass)
{
    if (name == nil_symbol || name->value.tag != CELL_OBJECT || name->value.datum == 0)
        return false;
    const auto id = static_cast<int32_t>(name->value.datum);
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->instance && handle->klass == klass && base_of(id) && base_of(id)->name == name;
}

// Makes the object of an inner block: re-created at the id its name already holds, else new.
int32_t make_inner_object(class_record* klass, Symbol* name)
{
    int32_t id = 0;
    if (name->value.tag == CELL_OBJECT && name->value.datum != 0) {
        id = reuse_reserved_id(static_cast<int32_t>(name->value.datum), klass, name->name);
    } else {
        id = new_object(klass);
        if (!id)
            stop("gui_base internal_object : new_object returned NULL\n");
    }
    if (name != nil_symbol)
        name->value = cell_object(id);
    if (base_instance* const b = base_of(id))
        b->name = name;
    return id;
}

// Reads a class name, an object name and a block, and makes that object from the block; an object
// that the name already holds with that class is kept as it is (kept is set) and the block skipped.
int32_t create_inner_object(class_record* klass, param_block* block, bool& kept)
{
    char name[GUI_NAME_SIZE];
    gui_read_name(block, name);
    if (name[0] == '\0' || std::strcmp(name, "(") == 0 || std::strcmp(name, ")") == 0)
        stop("sregion fd_read reached EOF while reading name");
    Symbol* const symbol = getsym(name);
    kept = is_kept_object(symbol, klass);
    const int32_t id = kept ? static_cast<int32_t>(symbol->value.datum) : make_inner_object(klass, symbol);
    param_block inner{};
    if (!gui_copy_inner_block(block, &inner))
        stop("Error during gui file read (object id = %d)", id);
    if (!kept)
        send_message1(id, gui_sel.fd_read, reinterpret_cast<intptr_t>(&inner));
    return id;
}
}  // namespace

class_record* gui_base_declare_class()
{
    gui_selectors_lookup();
    gui_base_class = new_class(sizeof(class_record), "Gui_Base", sizeof(gui_base_instance), base_class);
    if (!gui_base_class)
        STOP_HERE();
    declare_method(gui_base_class, "create", 1, gui_base_create);
    declare_method(gui_base_class, "reset", 1, gui_base_reset);
    declare_method(gui_base_class, "remove", 1, remove_object_id);
    declare_method(gui_base_class, "kill", 1, gui_base_kill);
    declare_method(gui_base_class, "file_read", 2, gui_base_file_read);
    declare_method(gui_base_class, "save_state", 2, gui_base_save_state);
    declare_method(gui_base_class, "GUI_manager", 2, gui_base_manager);
    declare_method(gui_base_class, "GUI_internal_object", 2, gui_base_internal_object);
    declare_method(gui_base_class, "GUI_load_event", 3, gui_base_load_event);
    declare_method(gui_base_class, "GUI_do_action", 2, gui_base_do_action);
    declare_method(gui_base_class, "GUI_remove_event", 2, gui_base_remove_event);
    declare_method(gui_base_class, "GUI_add_action", 4, gui_base_add_action);
    for (const ForeignSelector& foreign : foreign_selectors)
        declare_method(gui_base_class, foreign.name, foreign.arity, nullptr);
    return gui_base_class;
}

gui_base_instance* gui_base_of(int32_t id) { return static_cast<gui_base_instance*>(object_instance(id)); }

const char* gui_object_name(int32_t id)
{
    const Symbol* const name = name_symbol(id);
    return name && name->name ? name->name : no_name;
}

gui_load_context gui_begin_load(int32_t manager, const char* script)
{
    const gui_load_context previous = gui_base.loading;
    gui_base.loading = {manager, script};
    return previous;
}

void gui_end_load(gui_load_context previous)
{
    gui_base.loading = previous;
    gui_base.action_depth = 0;
}

gui_load_context gui_current_load() { return gui_base.loading; }

int32_t gui_keep_loaded_object(int32_t id, class_record* klass, fileio_file* file)
{
    const gui_base_instance* const g = gui_base_of(id);
    if (!g || !g->name || !is_kept_object(g->name, klass) || g->name->value.datum != id)
        return 0;
    param_block skipped{};
    if (!gui_read_object_block(file, &skipped)) {
        sfclose(file);
        stop("Error during gui file read (object id = %d)", id);
    }
    return 1;
}

int32_t gui_base_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class->parent, id);
    return object_instance(id) ? id : 0;
}

int32_t gui_base_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_base_instance* const g = gui_base_of(id);
    if (!g)
        return 0;
    g->manager = 0;
    g->gui_flags |= GF_ENABLED;
    return id;
}

int32_t gui_base_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_base_instance* const g = gui_base_of(id);
    if (!g)
        return 0;
    // Only a name that still reaches this object is unbound: a name bound anew since belongs to another.
    if (Symbol* const name = g->name;
        name && name != nil_symbol && name->value.tag == CELL_OBJECT && name->value.datum == id)
        name->value = nil_cell;
    if (g->manager)
        send_message1(g->manager, gui_sel.dbdetach, id);
    return id;
}

int32_t gui_base_file_read(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    auto* const file = reinterpret_cast<fileio_file*>(file_word);
    param_block block{};
    if (file && !gui_read_object_block(file, &block)) {
        sfclose(file);
        stop("Error during gui file read (object id = %d)", id);
    }
    send_message1(id, gui_sel.fd_read, reinterpret_cast<intptr_t>(&block));
    return id;
}

int32_t gui_base_save_state(int32_t id, intptr_t file_word, intptr_t, intptr_t)
{
    if (auto* const file = reinterpret_cast<fileio_file*>(file_word))
        sfwrite(file, save_state_text, 1, sizeof save_state_text - 1);
    return id;
}

int32_t gui_base_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    gui_base_instance* const g = gui_base_of(id);
    if (!g)
        return 0;
    g->manager = static_cast<int32_t>(manager);
    return id;
}

int32_t gui_base_internal_object(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const gui_base_instance* const g = gui_base_of(id);
    if (!g || !block)
        return 0;
    char token[GUI_NAME_SIZE];
    gui_read_name(block, token);
    class_record* const klass = find_class(token);
    int32_t result = 0;
    int32_t manager = g->manager;
    if (!klass) {
        result = gui_named_object(token);
        if (result == 0)
            stop("Graphic object '%s' for sregion %s unknown", token, gui_object_name(id));
    } else {
        bool kept = false;
        result = create_inner_object(klass, block, kept);
        // An object made while a script loads belongs to the loading manager, as the script's others
        // do; a kept object belongs to its manager already.
        if (kept)
            manager = 0;
        else if (manager == 0)
            manager = gui_base.loading.manager;
    }
    if (manager)
        send_message1(manager, gui_sel.dbattach, result);
    return result;
}

int32_t gui_base_load_event(int32_t id, intptr_t block_word, intptr_t entry_word, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    auto* const entry = reinterpret_cast<gui_event_entry*>(entry_word);
    if (!object_instance(id) || !block || !entry)
        return 0;
    if (!entry->actions)
        entry->actions = list_create();
    int32_t count = 0;
    param_read_int(block, &count);
    if (count <= 0)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        read_action(id, block, new_action(entry->actions));
    return 1;
}

int32_t gui_do_action(int32_t id, gui_event_entry* entry)
{
    const gui_base_instance* const g = gui_base_of(id);
    if (!g || !entry || !entry->actions)
        return 0;
    if (!(g->gui_flags & GF_ENABLED) || (g->gui_flags & GF_INACTIVE))
        return 0;
    // An action may do anything, even free this list: the walk goes over a copy and checks before each
    // action that the object and its action are still there.
    const ActionDepth depth(id);
    const gui_ref self = gui_ref_of(id);
    std::vector<event_data_st*> actions;
    for (ListNode* node = entry->actions->next; node != entry->actions; node = node->next)
        actions.push_back(static_cast<event_data_st*>(node->item));
    for (event_data_st* const action : actions) {
        if (!still_there(self) || !entry->actions || !list_contains(action, entry->actions))
            break;
        if (!action->enabled)
            continue;
        if (action->target == 0)
            bind_target(id, action);
        send_action(action);
    }
    return 1;
}

int32_t gui_base_do_action(int32_t id, intptr_t entry, intptr_t, intptr_t)
{
    return gui_do_action(id, reinterpret_cast<gui_event_entry*>(entry));
}

int32_t gui_base_remove_event(int32_t id, intptr_t entry_word, intptr_t, intptr_t)
{
    auto* const entry = reinterpret_cast<gui_event_entry*>(entry_word);
    if (!object_instance(id) || !entry || !entry->actions)
        return 0;
    gui_free_actions(entry);
    return 1;
}

int32_t gui_base_add_action(int32_t id, intptr_t entry_word, intptr_t target, intptr_t method)
{
    auto* const entry = reinterpret_cast<gui_event_entry*>(entry_word);
    if (!object_instance(id) || !entry)
        return 0;
    if (!entry->actions)
        entry->actions = list_create();
    event_data_st* const action = new_action(entry->actions);
    action->method = reinterpret_cast<Symbol*>(method);
    action->target = static_cast<int32_t>(target);
    action->target_serial = object_serial(action->target);
    action->enabled = target != 0 ? 1 : 0;
    return 1;
}

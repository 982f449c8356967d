// Gui_Manager: the one object that runs the GUI: loads scripts and owns their objects, reaches objects
// by script name, keeps the current screen and the drawing layers, and repaints the reported
// rectangles of the screen every frame.
#include "gui/manager/manager.h"

#include <algorithm>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/software/swscreen.h"
#include "gui/core/guibase.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "gui/manager/repaint.h"

// Runs the GUI from one object: script loading, lookup by name, screen changes, layer numbers,
// tooltips and the mouse. Screens, mouse and sounds are kept as id and serial, and are resolved at
// each use, so one that has been deleted reads as 0. Setting a screen only records it; the next
// update notices the difference and carries out the change before the members, the tooltips and
// finally the mouse are updated. manager_reset must have made the lists before the other handlers
// run, and handlers that send messages look the manager up again before using its record
// afterwards.
class_record* gui_manager_class = nullptr;

namespace {
constexpr char no_object_message[] = "A call to an object '%s' was made - this object does not exist";

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// The arity counts the receiver as well as the arguments, so "GUI_send2" with 4 takes a name, a
// selector and a value.
constexpr Binding manager_bindings[] = {
    {"create", 1, database_create},
    {"reset", 1, manager_reset},
    {"destroy", 1, manager_destroy},
    {"lock", 1, manager_lock},
    {"update", 1, manager_update},
    {"dbattach", 2, manager_dbattach},
    {"draw", 1, manager_draw},
    {"GUI_load", 3, manager_load},
    {"GUI_start", 2, manager_start},
    {"GUI_register_layer", 3, manager_register_layer},
    {"GUI_remove_layer", 2, manager_remove_layer},
    {"GUI_max_layer", 1, manager_max_layer},
    {"GUI_attach_update_struct", 2, manager_attach_update_struct},
    {"GUI_check_update", 2, manager_check_update},
    {"GUI_construction", 1, manager_construction},
    {"GUI_get_current_screen", 1, manager_get_current_screen},
    {"GUI_set_current_screen", 2, manager_set_current_screen},
    {"GUI_set_mouse", 2, manager_set_mouse},
    {"GUI_get_mouse", 1, manager_get_mouse},
    {"GUI_tidy", 1, manager_tidy},
    {"GUI_redraw", 1, manager_redraw},
    {"GUI_send", 3, manager_send},
    {"GUI_send2", 4, manager_send2},
    {"GUI_tip", 3, manager_tip},
    {"GUI_get_focus_sound", 1, manager_get_focus_sound},
    {"GUI_set_focus_sound", 2, manager_set_focus_sound},
    {"GUI_get_click_sound", 2, manager_get_click_sound},
    {"GUI_set_click_sound", 3, manager_set_click_sound},
};

// Takes the field by reference so that it ends up null. Only the list goes, not what its items
// point to, so records such as layer entries have to be freed first.
void destroy_list(ListNode*& list)
{
    if (list)
        list_destroy(list);
    list = nullptr;
}

// Leaves an empty list behind for destroy_list.
void free_layers(ListNode* layers)
{
    while (void* const entry = list_pop_front(layers))
        block_free(entry, sizeof(gui_layer_entry));
}

// Matches the id alone, not the serial. An entry left by a deleted object is thus found again when
// a new object gets its id, and manager_register_layer then refreshes it instead of adding a
// second one.
gui_layer_entry* find_layer(ListNode* layers, int32_t object)
{
    // manager_destroy clears the list before its members are deleted; a GUI_remove_layer that
    // arrives then ends here.
    if (!layers)
        return nullptr;
    for (ListNode* node = layers->next; node != layers; node = node->next) {
        auto* const entry = static_cast<gui_layer_entry*>(node->item);
        if (entry->object.id == object)
            return entry;
    }
    return nullptr;
}

// The live object that a script name holds; a name that holds none stops the program.
int32_t object_by_name(intptr_t name_word)
{
    const auto* const name = reinterpret_cast<const char*>(name_word);
    const int32_t object = name ? gui_named_object(name) : 0;
    // A name may still hold an id whose object is gone, so the instance is checked as well. A null
    // name is reported as an empty one.
    if (object == 0 || !object_instance(object))
        stop(no_object_message, name ? name : "");
    return object;
}

// The serial takes part, so a new screen that received the id of a deleted one counts as a
// different screen.
bool same_ref(gui_ref a, gui_ref b) { return a.id == b.id && a.serial == b.serial; }

// The screen changed: the mouse drops what it queued for the old one, the rectangles go, the layers
// are numbered again and, when the old screen was replaced (not overlaid), the whole screen is
// cleared and repainted.
void change_screen(int32_t id, manager_instance* m)
{
    send_message0(gui_ref_id(m->mouse), gui_sel.GUI_mouse_clean);
    // The mouse's handler runs foreign code that may delete the manager, so the record is fetched
    // again before it is used.
    m = gui_manager_of(id);
    if (!m)
        return;
    // Reads 0 when the old screen has been deleted; the test further down then treats it as
    // replaced.
    const int32_t old_screen = gui_ref_id(m->shown_screen);
    // Stored before GUI_make_layers goes out, so a handler that sets yet another screen makes the
    // two fields differ again and the next update picks that change up.
    m->shown_screen = m->current_screen;
    repaint_free_rects(m->update_rects);
    int32_t counter = 0;
    // The counter travels by address, so the handlers can read and change it; numbering for a new
    // screen begins at 0.
    send_message1(gui_ref_id(m->current_screen), gui_sel.GUI_make_layers, reinterpret_cast<intptr_t>(&counter));
    m = gui_manager_of(id);
    // An old screen that is still active lies under the new one, so its pixels must stay and no
    // clear or full repaint is made.
    if (!m || (old_screen && database_is_active(id, old_screen)))
        return;
    // The last row is height - 1, for example rows 0 to 479 at height 480. A height of 0 has no
    // last row and is skipped.
    const uint32_t height = gfx_screen.height;
    if (height > 0)
        driver_slots.drv_clear_rows(0, static_cast<int32_t>(height) - 1, gfx_screen.clear_colour);
    repaint_attach_whole_screen(id);
    // When the screen flips, one clear is not enough; the flag makes the next manager_update clear
    // once more.
    if (gui_repaint_count() > 0)
        m->clear_again = 1;
}
}  // namespace

// gui_database_class must already be declared, since it becomes the parent that unhandled
// selectors and the inherited calls go to.
class_record* gui_manager_declare_class()
{
    gui_selectors_lookup();
    gui_manager_class = new_class(sizeof(class_record), "Gui_Manager", sizeof(manager_instance), gui_database_class);
    if (!gui_manager_class)
        STOP_HERE();
    for (const Binding& binding : manager_bindings)
        declare_method(gui_manager_class, binding.selector, binding.arity, binding.handler);
    return gui_manager_class;
}

// Accepts subclasses by walking up the class chain, and gives none for a dead id or another class.
// Handlers use it both as a type check on their own id and as a test of whether the manager
// survived a message.
manager_instance* gui_manager_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == gui_manager_class)
            return static_cast<manager_instance*>(handle->instance);
    return nullptr;
}

// The number of repaints needed beyond the first: graphics start a user's countdown with it, and
// change_screen uses it to decide on a second clear.
int32_t gui_repaint_count() { return screen_flips ? 1 : 0; }

int32_t manager_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    // The lists are made without freeing earlier ones, so the record must not own any yet.
    // manager_max_layer and others walk them without a null test and depend on this step.
    m->update_rects = list_create();
    m->tips = list_create();
    m->layers = list_create();
    m->current_screen = m->shown_screen = m->mouse = m->focus_sound = {0, 0};
    for (gui_ref& sound : m->click_sound)
        sound = {0, 0};
    m->clear_again = 0;
    return id;
}

int32_t manager_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    // Tooltip items are references packed into the pointer word itself, so there is nothing to
    // free per item.
    destroy_list(m->tips);
    if (m->update_rects)
        repaint_free_rects(m->update_rects);
    destroy_list(m->update_rects);
    // The entries are separate blocks and have to be freed before the list that leads to them.
    if (m->layers)
        free_layers(m->layers);
    destroy_list(m->layers);
    // The members are deleted under the manager's lock: no mouse pass may run meanwhile.
    m->mouse = {0, 0};
    return call_inherited0(gui_database_class, id);
}

int32_t manager_lock(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    // The mouse gets its turn before the lock is taken, and the manager is checked again because
    // that message may have deleted it.
    send_message0(gui_ref_id(m->mouse), gui_sel.GUI_update_event);
    if (!gui_manager_of(id))
        return 0;
    database_lock(id, 0, 0, 0);
    return id;
}

int32_t manager_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    manager_instance* m = gui_manager_of(id);
    if (!m)
        return 0;
    // A clear asked for by the last screen change is done here, one update later. The flag is
    // lowered before change_screen, which may raise it again for the next update.
    if (m->clear_again) {
        m->clear_again = 0;
        if (gfx_screen.height > 0)
            driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, gfx_screen.clear_colour);
    }
    if (!same_ref(m->current_screen, m->shown_screen))
        change_screen(id, m);
    // The inherited update comes after the screen change, so members update with the new screen
    // and its layers in place.
    call_inherited0(gui_database_class, id);
    if (!(m = gui_manager_of(id)))
        return 0;
    // Walks a copy of the ids, because a tooltip's update may send GUI_tip and alter the list.
    for (const int32_t tip : gui_ref_list_ids(m->tips))
        send_message0(tip, gui_sel.update);
    if ((m = gui_manager_of(id)))
        send_message0(gui_ref_id(m->mouse), gui_sel.update);
    return id;
}

// Refuses a dead object. The object is attached first and told its manager's id second, so by the
// time it handles GUI_manager it is already a member.
int32_t manager_dbattach(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    if (!gui_manager_of(id) || !object_instance(static_cast<int32_t>(object)))
        return 0;
    database_dbattach(id, object, 0, 0);
    send_message1(static_cast<int32_t>(object), gui_sel.GUI_manager, id);
    return 1;
}

int32_t manager_load(int32_t id, intptr_t file_word, intptr_t path_word, intptr_t)
{
    const auto* const file = reinterpret_cast<const char*>(file_word);
    const auto* path = reinterpret_cast<const fileio_path*>(path_word);
    if (!gui_manager_of(id) || !file)
        return 0;
    // Without a path the GUI script folder is used, and the working folder's path when that is not
    // set.
    if (!path)
        path = gui_script_path ? gui_script_path : current_path;
    ListNode* const loaded = list_create();
    // The context in force before is kept and put back after the file, so a load started from
    // within another load does not disturb the outer one.
    const gui_load_context previous = gui_begin_load(id, file);
    const int32_t result = load_worldfile_keeping(path, file, loaded, gui_keep_loaded_object);
    gui_end_load(previous);
    // Objects are attached only after the whole file has been read. Going through the selector
    // instead of a direct call lets a subclass handle dbattach its own way. The list is local to
    // this call, so the messages cannot change it.
    for (ListNode* node = loaded->next; node != loaded; node = node->next)
        send_message1(id, gui_sel.dbattach, reinterpret_cast<intptr_t>(node->item));
    // The items are object ids, not blocks, so only the list itself is released.
    list_destroy(loaded);
    return result;
}

int32_t manager_start(int32_t id, intptr_t name, intptr_t, intptr_t)
{
    if (!gui_manager_of(id))
        return 0;
    send_message0(object_by_name(name), gui_sel.GUI_enter);
    return 1;
}

// Keeps one entry per id: registering again changes the layer in place. Object 0 and negative
// layers are refused.
int32_t manager_register_layer(int32_t id, intptr_t object_word, intptr_t layer, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    const auto object = static_cast<int32_t>(object_word);
    if (!m || object == 0 || layer < 0)
        return 0;
    gui_layer_entry* entry = find_layer(m->layers, object);
    if (!entry) {
        entry = static_cast<gui_layer_entry*>(block_alloc_zeroed(sizeof(gui_layer_entry)));
        if (!entry)
            STOP_HERE();
        list_push_back(entry, m->layers);
    }
    // Written for found entries too, so that one left over from a deleted object takes the serial
    // of the object now using the id.
    entry->object = {object, object_serial(object)};
    entry->layer = static_cast<int32_t>(layer);
    return id;
}

int32_t manager_remove_layer(int32_t id, intptr_t object, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    if (gui_layer_entry* const entry = find_layer(m->layers, static_cast<int32_t>(object))) {
        list_remove(entry, m->layers);
        block_free(entry, sizeof(gui_layer_entry));
    }
    return id;
}

// Entries of deleted objects stay listed but are skipped. With layers 3, 7 and 5, where the object
// on 7 is gone, the answer is 5. An answer of 0 means either layer 0 or no live entry.
int32_t manager_max_layer(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    bool any = false;
    int32_t highest = 0;
    for (ListNode* node = m->layers->next; node != m->layers; node = node->next) {
        const auto* const entry = static_cast<const gui_layer_entry*>(node->item);
        if (!gui_ref_id(entry->object))
            continue;
        // The first live entry sets the value as it is; only later ones are compared with it.
        highest = any ? std::max(highest, entry->layer) : entry->layer;
        any = true;
    }
    return highest;
}

int32_t manager_get_current_screen(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    return m ? gui_ref_id(m->current_screen) : 0;
}

// Only records the change: going from A to B leaves shown_screen at A and current_screen at B, and
// the next manager_update sees the difference and runs change_screen. Answers the previous screen,
// or 0 when it is gone.
int32_t manager_set_current_screen(int32_t id, intptr_t screen, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    const gui_ref previous = m->current_screen;
    m->shown_screen = previous;
    m->current_screen = gui_ref_of(static_cast<int32_t>(screen));
    return gui_ref_id(previous);
}

int32_t manager_set_mouse(int32_t id, intptr_t mouse, intptr_t, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    // An id that names no live object is stored as {0, 0}, which amounts to having no mouse; the
    // answer is 1 all the same.
    m->mouse = gui_ref_of(static_cast<int32_t>(mouse));
    return 1;
}

int32_t manager_get_mouse(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    return m ? gui_ref_id(m->mouse) : 0;
}

int32_t manager_redraw(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    send_message0(gui_ref_id(m->current_screen), gui_sel.GUI_redraw);
    return id;
}

int32_t manager_send(int32_t id, intptr_t name, intptr_t selector, intptr_t)
{
    if (!gui_manager_of(id))
        return 0;
    const int32_t object = object_by_name(name);
    // Without a selector this is a plain lookup by name, which the focus and click sound setters
    // use.
    if (!selector)
        return object;
    return send_message0(object, reinterpret_cast<const Symbol*>(selector));
}

// Unlike GUI_send it has no lookup-only form, so the selector word must be a symbol.
int32_t manager_send2(int32_t id, intptr_t name, intptr_t selector, intptr_t value)
{
    if (!gui_manager_of(id))
        return 0;
    const int32_t object = object_by_name(name);
    return send_message1(object, reinterpret_cast<const Symbol*>(selector), value);
}

int32_t manager_tip(int32_t id, intptr_t tip_word, intptr_t on, intptr_t)
{
    manager_instance* const m = gui_manager_of(id);
    if (!m)
        return 0;
    const auto tip = static_cast<int32_t>(tip_word);
    if (!on) {
        // Removal goes by id, live or not. A stale reference can sit beside a newer one with the
        // same id, since the check before adding only sees live matches, so the loop runs until
        // none is left.
        while (gui_ref_list_remove(m->tips, tip))
            ;
        return id;
    }
    const gui_ref ref = gui_ref_of(tip);
    // A dead tooltip is not listed, yet the answer is still the manager's id.
    if (ref.id == 0)
        return id;
    if (!gui_ref_list_contains(m->tips, tip))
        list_push_front(gui_ref_item(ref), m->tips);
    // Layer -1: the tooltip draws above everything.
    int32_t counter = -1;
    send_message1(tip, gui_sel.GUI_make_layers, reinterpret_cast<intptr_t>(&counter));
    return id;
}

int32_t manager_get_focus_sound(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    return m ? gui_ref_id(m->focus_sound) : 0;
}

int32_t manager_set_focus_sound(int32_t id, intptr_t name, intptr_t, intptr_t)
{
    if (!gui_manager_of(id))
        return 0;
    // A name that holds no live object stops the program inside this lookup, so the field is not
    // overwritten with an unknown sound.
    const int32_t sound = manager_send(id, name, 0, 0);
    if (manager_instance* const m = gui_manager_of(id))
        m->focus_sound = gui_ref_of(sound);
    return id;
}

int32_t manager_get_click_sound(int32_t id, intptr_t type, intptr_t, intptr_t)
{
    const manager_instance* const m = gui_manager_of(id);
    // The type indexes the array directly, so it has to lie from 0 up to GUI_CLICK_SOUND_TYPES -
    // 1.
    if (!m || type < 0 || type >= GUI_CLICK_SOUND_TYPES)
        return 0;
    return gui_ref_id(m->click_sound[type]);
}

int32_t manager_set_click_sound(int32_t id, intptr_t name, intptr_t type, intptr_t)
{
    // The type is checked before the name is looked up, so a type out of range answers 0 without
    // the stop that an unknown name causes.
    if (!gui_manager_of(id) || type < 0 || type >= GUI_CLICK_SOUND_TYPES)
        return 0;
    const int32_t sound = manager_send(id, name, 0, 0);
    if (manager_instance* const m = gui_manager_of(id))
        m->click_sound[type] = gui_ref_of(sound);
    return id;
}

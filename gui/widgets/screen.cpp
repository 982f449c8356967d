// Screen and PopUp: a whole screen, which loads its widgets file and becomes the manager's current
// screen, and a pop-up laid on a layer above the current screen, which it makes inactive while shown.
#include "gui/widgets/screen.h"

#include <cstring>

#include "engine/base/list.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guiblock.h"
#include "gui/core/guisel.h"

// Both classes derive from the region class and share the helpers below for reading keys, loading
// widgets and leaving. Entering loads the widgets when needed, activates the object in its
// manager, makes it the current screen and runs the region's own entry. Leaving runs the region's
// exit first, then deactivates the object and kills its children unless the widgets are kept. The
// link to the screen before or below is stored as a reference and the manager holds the current
// screen. Messages can run actions that destroy the object, so records are looked up again by id
// between steps.
class_record* screen_class = nullptr;
class_record* popup_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding screen_bindings[] = {
    {"reset", 1, screen_reset},         {"fd_read", 2, screen_fd_read},       {"destroy", 1, screen_destroy},
    {"GUI_manager", 2, screen_manager}, {"update", 1, screen_update},         {"GUI_enter", 1, screen_enter},
    {"GUI_exit", 1, screen_exit},       {"GUI_previous", 1, screen_previous}, {"GUI_show", 2, screen_show},
};
constexpr Binding popup_bindings[] = {
    {"create", 1, popup_create},
    {"reset", 1, popup_reset},
    {"fd_read", 2, popup_fd_read},
    {"GUI_manager", 2, popup_manager},
    {"GUI_enter", 1, popup_enter},
    {"GUI_exit", 1, popup_exit},
    {"GUI_make_layers", 2, popup_make_layers},
    {"GUI_handle_event", 2, popup_handle_event},
};

// The manager's script loader, looked up when the classes are declared.
struct ScreenState {
    Symbol* load = nullptr;
};
ScreenState screens;

// Called by both class declarations, so neither depends on the other having run first.
void look_up_selectors()
{
    gui_selectors_lookup();
    screens.load = getsym("GUI_load");
}

// The bindings run from first up to, but not including, last. The region class must already be
// declared, as it becomes the parent, and size has to be that of the instance struct, which starts
// with the region's fields.
class_record* declare(const char* name, uint32_t size, const Binding* first, const Binding* last)
{
    class_record* const klass = new_class(sizeof(class_record), name, size, region_class);
    if (!klass)
        STOP_HERE();
    for (const Binding* binding = first; binding != last; ++binding)
        declare_method(klass, binding->selector, binding->arity, binding->handler);
    return klass;
}

// The class check is what makes the cast valid: an id of another class gives null, as does one
// without a handle or an instance.
template <typename Instance>
Instance* instance_of(int32_t id, const class_record* klass)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, klass))
        return nullptr;
    return static_cast<Instance*>(handle->instance);
}

// ":widgets" and ":load_widgets", shared by both classes; 1 when ":widgets" was given.
int32_t read_widgets_keys(param_block* block, char (&widgets)[GUI_NAME_SIZE], int32_t& keep)
{
    int32_t given = 0;
    if (param_find_keyword(block, ":widgets")) {
        gui_read_name(block, widgets);
        given = 1;
    }
    // The flag is set here and left untouched when the keyword is absent, so the value from the
    // reset stands.
    if (param_find_keyword(block, ":load_widgets"))
        keep = 1;
    return given;
}

// Loads the widgets file into the manager when there is one to load and a manager to take it.
void load_widgets_file(int32_t manager, const char* widgets, bool has_widgets)
{
    // The third message argument is zero; without a name or a manager nothing is sent.
    if (has_widgets && manager)
        send_message2(manager, screens.load, reinterpret_cast<intptr_t>(widgets), 0);
}

void load_screen_widgets(int32_t id)
{
    // The loaded mark is set even when the widgets name is empty, so a screen without a file is
    // not tried again until an exit clears the mark. It is set after the load, on a record looked
    // up again.
    screen_instance* s = screen_of(id);
    if (!s)
        return;
    // The name is copied: the load may do anything to the screen.
    char widgets[GUI_NAME_SIZE];
    std::memcpy(widgets, s->widgets, sizeof widgets);
    load_widgets_file(s->manager, widgets, widgets[0] != '\0');
    if ((s = screen_of(id)))
        s->widgets_loaded = 1;
}

void load_popup_widgets(int32_t id)
{
    popup_instance* p = popup_of(id);
    if (!p)
        return;
    char widgets[GUI_NAME_SIZE];
    std::memcpy(widgets, p->widgets, sizeof widgets);
    // Here the flag set by ":widgets" decides whether there is a file, where a screen goes by the
    // first character of the name.
    load_widgets_file(p->manager, widgets, p->has_widgets != 0);
    if ((p = popup_of(id)))
        p->widgets_loaded = 1;
}

// Every child is killed and both child lists go: the widgets are loaded again at the next entry.
void drop_children(int32_t id)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return;
    for (const int32_t child : gui_ref_list_ids(r->children))
        send_message0(child, gui_sel.kill);
    // Looked up again because a kill may have taken the region with it. The pointers are cleared
    // along with the lists so that later code does not walk freed memory.
    if (region_instance* const still = region_of(id)) {
        if (still->children)
            list_destroy(still->children);
        still->children = nullptr;
        if (still->pending_removal)
            list_destroy(still->pending_removal);
        still->pending_removal = nullptr;
    }
}

// The steps that both classes take on leaving: the region leaves, the manager stops updating it and,
// unless the widgets are kept, they are killed. False when the region's own exit was cut short by an
// action that entered or left the region again, which then owns what follows.
bool leave(int32_t id, int32_t keep_widgets)
{
    const region_instance* const r = region_of(id);
    if (!r)
        return false;
    // The count tells whether this exit ran alone. With 7 before, 8 afterwards lets the leaving go
    // on; 9 or more means an action entered or left the region meanwhile, and an unchanged 7 means
    // no exit took place. Both give false.
    const uint32_t transitions = r->transitions;
    call_inherited0(region_class, id);
    const region_instance* const after = region_of(id);
    if (!after || after->transitions != transitions + 1)
        return false;
    send_message1(after->manager, gui_sel.deactivate, id);
    // Deactivation may destroy the region, hence the second lookup. True is returned even then, so
    // callers must look the record up before they use it.
    if (!keep_widgets && region_of(id))
        drop_children(id);
    return true;
}

// Answers 0 when there is no manager to ask.
int32_t current_screen(int32_t manager) { return manager ? send_message0(manager, gui_sel.GUI_get_current_screen) : 0; }
}  // namespace

class_record* screen_declare_class()
{
    look_up_selectors();
    screen_class = declare("Screen", sizeof(screen_instance), std::begin(screen_bindings), std::end(screen_bindings));
    return screen_class;
}

class_record* popup_declare_class()
{
    look_up_selectors();
    popup_class = declare("PopUp", sizeof(popup_instance), std::begin(popup_bindings), std::end(popup_bindings));
    return popup_class;
}

screen_instance* screen_of(int32_t id) { return instance_of<screen_instance>(id, screen_class); }

popup_instance* popup_of(int32_t id) { return instance_of<popup_instance>(id, popup_class); }

int32_t screen_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    screen_instance* const s = screen_of(id);
    if (!s)
        return 0;
    s->widgets[0] = '\0';
    s->widgets_loaded = s->keep_widgets = s->delay_load = s->delay_countdown = 0;
    s->previous = {0, 0};
    return id;
}

int32_t screen_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    screen_instance* const s = screen_of(id);
    if (!s || !block)
        return 0;
    // The result is not needed: for a screen, the empty name left by the reset already means that
    // there is no file.
    read_widgets_keys(block, s->widgets, s->keep_widgets);
    if (param_find_keyword(block, ":delay_load"))
        s->delay_load = 1;
    return id;
}

int32_t screen_destroy(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t screen_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    // The inherited handler goes first because the load below takes the manager from the record.
    // Widgets that are kept load now rather than at the first entry.
    call_inherited1(region_class, id, manager);
    const screen_instance* const s = screen_of(id);
    if (s && s->keep_widgets && !s->widgets_loaded)
        load_screen_widgets(id);
    return id;
}

int32_t screen_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    screen_instance* const s = screen_of(id);
    if (!s)
        return 0;
    // With the delay at 2, the entry sets the countdown to 2, the first update lowers it to 1 and
    // the second loads the widgets and enters the regions. Until then the region's own update is
    // not run.
    if (!s->delay_load || s->delay_countdown == 0)
        return call_inherited0(region_class, id);
    if (s->delay_countdown > 1) {
        --s->delay_countdown;
        return id;
    }
    if (!s->widgets_loaded)
        load_screen_widgets(id);
    // Cleared before the regions are entered, so that if an action leaves and enters the screen
    // again, the new countdown it starts is not wiped out.
    if (screen_instance* const still = screen_of(id))
        still->delay_countdown = 0;
    // Called directly: sending GUI_enter would come back to screen_enter, which would start the
    // countdown afresh instead of finishing the entry.
    region_enter(id, 0, 0, 0);
    if (screen_instance* const still = screen_of(id))
        still->gui_flags |= GF_REDRAW;
    return id;
}

int32_t screen_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    screen_instance* s = screen_of(id);
    // Entering a screen that is already entered does nothing and answers 0.
    if (!s || (s->gui_flags & GF_ENTERED))
        return 0;
    // A delayed screen postpones its load to screen_update, but still becomes the current screen
    // below.
    if (s->delay_load)
        s->delay_countdown = SCREEN_LOAD_DELAY;
    else if (!s->widgets_loaded)
        load_screen_widgets(id);
    if (!(s = screen_of(id)))
        return 0;
    int32_t old_screen = 0;
    if (const int32_t manager = s->manager) {
        // Taken before this screen becomes current, or it would record itself.
        s->previous = gui_ref_of(current_screen(manager));
        send_message1(manager, gui_sel.activate, id);
        // Asked again because the activation may have changed the current screen; this answer, not
        // the one stored in previous, names the screen that has to leave.
        old_screen = current_screen(manager);
        send_message1(manager, gui_sel.GUI_set_current_screen, id);
    }
    // The old screen leaves after this one has become current and before its regions are entered.
    // A screen that is current without being entered (it left itself) is not left again.
    if (old_screen != id && object_instance(old_screen))
        send_message0(old_screen, gui_sel.GUI_exit);
    if (!(s = screen_of(id)))
        return 0;
    // While a countdown is pending, the region's entry is left to screen_update.
    if (s->delay_countdown == 0)
        call_inherited0(region_class, id);
    return id;
}

int32_t screen_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const screen_instance* const s = screen_of(id);
    if (!s)
        return 0;
    // The mark is cleared only after a completed exit, in which the children were dropped, so that
    // the next entry loads them again. An exit cut short leaves it to whatever the action started.
    if (leave(id, s->keep_widgets))
        if (screen_instance* const still = screen_of(id); still && !still->keep_widgets)
            still->widgets_loaded = 0;
    return id;
}

int32_t screen_previous(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const screen_instance* const s = screen_of(id);
    if (!s)
        return 0;
    // The other screen's entry does the switching, including this one's exit, and records this
    // screen as its own previous. After going from A to B, B returns to A, and a further call on A
    // leads to B again.
    send_message0(gui_ref_id(s->previous), gui_sel.GUI_enter);
    return id;
}

int32_t screen_show(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    const screen_instance* const s = screen_of(id);
    if (!s)
        return 0;
    const Symbol* const selector = flag ? gui_sel.GUI_focus : gui_sel.GUI_unfocus;
    const region_walk walk = region_walk_begin(id);
    for (const int32_t child : gui_ref_list_ids(s->children)) {
        send_message0(child, selector);
        // A focus action may change the regions being walked, so the loop stops once the walk is
        // no longer intact.
        if (!region_walk_intact(walk))
            break;
    }
    return id;
}

int32_t popup_create(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(region_class, id); }

int32_t popup_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    popup_instance* const p = popup_of(id);
    if (!p)
        return 0;
    p->widgets[0] = '\0';
    p->has_widgets = p->widgets_loaded = p->keep_widgets = p->easy_close = 0;
    p->underlying = {0, 0};
    return id;
}

int32_t popup_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    call_inherited1(region_class, id, block_word);
    popup_instance* const p = popup_of(id);
    if (!p || !block)
        return 0;
    // The flag is set only when the keyword was given, as loading depends on it.
    if (read_widgets_keys(block, p->widgets, p->keep_widgets))
        p->has_widgets = 1;
    if (param_find_keyword(block, ":easy_close"))
        p->easy_close = 1;
    return id;
}

int32_t popup_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    call_inherited1(region_class, id, manager);
    const popup_instance* const p = popup_of(id);
    if (p && p->keep_widgets && !p->widgets_loaded)
        load_popup_widgets(id);
    return id;
}

int32_t popup_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    popup_instance* p = popup_of(id);
    if (!p || (p->gui_flags & GF_ENTERED))
        return 0;
    // One above the manager's highest layer: if that is 3, the pop-up takes 4.
    p->layer = send_message0(p->manager, gui_sel.GUI_max_layer) + 1;
    if (!(p = popup_of(id)))
        return 0;
    // Tells popup_make_layers to keep this layer instead of choosing another.
    p->gui_flags |= GF_OWN_LAYER;
    if (!p->widgets_loaded)
        load_popup_widgets(id);
    if (!(p = popup_of(id)))
        return 0;
    if (const int32_t manager = p->manager) {
        send_message1(manager, gui_sel.activate, id);
        // Recorded before the pop-up becomes current, since popup_exit needs the screen below to
        // hand the place back.
        p->underlying = gui_ref_of(current_screen(manager));
    }
    call_inherited0(region_class, id);
    if (!(p = popup_of(id)))
        return 0;
    // The screen below is made inactive after the pop-up's regions are entered and before the
    // pop-up becomes current.
    send_message1(gui_ref_id(p->underlying), gui_sel.GUI_active, 0);
    if ((p = popup_of(id)))
        send_message1(p->manager, gui_sel.GUI_set_current_screen, id);
    return id;
}

int32_t popup_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const popup_instance* p = popup_of(id);
    if (!p)
        return 0;
    if (!leave(id, p->keep_widgets) || !(p = popup_of(id)))
        return id;
    // p points to a const record, so the write goes through a lookup of its own. No message has
    // been sent since p was checked, so the result is not null.
    if (!p->keep_widgets)
        popup_of(id)->widgets_loaded = 0;
    // Both are copied out now because the messages that follow may destroy the pop-up.
    const int32_t underlying = gui_ref_id(p->underlying);
    const int32_t manager = p->manager;
    if (!underlying)
        return id;
    send_message1(underlying, gui_sel.GUI_active, 1);
    // A pop-up closed while it is the current screen gives its place back to the screen below. One
    // that leaves because a screen was entered from it has lost its place to that screen, which
    // stays current; the screen below then leaves as well, as it would have had the pop-up been
    // closed first.
    const int32_t current = current_screen(manager);
    if (current == id || current == 0) {
        send_message1(manager, gui_sel.GUI_set_current_screen, underlying);
        return id;
    }
    // Say pop-up P lies over screen A and an action in P enters screen B. B becomes current and
    // sends P its exit; P finds B current, which is neither P nor A, and sends A its exit. When
    // the current one is another pop-up, screen_of gives null and A stays entered.
    if (current != underlying && screen_of(current) && object_instance(underlying))
        send_message0(underlying, gui_sel.GUI_exit);
    return id;
}

int32_t popup_make_layers(int32_t id, intptr_t counter_word, intptr_t, intptr_t)
{
    popup_instance* const p = popup_of(id);
    auto* const counter = reinterpret_cast<int32_t*>(counter_word);
    if (!p || !counter)
        return 0;
    // A pop-up that has been given its own layer, say 4, keeps it and sets the counter to 4.
    // Otherwise, with a highest layer of 3, it takes 4 and sets the counter to 5. The children
    // then receive the same counter, so it must be set before the walk.
    if (p->gui_flags & GF_OWN_LAYER) {
        *counter = p->layer;
    } else {
        p->layer = send_message0(p->manager, gui_sel.GUI_max_layer) + 1;
        *counter = p->layer + 1;
    }
    // The layer is registered before the children make theirs.
    if (const popup_instance* const still = popup_of(id))
        send_message2(still->manager, gui_sel.GUI_register_layer, id, still->layer);
    const region_instance* const r = region_of(id);
    if (!r)
        return id;
    const region_walk walk = region_walk_begin(id);
    for (const int32_t child : gui_ref_list_ids(r->children)) {
        send_message1(child, gui_sel.GUI_make_layers, counter_word);
        if (!region_walk_intact(walk))
            break;
    }
    return id;
}

int32_t popup_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    // The region sees the event first, and a nonzero result ends the matter. Only an event it left
    // unanswered can close the pop-up, and the result stays 0 after the closing.
    const int32_t result = call_inherited1(region_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    const popup_instance* const p = popup_of(id);
    if (!p || !event || result != 0 || !p->easy_close)
        return result;
    if (event->code == GUI_EV_MLBUTTONUP || event->code == GUI_EV_MRBUTTONUP)
        send_message0(id, gui_sel.GUI_exit);
    return result;
}

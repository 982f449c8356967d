// Mouse: turns the window's mouse messages into GUI events for the current screen: pointer focus,
// capture while a button is held, synthesised clicks, the per-frame probe and the cursor objects.
#include "gui/mouse/mouse.h"

#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/core/guisel.h"

class_record* mouse_class = nullptr;

namespace {
constexpr uint32_t WM_FIRST_MOUSE = 0x200;  // WM_MOUSEMOVE

// Event codes of the messages WM_MOUSEMOVE .. WM_MBUTTONDBLCLK, in message order.
constexpr int32_t message_codes[] = {
    GUI_EV_MOVED,      GUI_EV_MLBUTTONDOWN,   GUI_EV_MLBUTTONUP,   GUI_EV_MLBUTTONDBLCLK, GUI_EV_MRBUTTONDOWN,
    GUI_EV_MRBUTTONUP, GUI_EV_MRBUTTONDBLCLK, GUI_EV_MMBUTTONDOWN, GUI_EV_MMBUTTONUP,     GUI_EV_MMBUTTONDBLCLK,
};
constexpr int32_t message_count = sizeof message_codes / sizeof message_codes[0];

struct MouseModuleState {
    int32_t active_mouse = 0;  // the object the hook forwards to
};
MouseModuleState mice;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding mouse_bindings[] = {
    {"create", 1, gui_mouse_create},
    {"reset", 1, gui_mouse_reset},
    {"fd_read", 2, gui_mouse_fd_read},
    {"kill", 1, gui_mouse_kill},
    {"destroy", 1, gui_mouse_destroy},
    {"GUI_manager", 2, gui_mouse_manager},
    {"GUI_handle_event", 2, gui_mouse_handle_event},
    {"GUI_update_event", 1, gui_mouse_update_event},
    {"GUI_do_event", 2, gui_mouse_do_event},
    {"update", 1, gui_mouse_update},
    {"GUI_construction", 1, gui_mouse_construction},
    {"GUI_set_cursor", 2, gui_mouse_set_cursor},
    {"GUI_set_def_cursor", 2, gui_mouse_set_def_cursor},
    {"GUI_mouse_clean", 1, gui_mouse_clean},
    {"GUI_tidy", 1, gui_mouse_tidy},
    {"GUI_enable", 1, gui_mouse_enable},
    {"GUI_disable", 1, gui_mouse_disable},
};

// The input layer's hook: every queued window mouse message goes to the active mouse object.
void forward_message(const MouseMessage* message)
{
    if (!message || mice.active_mouse == 0)
        return;
    gui_mouse_message record = {static_cast<int32_t>(message->message), message->x, message->y,
                                static_cast<int32_t>(message->modifiers)};
    send_message1(mice.active_mouse, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(&record));
}

void free_messages(ListNode* queue)
{
    if (!queue)
        return;
    while (void* const message = list_pop_front(queue))
        block_free(message, sizeof(gui_mouse_message));
}

void destroy_queue(ListNode*& queue)
{
    if (!queue)
        return;
    free_messages(queue);
    list_destroy(queue);
    queue = nullptr;
}

// Puts back the hook that was installed before this object's (once).
void restore_hook(int32_t id, mouse_instance* m)
{
    if (m->hook_installed) {
        mouse_set_message_hook(m->previous_hook);
        m->hook_installed = 0;
    }
    if (mice.active_mouse == id)
        mice.active_mouse = 0;
}

bool enabled(const mouse_instance* m) { return (m->gui_flags & GF_ENABLED) != 0; }

// The button flags after the message with that code.
void track_buttons(mouse_instance* m, int32_t code)
{
    switch (code) {
    case GUI_EV_MLBUTTONDOWN: m->left_down = 1; break;
    case GUI_EV_MLBUTTONUP: m->left_down = 0; break;
    case GUI_EV_MRBUTTONDOWN: m->right_down = 1; break;
    case GUI_EV_MRBUTTONUP: m->right_down = 0; break;
    case GUI_EV_MMBUTTONDOWN: m->middle_down = 1; break;
    case GUI_EV_MMBUTTONUP: m->middle_down = 0; break;
    default: break;
    }
}

bool any_button(const mouse_instance* m) { return m->left_down || m->right_down || m->middle_down; }

// Capture for the next message, by the buttons held, the left button first.
void set_capture(mouse_instance* m)
{
    if (m->left_down) {
        m->held_code = GUI_EV_MLBUTTONDOWN;
        m->up_code = GUI_EV_MLBUTTONUP;
        m->click_code = GUI_EV_MLBUTTONCLK;
    } else if (m->right_down) {
        m->held_code = GUI_EV_MRBUTTONDOWN;
        m->up_code = GUI_EV_MRBUTTONUP;
        m->click_code = GUI_EV_MRBUTTONCLK;
    } else if (m->middle_down) {
        m->held_code = GUI_EV_MMBUTTONDOWN;
        m->up_code = GUI_EV_MMBUTTONUP;
        m->click_code = GUI_EV_MMBUTTONCLK;
    } else {
        m->held_code = MOUSE_NOT_HELD;
    }
}

int32_t send_event(int32_t target, gui_mouse_message* message)
{
    return send_message1(target, gui_sel.GUI_handle_event, reinterpret_cast<intptr_t>(message));
}

// The pointer focus moves to the region that took an event: the old one loses it first.
void move_focus(int32_t id, int32_t taken)
{
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return;
    const int32_t old = gui_ref_id(m->focus);
    if (taken == old)
        return;
    m->focus = gui_ref_of(taken);
    send_message0(old, gui_sel.GUI_unfocus);
    send_message0(taken, gui_sel.GUI_focus);
}

// A message while a button is held goes to the capturing region alone, which sees its button
// released when the pointer leaves it and pressed again when it comes back; the release of the last
// button is followed by a click. A release that is itself back inside is delivered once, as the
// release, so that the region is not left pressed.
void deliver_captured(int32_t id, int32_t focus, gui_mouse_message* message)
{
    send_event(focus, message);
    mouse_instance* m = mouse_of(id);
    if (!m)
        return;
    const int32_t hit = send_message1(focus, gui_sel.GUI_hit_test, reinterpret_cast<intptr_t>(message));
    if (!(m = mouse_of(id)))
        return;
    const int32_t was_outside = m->outside;
    m->outside = hit ? 0 : 1;
    const bool released_all = !any_button(m);
    if (!was_outside && m->outside) {
        *message = {m->up_code, m->press_x, m->press_y, message->extra};
        send_event(focus, message);
    } else if (was_outside && !m->outside && !released_all) {
        message->message = m->held_code;
        send_event(focus, message);
    } else if (released_all) {
        message->message = m->click_code;
        m->outside = 0;
        send_event(focus, message);
    }
}

void deliver(int32_t id, gui_mouse_message* message)
{
    mouse_instance* m = mouse_of(id);
    m->x = message->x;
    m->y = message->y;
    const int32_t screen = send_message0(m->manager, gui_sel.GUI_get_current_screen);
    if (!(m = mouse_of(id)) || m->manager == 0 || screen == 0)
        return;
    const int32_t code = mouse_event_code(message->message);
    if (code < 0)
        return;
    message->message = code;
    track_buttons(m, code);
    if (m->held_code == MOUSE_NOT_HELD) {
        const gui_mouse_message at = *message;
        const int32_t taken = send_event(screen, message);
        move_focus(id, taken);
        if (!(m = mouse_of(id)))
            return;
        m->probe = 0;
        m->outside = 0;
        m->press_x = at.x;
        m->press_y = at.y;
    } else if (const int32_t focus = gui_ref_id(m->focus)) {
        deliver_captured(id, focus, message);
    } else {
        send_event(screen, message);
    }
    if ((m = mouse_of(id)))
        set_capture(m);
}

// The probe: an event of no kind at the pointer, which keeps the focus and the regions' timeouts
// current. Without capture it finds the region under the pointer; with capture it goes to the
// capturing region alone. False when the mouse has no manager.
bool run_probe(int32_t id)
{
    mouse_instance* m = mouse_of(id);
    gui_mouse_message probe = {GUI_EV_NONE, m->x, m->y, 0};
    if (m->held_code == MOUSE_NOT_HELD) {
        if (m->manager == 0)
            return false;
        const int32_t screen = send_message0(m->manager, gui_sel.GUI_get_current_screen);
        if (screen)
            move_focus(id, send_event(screen, &probe));
    } else if (const int32_t focus = gui_ref_id(m->focus)) {
        send_event(focus, &probe);
    }
    return true;
}
}  // namespace

class_record* mouse_declare_class()
{
    gui_selectors_lookup();
    mouse_class = new_class(sizeof(class_record), "Mouse", sizeof(mouse_instance), gui_base_class);
    if (!mouse_class)
        STOP_HERE();
    for (const Binding& binding : mouse_bindings)
        declare_method(mouse_class, binding.selector, binding.arity, binding.handler);
    return mouse_class;
}

mouse_instance* mouse_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == mouse_class)
            return static_cast<mouse_instance*>(handle->instance);
    return nullptr;
}

int32_t mouse_active_object() { return mice.active_mouse; }

int32_t mouse_event_code(int32_t message)
{
    const int64_t index = int64_t{message} - WM_FIRST_MOUSE;
    return index >= 0 && index < message_count ? message_codes[index] : -1;
}

int32_t gui_mouse_create(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    m->left_down = m->right_down = m->middle_down = 0;
    m->outside = 0;
    m->focus = m->cursor = m->default_cursor = {0, 0};
    m->probe = 1;
    m->gui_flags |= GF_ENABLED;
    m->replaced_cursors = list_create();
    m->queue = list_create();
    m->late_queue = list_create();
    m->queue_busy = 0;
    m->layer_counter = -1;
    m->skip = 1;
    m->tidying = 0;
    m->held_code = m->up_code = m->click_code = MOUSE_NOT_HELD;
    m->previous_hook = mouse_set_message_hook(forward_message);
    m->hook_installed = 1;
    mice.active_mouse = id;
    return id;
}

int32_t gui_mouse_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(gui_base_class, id);
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    m->focus = {0, 0};
    m->held_code = m->up_code = m->click_code = MOUSE_NOT_HELD;
    return id;
}

int32_t gui_mouse_fd_read(int32_t id, intptr_t, intptr_t, intptr_t) { return mouse_of(id) ? id : 0; }

int32_t gui_mouse_kill(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!mouse_of(id))
        return 0;
    call_inherited0(gui_base_class, id);
    if (mouse_instance* const m = mouse_of(id))
        restore_hook(id, m);
    return id;
}

int32_t gui_mouse_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* m = mouse_of(id);
    if (!m)
        return 0;
    if (m->replaced_cursors)
        list_destroy(m->replaced_cursors);
    m->replaced_cursors = nullptr;
    send_message0(id, gui_sel.GUI_mouse_clean);
    if (!(m = mouse_of(id)))
        return 0;
    destroy_queue(m->queue);
    destroy_queue(m->late_queue);
    // A mouse deleted without kill (at shut-down) must not stay behind the input layer's hook.
    restore_hook(id, m);
    return call_inherited0(gui_base_class, id);
}

int32_t gui_mouse_manager(int32_t id, intptr_t manager, intptr_t, intptr_t)
{
    if (!mouse_of(id) || call_inherited1(gui_base_class, id, manager) == 0)
        return 0;
    send_message1(static_cast<int32_t>(manager), gui_sel.GUI_set_mouse, id);
    return id;
}

int32_t gui_mouse_handle_event(int32_t id, intptr_t message_word, intptr_t, intptr_t)
{
    mouse_instance* const m = mouse_of(id);
    const auto* const message = reinterpret_cast<const gui_mouse_message*>(message_word);
    if (!m || !message || !enabled(m) || m->tidying)
        return 0;
    auto* const copy = static_cast<gui_mouse_message*>(block_alloc_zeroed(sizeof(gui_mouse_message)));
    if (!copy)
        stop("Memory error allocating for mouse message");
    *copy = *message;
    list_push_back(copy, m->queue_busy ? m->late_queue : m->queue);
    return id;
}

int32_t gui_mouse_update_event(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* m = mouse_of(id);
    // A pass never runs inside another (an action that runs GUI frames): the messages wait for the
    // next pass of the outer frames.
    if (!m || !enabled(m) || m->in_pass)
        return 0;
    if (m->skip) {
        send_message0(id, gui_sel.GUI_tidy);
        if ((m = mouse_of(id)))
            m->skip = 0;
        return 0;
    }
    m->in_pass = 1;
    m->queue_busy = 1;
    send_message1(id, gui_sel.GUI_do_event, reinterpret_cast<intptr_t>(m->queue));
    if ((m = mouse_of(id))) {
        m->queue_busy = 0;
        send_message1(id, gui_sel.GUI_do_event, reinterpret_cast<intptr_t>(m->late_queue));
    }
    if (!(m = mouse_of(id)))
        return 0;
    if (m->probe && !run_probe(id)) {
        if ((m = mouse_of(id)))
            m->in_pass = 0;
        return 0;
    }
    if (!(m = mouse_of(id)))
        return 0;
    m->in_pass = 0;
    m->probe = 1;
    return id;
}

int32_t gui_mouse_do_event(int32_t id, intptr_t queue_word, intptr_t, intptr_t)
{
    const mouse_instance* const m = mouse_of(id);
    auto* const queue = reinterpret_cast<ListNode*>(queue_word);
    if (!m || !enabled(m) || !queue)
        return 0;
    // The messages leave the list before they are delivered: what arrives meanwhile stays queued.
    std::vector<gui_mouse_message*> messages;
    while (auto* const message = static_cast<gui_mouse_message*>(list_pop_front(queue)))
        messages.push_back(message);
    for (gui_mouse_message* const message : messages) {
        if (mouse_of(id))
            deliver(id, message);
        block_free(message, sizeof(gui_mouse_message));
    }
    return id;
}

int32_t gui_mouse_clean(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    m->skip = 1;
    return 1;
}

int32_t gui_mouse_tidy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* const m = mouse_of(id);
    if (!m)
        return 0;
    m->tidying = 1;
    const int32_t active = mice.active_mouse;
    mice.active_mouse = 0;
    free_messages(m->queue);
    free_messages(m->late_queue);
    mice.active_mouse = active;
    m->left_down = m->right_down = m->middle_down = 0;
    m->held_code = MOUSE_NOT_HELD;
    m->tidying = 0;
    return 1;
}

int32_t gui_mouse_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* m = mouse_of(id);
    if (!m || enabled(m))
        return 0;
    m->gui_flags |= GF_ENABLED;
    const int32_t cursor = gui_ref_id(m->cursor);
    const int32_t default_cursor = gui_ref_id(m->default_cursor);
    send_message0(cursor, gui_sel.GUI_enable);
    send_message0(default_cursor, gui_sel.GUI_enable);
    if ((m = mouse_of(id)))
        m->skip = 1;
    return 1;
}

int32_t gui_mouse_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    mouse_instance* m = mouse_of(id);
    if (!m || !enabled(m))
        return 0;
    m->gui_flags &= ~GF_ENABLED;
    const int32_t cursor = gui_ref_id(m->cursor);
    const int32_t default_cursor = gui_ref_id(m->default_cursor);
    send_message0(cursor, gui_sel.GUI_disable);
    send_message0(default_cursor, gui_sel.GUI_disable);
    if ((m = mouse_of(id)))
        m->skip = 1;
    return 0;
}

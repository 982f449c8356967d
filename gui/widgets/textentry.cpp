// TextEntry: a button whose text the player edits. A left click starts editing with a caret after the
// text; typed characters reach every editing entry through the keyboard's character hook until Return
// (single-line entries) or the loss of focus ends the editing.
#include "gui/widgets/textentry.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/input/keyboard.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "graphics/draw2d/bfont.h"
#include "gui/core/guiref.h"
#include "gui/core/guisel.h"
#include "gui/region/regiondraw.h"

class_record* text_entry_class = nullptr;

namespace {
constexpr int BACKSPACE = 8;
constexpr int RETURN = 13;
constexpr int DELETE_KEY = 127;
constexpr int CHARACTER_MASK = 0xFF;

// The keyboard state that every editing entry shares.
struct TextEntryModuleState {
    std::vector<gui_ref> listeners;  // in the order they began editing
    bool hooked = false;             // the entries' hook is installed
    KbdCharHook previous_hook = nullptr;
    int32_t dispatch_depth = 0;     // above 0 while characters are handed to the listeners
    std::vector<gui_ref> deferred;  // entries that stopped editing during a dispatch
    Symbol* ascii_char = nullptr;
};
TextEntryModuleState entries;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding text_entry_bindings[] = {
    {"reset", 1, text_entry_reset},
    {"fd_read", 2, text_entry_fd_read},
    {"destroy", 1, text_entry_destroy},
    {"draw", 1, text_entry_draw},
    {"GUI_enter", 1, text_entry_enter},
    {"GUI_exit", 1, text_entry_exit},
    {"GUI_focus", 1, text_entry_focus},
    {"GUI_unfocus", 1, text_entry_unfocus},
    {"GUI_handle_event", 2, text_entry_handle_event},
    {"GUI_ascii_char", 2, text_entry_ascii_char},
    {"GUI_set_text", 2, text_entry_set_text},
};

void remove_listener(int32_t id)
{
    const auto found =
        std::find_if(entries.listeners.begin(), entries.listeners.end(), [id](gui_ref ref) { return ref.id == id; });
    if (found != entries.listeners.end())
        entries.listeners.erase(found);
}

// With no listener left, the queue is emptied and the earlier hook comes back.
void unhook_when_idle()
{
    if (!entries.listeners.empty() || !entries.hooked)
        return;
    kbd_flush_chars();
    kbd_set_char_hook(entries.previous_hook);
    entries.previous_hook = nullptr;
    entries.hooked = false;
    entries.deferred.clear();
}

void run_modified(int32_t id, text_entry_instance* t)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&t->modified));
}

// The caret and the terminator need two bytes after the text: a buffer without them (none at all, one
// that holds only the script's text, or one filled by GUI_set_text) grows, keeping the text.
void make_caret_room(text_entry_instance* t)
{
    const int32_t needed = t->length + 1;
    if (t->text_buf && t->text_buf_size >= needed)
        return;
    auto* const grown = static_cast<char*>(block_alloc_zeroed(static_cast<size_t>(needed) + 1));
    if (!grown)
        stop("%s - can't block_alloc string at line %d", "textentry", __LINE__);
    if (t->text_buf) {
        std::memcpy(grown, t->text_buf, static_cast<size_t>(t->length));
        block_free(t->text_buf, static_cast<size_t>(t->text_buf_size) + 1);
    }
    t->text_buf = grown;
    t->text_buf_size = needed;
    region_text_record(t)->text = t->text_buf;
}

void show_caret(text_entry_instance* t)
{
    make_caret_room(t);
    t->text_buf[t->length] = TEXT_ENTRY_CARET;
    t->text_buf[t->length + 1] = '\0';
    t->gui_flags |= GF_REDRAW;
}

void hide_caret(text_entry_instance* t)
{
    if (t->text_buf)
        t->text_buf[t->length] = '\0';
    t->gui_flags |= GF_REDRAW;
}

// The manager's mouse is switched on or off.
void switch_mouse(const text_entry_instance* t, bool on)
{
    const int32_t mouse = send_message0(t->manager, gui_sel.GUI_get_mouse);
    send_message0(mouse, on ? gui_sel.GUI_enable : gui_sel.GUI_disable);
}

bool keeps_mouse_off(const text_entry_instance* t) { return t->hold_focus && t->single_line; }

// Return in a single-line entry: editing ends unless the text must not be empty and is.
void finish_line(int32_t id, text_entry_instance* t)
{
    if (t->non_empty && t->length <= 0)
        return;
    hide_caret(t);
    text_entry_unlisten(id);
    t->editing = 0;
    if (t->hold_focus)
        switch_mouse(t, true);
}

void erase_last(text_entry_instance* t)
{
    if (t->length < 1)
        return;
    t->text_buf[t->length] = '\0';
    --t->length;
    t->text_buf[t->length] = TEXT_ENTRY_CARET;
    t->gui_flags |= GF_REDRAW;
}

void append(text_entry_instance* t, int character)
{
    if (t->length >= t->text_buf_size - TEXT_ENTRY_RESERVE)
        return;
    t->text_buf[t->length] = static_cast<char>(character);
    ++t->length;
    t->text_buf[t->length] = TEXT_ENTRY_CARET;
    t->text_buf[t->length + 1] = '\0';
    t->gui_flags |= GF_REDRAW;
}

// Editing ends without running actions: the entry leaves the screen or goes.
void stop_editing_quietly(int32_t id)
{
    text_entry_instance* const t = text_entry_of(id);
    if (!t || !t->editing)
        return;
    hide_caret(t);
    t->editing = 0;
    text_entry_unlisten(id);
    if (keeps_mouse_off(t))
        switch_mouse(t, true);
}
}  // namespace

class_record* text_entry_declare_class()
{
    gui_selectors_lookup();
    entries.ascii_char = getsym("GUI_ascii_char");
    text_entry_class = new_class(sizeof(class_record), "TextEntry", sizeof(text_entry_instance), button_class);
    if (!text_entry_class)
        STOP_HERE();
    for (const Binding& binding : text_entry_bindings)
        declare_method(text_entry_class, binding.selector, binding.arity, binding.handler);
    return text_entry_class;
}

text_entry_instance* text_entry_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, text_entry_class))
        return nullptr;
    return static_cast<text_entry_instance*>(handle->instance);
}

void text_entry_listen(int32_t id)
{
    if (!entries.hooked) {
        kbd_flush_chars();
        entries.previous_hook = kbd_set_char_hook(text_entry_char_hook);
        entries.hooked = true;
    }
    entries.listeners.push_back(gui_ref_of(id));
}

void text_entry_unlisten(int32_t id)
{
    if (entries.listeners.empty())
        return;
    if (entries.dispatch_depth > 0) {
        entries.deferred.push_back(gui_ref_of(id));
        return;
    }
    remove_listener(id);
    unhook_when_idle();
}

void text_entry_char_hook(int character)
{
    const int key = character & CHARACTER_MASK;
    if (!entries.listeners.empty()) {
        const std::vector<gui_ref> listeners = entries.listeners;
        ++entries.dispatch_depth;
        for (const gui_ref listener : listeners)
            send_message1(gui_ref_id(listener), entries.ascii_char, key);
        --entries.dispatch_depth;
        if (entries.dispatch_depth == 0) {
            for (const gui_ref removed : std::vector<gui_ref>(entries.deferred))
                remove_listener(removed.id);
            entries.deferred.clear();
            unhook_when_idle();
        }
    }
    if (entries.previous_hook)
        entries.previous_hook(character);
    // The queued copy goes, so that other readers of the queue do not see what the entries took.
    kbd_get_char();
}

int32_t text_entry_listener_count() { return static_cast<int32_t>(entries.listeners.size()); }

void text_entry_reset_for_tests()
{
    if (entries.hooked)
        kbd_set_char_hook(entries.previous_hook);
    entries.listeners.clear();
    entries.deferred.clear();
    entries.previous_hook = nullptr;
    entries.hooked = false;
    entries.dispatch_depth = 0;
}

int32_t text_entry_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(button_class, id);
    text_entry_instance* const t = text_entry_of(id);
    if (!t)
        return 0;
    t->length = t->single_line = t->editing = t->hold_focus = t->non_empty = 0;
    t->modified = {0, nullptr};
    return id;
}

int32_t text_entry_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!text_entry_of(id) || !block)
        return 0;
    call_inherited1(button_class, id, block_word);
    ufont_set_cr_newline(1);
    text_entry_instance* const t = text_entry_of(id);
    if (!t)
        return 0;
    if (param_find_keyword(block, ":Modified"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&t->modified));
    if (param_find_keyword(block, ":single_line"))
        t->single_line = 1;
    if (param_find_keyword(block, ":hold_focus"))
        t->hold_focus = 1;
    if (param_find_keyword(block, ":non_empty"))
        t->non_empty = 1;
    t->length = t->text_buf ? static_cast<int32_t>(std::strlen(t->text_buf)) : 0;
    return id;
}

int32_t text_entry_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    stop_editing_quietly(id);
    if (text_entry_instance* const t = text_entry_of(id))
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&t->modified));
    return call_inherited0(button_class, id);
}

int32_t text_entry_draw(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(button_class, id); }

int32_t text_entry_enter(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(button_class, id); }

// Editing ends when the entry leaves the screen: nobody would see the typing, and an entry that keeps
// the mouse off would leave the next screen without one.
int32_t text_entry_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    stop_editing_quietly(id);
    return call_inherited0(button_class, id);
}

int32_t text_entry_focus(int32_t id, intptr_t, intptr_t, intptr_t) { return call_inherited0(button_class, id); }

int32_t text_entry_unfocus(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!text_entry_of(id))
        return 0;
    call_inherited0(button_class, id);
    text_entry_instance* const t = text_entry_of(id);
    if (!t || !t->editing)
        return id;
    if (t->single_line && t->non_empty && t->length <= 0)
        return id;
    hide_caret(t);
    text_entry_unlisten(id);
    run_modified(id, t);
    if (text_entry_instance* const still = text_entry_of(id))
        still->editing = 0;
    return id;
}

int32_t text_entry_handle_event(int32_t id, intptr_t event_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(button_class, id, event_word);
    const auto* const event = reinterpret_cast<const gui_event*>(event_word);
    text_entry_instance* const t = text_entry_of(id);
    if (!t || !event || result != id || event->code != GUI_EV_MLBUTTONCLK || t->editing)
        return result;
    t->editing = 1;
    show_caret(t);
    text_entry_listen(id);
    if (keeps_mouse_off(t))
        switch_mouse(t, false);
    return result;
}

int32_t text_entry_ascii_char(int32_t id, intptr_t character, intptr_t, intptr_t)
{
    text_entry_instance* const t = text_entry_of(id);
    if (!t)
        return 0;
    // Characters reach only an entry that is editing, which always has room for the caret.
    if (t->editing) {
        const int key = static_cast<int>(character) & CHARACTER_MASK;
        if (key == BACKSPACE || key == DELETE_KEY)
            erase_last(t);
        else if (key == RETURN && t->single_line)
            finish_line(id, t);
        else
            append(t, key);
    }
    if (text_entry_instance* const still = text_entry_of(id))
        run_modified(id, still);
    return id;
}

int32_t text_entry_set_text(int32_t id, intptr_t text_word, intptr_t, intptr_t)
{
    if (!text_entry_of(id) || call_inherited1(button_class, id, text_word) == 0)
        return 0;
    text_entry_instance* const t = text_entry_of(id);
    if (!t)
        return 0;
    t->length = t->text_buf ? static_cast<int32_t>(std::strlen(t->text_buf)) : 0;
    return id;
}

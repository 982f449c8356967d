// GUI events and scripted actions: the event record, the event codes and their script keywords, the
// action records of an event and the selectors that actions may not call.
#include "gui/core/guievent.h"

#include <cctype>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"

namespace {
// Keeps an object's events as a list of entries found by code, each entry owning a list of action
// records. gui_event_entry_for finds or makes an entry, gui_find_event only looks, and freeing
// releases the actions before the entry that holds them. Separately, the selectors barred from
// actions are a fixed table plus a list, shared by all objects, of names registered at run time.
// The keyword table is indexed by event code, so its order must follow the enum.
constexpr const char* input_keywords[] = {
    nullptr,           ":MLButtonUp",  ":MLButtonDown", ":MLButtonDown_Repeat",
    ":MLButtonDblClk", ":MRButtonUp",  ":MRButtonDown", ":MRButtonDown_Repeat",
    ":MRButtonDblClk", ":MMButtonUp",  ":MMButtonDown", ":MMButtonDown_Repeat",
    ":MMButtonDblClk", ":MLButtonClk", ":MRButtonClk",  ":MMButtonClk",
    ":Timeout",        ":Enter",       ":Exit",         ":Sound_end",
    ":Focus",          ":UnFocus",     ":Message",      ":Enable",
    ":Disable",        ":Load",
};
constexpr int32_t keyword_count = sizeof input_keywords / sizeof input_keywords[0];

// Selectors of the GUI classes that take pointers (records, texts, files, lists, symbols).
constexpr const char* builtin_pointer_selectors[] = {
    "file_read",
    "file_write",
    "fd_read",
    "fd_write",
    "save_state",
    "load_state",
    "print_name",
    "GUI_internal_object",
    "GUI_load_event",
    "GUI_do_action",
    "GUI_remove_event",
    "GUI_add_action",
    "GUI_hit_test",
    "GUI_handle_event",
    "GUI_draw_gui",
    "GUI_get_area",
    "GUI_set_text",
    "GUI_move",
    "GUI_make_layers",
    "GUI_load",
    "GUI_start",
    "GUI_attach_update_struct",
    "GUI_send",
    "GUI_send2",
    "GUI_tip",
    "GUI_set_focus_sound",
    "GUI_set_click_sound",
    "GUI_set_surface",
    "GUI_graphic_reload_file",
    "GUI_multiple",
    "GUI_draw_text",
    "GUI_get_size",
    "save_configs",
};

struct GuiEventState {
    std::vector<std::string> pointer_selectors;  // registered by classes beyond the built-in ones
};
GuiEventState events;

// Selector names are symbols, which compare without regard to case.
bool same_name(const char* a, const char* b)
{
    // The casts are needed because tolower is undefined for negative char values other than EOF.
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // True only when both names end together, so "GUI_send" does not match "GUI_send2".
    return *a == *b;
}

void free_action(void* action) { block_free(action, sizeof(event_data_st)); }
}  // namespace

const char* gui_event_keyword(int32_t code)
{
    // Code 0 passes this test and yields the table's null entry; GUI_EV_NONE (1000) is turned away
    // here, as the table has 26 entries.
    if (code < 0 || code >= keyword_count)
        return nullptr;
    return input_keywords[code];
}

gui_event_entry* gui_find_event(const ListNode* entries, int32_t code)
{
    if (!entries)
        return nullptr;
    // The list is circular and its head carries no item, so the walk starts after the head and
    // ends on coming back to it.
    for (const ListNode* node = entries->next; node != entries; node = node->next) {
        auto* const entry = static_cast<gui_event_entry*>(node->item);
        if (entry && entry->code == code)
            return entry;
    }
    return nullptr;
}

gui_event_entry* gui_event_entry_for(ListNode** entries, int32_t code)
{
    if (!*entries)
        *entries = list_create();
    // An existing entry is returned as it stands: after gui_free_actions its action list is still
    // null, and a caller that adds actions must allow for that.
    if (gui_event_entry* const found = gui_find_event(*entries, code))
        return found;
    auto* const entry = static_cast<gui_event_entry*>(block_alloc_zeroed(sizeof(gui_event_entry)));
    if (!entry)
        stop("SERIOUS ERROR : allocating memory for event_data_st");
    entry->code = code;
    entry->actions = list_create();
    list_push_back(entry, *entries);
    return entry;
}

void gui_free_actions(gui_event_entry* entry)
{
    if (!entry || !entry->actions)
        return;
    ListNode* const actions = entry->actions;
    // The entry lets go of its list before anything is freed, so it never points at a partly
    // destroyed one.
    entry->actions = nullptr;
    while (void* const action = list_pop_front(actions))
        free_action(action);
    list_destroy(actions);
}

void gui_free_event_entries(ListNode** entries)
{
    if (!*entries)
        return;
    ListNode* const list = *entries;
    *entries = nullptr;
    while (auto* const entry = static_cast<gui_event_entry*>(list_pop_front(list))) {
        gui_free_actions(entry);
        block_free(entry, sizeof(gui_event_entry));
    }
    list_destroy(list);
}

void gui_register_pointer_selector(const char* name)
{
    // The test covers both the table and the registered names, so a repeated name adds nothing,
    // whatever its letter case. The stored string is a copy, and the caller's text need not
    // outlive the call.
    if (name && !gui_is_pointer_selector(name))
        events.pointer_selectors.emplace_back(name);
}

int32_t gui_is_pointer_selector(const char* name)
{
    if (!name)
        return 0;
    for (const char* const known : builtin_pointer_selectors)
        if (same_name(known, name))
            return 1;
    for (const std::string& known : events.pointer_selectors)
        if (same_name(known.c_str(), name))
            return 1;
    return 0;
}

void gui_reset_pointer_selectors() { events.pointer_selectors.clear(); }

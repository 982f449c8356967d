// The selectors that the GUI classes send, looked up once per start of the GUI.
#pragma once

struct Symbol;

// Every selector the GUI's own code sends, by its name.
// clang-format off
#define GUI_SELECTORS(X)                                                                                          \
    X(create) X(reset) X(remove) X(destroy) X(kill) X(update) X(draw) X(file_read) X(fd_read) X(save_state)      \
    X(lock) X(unlock) X(dbattach) X(dbdetach) X(activate) X(deactivate) X(GUI_multiple) X(GUI_manager)           \
    X(GUI_internal_object) X(GUI_load_event) X(GUI_do_action) X(GUI_remove_event) X(GUI_add_action)              \
    X(GUI_enter) X(GUI_exit) X(GUI_enable) X(GUI_disable) X(GUI_state) X(GUI_focus) X(GUI_unfocus)               \
    X(GUI_message) X(GUI_hit_test) X(GUI_handle_event) X(GUI_add_child) X(GUI_remove_child) X(GUI_graphic_load)  \
    X(GUI_graphic_update) X(GUI_graphic_free) X(GUI_draw_gui) X(GUI_get_area) X(GUI_redraw) X(GUI_grayed)         \
    X(GUI_active) X(GUI_sound_end) X(GUI_set_text) X(GUI_get_text) X(GUI_set_dummy) X(GUI_get_dummy) X(GUI_move) \
    X(GUI_make_layers) X(GUI_construction) X(GUI_graphic_direct) X(GUI_register_layer) X(GUI_remove_layer)       \
    X(GUI_attach_update_struct) X(GUI_check_update) X(GUI_get_mouse) X(GUI_set_cursor) X(GUI_tip)                \
    X(GUI_set_surface) X(GUI_draw_text) X(GUI_update_event) X(GUI_mouse_clean) X(GUI_set_mouse)                   \
    X(GUI_get_current_screen) X(GUI_set_current_screen) X(GUI_max_layer) X(GUI_get_hot_area) X(GUI_do_event)     \
    X(GUI_tidy) X(GUI_set_def_cursor) X(GUI_play) X(GUI_get_size) X(GUI_reset_draw)
// clang-format on

struct GuiSelectors {
#define GUI_SELECTOR_FIELD(name) Symbol* name = nullptr;
    GUI_SELECTORS(GUI_SELECTOR_FIELD)
#undef GUI_SELECTOR_FIELD
};

extern GuiSelectors gui_sel;

// Looks every selector's symbol up (symbols are made again when the symbol table starts again, so
// each class declaration calls this first).
void gui_selectors_lookup();

// GUI test bench: the Probe class, whose selectors log every call (receiver, selector, arguments,
// game ticks) and answer what the test sets, and a probe manager that logs what regions report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct class_record;

// One call that reached a probe: its receiver, selector, arguments, the game ticks at the call, and a
// readable form of the records that pointer arguments point to.
struct ProbeCall {
    int32_t probe;
    std::string name;  // the receiver's script name at the call, else its id
    std::string selector;
    std::vector<intptr_t> args;
    uint32_t ticks;
    std::string detail;
};

std::vector<ProbeCall>& probe_log();
// The log as "name.selector a b ..." lines, with
// the detail after " | " when there is one; only the given selectors when any are given.
std::vector<std::string> probe_lines(const std::vector<std::string>& selectors = {});
void probe_clear();

// What a probe answers to a selector (default: below), and code run when it is called (after logging).
void probe_answer(int32_t probe, const std::string& selector, int32_t answer);
void probe_on(int32_t probe, const std::string& selector, std::function<void()> run);
// A probe graphic that paints: its GUI_set_surface fills the part's place in the surface with the colour.
void probe_paint(int32_t probe, uint16_t pixel);
// A probe font that paints: its GUI_draw_text fills a bar for the text (4 pixels a character, 5 rows)
// in the colour mixed with the text's first character, clipped to the clip window. Set with probe_paint.
// A ProbeRegion's hot spot (what its GUI_get_hot_area answers; without one it answers nothing).
void probe_hot_spot(int32_t region, int32_t x, int32_t y);
// The block text that each probe's fd_read received.
std::map<int32_t, std::string>& probe_blocks();

// Probe (parent Gui_Base): note0 .. note3 (one to four values, receiver included), fd_read, update,
// kill, destroy, the graphic, font, mouse and tooltip selectors that regions send, and the mouse's and
// tooltips' selectors that the manager sends (GUI_update_event, GUI_mouse_clean, GUI_construction,
// GUI_make_layers), a sound's GUI_play, a graphic's GUI_reset_draw, a mouse's GUI_set_def_cursor and a
// group's GUI_im_on and GUI_im_off.
// Default answers: GUI_graphic_load 1, GUI_graphic_free 1, GUI_hit_test 1, GUI_draw_text 1, the rest 0
// (update, kill and destroy answer as Gui_Base does).
extern class_record* probe_class;
// ProbeRegion (parent sRegion): logs GUI_draw_gui (pass; part, layer and clip window) and
// GUI_handle_event (code and position) before sRegion's handlers run; binds GUI_get_hot_area.
extern class_record* probe_region_class;
// Probe_Manager (parent Gui_DataBase): dbattach attaches and sends GUI_manager as the manager does;
// logs GUI_attach_update_struct, GUI_register_layer, GUI_remove_layer, GUI_check_update, GUI_get_mouse
// (answer: the probe_answer, default 0), dbattach and dbdetach.
extern class_record* probe_manager_class;
void probe_declare_classes();
void probe_reset();

// The game's one road to GUI objects by script name: the GUI manager's by-name sends, or a scripted
// fake in tests.
#pragma once

#include <cstdint>

// How the game reaches named GUI objects. Selectors are given by name; the real port looks them up
// as symbols. Every operation stops the program with "A call to an object '%s' was made - this
// object does not exist" when the name holds no object, as the manager does.
struct GuiPortOps {
    // GUI_load: loads a GUI script from the script folder; the world-file loader's result.
    int32_t (*load)(const char* file);
    // GUI_start: sends GUI_enter to the named object; 1.
    int32_t (*start)(const char* name);
    // GUI_send: with a selector, its result (no argument); with none, the named object's id.
    int32_t (*send)(const char* name, const char* selector);
    // GUI_send2: the selector's result with one argument.
    int32_t (*send2)(const char* name, const char* selector, intptr_t value);
    // A selector that answers with a pointer (GUI_get_text): the pointer, or none.
    void* (*send_for_pointer)(const char* name, const char* selector);
    // The first member of a group's on list, or 0 (GUI_get_on answers the list itself).
    int32_t (*first_on)(const char* name) = nullptr;
    // The script name of a live object, or none: handlers that are given object ids reach the objects by name.
    const char* (*name_of)(int32_t id) = nullptr;
    // The id the name holds, or 0, without stopping.
    int32_t (*find)(const char* name) = nullptr;
    // The children of a region whose class is the named one or derives from it, in child order: their
    // number (at most capacity are written).
    int32_t (*children_of_class)(const char* name, const char* class_name, int32_t* out, int32_t capacity) = nullptr;
    // A selector with two arguments sent to the named object: its result.
    int32_t (*send3)(const char* name, const char* selector, intptr_t first, intptr_t second) = nullptr;
    // The manager's current screen (GUI_get_current_screen), or 0.
    int32_t (*current_screen)() = nullptr;
    // 1 when a live object's class is the named one or derives from it; else 0.
    int32_t (*is_of_class)(int32_t id, const char* class_name) = nullptr;
    // The id of one of a region's graphics (GuiGraphicSlot), 0 when it has none or no such slot.
    int32_t (*graphic_of)(const char* name, int32_t slot) = nullptr;
    // Gives one of a region's graphics another graphic object, named by the second name: the graphic it
    // held is sent GUI_graphic_free and the new one GUI_graphic_load, both with the region's id. 1 when
    // the region has the slot, else 0 (nothing changes).
    int32_t (*replace_graphic)(const char* name, int32_t slot, const char* graphic) = nullptr;
    // A selector sent to the manager's mouse object (GUI_get_mouse): its result, 0 without a mouse.
    int32_t (*send_mouse)(const char* selector) = nullptr;
};

// The graphics of a region that the port reaches: the one it shows, and an OnOff's three.
enum GuiGraphicSlot : int32_t {
    GUI_GRAPHIC_SHOWN = 0,
    GUI_GRAPHIC_ON = 1,
    GUI_GRAPHIC_OFF = 2,
    GUI_GRAPHIC_HIGH = 3,
};

// The port that goes through the GUI manager with this id (0: none yet; sends then answer 0).
void guiport_set_manager(int32_t manager);
int32_t guiport_manager();

// Replaces the port (tests install a fake); none puts the manager's port back.
void guiport_use(const GuiPortOps* ops);

int32_t gui_load(const char* file);
int32_t gui_start(const char* name);
// The named object's id.
int32_t gui_object(const char* name);
int32_t gui_send(const char* name, const char* selector);
int32_t gui_send2(const char* name, const char* selector, intptr_t value);
void* gui_send_pointer(const char* name, const char* selector);

// The state getters the game reads most.
int32_t gui_is_on(const char* name);      // GUI_is_on of an on/off button
int32_t gui_get_on(const char* name);     // GUI_get_on of a group: the index of the button that is on
int32_t gui_num_on(const char* name);     // GUI_num_on of a group
int32_t gui_get_pos(const char* name);    // GUI_get_pos of a list box or scroller
int32_t gui_get_dummy(const char* name);  // GUI_get_dummy of a region
// GUI_get_text of a region or list box; "" when the object keeps no text.
const char* gui_get_text(const char* name);
// GUI_set_text with a text (the region copies it).
int32_t gui_set_text(const char* name, const char* text);

// The first member that is on in a group (0 when none is on).
int32_t gui_first_on(const char* group);
// The script name of a live object; none for 0, a dead id or an object without a name.
const char* gui_name_of(int32_t id);
// The id a name holds, 0 when none: for the few lookups that must not stop the program.
int32_t gui_find(const char* name);
// The children of a region of the named class or one derived from it.
int32_t gui_children_of_class(const char* name, const char* class_name, int32_t* out, int32_t capacity);
// A selector with two arguments.
int32_t gui_send3(const char* name, const char* selector, intptr_t first, intptr_t second);
// The screen the manager shows now, 0 when none.
int32_t gui_current_screen();
// 1 when the object's class is the named one or derives from it.
int32_t gui_is_of_class(int32_t id, const char* class_name);
// One of a region's graphics (GuiGraphicSlot): its id, 0 for none.
int32_t gui_graphic_of(const char* name, int32_t slot);
// Puts the named graphic object in one of a region's graphic slots, freeing the one it held.
int32_t gui_replace_graphic(const char* name, int32_t slot, const char* graphic);
// A selector sent to the manager's mouse object.
int32_t gui_send_mouse(const char* selector);

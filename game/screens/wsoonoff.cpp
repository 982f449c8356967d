// WSOOnOff: a crew member's button on the crew screen, choosing the weapon-systems officer (":radio"
// buttons) or the wingman; the choice goes straight into the campaign record. Also the crew texts of
// "wsowing.txt" that the screen shows.
#include "game/screens/wsoonoff.h"

#include <cstdio>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/shell/guiport.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "gui/core/guisel.h"

// Handles the buttons with which a crew member is picked as WSO or wingman, and keeps one member
// from holding both posts. Entering a button reads the member's injury and the campaign record and
// sends the button GUI_grayed, GUI_on, GUI_off or GUI_disable; the on and off handlers then write
// the record and repaint texts, large pictures and gauges. The buttons share their state through
// CS_WSO_INDEX, CS_WINGMAN_INDEX and CS_WINGMAN_FLAG, and reach each other by region name. The
// class must be declared before wsoonoff_of can recognise a button, and the crew texts loaded
// before a choice can show them.
crew_text_table crew_texts = {};
class_record* wsoonoff_class = nullptr;

namespace {
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding wsoonoff_bindings[] = {
    {"reset", 1, wsoonoff_reset},   {"fd_read", 2, wsoonoff_fd_read}, {"GUI_enter", 1, wsoonoff_enter},
    {"GUI_exit", 1, wsoonoff_exit}, {"GUI_on", 1, wsoonoff_on},       {"GUI_off", 1, wsoonoff_off},
};

// valid_member bounds its index by CREW_COUNT, and show_member_text indexes this array with it, so
// the two sizes must agree.
static_assert(sizeof(crew_texts.member) / sizeof(crew_texts.member[0]) == CREW_COUNT, "one block per crew member");

constexpr char CREW_TEXT_FILE[] = "wsowing.txt";
constexpr int32_t NO_WINGMAN = -1;
constexpr int16_t DEAD = -1;
constexpr int32_t NAME_SIZE = 32;
// The 8 extra characters cover the two line breaks (4 characters) and the terminator.
constexpr int32_t TEXT_SIZE = 3 * SCREEN_TEXT_LINE_SIZE + 8;
// The WSO rows light from above these values, the wingman rows from any value above 0.
constexpr uint32_t WSO_THIRD_FROM = 4, WSO_FIRST_FROM = 4, WSO_SECOND_FROM = 5;
// Each row's elements run down from its base: element = base - attribute.
constexpr int32_t ROW_BASE_LOW = 11, ROW_BASE_MIDDLE = 21, ROW_BASE_HIGH = 31;
// The elements a new choice switches off before it lights its own: those of the lowest figures that
// light a WSO row, and the wingman rows' last elements.
constexpr int32_t WSO_CLEARED[] = {6, 16, 25};
// A wingman row lights from figure 1, the element furthest down each row: 11 - 1 = 10, 21 - 1 =
// 20, 31 - 1 = 30.
constexpr int32_t WINGMAN_CLEARED[] = {10, 20, 30};

bool valid_member(int32_t member) { return member >= 0 && member < CREW_COUNT; }

uint32_t attribute(int member, int which) { return wso_table[member].attribute[which]; }

// The element of a row for an attribute; 0 when the figure lies past the row's ten elements (a name that
// no gauge carries).
int32_t row_element(int32_t base, uint32_t value)
{
    // The 64-bit subtraction keeps a figure above the base from wrapping round. With base 21,
    // figure 7 gives element 14 and figure 10 gives 11, while figure 11 gives 10, which belongs to
    // the row below, and so returns 0.
    const int64_t element = int64_t{base} - value;
    return element > base - 11 && element < base ? static_cast<int32_t>(element) : 0;
}

// Sends a selector to a name built from a value, when the name holds an object.
void send_named(const char* format, int32_t value, const char* selector)
{
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, format, value);
    if (gui_find(name))
        gui_send(name, selector);
}

void show_member_text(const char* region, int32_t member)
{
    char text[TEXT_SIZE];
    const screen_text_block& block = crew_texts.member[member];
    std::snprintf(text, sizeof text, "%s\r\n%s\r\n%s", block.line[0], block.line[1], block.line[2]);
    gui_set_text(region, text);
}

void clear_gauges(const int32_t (&elements)[3], const char* format)
{
    for (const int32_t element : elements)
        send_named(format, element, "GUI_off");
}

// Clearing comes first, so an element that is both in the cleared set and in the new choice ends
// up lit. Elements of 0 are dark rows and are skipped.
void light_gauges(const crew_gauges& gauges, const int32_t (&cleared)[3], const char* format)
{
    clear_gauges(cleared, format);
    for (const int32_t element : gauges.element)
        if (element > 0)
            send_named(format, element, "GUI_on");
}

// Gives -1 for an id that is no WSOOnOff, which valid_member then rejects; one check thus covers
// both a wrong object and a wrong number.
int32_t member_of(int32_t id)
{
    const wsoonoff_instance* const b = wsoonoff_of(id);
    return b ? b->dummy : -1;
}

bool is_wso_button(int32_t id)
{
    const wsoonoff_instance* const b = wsoonoff_of(id);
    return b && b->radio;
}

int32_t chosen_wso() { return campaign_read_i16(CS_WSO_INDEX); }
bool wingman_chosen() { return campaign_read_i32(CS_WINGMAN_FLAG) != 0; }
int32_t chosen_wingman() { return campaign_read_i16(CS_WINGMAN_INDEX); }

// The previous member is released before the new one is set up, so choosing the same member again
// still ends with the large picture enabled and the wingman button disabled. Region names count
// from 1, members from 0.
void wso_on(int32_t member)
{
    const int32_t previous = chosen_wso();
    send_named("wing%d_select", previous + 1, "GUI_enable");
    send_named("wso%d_big", previous + 1, "GUI_disable");
    campaign_write_i16(CS_WSO_INDEX, static_cast<int16_t>(member));
    show_member_text("WSO_text_info", member);
    send_named("wso%d_big", member + 1, "GUI_enable");
    light_gauges(wso_gauges(member), WSO_CLEARED, "wso_g%d");
    if (wingman_chosen() && chosen_wingman() == member) {
        // GUI_off goes out while the flag is still set, because wsoonoff_off clears the wingman's
        // picture, gauges and text only for the wingman on record.
        send_named("wing%d_select", member + 1, "GUI_off");
        campaign_write_i32(CS_WINGMAN_FLAG, 0);
    }
    send_named("wing%d_select", member + 1, "GUI_disable");
}

// The previous wingman's button is switched off while he is still on record, and wsoonoff_off then
// wipes the flag, index, text and gauges. The new wingman must therefore be written and shown
// afterwards, or that wipe could undo him.
void wingman_on(int32_t member)
{
    const int32_t previous = chosen_wingman();
    if (wingman_chosen() && previous >= 0 && previous != member) {
        send_named("wing%d_big", previous + 1, "GUI_disable");
        send_named("wing%d_select", previous + 1, "GUI_off");
    }
    campaign_write_i32(CS_WINGMAN_FLAG, 1);
    campaign_write_i16(CS_WINGMAN_INDEX, static_cast<int16_t>(member));
    show_member_text("Wingman_text_info", member);
    send_named("wing%d_big", member + 1, "GUI_enable");
    light_gauges(wingman_gauges(member), WINGMAN_CLEARED, "wso_g%db");
}

void read_picture(int32_t id, param_block* block, const char* key, gui_ref wsoonoff_instance::*field)
{
    if (!param_find_keyword(block, key))
        return;
    // The picture is obtained by a message first and the instance looked up again afterwards, so
    // no instance pointer is held across the call. Without the keyword the field keeps its value.
    const gui_ref picture =
        gui_ref_of(send_message1(id, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(block)));
    if (wsoonoff_instance* const b = wsoonoff_of(id))
        b->*field = picture;
}

// A dead or injured member's button is greyed with its picture and off; a fit one shows the choice.
void apply_crew_state(int32_t id, int32_t member)
{
    // Not checked for null: the caller must pass an id whose member number came from member_of,
    // which already needs a valid instance.
    wsoonoff_instance* const b = wsoonoff_of(id);
    const int16_t state = wso_table[member].injury;
    if (state != 0) {
        b->gray_graphic = state == DEAD ? b->dead_picture : b->sick_picture;
        send_message1(id, gui_sel.GUI_grayed, 1);
        // For the recorded wingman this also takes him off the record through wsoonoff_off; a WSO
        // button's off leaves CS_WSO_INDEX as it is.
        send_message0(id, getsym("GUI_off"));
        return;
    }
    b->gray_graphic = {0, 0};
    send_message1(id, gui_sel.GUI_grayed, 0);
    if (is_wso_button(id)) {
        // GUI_on runs wsoonoff_on, so entering the screen also repaints the chosen member's text,
        // picture and gauges.
        send_message0(id, getsym(chosen_wso() == member ? "GUI_on" : "GUI_off"));
    } else if (wingman_chosen() && chosen_wingman() == member) {
        send_message0(id, getsym("GUI_on"));
    } else if (chosen_wso() == member) {
        // The chosen WSO cannot be the wingman too, so his wingman button is disabled, as wso_on
        // does when the choice is made.
        send_message0(id, gui_sel.GUI_disable);
    } else {
        send_message0(id, getsym("GUI_off"));
    }
}
}  // namespace

void crew_texts_load()
{
    screen_texts_load(language_path, CREW_TEXT_FILE, crew_texts.member, CREW_COUNT, __FILE__, __LINE__);
    crew_texts.loaded = 1;
}

void crew_texts_free() { crew_texts = {}; }

// Each figure must pass its row's threshold before it lights: figures third 7, first 4, second 6
// give elements 4, 0 and 25. An invalid member gives three dark rows.
crew_gauges wso_gauges(int member)
{
    crew_gauges gauges = {};
    if (!valid_member(member))
        return gauges;
    const uint32_t third = attribute(member, 2), first = attribute(member, 0), second = attribute(member, 1);
    gauges.element[0] = third > WSO_THIRD_FROM ? row_element(ROW_BASE_LOW, third) : 0;
    gauges.element[1] = first > WSO_FIRST_FROM ? row_element(ROW_BASE_MIDDLE, first) : 0;
    gauges.element[2] = second > WSO_SECOND_FROM ? row_element(ROW_BASE_HIGH, second) : 0;
    return gauges;
}

// The outer rows are swapped against wso_gauges: the third attribute uses the high base and the
// second the low one, so third 7 gives 24 and second 7 gives 4.
crew_gauges wingman_gauges(int member)
{
    crew_gauges gauges = {};
    if (!valid_member(member))
        return gauges;
    const uint32_t third = attribute(member, 2), first = attribute(member, 0), second = attribute(member, 1);
    gauges.element[0] = third ? row_element(ROW_BASE_HIGH, third) : 0;
    gauges.element[1] = first ? row_element(ROW_BASE_MIDDLE, first) : 0;
    gauges.element[2] = second ? row_element(ROW_BASE_LOW, second) : 0;
    return gauges;
}

// onoff_class is handed over as the parent, so OnOff must be declared before this runs.
class_record* wsoonoff_declare_class()
{
    gui_selectors_lookup();
    wsoonoff_class = new_class(sizeof(class_record), "WSOOnOff", sizeof(wsoonoff_instance), onoff_class);
    if (!wsoonoff_class)
        STOP_HERE();
    for (const Binding& binding : wsoonoff_bindings)
        declare_method(wsoonoff_class, binding.selector, binding.arity, binding.handler);
    return wsoonoff_class;
}

// Returns null for an unknown id, a handle without an instance or an object of another class, so
// handlers can test the result instead of the class.
wsoonoff_instance* wsoonoff_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, wsoonoff_class))
        return nullptr;
    return static_cast<wsoonoff_instance*>(handle->instance);
}

int32_t wsoonoff_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    if (wsoonoff_instance* const b = wsoonoff_of(id))
        b->sick_picture = b->dead_picture = {0, 0};
    return result;
}

int32_t wsoonoff_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    if (!wsoonoff_of(id) || !block)
        return result;
    read_picture(id, block, ":sick_picture", &wsoonoff_instance::sick_picture);
    read_picture(id, block, ":dead_picture", &wsoonoff_instance::dead_picture);
    // The greyed picture depends on the injury at the time, so it is left empty here and picked by
    // apply_crew_state on entering.
    if (wsoonoff_instance* const b = wsoonoff_of(id))
        b->gray_graphic = {0, 0};
    return result;
}

int32_t wsoonoff_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t member = member_of(id);
    if (valid_member(member))
        apply_crew_state(id, member);
    return call_inherited0(onoff_class, id);
}

// Both pictures are released, whichever was shown, with this button's id as the argument; a
// reference without an object is skipped. The references stay in the instance.
int32_t wsoonoff_exit(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (const wsoonoff_instance* const b = wsoonoff_of(id)) {
        const int32_t sick = gui_ref_id(b->sick_picture), dead = gui_ref_id(b->dead_picture);
        if (sick)
            send_message1(sick, gui_sel.GUI_graphic_free, id);
        if (dead)
            send_message1(dead, gui_sel.GUI_graphic_free, id);
    }
    return call_inherited0(onoff_class, id);
}

int32_t wsoonoff_on(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    const int32_t member = member_of(id);
    if (!valid_member(member))
        return result;
    if (is_wso_button(id))
        wso_on(member);
    else
        wingman_on(member);
    return result;
}

int32_t wsoonoff_off(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const int32_t result = call_inherited0(onoff_class, id);
    const int32_t member = member_of(id);
    // Only the recorded wingman's button goes further. A WSO button's off changes nothing here,
    // since wso_on replaces the old WSO itself.
    if (!valid_member(member) || is_wso_button(id) || !wingman_chosen() || chosen_wingman() != member)
        return result;
    send_named("wing%d_big", member + 1, "GUI_disable");
    clear_gauges(WINGMAN_CLEARED, "wso_g%db");
    campaign_write_i32(CS_WINGMAN_FLAG, 0);
    campaign_write_i16(CS_WINGMAN_INDEX, static_cast<int16_t>(NO_WINGMAN));
    gui_set_text("Wingman_text_info", " ");
    return result;
}

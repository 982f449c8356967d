// gui_inn: the light bar of an inner planet on the strategy screens: its width and colour show the
// planet's stability, or with ":EV" its economic value, now or as recorded for the turn.
#include "game/screens/gui_inn.h"

#include <algorithm>

#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "game/screens/screenlink.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"

// Turns one number about a planet into a coloured bar. Reading the script block stores three
// pictures and the choice of number. From then on set_inner_state does the work: it releases the
// picture shown, fetches the number for the planet held in dummy, derives a width and a picture
// from it, then loads that picture, moves the region and marks it for redraw. The instance is
// looked up again after messages, because a handler they reach may dispose of the object.
class_record* gui_inn_class = nullptr;

namespace {
constexpr const char* SOURCE_NAME = "gui\\Gui_inn";
constexpr int NO_RED_LINE = 96;
constexpr int NO_YELLOW_LINE = 107;
constexpr int NO_GREEN_LINE = 118;

// The bar: 8 pixels a point up to 12 points, and 4 more; an empty bar is 12 pixels without a light.
constexpr int VALUE_LIMIT = 12;
constexpr int PIXELS_PER_POINT = 8;
constexpr int BAR_BASE = 4;
constexpr int EMPTY_BAR = 12;
constexpr int GREEN_FROM = 7;
constexpr int YELLOW_FROM = 4;

// The value recorded for the turn: the history keeps turn t at index t - 1; a turn outside the
// history counts as unset.
int recorded(int planet, size_t history)
{
    const int index = campaign_read_i16(CS_CAMPAIGN_TURN) - 1;
    // Turn 1 reads index 0. Turn 0 gives index -1 and so the result -1, which set_inner_state
    // shows as an empty bar.
    if (index < 0 || index >= PLANET_HISTORY_TURNS)
        return -1;
    // Entries are 16 bits wide, so turn 3, at index 2, lies 4 bytes into the planet's history.
    return campaign_read_i16(planet_offset(planet) + history + 2 * static_cast<size_t>(index));
}

int planet_value(int planet, bool economic, bool for_turn)
{
    if (economic)
        return for_turn ? recorded(planet, PL_STRENGTH_HISTORY) : planet_strength(planet);
    return for_turn ? recorded(planet, PL_STABILITY_HISTORY) : planet_stability(planet);
}

int32_t inn_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    gui_inn_instance* const inn = gui_inn_of(id);
    if (!inn)
        return 0;
    inn->red = inn->yellow = inn->green = {0, 0};
    inn->economic_value = 0;
    return id;
}

int32_t inn_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(region_class, id, block_word);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    gui_inn_instance* const inn = gui_inn_of(id);
    if (!result || !block || !inn)
        return result;
    struct Key {
        const char* keyword;
        gui_ref gui_inn_instance::*field;
        int line;
    };
    static constexpr Key keys[] = {{":red", &gui_inn_instance::red, NO_RED_LINE},
                                   {":yellow", &gui_inn_instance::yellow, NO_YELLOW_LINE},
                                   {":green", &gui_inn_instance::green, NO_GREEN_LINE}};
    // Pairing a keyword with a member pointer lets one loop fill the three fields; a missing
    // picture is reported with the object and keyword, then stops with that key's own number.
    for (const Key& key : keys) {
        const gui_ref picture = screen_read_object(block, key.keyword);
        if (!gui_ref_id(picture)) {
            file_reading_fault("the gui_inn object %s has no %s picture", gui_object_name(id), key.keyword);
            stop("%s %d", SOURCE_NAME, key.line);
        }
        inn->*key.field = picture;
    }
    if (param_find_keyword(block, ":EV"))
        inn->economic_value = 1;
    return id;
}

int32_t inn_set_state(int32_t id, intptr_t for_turn, intptr_t, intptr_t)
{
    gui_inn_instance* inn = gui_inn_of(id);
    if (!inn)
        return 0;
    if (const int32_t old = gui_ref_id(inn->graphic))
        send_message1(old, gui_sel.GUI_graphic_free, id);
    if (!(inn = gui_inn_of(id)))
        return 0;
    inn->graphic = {0, 0};
    // Starts from the present area so that only the width changes. When planet_check_secession
    // gives nonzero, the width stays too and no picture is chosen.
    gui_rect rect = inn->area;
    gui_ref picture = {0, 0};
    const int planet = inn->dummy;
    if (planet_check_secession(planet) == 0) {
        const int value = planet_value(planet, inn->economic_value != 0, for_turn != 0);
        // Value 5 gives 5 * 8 + 4 = 44 pixels in yellow, and 12 or more gives 100 in green. Value
        // 0 still gives 4 red pixels; -1 gives -4 and so takes the empty branch.
        const int width = std::min(value, VALUE_LIMIT) * PIXELS_PER_POINT + BAR_BASE;
        if (width <= 0) {
            rect.w = EMPTY_BAR;
        } else {
            rect.w = width;
            picture = value >= GREEN_FROM ? inn->green : value >= YELLOW_FROM ? inn->yellow : inn->red;
        }
    }
    if (!(inn = gui_inn_of(id)))
        return 0;
    if (const int32_t shown = gui_ref_id(picture)) {
        // Set before the message, so that handlers of the load already find the new picture in the
        // region.
        inn->graphic = picture;
        send_message1(shown, gui_sel.GUI_graphic_load, id);
    }
    send_message1(id, gui_sel.GUI_move, reinterpret_cast<intptr_t>(&rect));
    if ((inn = gui_inn_of(id)))
        inn->gui_flags |= GF_REDRAW;
    return id;
}
}  // namespace

class_record* gui_inn_declare_class()
{
    gui_selectors_lookup();
    gui_inn_class = new_class(sizeof(class_record), "gui_inn", sizeof(gui_inn_instance), region_class);
    if (!gui_inn_class)
        STOP_HERE();
    declare_method(gui_inn_class, "reset", 1, inn_reset);
    declare_method(gui_inn_class, "fd_read", 2, inn_fd_read);
    declare_method(gui_inn_class, "set_inner_state", 2, inn_set_state);
    return gui_inn_class;
}

gui_inn_instance* gui_inn_of(int32_t id)
{
    // An id without a live object, a class not yet declared or an object of another class all give
    // null, so handlers can test the result alone.
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !gui_inn_class || !class_derives_from(handle->klass, gui_inn_class))
        return nullptr;
    return static_cast<gui_inn_instance*>(handle->instance);
}

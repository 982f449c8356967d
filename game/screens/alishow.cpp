// ali_show: an on/off button of the alien-intelligence screen that stays hidden until the aliens'
// progress reaches its first stage, then shows a low, normal or full-detail picture by stage.
#include "game/screens/alishow.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/screens/screenlink.h"
#include "game/utils/gameutil.h"
#include "gui/core/guisel.h"
#include "gui/widgets/group.h"

// Ties an on/off button's picture to the progress stage looked up with its dummy field. Reading
// the object stores three picture references and disables the button. Each GUI_enter asks for the
// stage again, switches the button on and enables it the first time the stage is not 0, and picks
// the picture before the inherited enter runs. The matching detail level stays in the instance for
// get_detail_state to report.
class_record* ali_show_class = nullptr;

namespace {
constexpr int16_t STAGE_LOW = 1;
constexpr int16_t STAGE_NORMAL = 2;
constexpr int32_t DETAIL_LOW = 0;
constexpr int32_t DETAIL_NORMAL = 1;
constexpr int32_t DETAIL_FULL = 2;

int32_t ali_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(onoff_class, id);
    ali_show_instance* const a = ali_show_of(id);
    if (!a)
        return 0;
    a->low = a->normal = a->full = {0, 0};
    a->first_entry = 0;
    return id;
}

// The button leaves its group's on/off bookkeeping and stays disabled until a stage is reached.
int32_t ali_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    const int32_t result = call_inherited1(onoff_class, id, block_word);
    auto* const block = reinterpret_cast<param_block*>(block_word);
    ali_show_instance* a = ali_show_of(id);
    if (!result || !a || !block)
        return result;
    a->low = screen_read_object(block, ":low");
    a->normal = screen_read_object(block, ":normal");
    a->full = screen_read_object(block, ":full");
    if (const group_instance* const group = group_of(gui_ref_id(a->parent))) {
        gui_ref_list_remove(group->on_list, id);
        gui_ref_list_remove(group->off_list, id);
    }
    a->first_entry = 1;
    send_message0(id, gui_sel.GUI_disable);
    // The record is looked up afresh after the message, so an object that is gone by then yields
    // 0.
    return ali_show_of(id) ? id : 0;
}

int32_t ali_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    ali_show_instance* a = ali_show_of(id);
    if (!a)
        return 0;
    // At stage 0 the block below is skipped: the button is not enabled here and the inherited
    // enter still runs.
    const int16_t stage = progress_stage(a->dummy);
    if (stage != 0) {
        // Switching on and enabling happen once; later entries change the picture and detail level
        // but leave the on/off state alone here.
        if (a->first_entry) {
            send_message0(id, getsym("GUI_on"));
            send_message0(id, gui_sel.GUI_enable);
            // Both messages run handlers that could end the object, hence the new lookup before
            // the flag is cleared.
            if ((a = ali_show_of(id)))
                a->first_entry = 0;
        }
        if (!(a = ali_show_of(id)))
            return 0;
        // Stage 1 gives the low picture and detail 0, stage 2 the normal one and detail 1; any
        // other nonzero stage gives the full one and detail 2.
        if (stage == STAGE_LOW) {
            a->on_graphic = a->low;
            a->detail_state = DETAIL_LOW;
        } else if (stage == STAGE_NORMAL) {
            a->on_graphic = a->normal;
            a->detail_state = DETAIL_NORMAL;
        } else {
            a->on_graphic = a->full;
            a->detail_state = DETAIL_FULL;
        }
    }
    // Comes last so that the inherited enter already finds the picture chosen above.
    return call_inherited0(onoff_class, id);
}

int32_t ali_detail_state(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // An id that is no ali_show also gives 0, the same number as low detail.
    const ali_show_instance* const a = ali_show_of(id);
    return a ? a->detail_state : 0;
}
}  // namespace

class_record* ali_show_declare_class()
{
    gui_selectors_lookup();
    ali_show_class = new_class(sizeof(class_record), "ali_show", sizeof(ali_show_instance), onoff_class);
    if (!ali_show_class)
        STOP_HERE();
    declare_method(ali_show_class, "reset", 1, ali_reset);
    declare_method(ali_show_class, "fd_read", 2, ali_fd_read);
    declare_method(ali_show_class, "GUI_enter", 1, ali_enter);
    declare_method(ali_show_class, "get_detail_state", 1, ali_detail_state);
    return ali_show_class;
}

ali_show_instance* ali_show_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // The class pointer is tested too, so a lookup made before the class is declared gives none.
    if (!handle || !handle->instance || !ali_show_class || !class_derives_from(handle->klass, ali_show_class))
        return nullptr;
    return static_cast<ali_show_instance*>(handle->instance);
}

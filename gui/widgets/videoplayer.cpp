// Video_player: a region made to show a GUI_video: it pauses the movie while disabled, replays it on
// request, and reports the movie's end through its own ":Finished" actions once per entry.
#include "gui/widgets/videoplayer.h"

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/world/worldfile.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"

// Message handlers for a region whose graphic is a movie. They look the player's record up by
// object id, and all but replay hand the message on to the parent class; the movie is driven by
// messages to the region's graphic. Each update asks the graphic whether it still plays and runs
// the stored actions when it does not. The reported flag, shared by reset, enter, update and
// disable, keeps those actions from running again on the next update. The class and its selectors
// exist only after video_player_declare_class, which needs region_class.
class_record* video_player_class = nullptr;
Symbol* video_player_replay_selector = nullptr;

namespace {
// Selectors sent to the graphic, not to the player; null until the class is declared.
struct VideoPlayerModuleState {
    Symbol* graphic_playing = nullptr;
    Symbol* graphic_pause = nullptr;
};
VideoPlayerModuleState players;

// One row of the method table. The arity counts the object id, so a handler with one message
// argument has 2, although every handler has the same four C++ parameters.
struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
// GUI_exit, GUI_focus and GUI_unfocus are sRegion's.
constexpr Binding player_bindings[] = {
    {"reset", 1, video_player_reset},           {"fd_read", 2, video_player_fd_read},
    {"destroy", 1, video_player_destroy},       {"GUI_enter", 1, video_player_enter},
    {"update", 1, video_player_update},         {"GUI_enable", 1, video_player_enable},
    {"GUI_disable", 1, video_player_disable},   {"GUI_video_replay", 1, video_player_replay},
    {"GUI_hit_test", 2, video_player_hit_test},
};

// The whole area is repainted, with what lies below it.
void repaint_area(const video_player_instance* p)
{
    // Without a manager there is nobody to take the rectangle.
    if (!p->manager)
        return;
    gui_update_rect rect{};
    rect.x = p->area.x;
    rect.y = p->area.y;
    rect.w = p->area.w;
    rect.h = p->area.h;
    rect.see_through = 1;
    send_message1(p->manager, gui_sel.GUI_attach_update_struct, reinterpret_cast<intptr_t>(&rect));
}
}  // namespace

class_record* video_player_declare_class()
{
    gui_selectors_lookup();
    players.graphic_playing = getsym("GUI_graphic_playing");
    players.graphic_pause = getsym("GUI_graphic_pause");
    video_player_replay_selector = getsym("GUI_video_replay");
    video_player_class = new_class(sizeof(class_record), "Video_player", sizeof(video_player_instance), region_class);
    if (!video_player_class)
        STOP_HERE();
    for (const Binding& binding : player_bindings)
        declare_method(video_player_class, binding.selector, binding.arity, binding.handler);
    return video_player_class;
}

video_player_instance* video_player_of(int32_t id)
{
    // A dead id, a handle without an instance and an object of another class all give null, so the
    // cast is made only on a record of this class or a subclass.
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance || !class_derives_from(handle->klass, video_player_class))
        return nullptr;
    return static_cast<video_player_instance*>(handle->instance);
}

int32_t video_player_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(region_class, id);
    video_player_instance* const p = video_player_of(id);
    if (!p)
        return 0;
    p->finished = {0, nullptr};
    p->reported = 0;
    return id;
}

int32_t video_player_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!video_player_of(id) || !block)
        return 0;
    call_inherited1(region_class, id, block_word);
    // Fetched after the inherited read, so that no record pointer is held across it.
    video_player_instance* const p = video_player_of(id);
    // Without the keyword the entry stays as it was, which after a reset means empty.
    if (p && param_find_keyword(block, ":Finished"))
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&p->finished));
    return id;
}

int32_t video_player_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The actions are removed first because the entry lives in the record that the inherited
    // destroy gives up.
    if (video_player_instance* const p = video_player_of(id))
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&p->finished));
    return call_inherited0(region_class, id);
}

int32_t video_player_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    video_player_instance* const p = video_player_of(id);
    if (!p)
        return 0;
    p->reported = 0;
    return call_inherited0(region_class, id);
}

int32_t video_player_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    video_player_instance* const p = video_player_of(id);
    if (!p || (p->gui_flags & GF_INACTIVE))
        return 0;
    // A disabled player does not report. Since disable clears the flag, a movie still at its end
    // is reported again at the first update after enabling.
    if ((p->gui_flags & GF_ENABLED) && !p->reported &&
        send_message0(gui_ref_id(p->graphic), players.graphic_playing) == 0) {
        repaint_area(p);
        // Raised before the actions run, so an update reached from inside them cannot start them a
        // second time.
        p->reported = 1;
        send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&p->finished));
    }
    // The Finished actions may have left the screen and killed the region.
    if (!video_player_of(id))
        return id;
    return call_inherited0(region_class, id);
}

int32_t video_player_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!video_player_of(id))
        return 0;
    const int32_t result = call_inherited0(region_class, id);
    if (const video_player_instance* const p = video_player_of(id))
        send_message1(gui_ref_id(p->graphic), players.graphic_pause, 0);
    return result;
}

int32_t video_player_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!video_player_of(id))
        return 0;
    const int32_t result = call_inherited0(region_class, id);
    if (video_player_instance* const p = video_player_of(id)) {
        send_message1(gui_ref_id(p->graphic), players.graphic_pause, 1);
        p->reported = 0;
    }
    return result;
}

int32_t video_player_replay(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const video_player_instance* const p = video_player_of(id);
    if (!p)
        return 0;
    const int32_t graphic = gui_ref_id(p->graphic);
    // Replay is a free followed by a load, both naming this region. The reported flag is left
    // alone, so an end already reported in this entry is not reported again.
    send_message1(graphic, gui_sel.GUI_graphic_free, id);
    send_message1(graphic, gui_sel.GUI_graphic_load, id);
    return id;
}

int32_t video_player_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t)
{
    const video_player_instance* const p = video_player_of(id);
    // In any other state the answer is 0 without asking the region's own test.
    if (!p || !(p->gui_flags & GF_ENABLED) || (p->gui_flags & (GF_GRAYED | GF_INACTIVE)))
        return 0;
    return call_inherited1(region_class, id, event);
}

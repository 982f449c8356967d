// The end of a mission: the results, and every object and list of the flight freed.
#include "sim/frame/simend.h"

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/input/mouse.h"
#include "engine/objects/objfile.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "sim/ai/colldetc.h"
#include "sim/control/backchat.h"
#include "sim/control/forcefb.h"
#include "sim/frame/flash.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "sim/input/takes.h"
#include "sim/screens/briefing.h"

namespace {
// A take still being recorded ends with the mission: its stream is closed.
void stop_take()
{
    if (!take_recording)
        return;
    // The flag goes down before the stream is closed, so code that tests it no longer sees a take
    // in progress.
    take_recording = 0;
    close_replay();
}
}  // namespace

void sim_reapply_window() { gfx_set_clip_and_view(clip_window.x0, clip_window.x1, clip_window.y0, clip_window.y1); }

void sim_clear_dead_symbols(Symbol* symbol, void*)
{
    // Only an object cell's datum is an object id; numbers or other values under different tags
    // must not be looked up as one.
    if (symbol->value.tag != CELL_OBJECT)
        return;
    const int32_t id = static_cast<int32_t>(symbol->value.datum);
    if (!object_instance(id))
        symbol->value = nil_cell;
}

// Results are stored first, then the objects go, then the lists and services that referred to
// them. Any value of full other than 1 keeps the ground and the radio lines.
void sim_end(int32_t full)
{
    mouse_set_relative(0);
    sim_reapply_window();
    stop_take();
    // The controller must get this while its id and the mission's objects still exist; both are
    // gone a few lines on.
    send_message0(gamecon_id, getsym("store_data"));
    flush_world_lists();
    player_ship_id = 0;
    gamecon_id = wingman_id = viewer_object_id = 0;
    clear_world();
    reset_objects_to_mark();
    // This has to follow the object reset, because a symbol counts as dead only when its id no
    // longer finds an instance.
    walk_symbols(sim_clear_dead_symbols, nullptr);
    if (surface_mission && full == 1)
        owground_end();
    // The lists are emptied but their heads stay, ready for the next mission.
    for (ListNode* const list : team_list)
        if (list)
            list_clear(list);
    if (primary_list)
        list_clear(primary_list);
    colldetc_reset();
    screen_flash_free_all();
    hud_end();
    hud_clear_contacts();
    sstage_kill_all();
    forcefb_stop();
    if (full == 1) {
        backchat_free_wso();
        backchat_free_wingman();
    }
    loading_free_strings();
    // The next flight starts from the flight state with nothing pending.
    sim_screen_state = SIM_STATE_FLIGHT;
    sim_transition_code = 0;
    driver_slots.drv_draw_to_front(1);
}

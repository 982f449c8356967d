// The briefing screen, which also serves as the loading screen while a mission starts. Only its
// input and clock handling exist yet: no picture, text or sound of the screen is drawn or played.
#include "sim/screens/briefing.h"

#include "engine/base/frameclock.h"
#include "engine/input/iomap.h"
#include "engine/input/vbutton.h"
#include "game/utils/gameutil.h"
#include "sim/input/simacts.h"

namespace {
constexpr const char* briefing_map = "briefing.iom";
constexpr const char* sim_map = "sim.iom";
// Every pause of the mission start and the briefing is undone on leaving.
constexpr int leave_resumes = 5;

struct LoadingState {
    bool loading = false;   // the screen serves as the loading screen
    bool finished = false;  // loading has finished
    int32_t progress = 0;
    const uint8_t* record = nullptr;
};
LoadingState loading;

void sim_screen_action(intptr_t, int) { sim_toggle_briefing_screen(); }
}  // namespace

void briefing_screen_enter()
{
    pause_frame_clock(1);
    loading.progress = 0;
    if (loading.loading)
        iomap_swap(nullptr, briefing_map);
    else
        iomap_swap(sim_map, briefing_map);
    map_button(VBUTTON_PRESS, "sim_screen", sim_screen_action, 0);
}

void briefing_screen_leave()
{
    loading.loading = false;
    iomap_swap(briefing_map, sim_map);
    simacts_register();
    for (int i = 0; i < leave_resumes; ++i)
        pause_frame_clock(0);
}

// No briefing pictures or texts exist yet: the frame draws nothing of its own.
void briefing_screen_frame(const uint8_t*) {}

void loading_begin(const uint8_t* record)
{
    loading = LoadingState{};
    loading.record = record;
    loading.loading = true;
}

// No briefing strings are made yet (the record's title and body are not built).
void loading_brief_strings(const uint8_t*) { loading.progress = 0; }
// No status line is drawn yet.
void loading_status(int32_t) {}
// The step is kept; no blip or loading sound is played yet.
void loading_progress(int32_t percent) { loading.progress = percent; }
void loading_finished() { loading.finished = true; }
// No briefing strings are made yet: nothing to free.
void loading_free_strings() {}

// vid_reg: the movie region of the mission screens: it plays the movie that the movie choice names
// for the mission in the shared movie slot, looping it or playing it once, and can end it at a frame.
#include "game/screens/vidreg.h"

#include <cstdio>
#include <strings.h>

#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/fmvchoice.h"
#include "game/arcade/optionset.h"
#include "game/screens/screenlink.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "graphics/movie/smack.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"
#include "gui/widgets/video.h"

// Picks and runs the movie of a mission screen's video region. A mission_pointer message stores a
// slot number that all regions of the class share; entering a region combines that slot with its
// own dummy and the campaign state to get a movie name, checks that the file opens, and either
// loads it into the region's graphic or disables the region. Each update lets the parent player
// run first and then closes the movie if it stands on its stop frame. The slot has to be set
// before the region is entered, since it is read only then.
class_record* vid_reg_class = nullptr;

namespace {
constexpr int MOVIE_NAME_SIZE = 64;
constexpr int COMPANION_NAME_SIZE = 64;
// Slots 0 to 18 take the full choice with priority and companion; any other slot, including the
// initial -1, takes the short path in choose_and_load.
constexpr int16_t LAST_SLOT = 18;
constexpr int16_t ARCADE_OPTION_SET = 0;
constexpr const char* ONCE_PREFIX = "fmv";
constexpr size_t ONCE_PREFIX_LENGTH = 3;

struct VideoRegions {
    int16_t movie_slot = -1;  // shared by every vid_reg
    Symbol* reload = nullptr;
    Symbol* loop = nullptr;
};
VideoRegions video_regions;

// Opens the file only to learn whether it is there and closes it at once, so that a region is not
// enabled for a movie that cannot be read.
bool movie_opens(const fileio_path* path, const char* name)
{
    fileio_file* const file = sfopen(path, name, "rb");
    if (!file)
        return false;
    sfclose(file);
    return true;
}

// The movie choice, with the stop outputs that it leaves to its caller: no stop unless set.
int choose_movie(int32_t id, int slot, int variant, int kind, char (&name)[MOVIE_NAME_SIZE])
{
    // Both fields are cleared before the choice, so a stop frame left from the region's previous
    // movie cannot cut the new one short.
    if (vid_reg_instance* const v = vid_reg_of(id)) {
        v->stop_flag = 0;
        v->stop_frame = 0;
    }
    // The name is passed as a reference to the array, so sizeof gives its full 64 bytes and not
    // the size of a pointer.
    return choose_fmv(slot, variant, kind, name, sizeof name);
}

// Loads the movie into the region's graphic: once for an "fmv" movie, looping for any other.
void show_movie(int32_t id, int32_t graphic, const char* name)
{
    send_message0(id, gui_sel.GUI_enable);
    send_message2(graphic, video_regions.reload, 0, reinterpret_cast<intptr_t>(name));
    // The prefix is compared without regard to case: a name starting with "FMV" or "fmv" sends
    // loop 0, any other name sends loop 1.
    const bool once = strncasecmp(name, ONCE_PREFIX, ONCE_PREFIX_LENGTH) == 0;
    send_message1(graphic, video_regions.loop, once ? 0 : 1);
}

void choose_and_load(int32_t id, const fileio_path* path)
{
    const vid_reg_instance* const v = vid_reg_of(id);
    const int32_t graphic = v ? gui_ref_id(v->graphic) : 0;
    if (!graphic || !gui_video_of(graphic))
        return;
    const int slot = video_regions.movie_slot;
    const int32_t kind = v->dummy;
    char name[MOVIE_NAME_SIZE] = {};
    // Without a slot in range there is no priority to compare and no companion to switch; the
    // choice runs with variant 0, and a failed choice or file disables the region.
    if (slot < 0 || slot > LAST_SLOT) {
        if (choose_movie(id, slot, 0, kind, name) && movie_opens(path, name))
            show_movie(id, graphic, name);
        else
            send_message0(id, gui_sel.GUI_disable);
        return;
    }
    int32_t companion = 0;
    // The companion is an object numbered by the region's dummy, so a dummy of 2 looks for
    // "arcade_upn_video_obj2". It is enabled when no movie is chosen and disabled once one is
    // shown, so the two take turns.
    if (option_set == ARCADE_OPTION_SET) {
        char companion_name[COMPANION_NAME_SIZE];
        std::snprintf(companion_name, sizeof companion_name, "arcade_upn_video_obj%d", kind);
        companion = screen_find_object(companion_name);
    }
    const int priority = slot == campaign_read_i16(CS_PRIORITY_SLOT) ? 1 : 0;
    if (!choose_movie(id, slot, priority, kind, name)) {
        send_message0(id, gui_sel.GUI_disable);
        send_message0(companion, gui_sel.GUI_enable);
        return;
    }
    if (!movie_opens(path, name)) {
        send_message0(id, gui_sel.GUI_disable);
        return;
    }
    show_movie(id, graphic, name);
    send_message0(companion, gui_sel.GUI_disable);
}

int32_t vid_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t)
{
    return call_inherited1(video_player_class, id, block);
}

int32_t vid_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (!vid_reg_of(id))
        return 0;
    // The search path serves only the check that the movie opens, so it is released as soon as the
    // choice is done. The inherited enter comes last and finds the graphic already loaded or the
    // region disabled.
    fileio_path* const path = video_root ? graphic_define_path("", video_root, 0) : nullptr;
    fileio_add_root(path, aux_video_root);
    choose_and_load(id, path);
    graphic_release_path(path);
    return call_inherited0(video_player_class, id);
}

int32_t vid_update(int32_t id, intptr_t, intptr_t, intptr_t)
{
    // The inherited update runs before the instance is looked up, so the frame compared below is
    // the one this update arrived at.
    const int32_t result = call_inherited0(video_player_class, id);
    const vid_reg_instance* const v = vid_reg_of(id);
    gui_video_instance* const video = v ? gui_video_of(gui_ref_id(v->graphic)) : nullptr;
    // With a stop frame of 120, an update that leaves the movie on 119 returns here and the one
    // that reaches 120 goes on to close it.
    if (!video || v->stop_flag != 1 || !video->movie ||
        movie_current_frame(video->movie) != static_cast<uint32_t>(v->stop_frame))
        return result;
    video->movie_finished = 1;
    movie_close(video->movie);
    // Clearing the pointer makes later updates return early, so the finished action is sent once.
    // It also happens before that action, whose receivers therefore find no closed movie still
    // attached.
    video->movie = nullptr;
    send_message1(gui_ref_id(v->graphic), gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&video->finished));
    return result;
}

int32_t vid_mission_pointer(int32_t id, intptr_t slot, intptr_t, intptr_t)
{
    video_regions.movie_slot = static_cast<int16_t>(slot);
    return id;
}
}  // namespace

class_record* vid_reg_declare_class()
{
    gui_selectors_lookup();
    // The reset puts the shared slot back to -1 and clears both selectors, so it has to come
    // before they are looked up.
    video_regions = {};
    video_regions.reload = getsym("GUI_graphic_reload_file");
    video_regions.loop = getsym("GUI_graphic_loop");
    vid_reg_class = new_class(sizeof(class_record), "vid_reg", sizeof(vid_reg_instance), video_player_class);
    if (!vid_reg_class)
        STOP_HERE();
    declare_method(vid_reg_class, "fd_read", 2, vid_fd_read);
    declare_method(vid_reg_class, "GUI_enter", 1, vid_enter);
    declare_method(vid_reg_class, "update", 1, vid_update);
    declare_method(vid_reg_class, "mission_pointer", 2, vid_mission_pointer);
    return vid_reg_class;
}

vid_reg_instance* vid_reg_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    // Gives null for a dead handle, for an object of another class, and for any object while the
    // class is not yet declared.
    if (!handle || !handle->instance || !vid_reg_class || !class_derives_from(handle->klass, vid_reg_class))
        return nullptr;
    return static_cast<vid_reg_instance*>(handle->instance);
}

int16_t vid_reg_movie_slot() { return video_regions.movie_slot; }

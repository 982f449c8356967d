// GUI_video: a graphic that plays a Smacker movie into a surface of its own, one frame per GUI frame
// however many regions show it, and at the end loops or closes and runs its ":Finished" actions (its
// ":Skip" actions when the player skipped it with Escape).
#include "gui/widgets/video.h"

#include <string>

#include "engine/base/frameclock.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/keyboard.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "engine/world/worldfile.h"
#include "graphics/core/driver.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"
#include "gui/core/guiblock.h"
#include "gui/core/guirects.h"
#include "gui/core/guisel.h"
#include "gui/manager/guiinit.h"
#include "platform/audio/smacker.h"

// Plays a movie into a surface that belongs to the graphic and copies parts of that surface to
// wherever regions show it. The script handler sets the path and the flags, loading opens the
// movie and creates the surface, and each update may advance the movie by one step. When the movie
// ends it is rewound or closed, while the surface stays until the graphic is freed or destroyed.
// Sent messages and actions may end the object, so the record is looked up again by id before it
// is used after them. The further search root and two selectors are shared by all videos.
class_record* gui_video_class = nullptr;

namespace {
constexpr int32_t ESCAPE = 27;
constexpr int32_t PALETTE_ENTRIES = 256;
constexpr int32_t CD_AUDIO_STOP = 0;
// The movie's sound track and the volume at which select_audio_channel plays it.
constexpr uint32_t MOVIE_TRACK = SMACKTRACK1;
constexpr uint32_t CHANNEL_VOLUME = 0x8012;
// Indexed by the channel number, so the order has to match VIDEO_CHANNEL_LEFT to
// VIDEO_CHANNEL_CENTRE.
constexpr uint32_t CHANNEL_PANS[] = {0, SMACK_PAN_RIGHT, SMACK_PAN_CENTRE};  // left, right, centre
constexpr uint8_t CLEAR_OPAQUE[4] = {0, 0, 0, 255};                          // blue, green, red, alpha
constexpr uint8_t CLEAR_SEE_THROUGH[4] = {0, 0, 0, 0};

// The symbols are filled by gui_video_declare_class, which has to run before a movie can end. The
// root is only referred to, never freed here.
struct VideoModuleState {
    fileio_root* aux_root = nullptr;
    Symbol* graphic_reset = nullptr;
    Symbol* select_audio_channel = nullptr;
};
VideoModuleState videos;

struct Binding {
    const char* selector;
    int32_t arity;
    MethodHandler handler;
};
constexpr Binding video_bindings[] = {
    {"reset", 1, gui_video_reset},
    {"fd_read", 2, gui_video_fd_read},
    {"destroy", 1, gui_video_destroy},
    {"GUI_graphic_reset", 1, gui_video_graphic_reset},
    {"GUI_graphic_load", 2, gui_video_graphic_load},
    {"GUI_graphic_update", 2, gui_video_graphic_update},
    {"GUI_graphic_free", 2, gui_video_graphic_free},
    {"GUI_set_surface", 3, gui_video_set_surface},
    {"GUI_graphic_direct", 1, gui_video_graphic_direct},
    {"GUI_graphic_playing", 1, gui_video_graphic_playing},
    {"GUI_graphic_pause", 2, gui_video_graphic_pause},
    {"GUI_graphic_loop", 2, gui_video_graphic_loop},
    {"select_audio_channel", 2, gui_video_select_audio_channel},
};

// Registered by gui_video_set_aux_root for the tidy-up of the file system, so that no later path
// is built with a root that is gone.
void forget_aux_root() { videos.aux_root = nullptr; }

// The entry lies inside the video's record. Both callers make this their last use of the record,
// since the actions may destroy the video.
void run_actions(int32_t id, gui_event_entry* entry)
{
    send_message1(id, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(entry));
}

// Clearing the pointer lets this be called again without harm and makes gui_video_graphic_update
// return early.
void close_movie(gui_video_instance* v)
{
    if (v->movie)
        movie_close(v->movie);
    v->movie = nullptr;
}

void free_movie_surface(gui_video_instance* v)
{
    if (v->surface)
        free_surface(v->surface);
    v->surface = nullptr;
}

// The search path of the video's folder: the folder below gui_video_root, shared with other graphics;
// with a further root, a path of the video's own (roots added to a shared path would change the
// search of every graphic that shares it).
fileio_path* video_path(const char* folder)
{
    if (!videos.aux_root || !gui_video_root)
        return graphic_define_path(folder, gui_video_root, 0);
    std::string name = folder;
    // The name needs its closing separator here: "movies" becomes "movies\" before the path is
    // defined.
    if (!name.empty() && name.back() != '\\')
        name.push_back('\\');
    fileio_path* const path = fileio_define_path(name.c_str(), gui_video_root);
    if (!path)
        stop_titled("Paths - graphic.c", "Unable to define path '%s'", folder);
    fileio_add_root(path, videos.aux_root);
    return path;
}

void set_path(gui_video_instance* v, const char* folder)
{
    // An earlier path is released before the field is overwritten, except current_path, which is
    // not this video's to release.
    if (v->path && v->path != current_path)
        graphic_release_path(v->path);
    v->path = video_path(folder);
}

// Keys that are missing leave the values of gui_video_reset: sound on, everything else off. That
// is why ":no_sound" is the one key that clears a bit.
void read_flags(gui_video_instance* v, param_block* block)
{
    if (param_find_keyword(block, ":alpha"))
        v->movie_flags |= VIDEO_ALPHA;
    if (param_find_keyword(block, ":doubled"))
        v->movie_flags |= VIDEO_DOUBLED;
    if (param_find_keyword(block, ":no_sound"))
        v->movie_flags &= ~VIDEO_SOUND;
    if (param_find_keyword(block, ":use_surf"))
        v->use_surface = 1;
    if (param_find_keyword(block, ":loop"))
        v->loop = 1;
    if (param_find_keyword(block, ":bypass_key"))
        v->bypass_key = 1;
    if (param_find_keyword(block, ":buffer_size"))
        param_read_int(block, &v->buffer_size);
    if (param_find_keyword(block, ":cd_audio"))
        v->cd_audio = 1;
}

// A movie that cannot be shown counts as finished at once: its ":Finished" actions run.
int32_t give_up(int32_t id, gui_video_instance* v)
{
    // The loaded field is not set, so a later load tries to open the movie again and, on another
    // failure, runs the actions again.
    close_movie(v);
    v->movie_finished = 1;
    run_actions(id, &v->finished);
    return 1;
}

// One frame of the movie (the first update after the start only starts it). Sets key_pressed when the
// bypass key took a character.
void step_movie(int32_t id, gui_video_instance* v, bool* key_pressed)
{
    if (v->start_pending) {
        v->start_pending = 0;
        movie_start(v->movie, v->surface, 0, v->offset_x, v->offset_y, v->movie_width, v->movie_height, v->movie_flags);
        return;
    }
    // A result of 0 from movie_frame marks the end of the movie.
    if (movie_frame(v->movie) == 0)
        v->movie_finished = 1;
    if (v->bypass_key) {
        const int character = kbd_get_char();
        // A negative result means that no character was waiting. Any character ends the movie, not
        // only Escape.
        if (character >= 0) {
            *key_pressed = true;
            v->movie_finished = 1;
            // The rest of the queue is dropped, so that further typed characters do not reach
            // whatever reads the keyboard next.
            kbd_flush_chars();
            // Escape (27) in a video with ":Skip" gives 1 and leads to the Skip actions; a space
            // (32), or Escape without ":Skip", gives 0 and leads to the Finished actions.
            v->skipped = (character == ESCAPE && v->has_skip) ? 1 : 0;
        }
    }
    // Every region showing the video repaints, after the movie's last frame too.
    send_message1(id, gui_sel.GUI_reset_draw, 0);
}

// The movie has ended: it starts again when it loops (unless a key ended it), else it closes and the
// Skip or Finished actions run. The surface keeps the last frame.
void end_movie(int32_t id, gui_video_instance* v, bool key_pressed)
{
    if (v->loop && !key_pressed) {
        if (v->cd_audio)
            stop_cd_music(CD_AUDIO_STOP);
        // The reset handler rewinds the movie and clears movie_finished, so the next update
        // carries on from the first frame.
        send_message0(id, videos.graphic_reset);
        return;
    }
    // This has to come before the movie is closed: gui_video_select_audio_channel does nothing
    // without an open movie.
    send_message1(id, videos.select_audio_channel, VIDEO_CHANNEL_CENTRE);
    gui_video_instance* const live = gui_video_of(id);
    if (!live)
        return;
    close_movie(live);
    // The flag is copied and cleared before the actions run, because the record may be gone
    // afterwards and a later showing must start without it.
    const bool skipped = live->skipped != 0;
    live->skipped = 0;
    run_actions(id, skipped ? &live->skip : &live->finished);
}
}  // namespace

// graphic_class is the parent, so it has to be declared before this runs.
class_record* gui_video_declare_class()
{
    gui_selectors_lookup();
    videos.graphic_reset = getsym("GUI_graphic_reset");
    videos.select_audio_channel = getsym("select_audio_channel");
    gui_video_class = new_class(sizeof(class_record), "GUI_video", sizeof(gui_video_instance), graphic_class);
    if (!gui_video_class)
        STOP_HERE();
    for (const Binding& binding : video_bindings)
        declare_method(gui_video_class, binding.selector, binding.arity, binding.handler);
    return gui_video_class;
}

gui_video_instance* gui_video_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    if (!handle || !handle->instance)
        return nullptr;
    // Walking up the parents accepts objects of subclasses too, whose records begin with the
    // video's fields.
    for (const class_record* klass = handle->klass; klass; klass = klass->parent)
        if (klass == gui_video_class)
            return static_cast<gui_video_instance*>(handle->instance);
    return nullptr;
}

// The root counts only for paths built afterwards; videos already read keep theirs. A null root
// goes back to the shared paths and registers no tidy-up.
void gui_video_set_aux_root(fileio_root* root)
{
    videos.aux_root = root;
    if (root)
        fileio_notify_tidyup(forget_aux_root);
}

fileio_root* gui_video_aux_root() { return videos.aux_root; }

int32_t gui_video_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    call_inherited0(graphic_class, id);
    gui_video_instance* const v = gui_video_of(id);
    if (!v)
        return 0;
    // The fields are overwritten without closing or freeing anything, so the record must not hold
    // an open movie, a surface or Skip actions at this point.
    v->offset_x = v->offset_y = v->movie_width = v->movie_height = 0;
    v->surface = nullptr;
    v->movie = nullptr;
    v->movie_finished = v->skipped = v->start_pending = 0;
    v->movie_flags = VIDEO_SOUND;
    v->use_surface = v->loop = v->paused = v->bypass_key = v->has_skip = v->cd_audio = v->buffer_size = 0;
    v->skip = {0, nullptr};
    return id;
}

int32_t gui_video_fd_read(int32_t id, intptr_t block_word, intptr_t, intptr_t)
{
    auto* const block = reinterpret_cast<param_block*>(block_word);
    if (!gui_video_of(id) || !block)
        return 0;
    // The inherited handler reads its part first; the path it may have left is then replaced by
    // set_path.
    call_inherited1(graphic_class, id, block_word);
    gui_video_instance* const v = gui_video_of(id);
    if (!v)
        return 0;
    char folder[GUI_NAME_SIZE] = "";
    if (param_find_keyword(block, ":sub_path"))
        gui_read_name(block, folder);
    set_path(v, folder);
    read_flags(v, block);
    if (param_find_keyword(block, ":Skip")) {
        // Remembered apart from the list itself, because step_movie asks for it when Escape is
        // pressed.
        v->has_skip = 1;
        send_message2(id, gui_sel.GUI_load_event, block_word, reinterpret_cast<intptr_t>(&v->skip));
    }
    // Loading comes last, since it needs the path, the flags and the buffer size read above.
    if (v->load)
        send_message1(id, gui_sel.GUI_graphic_load, 0);
    return id;
}

int32_t gui_video_destroy(int32_t id, intptr_t, intptr_t, intptr_t)
{
    if (gui_video_instance* const v = gui_video_of(id)) {
        // A movie still open (a held video, or one destroyed while it played) is closed with it.
        close_movie(v);
        free_movie_surface(v);
        // The Skip list is this class's own field, so it is removed here while the record still
        // exists.
        send_message1(id, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&v->skip));
    }
    return call_inherited0(graphic_class, id);
}

int32_t gui_video_graphic_reset(int32_t id, intptr_t, intptr_t, intptr_t)
{
    gui_video_instance* const v = gui_video_of(id);
    if (!v)
        return 0;
    // Smacker counts frames from 1, so this goes to the first one. A movie that has already been
    // closed is not opened again; only the inherited reset runs.
    if (v->movie) {
        SmackGoto(v->movie->smack, 1);
        v->movie_finished = 0;
    }
    return call_inherited0(graphic_class, id);
}

int32_t gui_video_graphic_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    if (!gui_video_of(id))
        return 0;
    call_inherited1(graphic_class, id, region);
    gui_video_instance* const v = gui_video_of(id);
    if (!v || !v->has_file)
        return 0;
    // Another region already opened the movie. The inherited call above has still seen this
    // region, which gui_video_graphic_free relies on to find the last one.
    if (v->loaded)
        return 1;
    v->paused = 0;
    // Keys typed before the movie would otherwise end it at its first frame.
    if (v->bypass_key)
        kbd_flush_chars();
    v->movie = movie_open(v->path, v->file, v->buffer_size);
    if (!v->movie)
        return give_up(id, v);
    // The surface has the size shown, not the size stored: a 320 by 240 movie with VIDEO_DOUBLED
    // gets 640 by 480.
    const int32_t scale = (v->movie_flags & VIDEO_DOUBLED) ? 2 : 1;
    v->offset_x = v->offset_y = 0;
    v->movie_width = v->movie->movie_width * scale;
    v->movie_height = v->movie->movie_height * scale;
    v->surface = create_surface(v->trans ? SURFACE_COLOUR_KEY : 0, v->movie_width, v->movie_height, 0, 0,
                                PALETTE_ENTRIES, nullptr, nullptr);
    if (!v->surface)
        return give_up(id, v);
    // The last row is included, so a height of 480 fills rows 0 to 479. Regions that draw before
    // the first frame then get black or see-through pixels instead of whatever the memory held.
    driver_slots.drv_fill_rows(v->surface, 0, 0, v->movie_height - 1, v->trans ? CLEAR_SEE_THROUGH : CLEAR_OPAQUE);
    v->movie_finished = v->skipped = 0;
    v->loaded = 1;
    // The movie is started by the first update rather than here, so it does not run while the
    // screen is still loading.
    v->start_pending = 1;
    return 1;
}

int32_t gui_video_graphic_update(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    gui_video_instance* const v = gui_video_of(id);
    if (!v || !v->movie || !v->has_file || !v->loaded)
        return 0;
    // When three regions update within one tick, only one of them should step the movie. This
    // handler compares last_update but does not set it, and a paused or finished video skips the
    // step yet still reaches the inherited handler.
    if (v->last_update != static_cast<int32_t>(game_ticks) && !v->movie_finished && !v->paused) {
        bool key_pressed = false;
        step_movie(id, v, &key_pressed);
        // Stepping sends GUI_reset_draw, so the record is looked up again before the end of the
        // movie is handled.
        gui_video_instance* const live = gui_video_of(id);
        if (live && live->movie_finished)
            end_movie(id, live, key_pressed);
    }
    return call_inherited1(graphic_class, id, region);
}

int32_t gui_video_graphic_free(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    gui_video_instance* v = gui_video_of(id);
    if (!v || !v->has_file)
        return 0;
    const int32_t last = call_inherited1(graphic_class, id, region);
    v = gui_video_of(id);
    if (!v)
        return 0;
    // With two regions, the first free gets 0 from the inherited handler and returns 1, as the
    // video is still loaded; the second gets a nonzero result, closes everything and returns 0.
    if (last == 0 || !v->loaded)
        return v->loaded;
    close_movie(v);
    // The movie may have been closed long before by end_movie; the surface with the last frame was
    // kept for drawing until now.
    free_movie_surface(v);
    v->loaded = 0;
    return 0;
}

int32_t gui_video_set_surface(int32_t id, intptr_t surface_word, intptr_t part_word, intptr_t)
{
    const gui_video_instance* const v = gui_video_of(id);
    const auto* const part = reinterpret_cast<const gui_draw_part*>(part_word);
    if (!v || !v->surface || !part)
        return 0;
    // Either side can ask for transparency: the video through trans or the drawn part through
    // see_through. Only the surface is needed, so this also works after the movie has closed.
    const uint32_t keyed = (v->trans || part->see_through) ? 1 : 0;
    copy_surface_rect(v->surface, part->x, part->y, part->w, part->h, reinterpret_cast<sSurface*>(surface_word),
                      part->surface_x, part->surface_y, keyed);
    return 1;
}

int32_t gui_video_graphic_direct(int32_t, intptr_t, intptr_t, intptr_t) { return 0; }

int32_t gui_video_graphic_playing(int32_t id, intptr_t, intptr_t, intptr_t)
{
    const gui_video_instance* const v = gui_video_of(id);
    // Tells only that the end has not been reached: a paused video, or one not loaded since its
    // reset, also counts as playing.
    return v && !v->movie_finished ? 1 : 0;
}

int32_t gui_video_graphic_pause(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    gui_video_instance* const v = gui_video_of(id);
    if (!v || !v->has_file)
        return 0;
    // The movie is paused once, on the change: a second call with the same flag does not pause it
    // again. Flag 0 only clears the field, and the next update steps the movie on.
    if (flag != 0 && flag != v->paused && v->movie)
        movie_pause(v->movie);
    v->paused = static_cast<int32_t>(flag);
    return id;
}

int32_t gui_video_graphic_loop(int32_t id, intptr_t flag, intptr_t, intptr_t)
{
    gui_video_instance* const v = gui_video_of(id);
    if (!v || !v->has_file)
        return 0;
    // Looked at only when the movie ends, so it can be changed during play; setting it after the
    // movie has closed does not start it again.
    v->loop = static_cast<int32_t>(flag);
    return id;
}

int32_t gui_video_select_audio_channel(int32_t id, intptr_t channel, intptr_t, intptr_t)
{
    const gui_video_instance* const v = gui_video_of(id);
    if (!v || !v->movie)
        return 0;
    // The range check guards the table index. A channel outside it changes nothing, yet the id is
    // still returned.
    if (channel >= VIDEO_CHANNEL_LEFT && channel <= VIDEO_CHANNEL_CENTRE)
        SmackVolumePan(v->movie->smack, MOVIE_TRACK, CHANNEL_VOLUME, CHANNEL_PANS[channel]);
    return id;
}

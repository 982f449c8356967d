// The full-screen intro movies: one movie played modally over the whole screen, frame after frame,
// before the screen flow moves on.
#include "game/shell/intromovie.h"

#include <cstring>
#include <string>

#include "engine/app/framework.h"
#include "engine/app/mainwindow.h"
#include "engine/app/snapshot.h"
#include "engine/base/list.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/input/keyboard.h"
#include "game/shell/gamehooks.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"
#include "platform/core/clock.h"

namespace {
constexpr int32_t LOW_DETAIL_SCALE = 2;  // a low-detail variant fills twice its size
constexpr DWORD IDLE_WAIT_MS = 1;        // the wait between looks while no frame is due
constexpr uint8_t BLACK[4] = {0, 0, 0, 255};

// A movie's folder below the movie roots, its file, and the low-detail variant (none: the movie has none).
struct IntroMovie {
    const char* folder;
    const char* file;
    const char* low_detail;
};
constexpr IntroMovie intro_movies[] = {{"intro", "Quavrel.smk", nullptr},
                                       {"intro", "Vok.smk", nullptr},
                                       {"intro", "logo.smk", "logo320.smk"},
                                       {"intro", "intro.smk", "intro320.smk"},
                                       {"news", "aliens.smk", "alien320.smk"}};
constexpr int32_t intro_movie_count = sizeof intro_movies / sizeof intro_movies[0];

// The movie's folder on the video root, with the auxiliary video root searched after it; none when the
// folder is on neither. The auxiliary root is left out when it is the same folder (as by default), so that
// a movie that cannot be opened is tried, and named, once.
fileio_path* movie_path(const char* folder)
{
    fileio_path* path = video_root ? fileio_define_path(folder, video_root) : nullptr;
    const bool same_roots =
        video_root && aux_video_root && std::strcmp(video_root->folder, aux_video_root->folder) == 0;
    if (path && aux_video_root && !same_roots)
        fileio_add_root(path, aux_video_root);
    if (!path && aux_video_root)
        path = fileio_define_path(folder, aux_video_root);
    return path;
}

// A movie that is not there is named with the folder it was looked for in (one that is there but does not
// open has been named by the movie player).
void note_if_missing(const fileio_path* path, const char* name)
{
    int what = 0;
    fileio_entry_in(path, name, &what);
    if (what != 0)
        return;
    const auto* const root = path->roots ? static_cast<const fileio_root*>(list_first(path->roots)) : nullptr;
    const std::string folder = std::string(root ? root->folder : "") + path->name;
    file_note(name, "missing (looked for in %s): the movie is skipped", game_real_name(folder).c_str());
}

// The movie centred on a black screen, at twice its size for a low-detail variant.
bool start_centred(movie_handle* movie, int32_t scale)
{
    if (!render_target)
        return false;
    const int32_t width = movie->movie_width * scale;
    const int32_t height = movie->movie_height * scale;
    const int32_t x = (static_cast<int32_t>(gfx_screen.width) - width) / 2;
    const int32_t y = (static_cast<int32_t>(gfx_screen.height) - height) / 2;
    const uint32_t flags = MOVIE_SOUND | (scale == LOW_DETAIL_SCALE ? MOVIE_DOUBLED : 0);
    if (!movie_start(movie, render_target, 0, x, y, width, height, flags))
        return false;
    if (driver_slots.drv_drawable()) {
        driver_slots.drv_clear_rows(0, static_cast<int32_t>(gfx_screen.height) - 1, BLACK);
        gfx_flip();
    }
    return true;
}

// How one pass of the loop ends.
enum class Pass { going_on, ended, quit };

// One pass: the window's messages, then the next frame when one is due and the screen can be drawn, then
// the skip key.
Pass movie_pass(movie_handle* movie, bool skippable)
{
    if (window_quiet())
        return Pass::ended;
    if (dispatch_pending_messages())
        return Pass::quit;
    if (window_quiet())
        return Pass::ended;
    if (driver_slots.drv_drawable()) {
        if (screen_restore_pending)
            screen_restore_pending = restore_screen_snapshot() ? 0 : 1;
        const uint32_t before = movie_current_frame(movie);
        const int going_on = movie_frame(movie);
        const bool shown = !going_on || movie_current_frame(movie) != before;
        if (shown)
            gfx_flip();
        if (!going_on)
            return Pass::ended;
        if (!shown)
            Sleep(IDLE_WAIT_MS);
    } else {
        Sleep(IDLE_WAIT_MS);
    }
    if (skippable && kbd_get_char() >= 0) {
        kbd_flush_chars();
        return Pass::ended;
    }
    return Pass::going_on;
}
}  // namespace

void play_intro_movie(int32_t number, int32_t skippable)
{
    if (number < 0 || number >= intro_movie_count)
        return;
    const IntroMovie& intro = intro_movies[number];
    const bool low_detail = !movie_high_detail && intro.low_detail;
    const char* const name = low_detail ? intro.low_detail : intro.file;
    fileio_path* const path = movie_path(intro.folder);
    if (!path) {
        file_note(name, "missing (no folder \"%s\" in the video folder %s): the movie is skipped", intro.folder,
                  video_root ? game_real_name(video_root->folder).c_str() : "");
        return;
    }
    movie_handle* const movie = movie_open(path, name, -1);
    if (!movie)
        note_if_missing(path, name);
    if (movie && start_centred(movie, low_detail ? LOW_DETAIL_SCALE : 1)) {
        kbd_flush_chars();
        Pass pass = Pass::going_on;
        while (pass == Pass::going_on)
            pass = movie_pass(movie, skippable != 0);
        // The quit message was taken out of the queue here: the main loop ends on the flag instead.
        if (pass == Pass::quit)
            app_quit = 1;
    }
    if (movie)
        movie_close(movie);
    fileio_free_path(path);
}

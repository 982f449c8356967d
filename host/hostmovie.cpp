// The host program's movie and animation: the FLC animation looping in the screen's top-right corner,
// and the Smacker movie over the whole screen while it plays.
#include "host/hostmovie.h"

#include <cstdio>
#include <string>

#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/input/iomap.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/movie/filewrap.h"
#include "graphics/movie/flc.h"
#include "graphics/core/gfx.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"

namespace {
struct HostMovieState {
    fileio_path* movie_path = nullptr;
    movie_handle* movie = nullptr;
    sSurface* movie_surface = nullptr;  // the movie's frames at their own size
    bool sound = false;                 // movie sound could be set up
    sFLC_Handle* anim = nullptr;
    sSurface* anim_surface = nullptr;  // the animation's frames
    std::string anim_message;          // the player's last complaint when the animation opened
    bool anim_damage_noted = false;
};
HostMovieState hm;

void on_movie_key(intptr_t, int) { host_movie_play(); }

// The animation's width and height from its header, checked before a surface of that size is made;
// false with a note when the file is missing, no FLC animation or too large for its corner.
bool read_anim_size(const fileio_path* path, int32_t* width, int32_t* height)
{
    sFileWrap_Handle* file = nullptr;
    if (!sFileWrap_Open(&file, path, HOST_ANIM_NAME, sflc_get_size, FILEWRAP_READ_FILE)) {
        file_note(HOST_ANIM_NAME, "missing or unreadable: no animation");
        return false;
    }
    uint16_t size_low = 0, size_high = 0, magic = 0, w = 0, h = 0;
    const bool read = sFileWrap_GetUWord(file, &size_low) && sFileWrap_GetUWord(file, &size_high) &&
                      sFileWrap_GetUWord(file, &magic) && sFileWrap_SetPos(file, 8) && sFileWrap_GetUWord(file, &w) &&
                      sFileWrap_GetUWord(file, &h);
    // The wrapper holds the header's size cut to the file's length.
    const uint32_t claimed = size_low | static_cast<uint32_t>(size_high) << 16;
    const uint32_t held = file->size;
    sFileWrap_Close(&file);
    *width = w;
    *height = h;
    if (!read || magic != FLC_MAGIC) {
        file_note(HOST_ANIM_NAME, "not an FLC animation: no animation");
        return false;
    }
    if (w == 0 || h == 0 || w > HOST_ANIM_MAX_SIZE || h > HOST_ANIM_MAX_SIZE) {
        file_note(HOST_ANIM_NAME, "%d x %d pixels: no animation (at most %d x %d)", w, h, HOST_ANIM_MAX_SIZE,
                  HOST_ANIM_MAX_SIZE);
        return false;
    }
    if (claimed > held)
        file_note(HOST_ANIM_NAME, "holds %u of the %u bytes its header gives: the frames after its end are lost", held,
                  claimed);
    return true;
}

// The animation plays looping into a surface of its own size, from a memory image of the file.
void open_anim()
{
    fileio_path* const path = fileio_define_path(HOST_ANIM_FOLDER, current_root);
    if (!path)
        return;
    int32_t width = 0, height = 0;
    if (read_anim_size(path, &width, &height))
        hm.anim_surface = create_surface(0, width, height, 0, 0, 0, nullptr, nullptr);
    if (hm.anim_surface && sFLC_Open(&hm.anim, path, HOST_ANIM_NAME, FLC_READ_MEMORY, hm.anim_surface, 0, 0, 1, 0)) {
        sFLC_Pause(hm.anim, 0);  // the player opens stopped
        hm.anim_message = sflc_last_message();
    } else if (hm.anim_surface) {
        file_note(HOST_ANIM_NAME, "%s: no animation", sflc_last_message());
        free_surface(hm.anim_surface);
        hm.anim_surface = nullptr;
    }
    fileio_free_path(path);
}

void close_movie()
{
    if (hm.movie)
        movie_close(hm.movie);
    if (hm.movie_surface)
        free_surface(hm.movie_surface);
    hm.movie = nullptr;
    hm.movie_surface = nullptr;
}

// The movie scaled to fill the screen with its own proportions, centred, black around it.
void show_movie()
{
    const int32_t screen_width = static_cast<int32_t>(gfx_screen.width);
    const int32_t screen_height = static_cast<int32_t>(gfx_screen.height);
    const int32_t width = hm.movie_surface->width, height = hm.movie_surface->height;
    int32_t out_width = screen_width, out_height = screen_width * height / width;
    if (out_height > screen_height) {
        out_height = screen_height;
        out_width = screen_height * width / height;
    }
    static const uint8_t black[4] = {0, 0, 0, 255};
    if (out_width < screen_width || out_height < screen_height)
        draw_rect(0, 0, screen_width - 1, screen_height - 1, black);
    stretch_surface_rect(hm.movie_surface, 0, 0, width, height, nullptr, (screen_width - out_width) / 2,
                         (screen_height - out_height) / 2, out_width, out_height);
}
}  // namespace

void host_movie_start_up(bool play_now)
{
    hm = HostMovieState{};
    hm.sound = movie_init_sound() != 0;
    hm.movie_path = fileio_define_path(HOST_MOVIE_FOLDER, current_root);
    open_anim();
    map_button(VBUTTON_PRESS, "movie", on_movie_key, 0);
    if (play_now)
        host_movie_play();
}

bool host_movie_play()
{
    if (hm.movie)
        return true;
    hm.movie = movie_open(hm.movie_path, HOST_MOVIE_NAME, -1);
    if (hm.movie)
        hm.movie_surface = create_surface(0, hm.movie->movie_width, hm.movie->movie_height, 0, 0, 0, nullptr, nullptr);
    if (!hm.movie_surface || !movie_start(hm.movie, hm.movie_surface, 0, 0, 0, hm.movie->movie_width,
                                          hm.movie->movie_height, hm.sound ? MOVIE_SOUND : 0)) {
        std::printf("drovhost: movie %s\\%s not played\n", HOST_MOVIE_FOLDER, HOST_MOVIE_NAME);
        close_movie();
        return false;
    }
    return true;
}

bool host_movie_frame()
{
    if (!hm.movie)
        return false;
    const int going_on = movie_frame(hm.movie);
    show_movie();
    if (!going_on)
        close_movie();
    return true;
}

void host_movie_draw_anim()
{
    if (!hm.anim)
        return;
    int32_t finished = 0;
    sFLC_Update(hm.anim, &finished);
    // The player keeps its last complaint: a new one means a frame could not be decoded.
    if (!hm.anim_damage_noted && hm.anim_message != sflc_last_message()) {
        file_note(HOST_ANIM_NAME, "%s", sflc_last_message());
        hm.anim_damage_noted = true;
    }
    copy_surface(hm.anim_surface, nullptr,
                 static_cast<int32_t>(gfx_screen.width) - hm.anim_surface->width - HOST_ANIM_MARGIN, HOST_ANIM_MARGIN,
                 0);
}

bool host_movie_stop()
{
    if (!hm.movie)
        return false;
    close_movie();
    return true;
}

void host_movie_tidy()
{
    close_movie();
    if (hm.anim)
        sFLC_Close(&hm.anim);
    if (hm.anim_surface)
        free_surface(hm.anim_surface);
    if (hm.movie_path)
        fileio_free_path(hm.movie_path);
    movie_release_sound();
    hm = HostMovieState{};
}

// Smacker movie player: opens a movie through the file layer and shows its frames, with sound, in a rectangle of a surface level.
//
// Each frame's changed rectangles are cut to the target rectangle and to the surface level, so a
// movie (or a doubled movie) larger than its target never writes outside it. A movie that did not
// start is never stepped, and the sound of a movie started without sound stays off after a pause.
#include "graphics/movie/smack.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "engine/base/dxerr.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/sound/sstage.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/pixelformat.h"
#include "graphics/surface/surface.h"
#include "graphics/software/swdraw.h"
#include "platform/audio/smacker.h"

namespace {
// Plays Smacker movies one step at a time. movie_open builds the record and opens the file,
// movie_start ties it to a rectangle of a surface level and makes the index buffer and blitter,
// and repeated movie_frame calls decode into that buffer and blit the changed rectangles until 0
// comes back. movie_close then gives up all that the record owns. The Direct Sound object in
// movie_state is shared by all movies, so movie_init_sound has to run before a movie_start that
// asks for sound.
constexpr uint32_t OPEN_FLAGS = 0xFE060;
constexpr int MOVIE_PALETTE_FIRST = 10;
constexpr int MOVIE_PALETTE_COUNT = 236;  // entries 10 to 245

struct MovieState {
    LPDIRECTSOUND sound = nullptr;
    // True only when movie_init_sound created the object itself; one borrowed from the sound stage
    // must not be released here.
    bool created = false;
    char last_message[320] = "";
};
MovieState movie_state;

// The module's debug print (channel "MOVIE") shows nothing; the text is kept for tests.
void movie_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text is cut to 279 characters before the 14-character channel suffix is added, so the result
// always fits in the 320 bytes and the suffix is never lost.
void movie_log(const char* format, ...)
{
    char text[280];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    std::snprintf(movie_state.last_message, sizeof movie_state.last_message, "%s [Video\\Movie]", text);
}

void movie_log_dx(const char* text, HRESULT result)
{
    movie_log("%s %s", text, dx_error_name(static_cast<uint32_t>(result)));
}

// Compares the last three characters without regard to case and asks for no dot, so "INTRO.SMK"
// and "introsmk" both pass. The casts matter because toupper is undefined for negative char
// values.
bool has_smk_ending(const char* name)
{
    const size_t length = std::strlen(name);
    if (length < 3)
        return false;
    const char* const ending = name + length - 3;
    return std::toupper(static_cast<unsigned char>(ending[0])) == 'S' &&
           std::toupper(static_cast<unsigned char>(ending[1])) == 'M' &&
           std::toupper(static_cast<unsigned char>(ending[2])) == 'K';
}

bool screen_plays_movies()
{
    const uint32_t type = gfx_screen.type;
    return screen_type_not_built(type) || type == SCREEN_TYPE_SOFTWARE;
}

// The record was built by placement new in a block, so it needs an explicit destructor call and
// the same size on release. It frees nothing the record points to; callers close the player and
// the movie first.
void free_record(movie_handle* movie)
{
    movie->~movie_handle();
    block_free(movie, sizeof(movie_handle));
}

// The blitter layout of the target: its DirectDraw surface's, or for a surface the driver keeps in
// memory, the layout of its own pixel format.
int32_t surface_blit_type(const sSurface* surface)
{
    // A result of -1 means that no blitter layout fits, and movie_start turns it into a failed
    // start.
    if (!surface->driver_data)
        return -1;
    if (surface->driver_data->dd_surface)
        return SmackDDSurfaceType(surface->driver_data->dd_surface);
    if ((surface->format.format_word & FORMAT_DEPTH_MASK) != 16)
        return -1;
    return static_cast<int32_t>(surface->format.green_width == 5 ? SMACKBUFFER555 : SMACKBUFFER565);
}

// Two screen types take 565 whatever the surface says; the software and VD types ask the surface
// itself, and any other type cannot show a movie.
int32_t target_blit_type(const sSurface* surface)
{
    const uint32_t type = gfx_screen.type;
    if (type == SCREEN_TYPE_SOFTWARE || type == SCREEN_TYPE_VD)
        return surface_blit_type(surface);
    if (type == SCREEN_TYPE_VRR || type == SCREEN_TYPE_VF)
        return static_cast<int32_t>(SMACKBUFFER565);
    return -1;
}

// The block size is worked out again from the movie's dimensions, so these must not change after
// movie_open. Clearing both pointers makes a repeated call harmless and makes movie_frame refuse
// to run until the next successful start.
void drop_player(movie_handle* movie)
{
    if (movie->blitter)
        SmackBlitClose(movie->blitter);
    if (movie->buffer)
        block_free(movie->buffer, static_cast<size_t>(movie->movie_width) * movie->movie_height);
    movie->blitter = nullptr;
    movie->buffer = nullptr;
}

void set_surface_palette(movie_handle* movie)
{
    sSurface* const surface = movie->surface;
    if (!(surface->format.format_word & FORMAT_PALETTISED))
        return;
    uint8_t colours[MOVIE_PALETTE_COUNT * 4];
    // Palette holds three bytes per entry, red first, while the surface takes BGRA. For i = 0 the
    // source is bytes 30 to 32, which land in reverse order with alpha 255. Entries 0 to 9 and 246
    // to 255 of the surface keep their colours.
    for (int i = 0; i < MOVIE_PALETTE_COUNT; ++i) {
        const uint8_t* const rgb = movie->smack->Palette + 3 * (MOVIE_PALETTE_FIRST + i);
        colours[4 * i] = rgb[2];
        colours[4 * i + 1] = rgb[1];
        colours[4 * i + 2] = rgb[0];
        colours[4 * i + 3] = 255;
    }
    set_palette_entries(surface, MOVIE_PALETTE_FIRST, MOVIE_PALETTE_COUNT, colours);
}

// The part of the target rectangle inside the surface level.
struct Area {
    int32_t x0, y0, x1, y1;
};

// Edges are in pixels of the chosen level, with right and bottom exclusive. A movie at x = -20 and
// 320 wide on a 640-wide level gives 0 to 300. A rectangle wholly outside gives x1 <= x0 or y1 <=
// y0, which the caller must test.
Area visible_area(const movie_handle* movie)
{
    const int32_t level_width = movie->surface->width >> movie->level;
    const int32_t level_height = movie->surface->height >> movie->level;
    return {std::max(movie->x, 0), std::max(movie->y, 0), std::min(movie->x + movie->width, level_width),
            std::min(movie->y + movie->height, level_height)};
}

// Integer division truncates towards zero, so negative values need their own branch: 5 by 2 gives
// 3 and -5 by 2 gives -2. The divisor must be positive.
int32_t ceil_div(int32_t value, int32_t divisor)
{
    return value >= 0 ? (value + divisor - 1) / divisor : -(-value / divisor);
}
// Rounds down on both sides of zero: 5 by 2 gives 2 and -5 by 2 gives -3.
int32_t floor_div(int32_t value, int32_t divisor)
{
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

// Copies one changed rectangle (movie pixels) into the lock of the visible area, cut to it.
void blit_rectangle(movie_handle* movie, const LockDescriptor& lock, const Area& area, int32_t scale)
{
    const Smack* const smack = movie->smack;
    // The near edges round up and the far edges round down, so only movie pixels that fit whole
    // are copied. Doubled at x = -3 with the area starting at 0, the first column is ceil(3 / 2) =
    // 2, drawn at -3 + 4 = 1; column 1 would cover -1 and 0 and is left out.
    const int32_t sx0 = std::max<int32_t>(static_cast<int32_t>(smack->LastRectx), ceil_div(area.x0 - movie->x, scale));
    const int32_t sy0 = std::max<int32_t>(static_cast<int32_t>(smack->LastRecty), ceil_div(area.y0 - movie->y, scale));
    const int32_t sx1 = std::min<int32_t>(static_cast<int32_t>(smack->LastRectx + smack->LastRectw),
                                          floor_div(area.x1 - movie->x, scale));
    const int32_t sy1 = std::min<int32_t>(static_cast<int32_t>(smack->LastRecty + smack->LastRecth),
                                          floor_div(area.y1 - movie->y, scale));
    if (sx1 <= sx0 || sy1 <= sy0)
        return;
    // The lock begins at the corner of the visible area, so the area's origin is taken off the
    // destination, while the source position stays in movie pixels.
    SmackBlit(movie->blitter, lock.base, static_cast<uint32_t>(lock.pitch),
              static_cast<uint32_t>(movie->x + scale * sx0 - area.x0),
              static_cast<uint32_t>(movie->y + scale * sy0 - area.y0), movie->buffer,
              static_cast<uint32_t>(movie->movie_width), static_cast<uint32_t>(sx0), static_cast<uint32_t>(sy0),
              static_cast<uint32_t>(sx1 - sx0), static_cast<uint32_t>(sy1 - sy0));
}

// Decodes the current frame and copies its changed rectangles to the target; false on a lock failure.
bool show_frame(movie_handle* movie)
{
    SmackDoFrame(movie->smack);
    const Area area = visible_area(movie);
    if (area.x1 <= area.x0 || area.y1 <= area.y0) {
        // With nothing visible the changed rectangles are still fetched, but no lock is taken. The
        // frame counts as shown, so a movie outside the surface runs on to its end.
        while (SmackToBufferRect(movie->smack, 0)) {
        }
        return true;
    }
    LockDescriptor lock;
    lock.flags = LOCK_WRITE;
    lock.level = static_cast<uint32_t>(movie->level);
    lock.x = area.x0;
    lock.y = area.y0;
    lock.width = area.x1 - area.x0;
    lock.height = area.y1 - area.y0;
    if (!lock_surface(movie->surface, &lock)) {
        movie_log("Cannot lock movie surface");
        return false;
    }
    const int32_t scale = (movie->flags & MOVIE_DOUBLED) ? 2 : 1;
    // Each successful call leaves the next changed rectangle in the LastRect fields, which
    // blit_rectangle reads, so the two must alternate. One lock serves all rectangles of the
    // frame.
    while (SmackToBufferRect(movie->smack, 0))
        blit_rectangle(movie, lock, area, scale);
    unlock_surface(&lock);
    return true;
}
// The file ends (or is damaged) before the frame its header counts: named once per movie, which ends
// after the frames it holds.
void note_cut_short(movie_handle* movie)
{
    if (movie->cut_short_noted)
        return;
    // FrameNum counts from 0, hence the + 1: a value of 9 with 20 frames is reported as frame 10
    // of the 20.
    file_note(movie->name,
              "frame %u of the %u its header counts cannot be read (cut short or damaged): the movie ends there",
              movie->smack->FrameNum + 1, movie->smack->Frames);
    movie->cut_short_noted = true;
}
}  // namespace

const char* movie_last_message() { return movie_state.last_message; }

int movie_init_sound()
{
    movie_state.sound = sstage_get_direct_sound();
    if (!movie_state.sound) {
        const HRESULT result = DirectSoundCreate(nullptr, &movie_state.sound, nullptr);
        if (result != DS_OK) {
            movie_state.sound = nullptr;
            movie_log_dx("Cannot create Direct Sound object", result);
            return 0;
        }
        movie_state.created = true;
    }
    // Set on a borrowed object as well as on a created one. On failure the object stays in
    // movie_state until movie_release_sound.
    const HRESULT result = IDirectSound_SetCooperativeLevel(movie_state.sound, main_hwnd, DSSCL_NORMAL);
    if (result != DS_OK) {
        movie_log_dx("Cannot set Direct Sound cooperative level", result);
        return 0;
    }
    if (!SmackSoundUseDirectSound(nullptr))
        stop("Smacker failed to initialise DSound");
    return 1;
}

void movie_release_sound()
{
    if (movie_state.created && movie_state.sound)
        IDirectSound_Release(movie_state.sound);
    movie_state.sound = nullptr;
    movie_state.created = false;
}

// Returns null on every failure, after freeing the record. On success the caller owns the record
// and gives it back through movie_close.
movie_handle* movie_open(fileio_path* path, const char* name, intptr_t extra)
{
    if (!name)
        return nullptr;
    void* const block = block_alloc(sizeof(movie_handle));
    if (!block)
        return nullptr;
    movie_handle* const movie = new (block) movie_handle{};
    movie->path = path;
    std::snprintf(movie->name, sizeof movie->name, "%s", name);
    if (!has_smk_ending(name)) {
        movie_log("Unknown codec / filetype: %s", name);
        free_record(movie);
        return nullptr;
    }
    char full_name[FILEIO_MAX_PATH];
    std::snprintf(full_name, sizeof full_name, "%s", name);
    if (path) {
        // The file is opened only to learn its real name and is closed again at once, because the
        // library opens the movie by name itself.
        fileio_file* const file = sfopen(path, name, "r");
        if (!file || !file->name) {  // an archive entry cannot be handed to the library
            if (file)
                sfclose(file);
            movie_log("Cannot open movie file: %s", name);
            free_record(movie);
            return nullptr;
        }
        std::snprintf(full_name, sizeof full_name, "%s", file->name);
        sfclose(file);
    }
    // On other screen types smack stays null, and the check below ends the open as a failure.
    if (screen_plays_movies()) {
        movie->smack = SmackOpen(full_name, OPEN_FLAGS, extra ? extra : -1);
        // The file is there but is no movie the player can decode: named, and the caller goes on without it.
        if (!movie->smack)
            file_note(name, "cannot be decoded (empty, damaged or no Smacker movie): not played");
    }
    if (!movie->smack) {
        movie_log("Cannot open %s", full_name);
        free_record(movie);
        return nullptr;
    }
    movie->kind = MOVIE_KIND_SMACKER;
    movie->movie_width = static_cast<int32_t>(movie->smack->Width);
    movie->movie_height = static_cast<int32_t>(movie->smack->Height);
    movie->ms_per_frame = static_cast<float>(movie->smack->MSPerFrame);
    return movie;
}

int movie_start(movie_handle* movie, sSurface* surface, int32_t level, int32_t x, int32_t y, int32_t width,
                int32_t height, uint32_t flags)
{
    if (!movie || !movie->smack || !surface)
        return 0;
    drop_player(movie);  // a second start replaces the first one's buffer and blitter
    movie->surface = surface;
    movie->level = level;
    movie->x = x;
    movie->y = y;
    movie->width = width;
    movie->height = height;
    movie->flags = flags;
    movie->paused = 0;
    if (movie->flags & MOVIE_SOUND) {
        if (!movie_state.sound) {
            movie_log("NULL Direct Sound Object");
            // Clearing the flag, not just skipping the sound check, keeps movie_frame from
            // switching sound on when it ends a pause.
            movie->flags &= ~MOVIE_SOUND;
        } else {
            SmackSoundCheck();
        }
    }
    SmackSoundOnOff(movie->smack, (movie->flags & MOVIE_SOUND) ? 1 : 0);
    SmackUseMMX(1);
    // One byte per movie pixel, at the movie's own size even when doubled; the blitter does the
    // enlarging.
    movie->buffer = static_cast<uint8_t*>(block_alloc(static_cast<size_t>(movie->movie_width) * movie->movie_height));
    if (!movie->buffer) {
        movie_log("Cannot create Smacker Buffer");
        return 0;
    }
    // Names the buffer that later SmackDoFrame calls decode into. Its pitch is the movie width,
    // which blit_rectangle passes on as the source pitch.
    SmackToBuffer(movie->smack, 0, 0, static_cast<uint32_t>(movie->movie_width),
                  static_cast<uint32_t>(movie->movie_height), movie->buffer, 0);
    const uint32_t mode = (movie->flags & MOVIE_DOUBLED) ? SMACKBLIT2X : SMACKBLIT1X;
    // The layout given here follows only the screen depth; SmackBlitSetFlags below replaces it
    // with the target's own once that is known.
    movie->blitter = SmackBlitOpen(mode | (gfx_screen.bits_per_pixel == 16 ? SMACKBUFFER565 : 0));
    const int32_t type = movie->blitter ? target_blit_type(surface) : -1;
    if (type == -1) {
        drop_player(movie);
        return 0;
    }
    SmackBlitSetFlags(movie->blitter, static_cast<uint32_t>(type) | mode);
    return 1;
}

int movie_frame(movie_handle* movie)
{
    if (!movie || movie->kind != MOVIE_KIND_SMACKER || !movie->blitter)
        return 0;
    Smack* const smack = movie->smack;
    // A pause lasts only until the next call, so a caller holds a movie still by not calling
    // movie_frame.
    if (movie->paused) {
        if (movie->flags & MOVIE_SOUND)
            SmackSoundOnOff(smack, 1);
        movie->paused = 0;
    }
    // Nonzero means the frame is not due yet; nothing is drawn and the movie counts as going on.
    if (SmackWait(smack))
        return 1;
    if (smack_frame_lost(smack)) {
        note_cut_short(movie);
        return 0;
    }
    // The colours have to be in place before show_frame, since the blitter uses them to convert
    // the indexes.
    if (smack->NewPalette) {
        SmackBlitSetPalette(movie->blitter, smack->Palette, smack->PalType);
        set_surface_palette(movie);
    }
    if (!show_frame(movie))
        return 0;
    // The last frame has been shown by now. With 100 frames this is met at FrameNum 99, and the
    // movie is not advanced past it.
    if (smack->FrameNum == smack->Frames - 1)
        return 0;
    SmackNextFrame(smack);
    return 1;
}

int movie_pause(movie_handle* movie)
{
    if (!movie || !movie->smack)
        return 0;
    SmackSoundOnOff(movie->smack, 0);
    movie->paused = 1;
    return 1;
}

int movie_rewind(movie_handle** movie)
{
    if (!movie || !*movie || !(*movie)->smack)
        return 0;
    // Buffer, blitter and target stay as they are, so movie_frame can go on without another
    // movie_start.
    SmackGoto((*movie)->smack, 1);
    return 1;
}

int movie_close(movie_handle* movie)
{
    if (!movie)
        return 0;
    // Must come before free_record, as the pointers and the buffer size are read from the record.
    // The target surface is left to its owner.
    drop_player(movie);
    if (movie->smack)
        SmackClose(movie->smack);
    free_record(movie);
    return 1;
}

uint32_t movie_current_frame(const movie_handle* movie) { return movie && movie->smack ? movie->smack->FrameNum : 0; }

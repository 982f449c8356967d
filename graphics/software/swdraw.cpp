// Software renderer driver, drawing entries: fills, blits, points, lines, flat polygons, locks, render target, texture and span state.
#include "graphics/software/swdraw.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"
#include "graphics/view/render.h"
#include "raster/screenvertex.h"
#include "graphics/software/swscreen.h"
#include "raster/rasterise_polygon.h"
#include "raster/raster_state.h"

namespace {
using SpanWriter = void (*)(int32_t x0, int32_t x1, int32_t y, uint32_t value);

// The one instance, sw, holds what must survive between driver calls. The target lock is kept
// across drawing calls until software_release_target_lock, so a run of points or lines pays for
// one lock only.
struct SoftwareDrawState {
    PixelLayout layout = PixelLayout::rgb565;
    int32_t render_mode = 0;
    LockDescriptor target_lock;
    // True while target_lock holds a granted lock. Base, pitch and surface of target_lock may be
    // used only then, so every drawing entry starts with take_target_lock.
    bool target_locked = false;
    SoftwareTextureState texture;
    // Whether texture and the rasteriser's texture hold what software_clear_texture leaves, so that
    // clearing them again changes nothing (the 2D lines and points clear the texture before each one).
    bool texture_cleared = false;
    SpanModeState span{0, 0, 0, 0};
    SpanWriter span_writer = fill_span_16;
    // 65536 / (k + 1) rounded, for edges of k rows; sized from the screen, at least 768 entries.
    std::vector<int32_t> reciprocal_table;
    // Kept between calls so that its capacity is reused; drv_fill_polygon empties it before each
    // polygon.
    std::vector<int32_t> x_stack;  // 16.16 x values of the flat polygon filler
};
SoftwareDrawState sw;

// ---- locks ----

size_t level_size(const sSurface* surface, int level)
{
    // A count of pixels, not bytes: callers double it. It becomes 0 once either side has been
    // shifted away, as for an 8x2 surface at level 2 (2 * 0).
    return static_cast<size_t>(surface->width >> level) * static_cast<size_t>(surface->height >> level);
}

// Locks the render target on the first drawing call that needs it; later calls return at once.
// After a failure target_locked stays false, so the next drawing call tries again.
bool take_target_lock()
{
    if (sw.target_locked)
        return true;
    if (!render_target)
        return false;
    // A fresh descriptor, so that nothing of the previous lock, such as LOCK_NOT_LOCKED, carries
    // over.
    sw.target_lock = LockDescriptor{};
    sw.target_lock.flags = LOCK_WHOLE_SURFACE;
    if (!driver_slots.drv_lock(render_target, &sw.target_lock))
        return false;
    sw.target_locked = true;
    // The rasteriser is handed the address and size as values, so it must also be told when they
    // end; software_release_target_lock does that.
    raster_set_target_lock(sw.target_lock.base, sw.target_lock.pitch, sw.target_lock.width, sw.target_lock.height,
                           sw.layout);
    return true;
}

// Registered by software_renderer_slots, so that a lock requested by the rasteriser is the same
// one the 2D entries share.
bool raster_lock_hook() { return take_target_lock(); }

// Does no range check. Pitch counts bytes and x counts 16-bit pixels: with a pitch of 1280, pixel
// (3, 2) lies 2 * 1280 + 6 = 2566 bytes after base.
uint16_t* target_pixel(int32_t x, int32_t y)
{
    return reinterpret_cast<uint16_t*>(sw.target_lock.base + static_cast<intptr_t>(y) * sw.target_lock.pitch) + x;
}

// Reads the size from the target lock, so it has a meaning only after take_target_lock has
// succeeded.
bool inside_target(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < sw.target_lock.width && y < sw.target_lock.height;
}

// Surfaces without a dd_surface are locked by computing an address in their level buffer, the
// others through DirectDraw. Either way base ends up at the first pixel of the requested
// rectangle, not of the surface, and the descriptor joins the surface's lock list.
int32_t drv_lock(sSurface* surface, LockDescriptor* lock)
{
    if (!surface || !lock || !surface->driver_data || lock->level >= MAX_MIP_LEVELS)
        return 0;
    // The caller's rectangle is replaced by the full size of the level: a surface 256 wide gives
    // 64 at level 2.
    if (lock->flags & LOCK_WHOLE_SURFACE) {
        lock->x = 0;
        lock->y = 0;
        lock->width = surface->width >> lock->level;
        lock->height = surface->height >> lock->level;
    }
    SurfaceDriverData* const data = surface->driver_data;
    if (!data->dd_surface) {
        const int32_t level_width = surface->width >> lock->level;
        const int32_t level_height = surface->height >> lock->level;
        // Null for a level that has no pixels or lies above mip_count, because
        // drv_create_surface_data allocates nothing there.
        uint16_t* const buffer = data->levels[lock->level];
        // Every lock lies inside its level: the span functions write without checks.
        if (!buffer || lock->x < 0 || lock->y < 0 || lock->width < 0 || lock->height < 0 ||
            lock->x > level_width - lock->width || lock->y > level_height - lock->height) {
            lock->flags |= LOCK_NOT_LOCKED;
            return 0;
        }
        // Rows are packed without padding, two bytes a pixel. In a level 64 wide, a lock at (4, 2)
        // has a pitch of 128 and starts 2 * 128 + 8 = 264 bytes into the buffer.
        lock->pitch = level_width * 2;
        lock->base = reinterpret_cast<uint8_t*>(buffer) + static_cast<intptr_t>(lock->y) * lock->pitch + 2 * lock->x;
    } else {
        // The held target lock is given up before another DirectDraw lock is taken; the next
        // drawing call takes it again.
        if (lock != &sw.target_lock)
            software_release_target_lock();
        // Lock coordinates are relative to the surface's own picture, which may start at an offset
        // within the DirectDraw surface. The RECT's right and bottom edges are exclusive.
        const POINT origin = software_surface_origin(surface);
        const RECT rect{lock->x + origin.x, lock->y + origin.y, lock->x + origin.x + lock->width,
                        lock->y + origin.y + lock->height};
        DWORD flags = DDLOCK_WAIT;
        if (lock->flags & LOCK_READ)
            flags |= DDLOCK_READONLY;
        if (lock->flags & LOCK_WRITE)
            flags |= DDLOCK_WRITEONLY;
        // DDLOCK_NOSYSLOCK keeps DirectDraw from holding its system-wide lock while the surface is
        // locked. The windowed front surface is locked without this flag.
        if (!software_surface_is_windowed_front(surface))
            flags |= DDLOCK_NOSYSLOCK;
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        if (IDirectDrawSurface_Lock(data->dd_surface, &rect, &description, flags, nullptr) != DD_OK) {
            lock->flags |= LOCK_NOT_LOCKED;
            return 0;
        }
        lock->base = static_cast<uint8_t*>(description.lpSurface);
        lock->pitch = description.lPitch;
    }
    lock->surface = surface;
    lock->flags &= ~LOCK_NOT_LOCKED;
    set_lock_span_functions(lock, sw.layout);
    // The list keeps the address of the descriptor itself, so a descriptor, even one on the stack,
    // must stay alive and in place until drv_unlock.
    list_push_front(lock, surface->lock_list);
    return 1;
}

// Does nothing for a descriptor that is already unlocked, since unlocking clears its surface and
// sets LOCK_NOT_LOCKED. Pitch and base are cleared too, but x, y, width and height keep their old
// values.
void drv_unlock(LockDescriptor* lock)
{
    if (!lock || (lock->flags & LOCK_NOT_LOCKED) || !lock->surface)
        return;
    sSurface* const surface = lock->surface;
    if (surface->driver_data && surface->driver_data->dd_surface &&
        IDirectDrawSurface_Unlock(surface->driver_data->dd_surface, lock->base) != DD_OK)
        return;
    if (surface->lock_list)
        list_remove(lock, surface->lock_list);
    lock->surface = nullptr;
    lock->pitch = 0;
    lock->base = nullptr;
    lock->flags |= LOCK_NOT_LOCKED;
}

// ---- surfaces ----

void free_level_buffers(sSurface* surface, SurfaceDriverData* data)
{
    // block_free needs the size that was allocated, and it is worked out again from the surface,
    // so width and height must not change while the buffers exist. Null entries are skipped, which
    // lets this clean up a half-built set as well.
    for (int level = 0; level < MAX_MIP_LEVELS; ++level) {
        if (data->levels[level])
            block_free(data->levels[level], 2 * level_size(surface, level));
        data->levels[level] = nullptr;
    }
}

// Gives the surface zeroed buffers for levels 0 to mip_count inclusive, so mip_count is the
// highest level and not the number of levels. The surface is written to only after every
// allocation has succeeded; on failure it is left as it was.
int32_t drv_create_surface_data(sSurface* surface)
{
    if (surface->mip_count > 15)
        return 0;
    void* const block = block_alloc(sizeof(SurfaceDriverData));
    if (!block)
        return 0;
    // block_alloc returns raw memory. Constructing the record sets its level pointers to null,
    // which free_level_buffers relies on if a later allocation fails.
    SurfaceDriverData* const data = new (block) SurfaceDriverData{};
    for (int level = 0; level <= surface->mip_count; ++level) {
        const size_t bytes = 2 * level_size(surface, level);
        if (bytes == 0)
            continue;
        data->levels[level] = static_cast<uint16_t*>(block_alloc_zeroed(bytes));
        if (!data->levels[level]) {
            free_level_buffers(surface, data);
            block_free(data, sizeof(SurfaceDriverData));
            return 0;
        }
    }
    surface->format = driver_pixel_format(sw.layout);
    surface->driver_data = data;
    return 1;
}

// Everything that points into the buffers goes first: the target lock, the other locks, then the
// texture. Only then is the memory freed.
void drv_free_surface_data(sSurface* surface)
{
    if (!surface || !surface->driver_data)
        return;
    // The target lock is on the surface's list too, but must go through its own function:
    // unlocking it in the loop below would leave target_locked set and the rasteriser holding the
    // old address.
    if (sw.target_locked && sw.target_lock.surface == surface)
        software_release_target_lock();
    while (void* const lock = list_first(surface->lock_list))
        drv_unlock(static_cast<LockDescriptor*>(lock));
    // The texture needs its own test because drv_set_texture takes its descriptor off the lock
    // list, where the loop above cannot find it.
    if (sw.texture.surface == surface)
        software_clear_texture();
    SurfaceDriverData* const data = surface->driver_data;
    if ((surface->format.format_word & FORMAT_DEPTH_MASK) == 16)
        free_level_buffers(surface, data);
    block_free(data, sizeof(SurfaceDriverData));
    surface->flags &= static_cast<uint16_t>(~SURFACE_TEXMEM_A);
    surface->driver_data = nullptr;
}

// ---- render target and mode ----

sSurface* drv_set_render_target(sSurface* surface)
{
    // The held lock belongs to the old target. Without the release, take_target_lock would see
    // target_locked set and drawing would go on into the old surface.
    software_release_target_lock();
    sSurface* const previous = render_target;
    render_target = surface;
    return previous;
}

// Entering 3D mode takes the target lock at once and leaving it releases the lock; setting the
// same mode again does neither. The earlier mode is returned so that the caller can restore it.
int32_t drv_render_mode(int32_t operation, intptr_t value)
{
    const int32_t previous = sw.render_mode;
    if (operation != RENDER_OP_MODE)
        return previous;  // fog states: not used by this driver
    if (value == RENDER_MODE_3D && previous != RENDER_MODE_3D)
        take_target_lock();  // a failed lock still enters 3D mode
    else if (value != RENDER_MODE_3D && previous == RENDER_MODE_3D)
        software_release_target_lock();
    sw.render_mode = value;
    return previous;
}

// ---- fills ----

void drv_fill(sSurface* surface, int32_t level, const int32_t* rectangle, const uint8_t* colour)
{
    if (!surface || !surface->driver_data || level < 0 || level >= MAX_MIP_LEVELS)
        return;
    // Clip to the level, so that no caller can fill outside it.
    const int32_t level_width = surface->width >> level;
    const int32_t level_height = surface->height >> level;
    // The rectangle is x, y, width, height. Both ends are cut separately: x -10 with width 30
    // becomes 0 to 20, so the part left of the surface is lost and the rest does not shift.
    const int32_t x0 = std::max(rectangle[0], 0);
    const int32_t y0 = std::max(rectangle[1], 0);
    const int32_t x1 = std::min(rectangle[0] + rectangle[2], level_width);
    const int32_t y1 = std::min(rectangle[1] + rectangle[3], level_height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const uint16_t value = static_cast<uint16_t>(surface->format.pack(surface, colour));
    if (surface->driver_data->dd_surface) {
        // DirectDraw will not blit to a locked surface, so the held target lock has to go first.
        software_release_target_lock();
        const POINT origin = software_surface_origin(surface);
        RECT rect{x0 + origin.x, y0 + origin.y, x1 + origin.x, y1 + origin.y};
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        // The blit may still be running when this returns; DDLOCK_WAIT in drv_lock makes a later
        // lock wait for it.
        IDirectDrawSurface_Blt(surface->driver_data->dd_surface, &rect, nullptr, nullptr,
                               DDBLT_COLORFILL | DDBLT_ASYNC | DDBLT_WAIT, &fx);
        return;
    }
    LockDescriptor lock;
    lock.flags = LOCK_WRITE;
    lock.level = static_cast<uint32_t>(level);
    lock.x = x0;
    lock.y = y0;
    lock.width = x1 - x0;
    lock.height = y1 - y0;
    if (!drv_lock(surface, &lock))
        return;
    // Filled row by row because the pitch is that of the whole level, which may be wider than the
    // locked rectangle.
    for (int32_t y = 0; y < lock.height; ++y)
        std::fill_n(reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch), lock.width, value);
    drv_unlock(&lock);
}

void drv_fill_rows(sSurface* surface, int32_t level, int32_t y0, int32_t y1, const uint8_t* colour)
{
    if (!surface)
        return;
    // y1 is the last row filled, hence the + 1: rows 2 to 5 give a height of 4. The clamp only
    // keeps the shift within range; drv_fill itself refuses a level outside the limits.
    const int32_t rectangle[4] = {0, y0, surface->width >> std::clamp(level, 0, MAX_MIP_LEVELS - 1), y1 - y0 + 1};
    drv_fill(surface, level, rectangle, colour);
}

void drv_fill_rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    // Here x1 and y1 are exclusive, unlike the last row in drv_fill_rows and drv_clear_rows. A
    // null render target is refused by drv_fill.
    const int32_t rectangle[4] = {x0, y0, x1 - x0, y1 - y0};
    drv_fill(render_target, 0, rectangle, colour);
}

void drv_clear_rows(int32_t y0, int32_t y1, const uint8_t* colour)
{
    // Tested here because the width is read before drv_fill can refuse a null surface. y1 is
    // inclusive.
    if (!render_target)
        return;
    const int32_t rectangle[4] = {0, y0, render_target->width, y1 - y0 + 1};
    drv_fill(render_target, 0, rectangle, colour);
}

// The whole render target, at its own size (an off-screen target may be smaller than the screen).
void drv_clear_screen(const uint8_t* colour)
{
    if (!render_target)
        return;
    const int32_t rectangle[4] = {0, 0, render_target->width, render_target->height};
    drv_fill(render_target, 0, rectangle, colour);
}

// ---- pixels and lines ----

uint16_t pack_for_target(const uint8_t* colour)
{
    // Needs the target lock to be held: drv_unlock sets its surface to null.
    return static_cast<uint16_t>(sw.target_lock.surface->format.pack(sw.target_lock.surface, colour));
}

void drv_point(int32_t x, int32_t y, const uint8_t* colour)
{
    // The lock must come first, since inside_target compares with the size stored in it.
    if (!take_target_lock() || !inside_target(x, y))
        return;
    sw.target_lock.write_span(&sw.target_lock, x, y, 1, colour);
}

void drv_points(int32_t count, const ScreenVertex* vertices)
{
    if (!take_target_lock())
        return;
    for (int32_t i = 0; i < count; ++i) {
        // Vertex coordinates are in quarter pixels. The shift rounds down, so 13 becomes 3 and -1
        // becomes -1: a point just off the left or top edge stays outside instead of landing on
        // pixel 0.
        const int32_t x = vertices[i].x >> 2;
        const int32_t y = vertices[i].y >> 2;
        if (inside_target(x, y))
            sw.target_lock.write_span(&sw.target_lock, x, y, 1, vertices[i].colour);
    }
}

void drv_points_coloured(int32_t count, const int32_t* points, const uint8_t* const* colours)
{
    if (!take_target_lock())
        return;
    for (int32_t i = 0; i < count; ++i) {
        // Unlike drv_points, these are whole pixels, stored as x, y pairs.
        const int32_t x = points[2 * i];
        const int32_t y = points[2 * i + 1];
        if (inside_target(x, y))
            sw.target_lock.write_span(&sw.target_lock, x, y, 1, colours[i]);
    }
}

void drv_hline(int32_t x0, int32_t x1, int32_t y, const uint8_t* colour)
{
    if (!take_target_lock() || y < 0 || y >= sw.target_lock.height)
        return;
    // x1 is exclusive, so 0 to 10 fills ten pixels. The ends are not put in order: x1 at or below
    // x0 draws nothing.
    x0 = std::max(x0, 0);
    x1 = std::min(x1, sw.target_lock.width);
    if (x1 <= x0)
        return;
    std::fill_n(target_pixel(x0, y), x1 - x0, pack_for_target(colour));
}

void drv_pattern_hline(int32_t x, int32_t y, int32_t count, uint32_t mask, const uint8_t* colour)
{
    if (!take_target_lock())
        return;
    const uint16_t value = pack_for_target(colour);
    // Pixel i is drawn when bit 15 - i of the mask is set: 0xA000 draws pixels 0 and 2. Zeros are
    // shifted in from below, so nothing is drawn from the 17th pixel on.
    for (int32_t i = 0; i < count; ++i, mask <<= 1) {
        if ((mask & 0x8000) && inside_target(x + i, y))
            *target_pixel(x + i, y) = value;
    }
}

// An integer error-term line that includes both end points. The longer axis advances by one each
// step and the shorter one when the error falls below zero.
void drv_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    if (!take_target_lock())
        return;
    // With the ends in order x only ever grows, so just the y direction needs a sign.
    if (x1 < x0) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const uint16_t value = pack_for_target(colour);
    // The target is a rectangle, so a line with both ends inside lies wholly inside, and the test
    // for each pixel can be skipped.
    const bool checked = !inside_target(x0, y0) || !inside_target(x1, y1);
    const int32_t dx = x1 - x0;
    const int32_t dy = std::abs(y1 - y0);
    const int32_t row_step = y1 >= y0 ? 1 : -1;
    int32_t x = x0, y = y0;
    auto plot = [&] {
        if (!checked || inside_target(x, y))
            *target_pixel(x, y) = value;
    };
    if (dy < dx) {
        // Starting at half the length centres the steps. From (0, 0) to (4, 2) the error starts at
        // 2 and the pixels are (0,0), (1,0), (2,1), (3,1), (4,2).
        int32_t error = dx >> 1;
        for (int32_t i = 0; i <= dx; ++i) {
            plot();
            ++x;
            error -= dy;
            if (error < 0) {
                y += row_step;
                error += dx;
            }
        }
    } else {
        // Also takes the diagonal and the single point; with dx and dy both 0 the loop runs once
        // and plots one pixel.
        int32_t error = dy >> 1;
        for (int32_t i = 0; i <= dy; ++i) {
            plot();
            y += row_step;
            error -= dx;
            if (error < 0) {
                ++x;
                error += dy;
            }
        }
    }
}

void drv_screen_line(const ScreenVertex* a, const ScreenVertex* b)
{
    // Quarter pixels are reduced to whole ones, and the line has one colour, that of its first
    // vertex.
    draw_line(a->x >> 2, a->y >> 2, b->x >> 2, b->y >> 2, a->colour);
}

// Pairs 0-1, 2-3, ...; an odd last vertex has no partner and draws nothing.
void drv_lines(int32_t count, const ScreenVertex* vertices)
{
    for (int32_t i = 0; i + 1 < count; i += 2)
        drv_screen_line(&vertices[i], &vertices[i + 1]);
}

// ---- flat polygons ----

int32_t reciprocal(int32_t rows)
{
    // The table and the division use the same formula, so an edge longer than the table gets the
    // same kind of step. The divisor is rows + 1: 3 rows give 65538 / 4 = 16384, a quarter in
    // 16.16.
    if (rows < static_cast<int32_t>(sw.reciprocal_table.size()))
        return sw.reciprocal_table[rows];
    return static_cast<int32_t>((65536 + (rows + 1) / 2) / (rows + 1));
}

void fill_all_horizontal(int32_t count, const int32_t* points, uint32_t value)
{
    // With no edge that changes y, all points share one row, so any vertex can supply it. The
    // closing edge is not drawn because the other spans already cover it, and a single point draws
    // nothing.
    const int32_t y = points[2 * (count - 1) + 1];
    for (int32_t i = 0; i + 1 < count; ++i) {
        if (points[2 * i] != points[2 * i + 2])
            sw.span_writer(points[2 * i], points[2 * i + 2], y, value);
    }
}

// Walks the edges in order without sorting. One side pushes an x for each row; after the outline
// turns, the other side meets those rows in reverse and pops them. For (0,0), (4,0), (4,3), (0,3)
// the left edge pushes rows 3, 2, 1, the turn pushes row 0, and the right edge then pops rows 0,
// 1, 2 and writes columns 0 to 4. The entry for row 3 is left over and dropped by the next clear.
void drv_fill_polygon(int32_t count, const int32_t* points, const uint8_t* colour)
{
    if (count < 1 || !take_target_lock())
        return;
    const uint32_t value = pack_for_target(colour);
    std::vector<int32_t>& stack = sw.x_stack;
    stack.clear();
    bool filling = false;
    int32_t direction = 0;  // of the last edge that was not horizontal
    int32_t x = 0;          // the running 16.16 x, carried from edge to edge
    bool any_edge = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t from = i == 0 ? count - 1 : i - 1;
        const int32_t x_start = points[2 * from], y_start = points[2 * from + 1];
        const int32_t dx = points[2 * i] - x_start;
        const int32_t dy = points[2 * i + 1] - y_start;
        // A horizontal edge adds no rows and leaves x and direction alone, so a turn is still
        // noticed across a flat top or bottom.
        if (dy == 0)
            continue;
        any_edge = true;
        const int32_t step_y = dy > 0 ? 1 : -1;
        const int32_t rows = std::abs(dy);
        // At a turn the x where the last edge ended pairs with the first row of this one.
        if (direction != 0 && step_y != direction) {
            stack.push_back(x);
            filling = true;
        }
        // Edges going down start just below the next whole pixel and so round up, while edges
        // going up round down. With a step of half a pixel from x 4, the second row gives 5 going
        // down and 4 going up. The shift leaves 16 signed bits for the coordinate.
        x = dy > 0 ? (x_start << 16) + 0xffff : x_start << 16;
        const int32_t step_x = static_cast<int32_t>(static_cast<int64_t>(dx) * reciprocal(rows));
        direction = step_y;
        int32_t y = y_start;
        for (int32_t row = 0; row < rows; ++row, y += step_y, x += step_x) {
            if (!filling) {
                stack.push_back(x);
                continue;
            }
            // The stack cannot be empty here: filling is set right after a push and cleared as
            // soon as the last entry is popped.
            const int32_t other = stack.back();
            stack.pop_back();
            sw.span_writer(other >> 16, x >> 16, y, value);
            // When the stored rows run out in the middle of an edge, the remaining rows of that
            // edge are pushed as the first side of the next part.
            if (stack.empty())
                filling = false;
        }
    }
    if (!any_edge)
        fill_all_horizontal(count, points, value);
}

// ---- blits ----

// Locks source and destination rectangles; on failure nothing stays locked.
bool lock_pair(sSurface* source, int32_t source_level, const int32_t* from, sSurface* destination,
               int32_t destination_level, const int32_t* to, LockDescriptor* source_lock,
               LockDescriptor* destination_lock)
{
    // Negative levels are refused before the casts below would turn them into large unsigned
    // numbers.
    if (!source || !destination || source_level < 0 || destination_level < 0)
        return false;
    source_lock->flags = LOCK_READ;
    source_lock->level = static_cast<uint32_t>(source_level);
    source_lock->x = from[0];
    source_lock->y = from[1];
    source_lock->width = from[2];
    source_lock->height = from[3];
    destination_lock->flags = LOCK_WRITE;
    destination_lock->level = static_cast<uint32_t>(destination_level);
    destination_lock->x = to[0];
    destination_lock->y = to[1];
    destination_lock->width = to[2];
    destination_lock->height = to[3];
    if (!drv_lock(source, source_lock))
        return false;
    if (!drv_lock(destination, destination_lock)) {
        drv_unlock(source_lock);
        return false;
    }
    return true;
}

const uint16_t* lock_row(const LockDescriptor& lock, int32_t y)
{
    // Row 0 is the top of the locked rectangle, so the blits count from 0 wherever the rectangle
    // lies.
    return reinterpret_cast<const uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
}

uint16_t* lock_row_out(const LockDescriptor& lock, int32_t y)
{
    return reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
}

// Copies without scaling. Bit 0 of flags asks for transparency: between two SURFACE_TEXTURE
// surfaces the alpha bit decides, between two others a pixel value of 0 is left out. Returns 1
// only if both locks succeeded.
int32_t drv_blit_a(sSurface* source, int32_t source_level, const int32_t* from, sSurface* destination,
                   int32_t destination_level, int32_t x, int32_t y, uint32_t flags)
{
    const int32_t to[4] = {x, y, from[2], from[3]};
    if (from[2] <= 0 || from[3] <= 0)
        return 0;
    const bool keyed = (flags & 1) != 0;
    const bool source_alpha = source && (source->flags & SURFACE_TEXTURE);
    const bool destination_alpha = destination && (destination->flags & SURFACE_TEXTURE);
    if (keyed && source_alpha != destination_alpha)
        return 0;  // one-bit alpha on one side only: nothing is copied
    LockDescriptor source_lock, destination_lock;
    if (!lock_pair(source, source_level, from, destination, destination_level, to, &source_lock, &destination_lock))
        return 0;
    // In 555 the top bit is free to serve as alpha; in 565 the lowest green bit is used for it.
    const uint16_t alpha_bit = sw.layout == PixelLayout::rgb555 ? 0x8000 : 0x20;
    for (int32_t row = 0; row < from[3]; ++row) {
        const uint16_t* const in = lock_row(source_lock, row);
        uint16_t* const out = lock_row_out(destination_lock, row);
        if (!keyed) {
            // Source and destination may be the same surface, and memmove copies a row correctly
            // even where the two overlap.
            std::memmove(out, in, 2 * static_cast<size_t>(from[2]));
        } else if (source_alpha) {
            for (int32_t i = 0; i < from[2]; ++i)
                if (in[i] & alpha_bit)
                    out[i] = in[i];
        } else {
            for (int32_t i = 0; i < from[2]; ++i)
                if (in[i] != 0)
                    out[i] = in[i];
        }
    }
    drv_unlock(&destination_lock);
    drv_unlock(&source_lock);
    return 1;
}

// Copy with a constant alpha (0 keeps the destination, 255 copies the source), channel by channel.
void drv_blit_b(sSurface* source, int32_t source_level, const int32_t* from, sSurface* destination,
                int32_t destination_level, int32_t x, int32_t y, int32_t alpha)
{
    const int32_t to[4] = {x, y, from[2], from[3]};
    if (from[2] <= 0 || from[3] <= 0)
        return;
    LockDescriptor source_lock, destination_lock;
    if (!lock_pair(source, source_level, from, destination, destination_level, to, &source_lock, &destination_lock))
        return;
    // The clamp keeps both weights between 0 and 255, so the blended channel always fits a byte.
    const int32_t a = std::clamp(alpha, 0, 255);
    for (int32_t row = 0; row < from[3]; ++row) {
        const uint16_t* const in = lock_row(source_lock, row);
        uint16_t* const out = lock_row_out(destination_lock, row);
        for (int32_t i = 0; i < from[2]; ++i) {
            // Each surface converts with its own format, so the two may differ.
            uint8_t s[4], d[4];
            source->format.unpack(source, in[i], s);
            destination->format.unpack(destination, out[i], d);
            // Only the first three channels are mixed; the fourth keeps the destination's value.
            // Source 200 over 100 with alpha 64 gives (12800 + 19100) / 255 = 125.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<uint8_t>((s[c] * a + d[c] * (255 - a)) / 255);
            out[i] = static_cast<uint16_t>(destination->format.pack(destination, d));
        }
    }
    drv_unlock(&destination_lock);
    drv_unlock(&source_lock);
}

// Scales by picking the nearest lower source pixel, with integers only. Each step adds the whole
// part of source / destination, and the remainder collects in an error term that adds one more
// when it reaches zero.
void drv_blit_c(sSurface* source, int32_t source_level, const int32_t* from, sSurface* destination,
                int32_t destination_level, const int32_t* to)
{
    if (from[2] <= 0 || from[3] <= 0 || to[2] <= 0 || to[3] <= 0)
        return;
    LockDescriptor source_lock, destination_lock;
    if (!lock_pair(source, source_level, from, destination, destination_level, to, &source_lock, &destination_lock))
        return;
    const int32_t source_width = from[2], source_height = from[3];
    const int32_t width = to[2], height = to[3];
    int32_t source_row = 0;
    int32_t row_error = -height;
    for (int32_t row = 0; row < height; ++row) {
        const uint16_t* const in = lock_row(source_lock, source_row);
        uint16_t* const out = lock_row_out(destination_lock, row);
        int32_t column = 0;
        // Starting at -width makes pixel i read column i * source_width / width rounded down,
        // which stays inside the source. Going from 5 to 3 pixels reads columns 0, 1 and 3; from 2
        // to 4 it reads 0, 0, 1, 1.
        int32_t error = -width;
        for (int32_t i = 0; i < width; ++i) {
            out[i] = in[column];
            column += source_width / width;
            error += source_width % width;
            if (error >= 0) {
                ++column;
                error -= width;
            }
        }
        source_row += source_height / height;
        row_error += source_height % height;
        if (row_error >= 0) {
            ++source_row;
            row_error -= height;
        }
    }
    drv_unlock(&destination_lock);
    drv_unlock(&source_lock);
}

// ---- texture and span state ----

void publish_span_words()
{
    // A change to sw.span reaches the rasteriser only through this call, so code that changes it
    // must publish afterwards.
    raster_set_span_words(
        SpanModeWords{sw.span.span_translucent, sw.span.span_additive, sw.span.span_average, sw.span.span_keyed});
}

// Makes one mip level the current texture, or clears the texture if there is no usable surface,
// texturing is off, the level is out of range or the lock fails. Returns 1 in all these cases, so
// the result does not tell whether a texture was set.
int32_t drv_set_texture(sSurface* surface, int32_t level)
{
    if (!surface || !surface->driver_data || !(render_flags_active & RENDER_TEXTURED)) {
        software_clear_texture();
        return 1;
    }
    if ((surface->flags & SURFACE_TEXMEM_A) && (surface->flags & SURFACE_TEXMEM_B))
        surface->flags &= static_cast<uint16_t>(~SURFACE_TEXMEM_B);
    surface->last_use = gfx_frame_counter;
    // Without one of these mode bits the requested level is ignored and the full-size level is
    // used.
    if (!(mode_words_active[1] & 0xc))
        level = 0;
    SoftwareTextureState& t = sw.texture;
    // Must be reset before the texture state is touched. Otherwise software_clear_texture on the
    // failure path below could return early and leave a half-filled state behind.
    sw.texture_cleared = false;
    t.texture_lock = LockDescriptor{};
    t.texture_lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    t.texture_lock.level = static_cast<uint32_t>(std::clamp(level, 0, MAX_MIP_LEVELS - 1));
    // The unclamped level is tested before drv_lock is called, so a level out of range clears the
    // texture instead of using the clamped one.
    if (level < 0 || level > surface->mip_count || !drv_lock(surface, &t.texture_lock)) {
        software_clear_texture();
        return 1;
    }
    // Off the lock list at once, without an unlock: base and pitch stay valid while it is the texture.
    list_remove(&t.texture_lock, surface->lock_list);
    t.surface = surface;
    t.level = level;
    t.width = surface->width >> level;
    t.height = surface->height >> level;
    t.width_f = static_cast<float>(t.width);
    t.height_f = static_cast<float>(t.height);
    // These masks wrap a coordinate only for sizes that are powers of two: a width of 64 gives 63.
    t.u_mask = static_cast<uint32_t>(t.width - 1);
    t.v_mask = static_cast<uint32_t>(t.height - 1);
    // The base-2 logarithm of the level's width: 8 for a width of 256, and 6 at level 2.
    t.shift = surface->log2_width - level;
    // Marks the bits above a texel index. For 64x64, 64 << 6 is 4096 and the mask is 0xFFFFF000.
    // The & 31 keeps the shift count within what C++ defines.
    t.high_mask = ~((static_cast<uint32_t>(t.height) << (t.shift & 31)) - 1);
    t.vertex_tint = (render_flags_active & RENDER_VERTEX_TINT) ? 1 : 0;
    t.smooth = (mode_words_active[0] & 2) ? 1 : 0;
    // Keying needs both the render flag and a surface marked for it.
    sw.span.span_keyed =
        ((render_flags_active & RENDER_KEYED_TEXTURES) && (surface->flags & (SURFACE_COLOUR_KEY | SURFACE_TEXTURE_KEY)))
            ? 1
            : 0;
    raster_set_texture(reinterpret_cast<const uint16_t*>(t.texture_lock.base), t.width, t.height);
    raster_set_texture_switches(t.vertex_tint != 0, t.smooth != 0);
    publish_span_words();
    return 1;
}

// Codes 1 to 3 give translucent spans, and code 3 with RENDER_ADDITIVE the additive kind; other
// codes are drawn opaque. The translucent cases replace the whole state, including the span_keyed
// word set by drv_set_texture, while the opaque ones change span_translucent alone.
void drv_span_mode()
{
    SpanModeState& s = sw.span;
    if (!(render_flags_active & RENDER_TRANSLUCENT)) {
        s.span_translucent = 0;
    } else if (poly_alpha_code == 3 && (render_flags_active & RENDER_ADDITIVE)) {
        s = SpanModeState{1, 1, 0, 0};
    } else if (poly_alpha_code >= 1 && poly_alpha_code <= 3) {
        s = SpanModeState{1, 0, 1, 0};
    } else {
        s.span_translucent = 0;
    }
    publish_span_words();
}

// The rasteriser reads the depth shift of the element being drawn (set by the render pass or the
// flight's 2D builders) to turn vertex depths into world units on its perspective path.
void drv_draw_polygon(int32_t count, const ScreenVertex* vertices)
{
    raster_set_view_depth_shift(view_depth_shift);
    rasterise_polygon(count, vertices);
}

int32_t drv_render_flags_changed(uint32_t bits, int32_t on)
{
    const bool any_on = (render_flags_active & bits) != 0;
    if (any_on != (on != 0)) {
        if (on)
            render_flags_active |= bits;
        else
            render_flags_active &= ~bits;
    }
    return 0;
}

uint32_t drv_set_render_flags(uint32_t word)
{
    // The whole word is replaced, and the old one returned so that the caller can put it back.
    const uint32_t previous = render_flags_active;
    render_flags_active = word;
    return previous;
}

void drv_texture_mode(uint32_t word1, uint32_t word2) { software_set_mode_words(word1, word2); }

// These entries change nothing; they fill their slots so that a call through driver_slots finds a
// function.
int32_t drv_palette_a(Palette*) { return 1; }
void drv_palette_c(Palette*) {}
void drv_palette_b(Palette*, int32_t, int32_t) {}
void drv_palette_d(sSurface*, int32_t, int32_t) {}
void drv_spare_a() {}
int32_t drv_spare_b() { return 0; }
int32_t drv_texture_notice(sSurface*) { return 1; }
}  // namespace

namespace {
// Orders a span's ends and cuts it to the locked target; false when nothing of it is inside.
bool clip_span(int32_t& x0, int32_t& x1, int32_t y)
{
    if (x1 < x0)
        std::swap(x0, x1);
    if (y < 0 || y >= sw.target_lock.height)
        return false;
    x0 = std::max(x0, 0);
    // The right end is inclusive here, hence width - 1. On a target 640 wide, a span from 700 to
    // -5 is turned round and cut to 0 to 639.
    x1 = std::min(x1, sw.target_lock.width - 1);
    return x0 <= x1;
}
}  // namespace

void software_set_mode_words(uint32_t word1, uint32_t word2)
{
    // Bits outside the screen's mode_mask are dropped. drv_set_texture reads these words, so a
    // change affects mip level and smoothing only when the next texture is set.
    mode_words_active[0] = mode_word1_meaning(word1) & gfx_screen.mode_mask;
    mode_words_active[1] = mode_word2_meaning(word2) & gfx_screen.mode_mask;
}

// Needs the target lock to be held, as fill_span_16 does: after a release base is null, but the
// width and height that clip_span tests are still there.
void fill_span_8(int32_t x0, int32_t x1, int32_t y, uint32_t value)
{
    if (!clip_span(x0, x1, y))
        return;
    std::memset(sw.target_lock.base + static_cast<intptr_t>(y) * sw.target_lock.pitch + x0,
                static_cast<int>(value & 0xff), static_cast<size_t>(x1 - x0 + 1));
}

void fill_span_16(int32_t x0, int32_t x1, int32_t y, uint32_t value)
{
    if (!clip_span(x0, x1, y))
        return;
    // Both ends are drawn, hence the + 1.
    std::fill_n(target_pixel(x0, y), x1 - x0 + 1, static_cast<uint16_t>(value));
}

// Installs this driver. It reads the screen height and the current render target, so both should
// be set up before the call.
void software_renderer_slots(PixelLayout layout)
{
    sw.layout = layout;
    // An edge can span as many rows as the screen is high, and that number is itself an index,
    // hence height + 1.
    const size_t rows = std::max<size_t>(768, gfx_screen.height + 1);
    sw.reciprocal_table.resize(rows);
    for (size_t k = 0; k < rows; ++k)
        sw.reciprocal_table[k] = static_cast<int32_t>((65536 + (k + 1) / 2) / (k + 1));
    // One x for each row and one more for the turn, so that polygons of screen height fill without
    // allocating.
    sw.x_stack.reserve(rows + 1);
    sw.span_writer =
        render_target && (render_target->format.format_word & FORMAT_DEPTH_MASK) == 8 ? fill_span_8 : fill_span_16;
    raster_set_lock_hook(raster_lock_hook);
    raster_set_renderer_features(renderer_features);

    // The assignment below replaces every slot, so the view window function already installed is
    // saved first and put back as the last entry.
    const auto view_window = driver_slots.drv_set_view_window;
    // Filled by position, so the order must match the declaration of DriverSlots. Two entries with
    // the same signature could be swapped without an error from the compiler. drv_blit_a serves
    // two slots.
    driver_slots = DriverSlots{
        drv_render_mode,
        software_wait_vblank,
        software_present,
        software_set_clip,
        software_drawable,
        software_pause,
        software_draw_to_front,
        drv_create_surface_data,
        drv_free_surface_data,
        drv_fill_rows,
        drv_fill,
        drv_blit_a,
        drv_blit_b,
        drv_blit_c,
        drv_blit_a,
        drv_lock,
        drv_unlock,
        drv_palette_a,
        drv_palette_c,
        drv_palette_b,
        drv_texture_notice,
        drv_spare_a,
        drv_set_texture,
        drv_palette_d,
        drv_spare_b,
        drv_set_render_target,
        drv_clear_rows,
        drv_point,
        drv_points_coloured,
        drv_hline,
        drv_pattern_hline,
        drv_line,
        drv_fill_rect,
        drv_fill_polygon,
        drv_render_flags_changed,
        drv_set_render_flags,
        drv_texture_mode,
        drv_clear_screen,
        drv_points,
        drv_screen_line,
        drv_lines,
        drv_span_mode,
        drv_draw_polygon,
        view_window,
    };
}

PixelLayout software_layout() { return sw.layout; }

// Base, pitch and surface in it are valid only while software_target_locked returns true.
const LockDescriptor& software_target_lock() { return sw.target_lock; }

bool software_target_locked() { return sw.target_locked; }

// May be called at any time, since it does nothing when no lock is held. The rasteriser is told as
// well, so that it does not go on with the old address.
void software_release_target_lock()
{
    if (!sw.target_locked)
        return;
    drv_unlock(&sw.target_lock);
    sw.target_locked = false;
    raster_release_target_lock();
}

void software_clear_texture()
{
    // The rasteriser's texture is set by this driver alone but for benchmarks and tests: it is checked too.
    if (sw.texture_cleared && raster_state().texture_state.texels == nullptr)
        return;
    // The old texture descriptor can simply be overwritten: drv_set_texture has taken it off the
    // surface's lock list, so no list still points to it.
    sw.texture = SoftwareTextureState{};
    raster_set_texture(nullptr, 0, 0);
    sw.texture_cleared = true;
}

int32_t software_render_mode() { return sw.render_mode; }

// Resets only the stored mode. Unlike leaving 3D mode through drv_render_mode, it does not release
// the target lock.
void software_reset_render_mode() { sw.render_mode = 0; }

// A reference that follows later texture changes, whereas software_span_words returns a copy.
const SoftwareTextureState& software_texture_state() { return sw.texture; }

SpanModeState software_span_words() { return sw.span; }

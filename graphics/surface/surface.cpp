// Surfaces: the images the engine draws from and into, their locks, copies, and the list of every surface.
#include "graphics/surface/surface.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"

// Creates, frees, copies and locks surfaces, and leaves the pixel work to the functions in
// driver_slots. A surface gets its record, lock list and palette first, then driver data, then its
// pixels from the load callback, and joins the list only when all of that succeeded. Copies clip
// their rectangles here before the driver sees them, and a null surface in a copy stands for
// render_target. The free functions leave render_target alive.
sSurface* render_target = nullptr;
SurfaceLoadCallback load_surface_callback = nullptr;

namespace {
// The list pointer is null before the first create_surface_list and again after free_all_surfaces,
// so its users test it first.
struct SurfaceState {
    ListNode* surfaces = nullptr;  // newest first
    const char* last_warning = "";
};
SurfaceState surface_state;

// The warning channel prints nothing; the text is kept for tests.
void surface_warning(const char* text) { surface_state.last_warning = text; }

// Driver data is not touched here, so callers free it beforehand. The record was built by
// placement new in a block, which is why the destructor is called by hand and the block is
// returned with the same size.
void destroy_surface_record(sSurface* surface)
{
    if (surface->palette && surface->palette != &global_palette)
        free_surface_palette(surface->palette);
    if (surface->lock_list)
        list_destroy(surface->lock_list);
    surface->~sSurface();
    block_free(surface, sizeof(sSurface));
}

// Rounds down: 256 and 300 both give 8. Values 0 and 1 give 0.
int floor_log2(uint32_t value)
{
    int log = 0;
    while (value > 1) {
        value >>= 1;
        ++log;
    }
    return log;
}

// Cuts a source span [start, start + size) to [low, high]; moves the destination with it.
// Returns false when nothing is left.
bool clip_span(int32_t& start, int32_t& destination, int32_t& size, int32_t low, int32_t high)
{
    // With low 0, a start of -10 and a size of 30, the cut is 10: start becomes 0, size 20, and
    // the destination moves right by 10 so that the remaining pixels land where they would have.
    if (start < low) {
        const int32_t cut = low - start;
        if (size <= cut)
            return false;
        start += cut;
        destination += cut;
        size -= cut;
    }
    // The upper limit is inclusive. With high 99, a start of 90 and a size of 20 leave 10. An
    // empty range, low above high, ends in the false return.
    if (start + size - 1 > high) {
        if (start > high)
            return false;
        size = high - start + 1;
    }
    return true;
}

// Clips one rectangle of a stretch to its own surface. Returns false when it lies wholly outside.
bool clip_to_surface(int32_t& x, int32_t& y, int32_t& width, int32_t& height, const sSurface* surface)
{
    // Touching edges count as outside: a rectangle at x -20 with width 20 ends just before column
    // 0. Unlike clip_span, a cut here does not move the other rectangle of the stretch.
    if (x >= surface->width || y >= surface->height || x + width <= 0 || y + height <= 0)
        return false;
    // x is negative, so adding it shortens the width: x -5 and width 20 become x 0 and width 15.
    if (x < 0) {
        width += x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        y = 0;
    }
    width = std::min(width, surface->width - x);
    height = std::min(height, surface->height - y);
    return true;
}
}  // namespace

const char* surface_last_warning() { return surface_state.last_warning; }

ListNode* surface_list() { return surface_state.surfaces; }

void create_surface_list()
{
    if (!surface_state.surfaces)
        surface_state.surfaces = list_create();
}

// Returns null when the driver or the load callback fails. The descriptor then still belongs to
// the caller, who has to free it.
sSurface* create_surface(uint16_t flags, int32_t width, int32_t height, int32_t mip_count, uint32_t mip_data,
                         uint32_t ignored, SurfaceLoadCallback load_callback, void* descriptor)
{
    void* const block = block_alloc(sizeof(sSurface));
    if (!block)
        stop("No memory for new surface");
    sSurface* const surface = new (block) sSurface{};
    surface->flags = flags;
    surface->width = static_cast<uint16_t>(width);
    surface->height = static_cast<uint16_t>(height);
    surface->load_callback = load_callback;
    surface->descriptor = descriptor;
    surface->lock_list = list_create();
    surface->palette = create_surface_palette(surface);
    // Other surfaces keep a mip count of 0, so lock_surface accepts only level 0 for them.
    if (flags & SURFACE_TEXTURE) {
        surface->log2_width = static_cast<uint16_t>(floor_log2(surface->width));
        surface->mip_count = static_cast<uint16_t>(mip_count);
        surface->mip_data = mip_data;
    }
    // Driver data has to exist before the callback runs, because a callback that locks the surface
    // would be refused without it. The surface is not listed yet, so the failure paths have
    // nothing to unlink.
    if (!driver_slots.drv_create_surface_data(surface)) {
        destroy_surface_record(surface);
        return nullptr;
    }
    if (load_callback && !load_callback(surface, descriptor)) {
        driver_slots.drv_free_surface_data(surface);
        destroy_surface_record(surface);
        return nullptr;
    }
    create_surface_list();
    list_push_front(surface, surface_state.surfaces);
    return surface;
}

void free_surface(sSurface* surface)
{
    if (!surface || surface == render_target)
        return;
    // The driver gets the surface while its record is still whole; the record goes last.
    driver_slots.drv_free_surface_data(surface);
    if (surface_state.surfaces)
        list_remove(surface, surface_state.surfaces);
    destroy_surface_record(surface);
}

sSurface* create_file_surface(uint16_t flags, int32_t width, int32_t height, int32_t mip_count, uint32_t mip_data,
                              uint32_t ignored, fileio_path* path, const char* name, uint32_t word1, uint32_t word2)
{
    void* const block = block_alloc(sizeof(SurfaceFileDescriptor));
    if (!block)
        return nullptr;
    SurfaceFileDescriptor* const descriptor = new (block) SurfaceFileDescriptor{};
    descriptor->path = path;
    // strncpy pads a short name with zeros but leaves a name of 16 or more characters
    // unterminated; the zero field behind the array then ends it.
    std::strncpy(descriptor->name, name ? name : "", sizeof descriptor->name);
    descriptor->word1 = word1;
    descriptor->word2 = word2;
    sSurface* const surface =
        create_surface(flags, width, height, mip_count, mip_data, ignored, load_surface_callback, descriptor);
    // After a failure no surface refers to the descriptor, so it is released here.
    if (!surface)
        block_free(descriptor, sizeof(SurfaceFileDescriptor));
    return surface;
}

void free_file_surface(sSurface* surface)
{
    // The render target is tested before the descriptor is freed; otherwise free_surface would
    // keep the surface alive with its descriptor gone.
    if (!surface || surface == render_target)
        return;
    block_free(surface->descriptor, sizeof(SurfaceFileDescriptor));
    surface->descriptor = nullptr;
    free_surface(surface);
}

void free_all_surfaces()
{
    if (!surface_state.surfaces)
        return;
    // The next first node is fetched on each pass because the current one is removed. The loop
    // ends at a null link or when the link leads back to the list head.
    while (ListNode* node = surface_state.surfaces->next) {
        if (node == surface_state.surfaces)
            break;
        sSurface* const surface = static_cast<sSurface*>(node->item);
        list_remove_node(node);
        // The render target is only unlinked; its record and driver data stay.
        if (surface != render_target) {
            driver_slots.drv_free_surface_data(surface);
            destroy_surface_record(surface);
        }
    }
    list_destroy(surface_state.surfaces);
    surface_state.surfaces = nullptr;
}

void copy_surface_rect(sSurface* source, int32_t sx, int32_t sy, int32_t width, int32_t height, sSurface* destination,
                       int32_t dx, int32_t dy, uint32_t flags)
{
    if (!source)
        source = render_target;
    if (!destination)
        destination = render_target;
    if (!source || !destination || width < 1 || height < 1)
        return;
    ClipWindow window{0, destination->width - 1, 0, destination->height - 1};
    // The clip window applies only to a render target of the screen's size. Other destinations are
    // clipped to their own edges.
    if (destination == render_target && destination->width == gfx_screen.width &&
        destination->height == gfx_screen.height)
        window = clip_window;
    // The destination window is moved into source coordinates, so one range covers both limits.
    // With a window ending at 639, dx 630 and sx 10, the last usable source column is 19, and a
    // width of 50 is cut to 10.
    const int32_t min_x = std::max(0, window.x0 - dx + sx);
    const int32_t max_x = std::min(source->width - 1, window.x1 - dx + sx);
    const int32_t min_y = std::max(0, window.y0 - dy + sy);
    const int32_t max_y = std::min(source->height - 1, window.y1 - dy + sy);
    if (!clip_span(sx, dx, width, min_x, max_x) || !clip_span(sy, dy, height, min_y, max_y))
        return;
    const int32_t rectangle[4] = {sx, sy, width, height};
    driver_slots.drv_blit_a(source, 0, rectangle, destination, 0, dx, dy, flags);
}

void copy_surface(sSurface* source, sSurface* destination, int32_t dx, int32_t dy, uint32_t flags)
{
    // Only the size is needed from the resolved surface; a null source is passed on and resolved
    // again by copy_surface_rect.
    const sSurface* const from = source ? source : render_target;
    if (!from)
        return;
    copy_surface_rect(source, 0, 0, from->width, from->height, destination, dx, dy, flags);
}

void stretch_surface_rect(sSurface* source, int32_t sx, int32_t sy, int32_t source_width, int32_t source_height,
                          sSurface* destination, int32_t dx, int32_t dy, int32_t destination_width,
                          int32_t destination_height)
{
    if (!source)
        source = render_target;
    if (!destination)
        destination = render_target;
    if (!source || !destination)
        return;
    if (source_width < 1 || source_height < 1 || destination_width < 1 || destination_height < 1)
        return;
    // Both rectangles are cut to their surfaces' edges; clip_window is not consulted for a
    // stretch.
    if (!clip_to_surface(sx, sy, source_width, source_height, source) ||
        !clip_to_surface(dx, dy, destination_width, destination_height, destination))
        return;
    const int32_t from[4] = {sx, sy, source_width, source_height};
    const int32_t to[4] = {dx, dy, destination_width, destination_height};
    driver_slots.drv_blit_c(source, 0, from, destination, 0, to);
}

int lock_surface(sSurface* surface, LockDescriptor* lock)
{
    if (!surface || !lock) {
        surface_warning("Illegal parameters to lock surface");
        return 0;
    }
    if (!surface->driver_data) {
        surface_warning("Unable to lock surface, no driver data");
        return 0;
    }
    // mip_count counts the levels beyond level 0, so a level equal to it is still valid.
    if (lock->level > surface->mip_count) {
        surface_warning("Attempt to lock out of range mip-level");
        return 0;
    }
    if (!(lock->flags & LOCK_WHOLE_SURFACE)) {
        // The rectangle must lie inside the level, its far edges included.
        const int32_t level_width = surface->width >> lock->level;
        const int32_t level_height = surface->height >> lock->level;
        // The sizes are checked before the positions, so the subtractions cannot go negative, and
        // no sum of position and size can overflow. A width or height of 0 passes.
        if (lock->x < 0 || lock->y < 0 || lock->width < 0 || lock->height < 0 || lock->width > level_width ||
            lock->height > level_height || lock->x > level_width - lock->width ||
            lock->y > level_height - lock->height) {
            surface_warning("Illegal rectangle provided to lock surface");
            return 0;
        }
    }
    if ((lock->flags & LOCK_READ) && (lock->flags & LOCK_WRITE)) {
        surface_warning("Incompatible flags provided to lock surface");
        return 0;
    }
    // unlock_surface later demands a surface, a base, a pitch and an entry in the surface's lock
    // list. None of them is set here, so the driver's lock has to supply them.
    if (!driver_slots.drv_lock(surface, lock)) {
        surface_warning("Surface lock failed in driver");
        return 0;
    }
    return 1;
}

int unlock_surface(LockDescriptor* lock)
{
    // The pointers are tested before the list is searched, so a descriptor that was never locked
    // is refused with a warning.
    if (!lock || !lock->surface || !lock->base || !lock->pitch || !lock->surface->lock_list ||
        !list_contains(lock, lock->surface->lock_list)) {
        surface_warning("Attempt to unlock a surface with an illegal lock descriptor");
        return 0;
    }
    driver_slots.drv_unlock(lock);
    return 1;
}

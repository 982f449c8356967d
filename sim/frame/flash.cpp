// Screen flashes: a queue of timed flash entries whose brightness washes the screen grey.
#include "sim/frame/flash.h"

#include "engine/base/frameclock.h"
#include "engine/base/memory.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/render.h"
#include "math/fixmath.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/ringlist.h"
#include "sim/ground/owground.h"
#include "sim/hud/draw2d.h"

// Flashes are queued as timed entries, and each draw turns their ages into one brightness that is
// painted over the whole screen. Drawing begins by processing the queue, which ages the entries,
// sums their levels into flash_level and frees the finished ones; the wash then uses that sum and
// sets it back to 0. Brightness added directly through screen_flash_add joins the same sum. The
// level therefore lasts only until the next draw, while the queue carries a flash from frame to
// frame.
RingNode* flash_list = nullptr;
uint16_t flash_level = 0;
int32_t flash_pending = 0;
uint8_t flash_colour[4] = {};

namespace {
constexpr int32_t flash_range = 8000;  // coarse units: 1000 metres
constexpr int32_t full_strength_range = 4000;
constexpr int32_t strength_base = 63;
constexpr int32_t max_level = 255;
constexpr uint8_t wash_alpha = 0x80;
constexpr int32_t span_blended = 3;
constexpr int32_t span_opaque = 0;

// These are the times at which stages end, counted in milliseconds from queuing, not the lengths
// of the stages: an explosion rises to 500, holds to 1000 and fades to 2000.
constexpr int32_t explosion_rise = 500, explosion_hold = 1000, explosion_end = 2000;
constexpr int32_t short_rise = 200, short_hold = 400, short_end = 600;
constexpr int32_t long_hold = 250, long_end = 2000;

// Collects the entries that finish during one pass; made on the first pass.
RingNode* finished_list = nullptr;

void queue_entry(uint16_t kind, uint16_t strength)
{
    if (!flash_list)
        flash_list = ring_new();
    FlashEntry* const entry = static_cast<FlashEntry*>(block_alloc(sizeof(FlashEntry)));
    // When either allocation fails the flash is lost without an error. A list that could not be
    // made is tried again at the next flash.
    if (!flash_list || !entry) {
        if (entry)
            block_free(entry, sizeof(FlashEntry));
        return;
    }
    entry->elapsed = 0;
    entry->strength = strength;
    entry->kind = kind;
    ring_push_front(entry, flash_list);
    // A push that found no node leaves the entry out of the list: the flash is dropped.
    if (ring_first(flash_list) != entry)
        block_free(entry, sizeof(FlashEntry));
}

void set_span_mode(int32_t code)
{
    // The driver call takes no argument, so the code has to be in poly_alpha_code before it.
    poly_alpha_code = code;
    driver_slots.drv_span_mode();
}

// Every payload of a list, from the first; the walk stops when it is back at the first.
template <typename Visit>
void for_each_entry(RingNode* list, Visit visit)
{
    void* const first = ring_first(list);
    for (void* at = first; at;) {
        // The next payload is fetched before the visit because the visitor may free the current
        // one. After that only pointers are compared.
        void* const next = ring_next(at, list);
        visit(static_cast<FlashEntry*>(at));
        if (next == first)
            break;
        at = next;
    }
}
}  // namespace

void screen_flash_by_distance(const Vector3* position)
{
    Vector3 difference{};
    const int32_t d = octagonal_distance_coarse(&view_viewer_position, position, &difference);
    if (d > flash_range)
        return;
    // Strength is full up to 4000 units and then falls to its base at 8000. At 6000, near is 2000
    // and the strength (2000 x 64 + 2000) / 4000 + 63 = 95; the ends give 127 and 63.
    const int32_t near = flash_range - d < full_strength_range ? flash_range - d : full_strength_range;
    const int32_t strength = (near * 64 + full_strength_range / 2) / full_strength_range + strength_base;
    queue_entry(FLASH_EXPLOSION, static_cast<uint16_t>(strength));
}

void screen_flash_queue(uint16_t kind) { queue_entry(kind, 0); }

void screen_flash_add(int32_t amount)
{
    flash_pending = 1;
    // The sum is made in 32 bits and capped before it is stored in 16, so overlapping flashes
    // saturate: 200 + 100 is kept as 255.
    const int32_t level = flash_level + amount;
    flash_level = static_cast<uint16_t>(level > max_level ? max_level : level);
}

int32_t screen_flash_level_of(const FlashEntry* entry)
{
    const int64_t e = entry->elapsed;
    const int64_t s = entry->strength;
    switch (entry->kind) {
    case FLASH_EXPLOSION:
        if (e >= explosion_end)
            return -1;
        if (e < explosion_rise)
            return static_cast<int32_t>((s * e + explosion_rise / 2) / explosion_rise);
        if (e < explosion_hold)
            return static_cast<int32_t>(s);
        // The fade lasts 2000 - 1000 = 1000 ms, the same number as explosion_hold, which is why
        // that serves as divisor; changing either time breaks the match. Strength 127 at 1500 ms
        // gives (127 x 500 + 500) / 1000 = 64.
        return static_cast<int32_t>((s * (explosion_end - e) + explosion_hold / 2) / explosion_hold);
    case FLASH_SHORT:
        if (e >= short_end)
            return -1;
        if (e < short_rise)
            return static_cast<int32_t>(e * 5 / 4);
        if (e < short_hold)
            return max_level;
        return static_cast<int32_t>((short_end - e) * 5 / 4);
    case FLASH_LONG:
        if (e >= long_end)
            return -1;
        if (e < long_hold)
            return max_level;
        // The fade starts at 291 - 250 / 7 = 256, which screen_flash_add caps to 255, and is down
        // to 6 at 1999 ms.
        return static_cast<int32_t>(291 - e / 7);
    default: return -1;
    }
}

void screen_flash_process()
{
    if (!flash_list)
        return;
    if (!finished_list)
        finished_list = ring_new();
    for_each_entry(flash_list, [](FlashEntry* entry) {
        // Age is added before the level is taken, so a new entry first shows at one frame's age,
        // not at 0.
        entry->elapsed += static_cast<int32_t>(frame_ms);
        const int32_t level = screen_flash_level_of(entry);
        if (level >= 0)
            screen_flash_add(level);
        else if (finished_list &&
                 (entry->kind == FLASH_EXPLOSION || entry->kind == FLASH_SHORT || entry->kind == FLASH_LONG))
            ring_push_back(entry, finished_list);
    });
    // Without the collecting list, finished entries stay queued, add no brightness and are
    // collected by a later pass.
    if (!finished_list)
        return;
    for_each_entry(finished_list, [](FlashEntry* entry) {
        ring_remove_value(entry, flash_list);
        block_free(entry, sizeof(FlashEntry));
    });
    // The payloads are already freed, so their pointers must be gone before the next pass walks
    // this list.
    ring_clear(finished_list);
}

void screen_flash_draw()
{
    screen_flash_process();
    if (!(detail_flags & DETAIL_SCREEN_FLASHES) || !flash_pending || flash_level == 0) {
        // Flashes that are off still gather brightness: it is dropped, never kept for a later frame.
        flash_level = 0;
        flash_pending = 0;
        return;
    }
    // On a surface mission the wash is at most 255 / 2 = 127 and so is always blended; a level of
    // 1 halves to 0 and fills nothing.
    const int32_t level = surface_mission ? flash_level / 2 : flash_level;
    const uint8_t grey = static_cast<uint8_t>(level < max_level ? level : max_level);
    flash_colour[0] = flash_colour[1] = flash_colour[2] = grey;
    flash_colour[3] = wash_alpha;
    flash_pending = 0;
    set_span_mode(level < max_level ? span_blended : span_opaque);
    if (level != 0)
        draw2d_fill_rect_alpha(0, 0, static_cast<int32_t>(gfx_screen.width), static_cast<int32_t>(gfx_screen.height),
                               flash_colour);
    // Opaque spans are restored even when nothing was filled, so later drawing does not inherit
    // the blended mode.
    set_span_mode(span_opaque);
    flash_level = 0;
}

void screen_flash_free_all()
{
    if (flash_list) {
        while (FlashEntry* const entry = static_cast<FlashEntry*>(ring_first(flash_list))) {
            ring_remove_value(entry, flash_list);
            block_free(entry, sizeof(FlashEntry));
        }
    }
    flash_level = 0;
    flash_pending = 0;
}

void screen_flash_reset()
{
    // The entries go first, since they can only be reached through the list. finished_list is
    // emptied at the end of each pass and has none of its own to free.
    screen_flash_free_all();
    ring_free(flash_list);
    ring_free(finished_list);
    flash_list = finished_list = nullptr;
}

// The rasteriser's inputs from the driver and the shading words shared by entry and fillers.
#include "raster/raster_state.h"

#include <cstddef>
#include <vector>

namespace {
// Keeps one file-wide copy of the rasteriser's inputs, which the setters write and the fillers
// read through a const reference, so later changes show through it. Nothing here synchronises
// access. Target and texture input is checked on entry, and a refused one leaves an empty record.
// The scratch rows are sized when a target is locked, so that must come before their use.
struct Module {
    RasterState state;
    TargetLockHook lock_hook = nullptr;
    std::vector<uint16_t> span_copy;
    std::vector<uint32_t> span_columns;
};
Module m;

bool is_power_of_two(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

int32_t log2_of(int32_t n)
{
    // Rounds down: 64 gives 6, and anything below 2 gives 0.
    int32_t shift = 0;
    while ((int32_t{1} << (shift + 1)) <= n && shift < 30)
        ++shift;
    return shift;
}
}  // namespace

const RasterState& raster_state() { return m.state; }

void raster_set_lock_hook(TargetLockHook hook) { m.lock_hook = hook; }

bool raster_lock_target()
{
    // The hook reports success by calling raster_set_target_lock, so the flag is read again
    // afterwards.
    if (!m.state.target_lock.locked && m.lock_hook)
        m.lock_hook();
    return m.state.target_lock.locked;
}

void raster_set_target_lock(uint8_t* base, int32_t pitch, int32_t width, int32_t height, PixelLayout layout)
{
    TargetLock& lock = m.state.target_lock;
    // Pitch is in bytes and a pixel takes two, so a width of 640 needs at least 1280; negative
    // pitches are refused.
    const bool usable = base != nullptr && width > 0 && height > 0 && pitch >= 2 * width;
    lock.base = usable ? base : nullptr;
    lock.pitch = usable ? pitch : 0;
    lock.width = usable ? width : 0;
    lock.height = usable ? height : 0;
    lock.layout = layout;
    lock.locked = usable;
    // A translucent span is at most one row wide; the copy grows with the widest target seen.
    if (usable && m.span_copy.size() < static_cast<size_t>(width)) {
        // Resizing can move the storage, so pointers from raster_span_copy and raster_span_columns
        // must be fetched again after a wider target is set.
        m.span_copy.resize(static_cast<size_t>(width));
        m.span_columns.resize(static_cast<size_t>(width));
    }
}

void raster_release_target_lock() { m.state.target_lock = TargetLock{}; }

void raster_set_texture(const uint16_t* texels, int32_t width, int32_t height)
{
    TextureState& t = m.state.texture_state;
    // The switches are set separately and must survive a texture change, even a refused one.
    const int32_t shade_switch = t.shade_switch;
    const int32_t smooth_switch = t.smooth_switch;
    t = TextureState{};
    t.shade_switch = shade_switch;
    t.smooth_switch = smooth_switch;
    if (texels == nullptr || !is_power_of_two(width) || !is_power_of_two(height))
        return;
    // Only the pointer is kept, so the caller's texels must stay alive while this texture is set.
    t.texels = texels;
    t.width = width;
    t.height = height;
    t.width_f = static_cast<float>(width);
    t.height_f = static_cast<float>(height);
    t.u_mask = static_cast<uint32_t>(width - 1);
    t.v_mask = static_cast<uint32_t>(height - 1);
    t.row_shift = log2_of(width);
    // Marks index bits beyond the last texel: 64 by 32 gives row_shift 6 and ~2047, or 0xFFFFF800.
    t.high_mask = ~((static_cast<uint32_t>(height) << t.row_shift) - 1u);
}

void raster_set_texture_switches(bool shade_switch, bool smooth_switch)
{
    m.state.texture_state.shade_switch = shade_switch ? 1 : 0;
    m.state.texture_state.smooth_switch = smooth_switch ? 1 : 0;
}

void raster_set_span_words(const SpanModeWords& words) { m.state.span_words = words; }
void raster_set_renderer_features(uint32_t features) { m.state.renderer_features = features; }
void raster_set_view_depth_shift(int32_t shift) { m.state.view_depth_shift = shift; }
void raster_set_shading(const ShadingState& shading) { m.state.shading = shading; }
void raster_set_texture_magnified(int32_t magnified) { m.state.texture_magnified = magnified; }

uint16_t* raster_span_copy() { return m.span_copy.data(); }
uint32_t* raster_span_columns() { return m.span_columns.data(); }

void raster_reset()
{
    // Assigned in place, so references from raster_state stay valid; the scratch rows keep their
    // size.
    m.state = RasterState{};
    m.lock_hook = nullptr;
}

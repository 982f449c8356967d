// A picture the HUD draws the same way every frame, kept as the pixels its drawing wrote and copied
// from there. The pixels are found by drawing the picture twice on the screen, over its place filled
// black and then white (the screen is put back afterwards): a pixel the drawing wrote reads the same
// in both.
#include "sim/hud/keptpicture.h"

#include <algorithm>
#include <cstring>

#include "game/shell/gameopts.h"
#include "graphics/surface/pixelformat.h"
#include "graphics/surface/surface.h"
#include "graphics/view/render.h"

namespace {
constexpr uint32_t depth_16 = 16;
constexpr uint16_t under_dark = 0x0000;
constexpr uint16_t under_light = 0xFFFF;

KeptPictureKey key_now(int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4], sSurface* texture,
                       const uint8_t* colour)
{
    KeptPictureKey k;
    k.draw = hud_draw_context.tinted_texels;
    k.draw_polygon = driver_slots.drv_draw_polygon;
    k.target = render_target;
    if (render_target) {
        k.target_width = render_target->width;
        k.target_height = render_target->height;
        k.target_format = render_target->format.format_word;
    }
    k.texture = texture;
    if (texture) {
        k.texture_data = texture->driver_data;
        k.texture_flags = texture->flags & (SURFACE_COLOUR_KEY | SURFACE_TEXTURE_KEY);
        k.texture_width = texture->width;
        k.texture_height = texture->height;
    }
    const int32_t place[4] = {x, y, w, h};
    std::copy_n(place, 4, k.place);
    std::copy_n(texels, 4, k.texels);
    std::copy_n(colour, 4, k.colour);
    k.clip = clip_window;
    k.render_flags = render_flags_active;
    std::copy_n(mode_words_active, 2, k.mode_words);
    k.alpha_code = poly_alpha_code;
    k.renderer = renderer_id;
    return k;
}

bool same_key(const KeptPictureKey& a, const KeptPictureKey& b)
{
    return a.draw == b.draw && a.draw_polygon == b.draw_polygon && a.target == b.target &&
           a.target_width == b.target_width && a.target_height == b.target_height &&
           a.target_format == b.target_format && a.texture == b.texture && a.texture_data == b.texture_data &&
           a.texture_flags == b.texture_flags && a.texture_width == b.texture_width &&
           a.texture_height == b.texture_height && std::equal(a.place, a.place + 4, b.place) &&
           std::equal(a.texels, a.texels + 4, b.texels) && std::equal(a.colour, a.colour + 4, b.colour) &&
           a.clip.x0 == b.clip.x0 && a.clip.x1 == b.clip.x1 && a.clip.y0 == b.clip.y0 && a.clip.y1 == b.clip.y1 &&
           a.render_flags == b.render_flags && a.mode_words[0] == b.mode_words[0] &&
           a.mode_words[1] == b.mode_words[1] && a.alpha_code == b.alpha_code && a.renderer == b.renderer;
}

// A drawing that reads the pixels under it (the translucent spans) differs with what lies there.
bool blends(const KeptPictureKey& k)
{
    return (k.render_flags & RENDER_TRANSLUCENT) && k.alpha_code >= 1 && k.alpha_code <= 3;
}

uint16_t* row_of(const LockDescriptor& lock, int32_t y)
{
    return reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
}

// The screen rectangle (inclusive) that the drawing can write: its place, widened by a margin, on the
// screen.
struct Box {
    int32_t x0, y0, x1, y1;
    int32_t width() const { return x1 - x0 + 1; }
    int32_t height() const { return y1 - y0 + 1; }
};
constexpr int32_t box_margin = 4;

Box writable_box(const KeptPictureKey& k)
{
    const int32_t right = k.place[2] == 1 ? k.place[0] + 1 : k.place[0] + k.place[2] - 1;
    const int32_t bottom = k.place[3] == 1 ? k.place[1] + 1 : k.place[1] + k.place[3] - 1;
    return Box{std::max(k.place[0] - box_margin, 0), std::max(k.place[1] - box_margin, 0),
               std::min(right + box_margin, static_cast<int32_t>(k.target_width) - 1),
               std::min(bottom + box_margin, static_cast<int32_t>(k.target_height) - 1)};
}

bool lock_screen(LockDescriptor* lock)
{
    *lock = LockDescriptor{};
    lock->flags = LOCK_WHOLE_SURFACE;
    return driver_slots.drv_lock(render_target, lock) != 0;
}

// The box's pixels read into a buffer, or written from one (a fill when the buffer is a single value).
void read_box(const LockDescriptor& lock, const Box& b, std::vector<uint16_t>* out)
{
    out->resize(static_cast<size_t>(b.width()) * static_cast<size_t>(b.height()));
    for (int32_t y = b.y0; y <= b.y1; ++y)
        std::copy_n(row_of(lock, y) + b.x0, b.width(), out->data() + static_cast<size_t>(y - b.y0) * b.width());
}

void write_box(const LockDescriptor& lock, const Box& b, const std::vector<uint16_t>& pixels)
{
    for (int32_t y = b.y0; y <= b.y1; ++y)
        std::copy_n(pixels.data() + static_cast<size_t>(y - b.y0) * b.width(), b.width(), row_of(lock, y) + b.x0);
}

void fill_box(const LockDescriptor& lock, const Box& b, uint16_t value)
{
    for (int32_t y = b.y0; y <= b.y1; ++y)
        std::fill_n(row_of(lock, y) + b.x0, b.width(), value);
}

// The picture drawn on the screen over its box filled with one value; the box read back.
bool draw_over(const Box& b, uint16_t under, const KeptPictureKey& k, std::vector<uint16_t>* out)
{
    LockDescriptor lock;
    if (!lock_screen(&lock))
        return false;
    fill_box(lock, b, under);
    driver_slots.drv_unlock(&lock);
    k.draw(k.place[0], k.place[1], k.place[2], k.place[3], k.texels[0], k.texels[1], k.texels[2], k.texels[3],
           k.texture, k.colour);
    if (!lock_screen(&lock))
        return false;
    read_box(lock, b, out);
    driver_slots.drv_unlock(&lock);
    return true;
}

// The runs of pixels that read the same over both fills: those the drawing wrote.
void gather_runs(KeptPicture* kept, const Box& b, const std::vector<uint16_t>& dark, const std::vector<uint16_t>& light)
{
    const int32_t width = b.width();
    for (int32_t y = 0; y < b.height(); ++y) {
        const uint16_t* const d = dark.data() + static_cast<size_t>(y) * width;
        const uint16_t* const l = light.data() + static_cast<size_t>(y) * width;
        for (int32_t x = 0; x < width;) {
            if (d[x] != l[x]) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < width && d[x] == l[x])
                ++x;
            kept->runs.push_back(
                KeptRun{b.x0 + start, b.y0 + y, x - start, static_cast<uint32_t>(kept->pixels.size())});
            kept->pixels.insert(kept->pixels.end(), d + start, d + x);
        }
    }
}

// Draws the picture twice on the screen, over black and over white, keeps what it wrote and puts the
// screen back as it was; false when that cannot be done here.
bool make(KeptPicture* kept, const KeptPictureKey& k)
{
    if (!k.target || (k.target_format & FORMAT_DEPTH_MASK) != depth_16 || blends(k) || !k.texture)
        return false;
    const Box b = writable_box(k);
    if (b.x1 < b.x0 || b.y1 < b.y0)
        return false;
    std::vector<uint16_t> saved, dark, light;
    LockDescriptor lock;
    if (!lock_screen(&lock))
        return false;
    read_box(lock, b, &saved);
    driver_slots.drv_unlock(&lock);
    const bool drawn = draw_over(b, under_dark, k, &dark) && draw_over(b, under_light, k, &light);
    if (!lock_screen(&lock))
        return false;
    write_box(lock, b, saved);
    driver_slots.drv_unlock(&lock);
    if (!drawn)
        return false;
    gather_runs(kept, b, dark, light);
    // A picture that writes nothing is drawn afresh: whether its drawing reached the driver is not known.
    return !kept->runs.empty();
}

// The kept pixels onto the screen, with the driver's state left as the drawing leaves it: its texture
// set and taken off again (which leaves the picture's colour-key span mode), the depth shift of 2D.
void copy_runs(const KeptPicture& kept)
{
    view_depth_shift = 0;
    driver_slots.drv_set_texture(kept.key.texture, 0);
    driver_slots.drv_set_texture(nullptr, 0);
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    if (!driver_slots.drv_lock(render_target, &lock))
        return;
    for (const KeptRun& run : kept.runs)
        std::memcpy(row_of(lock, run.y) + run.x, kept.pixels.data() + run.first, sizeof(uint16_t) * run.count);
    driver_slots.drv_unlock(&lock);
}
}  // namespace

void kept_picture_draw(KeptPicture* kept, int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4],
                       sSurface* texture, const uint8_t* colour)
{
    const KeptPictureKey k = key_now(x, y, w, h, texels, texture, colour);
    if (!hud_texels_are_own()) {
        k.draw(x, y, w, h, texels[0], texels[1], texels[2], texels[3], texture, colour);
        return;
    }
    if (!kept->made || !same_key(kept->key, k)) {
        kept_picture_forget(kept);
        kept->key = k;
        kept->made = true;
        kept->kept = make(kept, k);
    }
    if (kept->kept)
        copy_runs(*kept);
    else
        k.draw(x, y, w, h, texels[0], texels[1], texels[2], texels[3], texture, colour);
}

bool kept_picture_covers(const KeptPicture* kept, int32_t x, int32_t y, int32_t w, int32_t h, const int32_t texels[4],
                         sSurface* texture, const uint8_t* colour, const int32_t box[4])
{
    if (!kept->made || !kept->kept || !hud_texels_are_own() || box[2] < box[0] || box[3] < box[1] ||
        !same_key(kept->key, key_now(x, y, w, h, texels, texture, colour)))
        return false;
    // The runs lie in row order, left to right within a row.
    const std::vector<KeptRun>& runs = kept->runs;
    auto run =
        std::lower_bound(runs.begin(), runs.end(), box[1], [](const KeptRun& r, int32_t row) { return r.y < row; });
    for (int32_t row = box[1]; row <= box[3]; ++row) {
        while (run != runs.end() && run->y == row && run->x + run->count - 1 < box[2])
            ++run;
        if (run == runs.end() || run->y != row || run->x > box[0])
            return false;
        while (run != runs.end() && run->y == row)
            ++run;
    }
    return true;
}

void kept_picture_forget(KeptPicture* kept)
{
    kept->made = false;
    kept->kept = false;
    kept->runs.clear();
    kept->pixels.clear();
}

#include "sim/hud/keptpicture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/shell/gameopts.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "kit/simkit.h"
#include "sim/hud/draw2d.h"
#include "sim/hud/hudlayout.h"

namespace {
constexpr uint8_t tint[4] = {40, 200, 120, 255};

// A keyed sheet of mixed texels drawn on the headless software screen over a patterned background,
// as the radars draw their backgrounds.
class KeptPictureOnScreen : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        draw2d_reset();
        set_draw_recording(false);
        saved_draw = hud_draw_context.tinted_texels;
        hud_draw_context.tinted_texels = draw2d_texture_part;
        saved_flags = render_flags_active;
        make_sheet();
    }
    // The render state and the sheet of a screen just opened (closing the screen frees every surface).
    void make_sheet()
    {
        render_flags_active |= RENDER_TEXTURED | RENDER_VERTEX_TINT | RENDER_KEYED_TEXTURES;
        render_flags_active &= ~RENDER_TRANSLUCENT;
        sheet = create_surface(SURFACE_TEXTURE | SURFACE_COLOUR_KEY, 128, 128, 0, 0, 256, nullptr, nullptr);
        ASSERT_NE(sheet, nullptr);
        paint_sheet(1);
    }
    void TearDown() override
    {
        driver_slots.drv_set_texture(nullptr, 0);
        kept_picture_forget(&kept);
        render_flags_active = saved_flags;
        renderer_id = 0;
        hud_draw_context.tinted_texels = saved_draw;
        free_surface(sheet);
        SimTest::TearDown();
    }
    static void paint(sSurface* surface, uint32_t seed)
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        ASSERT_TRUE(driver_slots.drv_lock(surface, &lock));
        uint32_t r = seed;
        for (int32_t y = 0; y < lock.height; ++y)
            for (int32_t x = 0; x < lock.width; ++x) {
                r = r * 1103515245u + 12345u;
                reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] =
                    static_cast<uint16_t>(r >> 16);
            }
        driver_slots.drv_unlock(&lock);
    }
    void paint_sheet(uint32_t seed) { paint(sheet, seed); }
    // The HUD's entries for a renderer that draws its pictures untinted (2), or the tinting one (0).
    static void renderer_untinted(bool untinted)
    {
        renderer_id = untinted ? 2 : 0;
        hud_setup_draw_table();
    }

    // The screen after the picture is drawn over the same background: through the kept pixels, or
    // afresh by the context's entry.
    std::vector<uint16_t> drawn(bool through_kept, const int32_t place[4], const int32_t texels[4])
    {
        paint(render_target, 7);
        if (through_kept)
            kept_picture_draw(&kept, place[0], place[1], place[2], place[3], texels, sheet, tint);
        else
            hud_draw_context.tinted_texels(place[0], place[1], place[2], place[3], texels[0], texels[1], texels[2],
                                           texels[3], sheet, tint);
        return target_pixels();
    }

    KeptPicture kept;
    sSurface* sheet = nullptr;
    HudTintedTexelsFn saved_draw = nullptr;
    uint32_t saved_flags = 0;
};

// Every change the drawing depends on, one after another on the same kept picture: after each the
// kept copy (drawn twice, the second from the copy) leaves the screen as a fresh drawing does.
TEST_F(KeptPictureOnScreen, EqualsAFreshDrawingAfterEveryChange)
{
    const struct {
        const char* change;
        uint32_t screen_width, screen_height;  // 0: as it is
        int32_t place[4];
        int32_t texels[4];
        ClipWindow clip;
        bool untinted;
        uint32_t sheet_seed;  // 0: as it is (a new seed repaints the sheet and forgets the copy, as init does)
    } steps[] = {
        {"first", 0, 0, {4, 3, 40, 30}, {0, 0, 97, 63}, {0, 63, 0, 47}, false, 0},
        {"moved (another layout)", 0, 0, {9, 5, 40, 30}, {0, 0, 97, 63}, {0, 63, 0, 47}, false, 0},
        {"scaled", 0, 0, {9, 5, 51, 37}, {0, 0, 97, 63}, {0, 63, 0, 47}, false, 0},
        {"clipped", 0, 0, {9, 5, 51, 37}, {0, 0, 97, 63}, {12, 50, 8, 40}, false, 0},
        {"other texels", 0, 0, {9, 5, 51, 37}, {10, 4, 60, 90}, {0, 63, 0, 47}, false, 0},
        {"untinted renderer", 0, 0, {9, 5, 51, 37}, {10, 4, 60, 90}, {0, 63, 0, 47}, true, 0},
        {"screen reopened larger", 100, 80, {30, 20, 60, 50}, {0, 0, 97, 63}, {0, 99, 0, 79}, false, 0},
        {"screen reopened smaller", 64, 48, {4, 3, 40, 30}, {0, 0, 97, 63}, {0, 63, 0, 47}, false, 0},
        {"sheet loaded again", 0, 0, {4, 3, 40, 30}, {0, 0, 97, 63}, {0, 63, 0, 47}, false, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.change);
        if (step.screen_width) {
            ASSERT_TRUE(reopen_screen(step.screen_width, step.screen_height));
            set_draw_recording(false);
            make_sheet();
        }
        if (step.sheet_seed) {
            paint_sheet(step.sheet_seed);
            kept_picture_forget(&kept);
        }
        renderer_untinted(step.untinted);
        gfx_set_clip(step.clip.x0, step.clip.x1, step.clip.y0, step.clip.y1);
        const std::vector<uint16_t> fresh = drawn(false, step.place, step.texels);
        EXPECT_EQ(drawn(true, step.place, step.texels), fresh);
        EXPECT_TRUE(kept.kept) << "the picture is kept";
        EXPECT_EQ(drawn(true, step.place, step.texels), fresh) << "from the kept copy";
        const std::vector<uint16_t> under = (paint(render_target, 7), target_pixels());
        EXPECT_NE(fresh, under) << "the picture shows";
    }
    renderer_untinted(false);
}

// A box counts as covered when the next drawing copies kept pixels over every pixel of it: pixel by
// pixel, exactly those the drawing writes (the keyed sheet leaves holes), and none before the picture
// is kept or once anything the drawing depends on has changed.
TEST_F(KeptPictureOnScreen, CoversExactlyThePixelsTheCopyWrites)
{
    const int32_t place[4] = {4, 3, 40, 30}, texels[4] = {0, 0, 97, 63};
    const auto covers = [&](const int32_t at[4], int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        const int32_t box[4] = {x0, y0, x1, y1};
        return kept_picture_covers(&kept, at[0], at[1], at[2], at[3], texels, sheet, tint, box);
    };
    EXPECT_FALSE(covers(place, 10, 10, 10, 10)) << "not yet kept";
    const std::vector<uint16_t> over_first = drawn(true, place, texels);
    ASSERT_TRUE(kept.kept);
    // The second time over the first background's inverse: a pixel the drawing leaves reads otherwise.
    paint(render_target, 7);
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    ASSERT_TRUE(driver_slots.drv_lock(render_target, &lock));
    for (int32_t y = 0; y < lock.height; ++y)
        for (int32_t x = 0; x < lock.width; ++x) {
            uint16_t& pixel = reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x];
            pixel = static_cast<uint16_t>(~pixel);
        }
    driver_slots.drv_unlock(&lock);
    kept_picture_draw(&kept, place[0], place[1], place[2], place[3], texels, sheet, tint);
    const std::vector<uint16_t> over_second = target_pixels();
    const auto width = static_cast<int32_t>(render_target->width);
    const auto height = static_cast<int32_t>(render_target->height);
    int32_t written = 0, holes = 0;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const size_t at = static_cast<size_t>(y) * width + x;
            const bool writes = over_first[at] == over_second[at];
            (writes ? written : holes) +=
                x >= place[0] && x < place[0] + place[2] && y >= place[1] && y < place[1] + place[3];
            ASSERT_EQ(covers(place, x, y, x, y), writes) << x << "," << y;
        }
    EXPECT_GT(written, 0);
    EXPECT_GT(holes, 0) << "the keyed texels leave holes";
    // A box is covered when all of its pixels are.
    EXPECT_FALSE(covers(place, 0, 0, width - 1, height - 1));
    const int32_t moved[4] = {5, 3, 40, 30};
    bool any = false;
    for (int32_t y = 0; y < height && !any; ++y)
        for (int32_t x = 0; x < width && !any; ++x)
            any = covers(moved, x, y, x, y);
    EXPECT_FALSE(any) << "another place is another picture";
    render_flags_active &= ~RENDER_KEYED_TEXTURES;
    EXPECT_FALSE(covers(place, place[0], place[1], place[0], place[1])) << "another render state";
    render_flags_active |= RENDER_KEYED_TEXTURES;
}

// Drawings that blend with the screen, and entries put in by tests, are drawn afresh every time.
TEST_F(KeptPictureOnScreen, TranslucentDrawingsAreNotKept)
{
    const int32_t place[4] = {4, 3, 40, 30}, texels[4] = {0, 0, 97, 63};
    render_flags_active |= RENDER_TRANSLUCENT;
    poly_alpha_code = 3;
    driver_slots.drv_span_mode();
    const std::vector<uint16_t> fresh = drawn(false, place, texels);
    EXPECT_EQ(drawn(true, place, texels), fresh);
    EXPECT_FALSE(kept.kept);
    poly_alpha_code = 0;
    driver_slots.drv_span_mode();
}
}  // namespace

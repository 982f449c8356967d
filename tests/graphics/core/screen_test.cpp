// Screen set-up, tidy-up, presenting and the graphics interface's words, on the headless display.
#include <gtest/gtest.h>

#include "engine/app/apphooks.h"
#include "engine/base/list.h"
#include "engine/app/appseams.h"
#include "engine/app/framework.h"
#include "graphics/link/gfxlink.h"
#include "graphics/core/nulldriver.h"
#include "graphics/surface/palette.h"
#include "platform/win32/msgbox.h"
#include "graphics/core/screen_fixture.h"
#include "test_support.h"

namespace {
// Drives the screen's life through the graphics interface: set-up, presenting, lost surfaces, a
// change of size and tidy-up, then the framework's start-up when set-up fails. The tests call the
// gfx functions and the driver's slots, and judge the outcome by the interface's globals, the
// target's pixels and the picture the headless display shows. Between screens the slots hold a
// null driver, which the first tests check before set-up, after tidy-up and after a failure.
// Colours are four bytes in the order blue, green, red, alpha.
const uint8_t red[4] = {0, 0, 255, 255};

// Checks the answers the slots give while no screen is up: drawable, set texture and texture
// notice say 1, while locking, creating surface data and presenting say 0. The last two calls have
// no result to compare and only have to return; the lines call passes a count of 2 with no points,
// so the null driver must not read them.
void expect_null_driver()
{
    EXPECT_EQ(driver_slots.drv_drawable(), 1);
    LockDescriptor lock;
    sSurface surface;
    EXPECT_EQ(driver_slots.drv_lock(&surface, &lock), 0);
    EXPECT_EQ(driver_slots.drv_create_surface_data(&surface), 0);
    EXPECT_EQ(driver_slots.drv_set_texture(&surface, 0), 1);
    EXPECT_EQ(driver_slots.drv_texture_notice(&surface), 1);
    EXPECT_EQ(driver_slots.drv_render_mode(1, 2), 0);
    EXPECT_EQ(driver_slots.drv_present(), 0);
    EXPECT_EQ(driver_slots.drv_set_render_target(&surface), nullptr);
    driver_slots.drv_fill_rect(0, 0, 10, 10, red);
    driver_slots.drv_lines(2, nullptr);
}

TEST_F(ScreenTest, SetUpAndTidyUpGoThroughTheNullDriver)
{
    expect_null_driver();
    ASSERT_TRUE(open_screen(640, 480));
    EXPECT_EQ(screen_up, 1);
    EXPECT_EQ(render_target, &screen_surface);
    EXPECT_EQ(gfx_render_mode(), 1);
    EXPECT_EQ(driver_caps & 1, 1u);
    EXPECT_EQ(features_effective, 0x84f1u);
    // The active flags are 0xccff cut down to the effective features. Here 0x84f1 lies wholly
    // within 0xccff, so the result is 0x84f1 itself.
    EXPECT_EQ(render_flags_active, 0xccffu & 0x84f1u);
    // The clip window's far edges are inclusive: a width of 640 ends at 639.
    EXPECT_EQ(clip_window.x1, 639);
    EXPECT_EQ(clip_window.y1, 479);
    EXPECT_NE(driver_slots.drv_fill, nullptr);
    EXPECT_EQ(list_count(renderer_list), 1);
    EXPECT_EQ(list_count(software_renderer()->modes), 7);
    const auto* first = static_cast<const ScreenMode*>(list_first(software_renderer()->modes));
    EXPECT_EQ(first->width, 320u);
    EXPECT_EQ(first->height, 200u);
    // Left unfreed on purpose. The tidy-up has to release the surfaces still alive, or the live
    // object count below would not be 0.
    sSurface* const kept = create_surface(0, 4, 4, 0, 0, 0, nullptr, nullptr);
    ASSERT_NE(kept, nullptr);
    gfx_tidy_screen();
    EXPECT_EQ(screen_up, 0);
    EXPECT_EQ(renderer_list, nullptr);
    EXPECT_EQ(ddraw_live_objects(), 0);
    expect_null_driver();
}

TEST_F(ScreenTest, ConfigurationIsCorrected)
{
    headless_ddraw_set_desktop_format(16, 6);
    // A size of zero and a flag that does not survive: set-up must fill in 640 x 480 and 16 bits,
    // and write flags 0x80 in place of 0x8 into the caller's configuration.
    config = config_of(0, 0, 0x8);
    ASSERT_EQ(gfx_setup_screen(&config), 1);
    EXPECT_EQ(config.width, 640u);
    EXPECT_EQ(config.height, 480u);
    EXPECT_EQ(config.bits_per_pixel, 16u);
    EXPECT_EQ(config.flags, 0x80u);
    EXPECT_EQ(config.feature_mask, 0x84f1u);
    ScreenConfig current;
    gfx_get_screen_config(&current);
    // The screen's own copy has bit 0 set as well, 0x80 | 1 = 0x81, while the caller's stays at
    // 0x80.
    EXPECT_EQ(current.flags, 0x81u);
}

TEST_F(ScreenTest, LayoutFollowsTheDesktop)
{
    ASSERT_TRUE(open_screen(64, 48, 5));
    EXPECT_TRUE(software_screen_info().layout_555);
    EXPECT_EQ(screen_surface.format.pack, pack_555);
    // The layout is chosen at set-up, so the screen has to be closed and opened again to follow
    // the new desktop.
    gfx_tidy_screen();
    ASSERT_TRUE(open_screen(64, 48, 6));
    EXPECT_FALSE(software_screen_info().layout_555);
    EXPECT_EQ(screen_surface.format.pack, pack_565);
    // A surface created without a format of its own takes the screen's layout.
    sSurface* const surface = create_surface(0, 2, 2, 0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(surface->format.pack, pack_565);
}

TEST_F(ScreenTest, SetUpFailures)
{
    // Windowed with both memory flags: no way to make a drawing surface.
    EXPECT_FALSE(open_screen(64, 48, 6, 0xc0));
    // A set-up that fails half way must put the null driver back and release what it had made.
    expect_null_driver();
    EXPECT_EQ(ddraw_live_objects(), 0);
    // A 32-bit desktop in a window.
    headless_ddraw_set_desktop_format(32, 6);
    // Built by hand because open_screen would set the desktop back to 16 bits and hide the
    // failure.
    config = config_of(64, 48, 0x80);
    EXPECT_EQ(gfx_setup_screen(&config), 0);
    EXPECT_EQ(ddraw_live_objects(), 0);
    headless_ddraw_set_desktop_format(16, 6);
    // No DirectDraw at all.
    DirectDrawFailures failures;
    failures.create = true;
    headless_ddraw_set_failures(failures);
    EXPECT_FALSE(open_screen(64, 48));
    headless_ddraw_set_failures({});
    // The same call succeeds once the injected failure is gone, so the failed attempts left
    // nothing that blocks a later one.
    EXPECT_TRUE(open_screen(64, 48));
}

TEST_F(ScreenTest, UnknownScreenTypes)
{
    config = config_of(64, 48, 0x80);
    // Type 3 is turned down with a plain 0, whereas type 7 stops the program with a message.
    config.screen_type = 3;
    EXPECT_EQ(gfx_setup_screen(&config), 0);
    config.screen_type = 7;
    EXPECT_EQ(expect_exit([&] { gfx_setup_screen(&config); }), "Unknown graphics screen type for setup");
    EXPECT_EQ(expect_exit([] { gfx_tidy_screen(); }), "Unknown graphics screen type for tidyup");
    // The tidy-up stops on the unknown type left in gfx_screen. Without a valid type here, the
    // fixture's own tidy-up in TearDown would stop in the same way.
    gfx_screen.type = SCREEN_TYPE_SOFTWARE;
}

TEST_F(ScreenTest, FullScreenPresentMethods)
{
    // The flags pick the way of presenting: with 0x2, the flag 0x80 gives a page flip, and 0x40
    // gives a separate drawing surface that is blitted and then flipped.
    ASSERT_TRUE(open_screen(320, 240, 6, 0x2 | 0x80));
    EXPECT_EQ(software_screen_info().present_method, PRESENT_FLIP);
    EXPECT_EQ(screen_flips, 1);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN) > 0, true);
    // A real page swap: the back buffer then holds the frame before last.
    driver_slots.drv_clear_screen(red);
    gfx_flip();
    EXPECT_EQ(software_screen_info().page_toggle, 1);
    // After one flip the target is the other page, which has not been cleared to red (0xf800 in
    // 5-6-5).
    EXPECT_NE(target_pixel(0, 0), 0xf800);
    gfx_tidy_screen();
    ASSERT_TRUE(open_screen(320, 240, 6, 0x2 | 0x40));
    EXPECT_EQ(software_screen_info().present_method, PRESENT_BLIT_THEN_FLIP);
    EXPECT_EQ(screen_flips, 0);
    driver_slots.drv_clear_screen(red);
    gfx_flip();
    EXPECT_EQ(target_pixel(0, 0), 0xf800);  // the drawing surface keeps its frame
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ddraw_read_display(&pixels, &width, &height));
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // The display is read back as 0xRRGGBB whatever the surface's layout.
    EXPECT_EQ(pixels[0], 0xff0000u);
}

TEST_F(ScreenTest, WindowedPresentShowsTheFrame)
{
    ASSERT_TRUE(open_screen(64, 48, 5));
    EXPECT_EQ(software_screen_info().present_method, PRESENT_WINDOW_BLIT);
    const uint8_t blue[4] = {255, 0, 0, 255};
    driver_slots.drv_clear_screen(blue);
    // The right and bottom edges are exclusive: the fill covers x 1 to 2 and y 2 to 3. So (1, 2)
    // and (2, 3) read red below, while (3, 4) is still blue.
    driver_slots.drv_fill_rect(1, 2, 3, 4, red);
    // The counters run on from earlier frames, so the test compares differences and not absolute
    // values.
    const int frames = ddraw_frames_shown();
    const uint32_t counter = gfx_frame_counter;
    gfx_flip();
    EXPECT_EQ(gfx_frame_counter, counter + 1);
    EXPECT_EQ(ddraw_frames_shown(), frames + 1);
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ddraw_read_display(&pixels, &width, &height));
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 48);
    EXPECT_EQ(pixels[0], 0x0000ffu);  // bit 15 of the 5-5-5 pixels is ignored
    EXPECT_EQ(pixels[2 * 64 + 1], 0xff0000u);
    EXPECT_EQ(pixels[3 * 64 + 2], 0xff0000u);
    EXPECT_EQ(pixels[4 * 64 + 3], 0x0000ffu);
}

// The first pixel of the frame last shown, as the display reads it.
uint32_t shown_pixel()
{
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    EXPECT_TRUE(ddraw_read_display(&pixels, &width, &height));
    // A failed read is already recorded as a test failure; returning 0 just keeps the index within
    // the empty vector.
    return pixels.empty() ? 0 : pixels[0];
}

// The display reads the frame last shown, whatever is drawn meanwhile and wherever: into the back
// buffer after a page swap or a window's blit, into the front page before the vertical blank; and
// after the surfaces are gone.
TEST_F(ScreenTest, TheFrameLastShownIsReadWhateverIsDrawnAfterIt)
{
    const uint8_t blue[4] = {255, 0, 0, 255};
    // The two presenting paths, full screen with a page swap and a blit into a window, must behave
    // alike here.
    for (const int flags : {0x2 | 0x80, 0}) {
        SCOPED_TRACE(flags);
        ASSERT_TRUE(open_screen(64, 48, 6, flags));
        driver_slots.drv_clear_screen(red);
        gfx_flip();
        EXPECT_EQ(shown_pixel(), 0xff0000u);
        driver_slots.drv_clear_screen(blue);
        EXPECT_EQ(shown_pixel(), 0xff0000u);
        gfx_flip();
        EXPECT_EQ(shown_pixel(), 0x0000ffu);
        driver_slots.drv_clear_screen(red);
        EXPECT_EQ(shown_pixel(), 0x0000ffu);
        // A point drawn into the front page through its lock shows at the vertical blank.
        ASSERT_EQ(driver_slots.drv_draw_to_front(1), 1);
        driver_slots.drv_point(0, 0, red);
        // Ends the lock the point was drawn through. The display still shows blue after that, as a
        // change to the front page is picked up at the vertical blank and not at the unlock.
        software_release_target_lock();
        EXPECT_EQ(shown_pixel(), 0x0000ffu);
        driver_slots.drv_wait_vblank();
        EXPECT_EQ(shown_pixel(), 0xff0000u);
        // Drawing goes back to the hidden surface before the screen is closed, so the next pass
        // starts from the ordinary state.
        ASSERT_EQ(driver_slots.drv_draw_to_front(0), 1);
        gfx_tidy_screen();
        // No surface exists any more, so the display must be keeping the last frame in storage of
        // its own.
        EXPECT_EQ(shown_pixel(), 0xff0000u);
    }
}

TEST_F(ScreenTest, LostSurfacesAreRestoredOnTheNextFrame)
{
    ASSERT_TRUE(open_screen(64, 48));
    EXPECT_EQ(driver_slots.drv_drawable(), 1);
    headless_ddraw_lose_surfaces(0);
    driver_slots.drv_fill_rect(0, 0, 4, 4, red);  // the fill fails quietly
    EXPECT_EQ(driver_slots.drv_drawable(), 0);    // restored this time: the frame is skipped
    EXPECT_EQ(driver_slots.drv_drawable(), 1);
    headless_ddraw_lose_surfaces(0);
    // Two restores will fail. The first two calls below each use one up; the third succeeds but
    // still answers 0, since the restored surfaces have lost their picture; the fourth allows
    // drawing.
    headless_ddraw_fail_restores(2);
    EXPECT_EQ(driver_slots.drv_drawable(), 0);
    EXPECT_EQ(driver_slots.drv_drawable(), 0);
    EXPECT_EQ(driver_slots.drv_drawable(), 0);  // restored now
    EXPECT_EQ(driver_slots.drv_drawable(), 1);
}

TEST_F(ScreenTest, DrawToFrontSwapsOnce)
{
    ASSERT_TRUE(open_screen(64, 48));
    EXPECT_EQ(driver_slots.drv_draw_to_front(1), 1);
    // Asking again must change nothing. A second swap would send the fill below to the hidden
    // surface, and the vertical blank would not show it.
    EXPECT_EQ(driver_slots.drv_draw_to_front(1), 1);
    EXPECT_EQ(software_screen_info().draw_to_front, 1);
    // Drawing goes to the visible surface: it shows at the next vertical blank.
    driver_slots.drv_fill_rect(0, 0, 64, 48, red);
    driver_slots.drv_wait_vblank();
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    ASSERT_TRUE(ddraw_read_display(&pixels, &width, &height));
    EXPECT_EQ(pixels[0], 0xff0000u);
    // The last pixel of the 64 x 48 frame, element 3071 of 3072, shows that the fill reached the
    // far corner.
    EXPECT_EQ(pixels[47 * 64 + 63], 0xff0000u);
    EXPECT_EQ(driver_slots.drv_draw_to_front(0), 1);
    EXPECT_EQ(software_screen_info().draw_to_front, 0);
}

TEST_F(ScreenTest, ChangeScreenFallsBackToTheOldConfiguration)
{
    ASSERT_TRUE(open_screen(64, 48));
    sSurface* const surface = create_surface(0, 4, 4, 0, 0, 0, nullptr, nullptr);
    ScreenConfig bigger = config_of(128, 96, 0x80);
    EXPECT_EQ(gfx_change_screen(&bigger), 1);
    // The call returns 1 both when the new configuration is used and when the old one is brought
    // back, so a caller has to read config_took to tell them apart.
    EXPECT_EQ(config_took, 1);
    EXPECT_EQ(gfx_screen.width, 128u);
    EXPECT_EQ(clip_window.x1, 127);
    EXPECT_NE(surface->driver_data, nullptr);  // surfaces outlive the change
    // 0xc0 sets both memory flags in a window, which set-up refuses; the change must end with a
    // working screen all the same.
    ScreenConfig impossible = config_of(128, 96, 0xc0);
    EXPECT_EQ(gfx_change_screen(&impossible), 1);
    EXPECT_EQ(config_took, 0);
    EXPECT_EQ(gfx_screen.width, 128u);
    EXPECT_EQ(screen_up, 1);
}

// The flights' screen sizes and the campaign's between them, on a 1280 x 1024 desktop: the window
// takes each size in the middle of the desktop, wholly on it, and the presented client rectangle
// follows it.
TEST_F(ScreenTest, EachScreenSizeKeepsTheWindowWhollyOnTheDesktop)
{
    // Set before the screen is opened, since the window is centred on this size: 800 x 600 goes to
    // left (1280 - 800) / 2 = 240 and top (1024 - 600) / 2 = 212.
    headless_set_screen_size(1280, 1024);
    ASSERT_TRUE(open_screen(640, 480));
    const uint32_t sizes[][2] = {{1024, 768}, {640, 480}, {800, 600}, {320, 200}, {1024, 768}, {640, 480}};
    for (const auto& size : sizes) {
        ScreenConfig next = config_of(size[0], size[1], 0x80);
        ASSERT_EQ(gfx_change_screen(&next), 1);
        ASSERT_EQ(config_took, 1);
        RECT rect;
        ASSERT_TRUE(GetWindowRect(main_hwnd, &rect));
        const int width = static_cast<int>(size[0]), height = static_cast<int>(size[1]);
        EXPECT_EQ(rect.left, (1280 - width) / 2) << width;
        EXPECT_EQ(rect.top, (1024 - height) / 2) << width;
        // The outer rectangle is exactly the screen's size, so the window has no frame, and its
        // client rectangle below shares the same edges.
        EXPECT_EQ(rect.right - rect.left, width);
        EXPECT_EQ(rect.bottom - rect.top, height);
        EXPECT_EQ(client_screen_rect.left, rect.left);
        EXPECT_EQ(client_screen_rect.bottom, rect.bottom);
    }
}

TEST_F(ScreenTest, InterfaceWords)
{
    ASSERT_TRUE(open_screen(640, 480));
    // The order is x0, x1, y0, y1. The x range is cut to 0..639, and y0 equal to y1 is a valid
    // window one row high, as both ends are inclusive.
    gfx_set_clip(-5, 2000, 10, 10);
    EXPECT_EQ(clip_window.x0, 0);
    EXPECT_EQ(clip_window.x1, 639);
    EXPECT_EQ(clip_window.y0, 10);
    EXPECT_EQ(clip_window.y1, 10);
    // gfx_enable returns the state before the call: switched off here, the feature reports 0 at
    // the next call and 1 at the one after.
    gfx_enable(0x80, 0);
    EXPECT_EQ(gfx_enable(0x80, 1), 0);
    EXPECT_EQ(gfx_enable(0x80, 1), 1);
    driver_slots.drv_texture_mode(1, 16);  // the driver's word 2 is 4
    // 8 and 16 are stored as words 2 and 4, and the 4 below as 1. A 0 asks for no change, so that
    // word is taken from the one now active.
    gfx_set_mode_words(8, 16);
    EXPECT_EQ(mode_words_requested[0], 2u);
    EXPECT_EQ(mode_words_requested[1], 4u);
    gfx_set_mode_words(4, 0);
    EXPECT_EQ(mode_words_requested[0], 1u);
    EXPECT_EQ(mode_words_requested[1], mode_words_active[1]);
    const int32_t far_limit = gfx_far_limit;
    // A far limit equal to the near one would leave no depth between them, so it is ignored and
    // the old limit stays.
    gfx_set_far_limit(gfx_near_limit);
    EXPECT_EQ(gfx_far_limit, far_limit);
    EXPECT_EQ(gfx_texture_kind(), 2);
    EXPECT_EQ(gfx_is_true_colour(), 1);
    // Returns the mode it replaces, 1 here and 2 on the way back. Mode 2 keeps the target locked.
    EXPECT_EQ(gfx_set_render_mode(2), 1);
    EXPECT_TRUE(software_target_locked());
    EXPECT_EQ(gfx_set_render_mode(1), 2);
}

TEST(CardOptions, FtAndFd)
{
    gfx_set_ft_option(16);
    // 1 and 33 are refused and leave the 16 set before them.
    gfx_set_ft_option(1);
    gfx_set_ft_option(33);
    EXPECT_EQ(gfx_ft_option(), 16);
    EXPECT_EQ(gfx_set_card_quirks("matrox4"), 1);
    EXPECT_EQ(gfx_set_card_quirks("PVR"), 0);
    EXPECT_EQ(gfx_set_card_quirks("3dfx"), 1);
    EXPECT_EQ(gfx_set_card_quirks("3dlabs"), 0);
    EXPECT_EQ(gfx_set_card_quirks("xyz"), 0);
}

// The framework's start-up retries a failed screen set-up while retry_hook asks for it.
struct RetryRun {
    // Static because the hooks are lambdas without captures and can reach no object. The fixture
    // sets it to 0 before each test.
    static inline int retries = 0;
    static int register_with_retry()
    {
        app_hooks = AppHooks{};
        app_hooks.config_hook = [](ScreenConfig* c) { *c = ScreenTest::config_of(64, 48, 0x80); };
        app_hooks.retry_hook = [](ScreenConfig*) {
            ++retries;
            // Removing the failure is what lets the second attempt succeed; the 1 returned asks
            // for that attempt. With the failure still in place the hook would go on asking.
            headless_ddraw_set_failures({});
            return 1;
        };
        // Quits as soon as the program has started, so that app_run returns to the test.
        app_hooks.start_hook = [] { app_quit = 1; };
        return 1;
    }
    static int register_without_retry()
    {
        // Takes the same hooks and then removes the retry one, so the two runs differ in nothing
        // else.
        register_with_retry();
        app_hooks.retry_hook = nullptr;
        return 1;
    }
};

// Makes no window and no screen itself: start-up is left to app_run, and DirectDraw creation is
// already failing when it begins. This is why it does not build on ScreenTest, whose SetUp does
// part of that work.
class FrameworkScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        app_reset_for_tests();
        headless_windows_reset();
        gfx_link_framework();
        DirectDrawFailures failures;
        failures.create = true;
        headless_ddraw_set_failures(failures);
        RetryRun::retries = 0;
    }
    void TearDown() override
    {
        headless_ddraw_set_failures({});
        gfx_tidy_screen();
        app_seams_reset();
        app_reset_for_tests();
        headless_windows_reset();
        stop_reset_for_tests();
    }
};

TEST_F(FrameworkScreenTest, SetUpFailureWithRetryHook)
{
    EXPECT_EQ(app_run(RetryRun::register_with_retry, nullptr, "", 1), 0);
    // Exactly one retry: the hook is not asked again after the second attempt succeeds.
    EXPECT_EQ(RetryRun::retries, 1);
    EXPECT_EQ(ddraw_live_objects(), 0);
}

TEST_F(FrameworkScreenTest, SetUpFailureWithoutRetryHookIsFatal)
{
    // expect_exit runs the call that stops the program and hands back the message it stopped with.
    const std::string text = expect_exit([] { app_run(RetryRun::register_without_retry, nullptr, "", 1); });
    EXPECT_EQ(text,
              "Unable to initialise graphics system,\nplease check system configuration and ensure\nthat the "
              "latest version of Direct X and drivers\nhave been installed.\n");
}
}  // namespace

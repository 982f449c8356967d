// The frame the headless display reads: the last one shown, whatever is drawn or freed after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

namespace {
// Follows 16-bit frames through a DirectDraw flip chain to the 0x00RRGGBB pixels the headless
// display reads back. The fixture opens a window, takes exclusive full screen and creates a
// primary surface with one back buffer; paint fills a surface with one colour and shown reduces
// the display to a single value. The tests pin down when drawing becomes visible: a flip shows its
// page at once, drawing into the front waits for the vertical blank, and a shown frame stays
// readable after the primary is released.
constexpr int frame_width = 8, frame_height = 6;

LRESULT quiet_proc(HWND window, UINT message, WPARAM w, LPARAM l) { return DefWindowProcA(window, message, w, l); }

class ShownFrame : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_backend(PlatformBackend::headless);
        headless_windows_reset();
        WNDCLASSEXA window_class = {};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = quiet_proc;
        window_class.lpszClassName = "ShownFrameTest";
        RegisterClassExA(&window_class);
        window = CreateWindowExA(0, "ShownFrameTest", "t", WS_POPUP, 0, 0, frame_width, frame_height, nullptr, nullptr,
                                 nullptr, nullptr);
        LPDIRECTDRAW first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(IDirectDraw_QueryInterface(first, IID_IDirectDraw2, &dd), DD_OK);
        IDirectDraw_Release(first);
        // DirectDraw ties mode changes and flip chains to the exclusive level, so this comes
        // before both.
        ASSERT_EQ(IDirectDraw2_SetCooperativeLevel(dd, window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
        ASSERT_EQ(IDirectDraw2_SetDisplayMode(dd, frame_width, frame_height, 16, 0, 0), DD_OK);
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = 1;
        description.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        ASSERT_EQ(IDirectDraw2_CreateSurface(dd, &description, &primary, nullptr), DD_OK);
        DDSCAPS back_caps{DDSCAPS_BACKBUFFER};
        ASSERT_EQ(IDirectDrawSurface_GetAttachedSurface(primary, &back_caps, &back), DD_OK);
    }
    void TearDown() override
    {
        if (back)
            IDirectDrawSurface_Release(back);  // the reference the attached surface was handed out with
        if (primary)
            IDirectDrawSurface_Release(primary);
        if (dd)
            IDirectDraw2_Release(dd);
        headless_windows_reset();
    }

    // Every pixel of the surface set to value, through its lock.
    static void paint(LPDIRECTDRAWSURFACE surface, uint16_t value)
    {
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        ASSERT_EQ(IDirectDrawSurface_Lock(surface, nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
        auto* const pixels = static_cast<uint16_t*>(description.lpSurface);
        for (int y = 0; y < frame_height; ++y)
            for (int x = 0; x < frame_width; ++x)
                pixels[y * (description.lPitch / 2) + x] = value;
        IDirectDrawSurface_Unlock(surface, nullptr);
    }

    // The colour of every pixel the display reads, or 1 when they differ.
    static uint32_t shown()
    {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_TRUE(ddraw_read_display(&pixels, &w, &h));
        EXPECT_EQ(w, frame_width);
        EXPECT_EQ(h, frame_height);
        // The mark 1 for a mixed picture cannot be taken for one of the pure colours the tests
        // expect.
        for (const uint32_t p : pixels)
            if (p != pixels[0])
                return 1;
        return pixels.empty() ? 1 : pixels[0];
    }

    HWND window = nullptr;
    LPDIRECTDRAW2 dd = nullptr;
    LPDIRECTDRAWSURFACE primary = nullptr;
    LPDIRECTDRAWSURFACE back = nullptr;
};

// Each fills one field of 5-6-5 completely, so it widens to a full 0xFF in its channel.
constexpr uint16_t red = 0xF800, green = 0x07E0, blue = 0x001F;

TEST_F(ShownFrame, DrawingIntoTheFrontShowsOnlyAtTheVerticalBlank)
{
    paint(back, red);
    ASSERT_EQ(IDirectDrawSurface_Flip(primary, nullptr, DDFLIP_WAIT), DD_OK);
    // A flip exchanges the pages behind the two surfaces, so back now draws on the page that was
    // in front and primary on the red one.
    paint(back, green);  // the page shown before
    paint(primary, blue);
    // The display still gives the frame as it was flipped, although its page has been painted
    // blue.
    EXPECT_EQ(shown(), 0xFF0000u);
    ASSERT_EQ(IDirectDraw2_WaitForVerticalBlank(dd, DDWAITVB_BLOCKBEGIN, nullptr), DD_OK);
    EXPECT_EQ(shown(), 0x0000FFu);
    ASSERT_EQ(IDirectDrawSurface_Flip(primary, nullptr, DDFLIP_WAIT), DD_OK);
    // The green painted into the back before the wait arrives with this flip.
    EXPECT_EQ(shown(), 0x00FF00u);
}

TEST_F(ShownFrame, TheFrameOutlivesItsSurfaces)
{
    paint(back, green);
    ASSERT_EQ(IDirectDrawSurface_Flip(primary, nullptr, DDFLIP_WAIT), DD_OK);
    IDirectDrawSurface_Release(primary);
    // Keeps TearDown from releasing the surface a second time.
    primary = nullptr;
    // Takes 192 pixels, four frames' worth, and fills them with blue: a display still reading the
    // freed page could then return blue instead of green.
    std::vector<uint16_t> reuse(static_cast<size_t>(frame_width) * frame_height * 4, blue);  // memory handed out again
    EXPECT_EQ(shown(), 0x00FF00u);
}
}  // namespace

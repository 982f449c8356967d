// Colour fills of memory surfaces: exactly the rectangle, clipped to the surface, every row of it.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/backend.h"
#include "platform/directx/ddraw.h"

namespace {
// Fills a small 16-bit surface in system memory through DirectDraw's Blt and reads it back pixel
// by pixel, so that both a missed pixel and a spill past the rectangle show up. The fixture
// creates a new surface for each test; fill writes to it and pixel reads it through a lock. The
// tests lay down a ground colour first, then compare every pixel with a value worked out from its
// coordinates.
constexpr int width = 9, height = 7;

class ColourFill : public testing::Test {
protected:
    void SetUp() override
    {
        platform_select_backend(PlatformBackend::headless);
        LPDIRECTDRAW first = nullptr;
        ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        ASSERT_EQ(IDirectDraw_QueryInterface(first, IID_IDirectDraw2, &dd), DD_OK);
        // The queried interface holds its own reference, so the first one can go.
        IDirectDraw_Release(first);
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        description.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        description.dwWidth = width;
        description.dwHeight = height;
        description.ddsCaps.dwCaps = DDSCAPS_SYSTEMMEMORY | DDSCAPS_OFFSCREENPLAIN;
        ASSERT_EQ(IDirectDraw2_CreateSurface(dd, &description, &surface, nullptr), DD_OK);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when these pointers may still be
        // null.
        if (surface)
            IDirectDrawSurface_Release(surface);
        if (dd)
            IDirectDraw2_Release(dd);
    }

    HRESULT fill(const RECT* rect, uint16_t value)
    {
        DDBLTFX fx{};
        fx.dwSize = sizeof fx;
        fx.dwFillColor = value;
        return IDirectDrawSurface_Blt(surface, rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    }

    uint16_t pixel(int x, int y)
    {
        DDSURFACEDESC description{};
        description.dwSize = sizeof description;
        EXPECT_EQ(IDirectDrawSurface_Lock(surface, nullptr, &description, DDLOCK_WAIT, nullptr), DD_OK);
        // lPitch counts bytes and may exceed the row's pixels, so it is halved to step in 16-bit
        // units.
        const uint16_t value = static_cast<const uint16_t*>(description.lpSurface)[y * (description.lPitch / 2) + x];
        IDirectDrawSurface_Unlock(surface, nullptr);
        return value;
    }

    LPDIRECTDRAW2 dd = nullptr;
    LPDIRECTDRAWSURFACE surface = nullptr;
};

TEST_F(ColourFill, FillsTheRectangleClippedToTheSurfaceAndNothingElse)
{
    ASSERT_EQ(fill(nullptr, 0x1111), DD_OK);  // the whole surface
    const RECT inside{2, 1, 6, 5};
    ASSERT_EQ(fill(&inside, 0xabcd), DD_OK);
    // Clipped to the surface, this leaves columns 7 and 8 of rows 5 and 6, four pixels.
    const RECT past_the_corner{7, 5, 20, 30};
    ASSERT_EQ(fill(&past_the_corner, 0x7e0f), DD_OK);
    const RECT one_row{0, 6, 3, 7};
    ASSERT_EQ(fill(&one_row, 0x0042), DD_OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The three rectangles do not overlap, so the order of these checks does not matter.
            uint16_t expected = 0x1111;
            if (x >= 2 && x < 6 && y >= 1 && y < 5)
                expected = 0xabcd;
            if (x >= 7 && y >= 5)
                expected = 0x7e0f;
            if (x < 3 && y == 6)
                expected = 0x0042;
            EXPECT_EQ(pixel(x, y), expected) << x << "," << y;
        }
}
// Whole rows are filled as one run: exactly rows 2 to 4, from their first pixel to their last.
TEST_F(ColourFill, FillsABandOfWholeRowsAndNothingElse)
{
    ASSERT_EQ(fill(nullptr, 0x2222), DD_OK);
    const RECT band{0, 2, width, 5};
    ASSERT_EQ(fill(&band, 0x9c31), DD_OK);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(pixel(x, y), y >= 2 && y < 5 ? 0x9c31 : 0x2222) << x << "," << y;
}
}  // namespace

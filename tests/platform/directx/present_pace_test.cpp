#include "platform/directx/present_pace.h"

#include <gtest/gtest.h>

namespace {
struct PaceCase {
    const char* what;
    int64_t last_us, now_us;
    int refresh_hz;
    int64_t next_us;
};

// A window's frames come no sooner than a refresh apart, and never sooner than the 10 ms the frame
// clock counts at least (a faster display would run the flight's time ahead of the player's).
TEST(PresentPace, FramesComeARefreshApartAndNoSoonerThanTheFrameClocksLeast)
{
    const PaceCase cases[] = {
        {"first frame", -1, 5000, 60, 5000},      {"60 Hz, drawn at once", 0, 1000, 60, 16666},
        {"refresh not known", 0, 1000, 0, 16666}, {"144 Hz held to 10 ms", 0, 1000, 144, 10000},
        {"75 Hz", 100000, 101000, 75, 113333},    {"late frame shown at once", 0, 40000, 60, 40000},
        {"exactly due", 0, 16666, 60, 16666},
    };
    for (const PaceCase& c : cases)
        EXPECT_EQ(present_pace_next(c.last_us, c.now_us, c.refresh_hz), c.next_us) << c.what;
}
}  // namespace

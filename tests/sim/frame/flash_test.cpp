/*
 * Checks the white screen wash, from the level of one queued entry to the fill drawn on the
 * screen. Entries sit in the ring flash_list; processing adds the frame's milliseconds to their
 * age, sums their levels into flash_level and frees the finished ones. Drawing uses that sum up
 * and leaves flash_level and flash_pending at 0. The tests set the frame time with kit_set_clock
 * first, then read the globals or the kit's draw log.
 */
#include "sim/frame/flash.h"

#include <gtest/gtest.h>

#include "graphics/view/render.h"
#include "kit/simkit.h"
#include "math/fixmath.h"
#include "sim/frame/missionstart.h"
#include "sim/frame/ringlist.h"
#include "sim/ground/owground.h"

namespace {
using FlashTest = SimTest;

struct LevelCase {
    uint16_t kind;
    uint16_t strength;
    int32_t elapsed;
    int32_t level;  // -1: finished
};

TEST(FlashLevel, FollowsEachKindsCurve)
{
    // The explosion climbs to its strength by 500 ms, holds until 1000 and is gone at 2000. The
    // short flash moves by 5/4 a millisecond at both ends: 199 gives 248, and at 400 the 200 ms
    // left give 250. Strength 0 does not dim the short and long kinds. Kind 7 has no curve and
    // counts as finished at once.
    const LevelCase cases[] = {
        {FLASH_EXPLOSION, 100, 0, 0},      {FLASH_EXPLOSION, 100, 250, 50},
        {FLASH_EXPLOSION, 100, 499, 100},  {FLASH_EXPLOSION, 100, 500, 100},
        {FLASH_EXPLOSION, 100, 750, 100},  {FLASH_EXPLOSION, 100, 999, 100},
        {FLASH_EXPLOSION, 100, 1000, 100}, {FLASH_EXPLOSION, 100, 1500, 50},
        {FLASH_EXPLOSION, 100, 1999, 0},   {FLASH_EXPLOSION, 100, 2000, -1},
        {FLASH_SHORT, 0, 199, 248},        {FLASH_SHORT, 0, 200, 255},
        {FLASH_SHORT, 0, 399, 255},        {FLASH_SHORT, 0, 400, 250},
        {FLASH_SHORT, 0, 599, 1},          {FLASH_SHORT, 0, 600, -1},
        {FLASH_LONG, 0, 0, 255},           {FLASH_LONG, 0, 249, 255},
        {FLASH_LONG, 0, 250, 256},         {FLASH_LONG, 0, 1999, 6},
        {FLASH_LONG, 0, 2000, -1},         {7, 0, 10, -1},
    };
    for (const LevelCase& c : cases) {
        const FlashEntry entry{c.elapsed, c.strength, c.kind};
        EXPECT_EQ(screen_flash_level_of(&entry), c.level) << c.kind << " at " << c.elapsed;
    }
}

TEST_F(FlashTest, StrengthByDistanceFromTheView)
{
    // The last row shows how distance is measured: 79 lies on the straight line from 127 at 4000
    // to 63 at 8000 if the distance is 7000, which is 6000 plus a quarter of 4000. The exact
    // length, about 7211, would give about 76.
    view_viewer_position = {0, 0, 0};
    const struct {
        Vector3 at;
        int32_t strength;  // 0: nothing queued
    } cases[] = {
        {{0, 0, 0}, 127},
        {{4000 * 128, 0, 0}, 127},
        {{0, 4001 * 128, 0}, 127},
        {{0, 0, 7999 * 128}, 63},
        {{8000 * 128, 0, 0}, 63},
        {{8001 * 128, 0, 0}, 0},
        {{6000 * 128, 4000 * 128, 0}, 79},
    };
    for (const auto& c : cases) {
        // An entry left from the previous row would still be first in the ring and be read in
        // place of the new one.
        screen_flash_free_all();
        screen_flash_by_distance(&c.at);
        const auto* const entry = static_cast<const FlashEntry*>(flash_list ? ring_first(flash_list) : nullptr);
        if (c.strength == 0) {
            EXPECT_EQ(entry, nullptr);
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->kind, FLASH_EXPLOSION);
        EXPECT_EQ(entry->strength, c.strength) << c.at.x << " " << c.at.y << " " << c.at.z;
    }
}

TEST_F(FlashTest, LevelsAddUpToAtMost255AndFinishedEntriesGo)
{
    screen_flash_queue(FLASH_SHORT);
    screen_flash_queue(FLASH_SHORT);
    // At 300 ms both entries are on their plateau of 255, so the plain sum would be 510.
    kit_set_clock(300, 30, 0);
    screen_flash_process();
    EXPECT_EQ(flash_level, 255);
    EXPECT_EQ(flash_pending, 1);
    kit_set_clock(300, 30, 0);
    // Processing adds to flash_level, so the 255 of the first pass has to go before the second
    // pass can show 0.
    flash_level = 0;
    screen_flash_process();
    EXPECT_EQ(flash_level, 0) << "both ended at 600 ms";
    EXPECT_EQ(ring_first(flash_list), nullptr);
}

TEST_F(FlashTest, WashIsBlendedBelowFullOpaqueAtFullAndHalvedOnASurface)
{
    // Span 0 is the opaque fill and span 3 the blended one. A surface mission halves 255 to 127,
    // which also moves it to the blended fill; the short flash at 100 ms has reached 100 * 5/4 =
    // 125.
    const struct {
        bool surface;
        uint16_t kind;
        uint32_t ms;
        std::vector<std::string> draws;
    } cases[] = {
        {false, FLASH_LONG, 100, {"span 0", "fill 0 0 64 48 255,255,255,128", "span 0"}},
        {true, FLASH_LONG, 100, {"span 3", "fill 0 0 64 48 127,127,127,128", "span 0"}},
        {false, FLASH_SHORT, 100, {"span 3", "fill 0 0 64 48 125,125,125,128", "span 0"}},
    };
    for (const auto& c : cases) {
        screen_flash_free_all();
        detail_flags = DETAIL_SCREEN_FLASHES;
        surface_mission = c.surface ? 1 : 0;
        screen_flash_queue(c.kind);
        kit_set_clock(c.ms, 10, 0);
        draw_log().clear();
        screen_flash_draw();
        EXPECT_EQ(draw_log(), c.draws);
        EXPECT_EQ(flash_level, 0);
        EXPECT_EQ(flash_pending, 0);
    }
}

TEST_F(FlashTest, WithFlashesOffEntriesAgeAndEndAndNoLevelIsKeptForLater)
{
    detail_flags = 0;
    screen_flash_queue(FLASH_LONG);
    kit_set_clock(100, 10, 0);
    screen_flash_draw();
    EXPECT_TRUE(draw_log().empty());
    EXPECT_EQ(flash_level, 0);
    EXPECT_EQ(flash_pending, 0);
    // The entry is 100 ms old already, so this frame takes it to 2100, past its end at 2000.
    kit_set_clock(2000, 200, 0);
    screen_flash_draw();
    EXPECT_EQ(ring_first(flash_list), nullptr) << "the entry ended while flashes were off";
    // Flashes switched on later start from nothing: no stale white wash.
    detail_flags = DETAIL_SCREEN_FLASHES;
    screen_flash_draw();
    EXPECT_TRUE(draw_lines("fill").empty());
}

TEST_F(FlashTest, FreeAllEmptiesTheQueueAndTheLevel)
{
    screen_flash_queue(FLASH_LONG);
    screen_flash_queue(FLASH_SHORT);
    screen_flash_add(300);
    screen_flash_free_all();
    EXPECT_EQ(ring_first(flash_list), nullptr);
    EXPECT_EQ(flash_level, 0);
    EXPECT_EQ(flash_pending, 0);
    screen_flash_queue(FLASH_SHORT);
    EXPECT_NE(ring_first(flash_list), nullptr) << "the list is kept for the next mission";
}
}  // namespace

// The flight tests' kit puts back between tests what a test may set of the program's state, so that a
// test flies alike whatever ran before it in the process.
#include <gtest/gtest.h>

#include "game/shell/gfxconfig.h"
#include "kit/simkit.h"

namespace {
class KitReset : public SimTest {};

// The arcade flights fly at the program's default detail; the next test's flights start from none set
// (the starfield's random draws follow the detail, and with them the whole battle).
TEST_F(KitReset, TheDetailLevelsATestSetAreNotLeftToTheNext)
{
    space_detail = moon_detail = DETAIL_LEVEL_DEFAULT;
    TearDown();
    SetUp();
    EXPECT_EQ(space_detail, 0u);
    EXPECT_EQ(moon_detail, 0u);
}
}  // namespace

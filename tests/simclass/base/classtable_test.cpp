#include "simclass/base/classtable.h"

#include <gtest/gtest.h>

#include "engine/objects/object.h"
#include "sim/frame/simclasslink.h"

namespace {
TEST(SimClassTable, LinkHoldsADeclarationForEveryClass)
{
    simclass_link_install();
    for (int i = 0; i < SIM_CLASS_COUNT; ++i)
        EXPECT_NE(sim_class_link.declare[i], nullptr) << sim_class_order[i].name;
    simclasslink_reset();
}
}  // namespace

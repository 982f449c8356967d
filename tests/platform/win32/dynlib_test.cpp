// Run-time libraries: only registered built-in modules load, by name without regard to case, and
// their loads are counted until freed.
#include <gtest/gtest.h>

#include "platform/win32/dynlib.h"

namespace {
int answer() { return 42; }

class BuiltinModules : public testing::Test {
protected:
    void TearDown() override { dynlib_reset(); }
};

TEST_F(BuiltinModules, NothingLoadsByDefault)
{
    EXPECT_EQ(LoadLibraryA("AWEMAN32.DLL"), nullptr);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetProcAddress(nullptr, "AWEManager"), nullptr);
    EXPECT_EQ(FreeLibrary(nullptr), FALSE);
}

TEST_F(BuiltinModules, RegisteredModuleLoadsGivesItsEntriesAndCountsItsLoads)
{
    dynlib_register("Helper.DLL", {{"Answer", reinterpret_cast<FARPROC>(answer)}});
    HMODULE const first = LoadLibraryA("HELPER.dll");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LoadLibraryA("helper.dll"), first);
    EXPECT_EQ(dynlib_load_count("HELPER.DLL"), 2);

    const auto entry = reinterpret_cast<int (*)()>(GetProcAddress(first, "Answer"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry(), 42);
    EXPECT_EQ(GetProcAddress(first, "answer"), nullptr);  // entry names are exact

    EXPECT_EQ(FreeLibrary(first), TRUE);
    EXPECT_EQ(FreeLibrary(first), TRUE);
    EXPECT_EQ(dynlib_load_count("HELPER.DLL"), 0);
    EXPECT_EQ(FreeLibrary(first), FALSE);
    EXPECT_EQ(GetProcAddress(first, "Answer"), nullptr);  // not loaded any more
}
}  // namespace

// Fatal stop: the hooks run once, newest first; the message is cut and shown; the process ends with 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/stop.h"
#include "platform/win32/msgbox.h"
#include "platform/core/streams.h"
#include "test_support.h"

namespace {
// Checks what a fatal stop shows, runs and closes before the process would end. Each test passes a
// stopping lambda to expect_exit, which gives back the message shown and, on request, the exit
// code. The hooks log a letter in the shared hook_calls, so tests can compare both order and
// count; the fixture empties that log and resets the stop state before each test.
std::vector<std::string> hook_calls;

void hook_a() { hook_calls.push_back("A"); }
void hook_b() { hook_calls.push_back("B"); }
void hook_that_stops()
{
    hook_calls.push_back("S");
    stop("from a hook");
}

class Stop : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        hook_calls.clear();
    }
    void TearDown() override { stop_reset_for_tests(); }
};

TEST_F(Stop, ShowsTheFormattedMessageAndEndsWithFailure)
{
    int code = -1;
    EXPECT_EQ(expect_exit([] { stop("Can't open file %s in %s at %d", "a.fsd", "shapes", 12); }, &code),
              "Can't open file a.fsd in shapes at 12");
    EXPECT_EQ(code, 1);
    EXPECT_EQ(headless_msgbox_last().caption, "Fatal Error");
    EXPECT_EQ(headless_msgbox_last().flags, 0x2030u);
}

// A check's message names its source from the top of the tree, never with the build machine's folders.
TEST_F(Stop, SourceNamesLoseTheFolderTheBuildRanIn)
{
    const std::string source = source_path("graphics/image/bitmap.cpp");
    EXPECT_EQ(expect_exit([&] { stop("%s %d", source.c_str(), 88); }), "graphics/image/bitmap.cpp 88");
}

TEST_F(Stop, NoFormatAndLongMessages)
{
    EXPECT_EQ(expect_exit([] { stop(nullptr); }), "No Message");
    const std::string long_text(300, 'x');
    // The 300 characters are cut to 255.
    EXPECT_EQ(expect_exit([&] { stop("%s", long_text.c_str()); }), std::string(255, 'x'));
}

TEST_F(Stop, HooksRunNewestFirstAndOnlyOnce)
{
    add_stop_hook(hook_a);
    add_stop_hook(hook_b);
    expect_exit([] { stop("first"); });
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"B", "A"}));
    expect_exit([] { stop("second"); });
    // The count stays at the 2 calls from the first stop, as the second runs no hook again.
    EXPECT_EQ(hook_calls.size(), 2u);
}

TEST_F(Stop, AStopInsideAHookGoesStraightToItsOwnMessage)
{
    add_stop_hook(hook_a);
    add_stop_hook(hook_that_stops);
    EXPECT_EQ(expect_exit([] { stop("outer"); }), "from a hook");
    // The newest hook runs first and stops again, so hook_a is not reached and "outer" is not the
    // message returned.
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"S"}));
}

TEST_F(Stop, ClosesOpenStreamsButTitledStopDoesNot)
{
    const std::string path = make_temp_dir() + "/open.txt";
    FILE* const stream = platform_fopen_host(path.c_str(), "w");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(expect_exit([] { stop_titled("GUI_ERROR", "titled %d", 3); }), "titled 3");
    EXPECT_EQ(headless_msgbox_last().caption, "GUI_ERROR");
    // The stream opened above is still counted after the titled stop.
    EXPECT_EQ(platform_open_stream_count(), 1);
    // This stop closes the stream itself, so the test must not call fclose on it afterwards.
    expect_exit([] { stop("plain"); });
    EXPECT_EQ(platform_open_stream_count(), 0);
}
}  // namespace

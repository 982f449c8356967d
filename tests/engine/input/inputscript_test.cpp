// Input scripts of headless runs: what a script's lines become, and the lines refused.
#include "engine/input/inputscript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
TEST(InputScript, ReadsKeysAndMouseEventsWithCommentsAndBlankLines)
{
    const std::string text =
        "# walk, then look\n"
        "1 key W down\n"
        "\n"
        "3 key space up   # the chime\n"
        "3 mouse press 10 20\r\n"
        "4 mouse move 0 65535\n"
        "9 mouse release 5 6\n";
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(input_script_parse(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].frame, 1);
    EXPECT_EQ(events[0].kind, InputEventKind::key_down);
    EXPECT_EQ(events[0].key, 'W');
    EXPECT_EQ(events[1].kind, InputEventKind::key_up);
    EXPECT_EQ(events[1].key, 32);  // key names are looked up without regard to case
    EXPECT_EQ(events[2].kind, InputEventKind::mouse_press);
    EXPECT_EQ(events[2].x, 10);
    EXPECT_EQ(events[2].y, 20);
    EXPECT_EQ(events[3].kind, InputEventKind::mouse_move);
    EXPECT_EQ(events[3].y, 65535);
    EXPECT_EQ(events[4].frame, 9);
    EXPECT_EQ(events[4].kind, InputEventKind::mouse_release);
}

TEST(InputScript, ATypedWordIsOneCharacterEventACharacterAtItsFrame)
{
    std::vector<InputScriptEvent> events;
    std::string error;
    ASSERT_TRUE(input_script_parse("2 key A down\n3 text Ann*7\n4 key A up\n", &events, &error)) << error;
    ASSERT_EQ(events.size(), 7u);
    const std::string typed = "Ann*7";
    for (size_t k = 0; k < typed.size(); ++k) {
        EXPECT_EQ(events[1 + k].frame, 3);
        EXPECT_EQ(events[1 + k].kind, InputEventKind::character);
        EXPECT_EQ(events[1 + k].key, typed[k]);
    }
    EXPECT_EQ(events[6].kind, InputEventKind::key_up);
}

TEST(InputScript, RefusesLinesItDoesNotUnderstandAndNamesTheLine)
{
    const char* const bad_lines[] = {
        "0 key W down",        // frames start at 1
        "x key W down",        // not a frame number
        "1 key Nokey down",    // no such key
        "1 key LMouse down",   // mouse buttons are not keys
        "1 key CapsTgl down",  // lock lights are not keys
        "1 key Apps down",     // a button no key message sets
        "1 key W pressed",     // neither down nor up
        "1 key W down extra",  // trailing words
        "1 key W",             // state missing
        "1 mouse drag 1 2",    // no such mouse action
        "1 mouse move -1 2",   // outside the client area's coordinates
        "1 mouse move 1 70000",
        "1 mouse move 1",
        "1 joystick 1 2",        // no such device
        "12345678901 key W up",  // frame number out of range
        "1 mouse press -1 5",
        "1 text",            // nothing typed
        "1 text two words",  // one word a line
    };
    for (const char* const line : bad_lines) {
        std::vector<InputScriptEvent> events;
        std::string error;
        EXPECT_FALSE(input_script_parse(std::string("1 key A down\n") + line + "\n", &events, &error)) << line;
        EXPECT_EQ(error.rfind("Input script line 2 not understood: ", 0), 0u) << error;
        EXPECT_TRUE(events.empty()) << line;
    }
}

TEST(InputScript, FramesMustNotGoDown)
{
    std::vector<InputScriptEvent> events;
    std::string error;
    EXPECT_TRUE(input_script_parse("2 key A down\n2 key A up\n", &events, &error));
    EXPECT_FALSE(input_script_parse("5 key A down\n4 key A up\n", &events, &error));
    EXPECT_NE(error.find("line 2"), std::string::npos);
}
}  // namespace

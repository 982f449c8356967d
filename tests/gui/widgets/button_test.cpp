// sButton: repeat timing on the frame clock, click and focus sounds by mouse button, the manager's
// default sounds and silent buttons.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "widgets/widget_fixture.h"

namespace {
class ButtonTest : public WidgetTest {
protected:
    // A button b (area 0 0 20 20) with the given keys, a child region inside it, repeat actions that
    // log their code, and probe sounds fs, c1, c2, c3 and cs.
    void make_button(const std::string& keys)
    {
        for (const char* sound : {"log", "fs", "c1", "c2", "c3", "cs", "dfs", "dc"})
            make_probe(sound);
        load("sButton b ( :area 0 0 20 20 :active_area " + keys +
             " :MLButtonDown_Repeat 1 1 note1 log 3 :MRButtonDown_Repeat 1 1 note1 log 7 "
             ":MMButtonDown_Repeat 1 1 note1 log 11 ) "
             "sRegion child ( :area 10 10 5 5 :active_area :parent b )");
        button = named("b");
    }

    // The game ticks of the repeat actions that ran.
    static std::vector<uint32_t> repeat_ticks()
    {
        std::vector<uint32_t> ticks;
        for (const ProbeCall& call : probe_log())
            if (call.selector == "note1")
                ticks.push_back(call.ticks);
        return ticks;
    }

    std::string played(const char* sound) const { return std::string(sound) + ".GUI_play " + std::to_string(button); }

    int32_t button = 0;
};

struct RepeatRow {
    std::string keys;
    uint32_t step;  // ticks between the events that reach the held button
    std::vector<uint32_t> expected;
};

void PrintTo(const RepeatRow& row, std::ostream* out) { *out << row.keys << " step " << row.step; }

class ButtonRepeat : public ButtonTest, public testing::WithParamInterface<RepeatRow> {};

TEST_P(ButtonRepeat, RepeatTimingOnTheFrameClock)
{
    const RepeatRow& row = GetParam();
    make_button(row.keys);
    send("b", "GUI_enter");
    set_ticks(100);
    ASSERT_EQ(event("b", GUI_EV_MLBUTTONDOWN, 1, 1), button);
    for (uint32_t t = 100 + row.step; t <= 140; t += row.step) {
        set_ticks(t);
        event("b", GUI_EV_NONE, 1, 1);
    }
    EXPECT_EQ(repeat_ticks(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Delays, ButtonRepeat,
    testing::Values(
        // The default delay of 5: the first repeat is raised by the first event after three delays
        // have run out, the next ones one delay apart (the countdown then goes on from the event
        // that ran it out).
        RepeatRow{"", 1, {116, 121, 126, 131, 136}}, RepeatRow{"", 5, {120, 130, 140}},
        RepeatRow{":repeat_delay 0", 5, {120, 130, 140}}, RepeatRow{":repeat_delay -3", 1, {116, 121, 126, 131, 136}},
        RepeatRow{":repeat_delay 2",
                  1,
                  {107, 109, 111, 113, 115, 117, 119, 121, 123, 125, 127, 129, 131, 133, 135, 137, 139}},
        RepeatRow{":repeat_delay 20", 10, {}}, RepeatRow{":repeat_delay 4", 7, {121, 135}}));

TEST_F(ButtonTest, AReleaseOfAnyButtonStopsTheRepeatAndAPressStartsItAgain)
{
    make_button("");
    send("b", "GUI_enter");
    for (const int32_t release : {GUI_EV_MLBUTTONUP, GUI_EV_MRBUTTONUP}) {
        SCOPED_TRACE(release);
        probe_clear();
        set_ticks(100);
        event("b", GUI_EV_MLBUTTONDOWN, 1, 1);
        for (uint32_t t = 101; t <= 117; ++t) {
            set_ticks(t);
            event("b", GUI_EV_NONE, 1, 1);
        }
        event("b", release, 1, 1);
        for (uint32_t t = 118; t <= 140; ++t) {
            set_ticks(t);
            event("b", GUI_EV_NONE, 1, 1);
        }
        EXPECT_EQ(repeat_ticks(), std::vector<uint32_t>{116});
    }
    // A new press starts again with the long delay; the right button repeats its own event.
    probe_clear();
    set_ticks(200);
    event("b", GUI_EV_MRBUTTONDOWN, 1, 1);
    for (uint32_t t = 201; t <= 216; ++t) {
        set_ticks(t);
        event("b", GUI_EV_NONE, 1, 1);
    }
    EXPECT_EQ(probe_lines({"note1"}), std::vector<std::string>{"log.note1 7"});
}

TEST_F(ButtonTest, APressOnAChildNeitherClicksNorRepeats)
{
    make_button(":click_sound1 c1");
    send("b", "GUI_enter");
    set_ticks(100);
    EXPECT_EQ(event("b", GUI_EV_MLBUTTONDOWN, 11, 11), named("child"));
    for (uint32_t t = 101; t <= 140; ++t) {
        set_ticks(t);
        event("b", GUI_EV_NONE, 1, 1);
    }
    EXPECT_TRUE(repeat_ticks().empty());
    EXPECT_TRUE(probe_lines({"GUI_play"}).empty());
}

struct SoundRow {
    std::string keys;
    std::vector<std::string> expected;  // after a left, a right and a middle press, then the focus
};

void PrintTo(const SoundRow& row, std::ostream* out) { *out << row.keys; }

class ButtonSounds : public ButtonTest, public testing::WithParamInterface<SoundRow> {};

TEST_P(ButtonSounds, ClickSoundsByMouseButtonAndTheFocusSound)
{
    const SoundRow& row = GetParam();
    make_button(row.keys);
    send("b", "GUI_enter");
    for (const int32_t press : {GUI_EV_MLBUTTONDOWN, GUI_EV_MRBUTTONDOWN, GUI_EV_MMBUTTONDOWN})
        event("b", press, 1, 1);
    send("b", "GUI_focus");
    std::vector<std::string> expected;
    for (const std::string& sound : row.expected)
        expected.push_back(played(sound.c_str()));
    EXPECT_EQ(probe_lines({"GUI_play"}), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ButtonSounds,
    testing::Values(SoundRow{":focus_sound fs :click_sound1 c1 :click_sound2 c2 :click_sound3 c3",
                             {"c1", "c2", "c3", "fs"}},
                    // ":click_sound" gives all three buttons its sound; the single keys are not read then.
                    SoundRow{":click_sound cs :click_sound2 c2", {"cs", "cs", "cs"}},
                    SoundRow{":click_sound2 c2", {"c2"}}, SoundRow{":nosound :focus_sound fs :click_sound cs", {}}));

TEST_F(ButtonTest, DefaultSoundsAreTakenAtEntryOnlyWhileNone)
{
    make_button(":click_sound2 c2");
    const auto set_defaults = [this](const char* focus, const char* click) {
        send_message1(manager, getsym("GUI_set_focus_sound"), reinterpret_cast<intptr_t>(focus));
        for (intptr_t type = 0; type < 3; ++type)
            send_message2(manager, getsym("GUI_set_click_sound"), reinterpret_cast<intptr_t>(click), type);
    };
    set_defaults("dfs", "dc");
    send("b", "GUI_enter");
    event("b", GUI_EV_MLBUTTONDOWN, 1, 1);
    event("b", GUI_EV_MRBUTTONDOWN, 1, 1);
    send("b", "GUI_focus");
    EXPECT_EQ(probe_lines({"GUI_play"}), (std::vector<std::string>{played("dc"), played("c2"), played("dfs")}));

    // Filled sounds keep their value at later entries, whatever the manager's defaults are then.
    set_defaults("fs", "cs");
    send("b", "GUI_exit");
    send("b", "GUI_enter");
    probe_clear();
    event("b", GUI_EV_MLBUTTONDOWN, 1, 1);
    send("b", "GUI_focus");
    EXPECT_EQ(probe_lines({"GUI_play"}), (std::vector<std::string>{played("dc"), played("dfs")}));
}

TEST_F(ButtonTest, ASilentButtonTakesNoDefaults)
{
    make_button(":nosound");
    send_message1(manager, getsym("GUI_set_focus_sound"), reinterpret_cast<intptr_t>("dfs"));
    send_message2(manager, getsym("GUI_set_click_sound"), reinterpret_cast<intptr_t>("dc"), 0);
    send("b", "GUI_enter");
    event("b", GUI_EV_MLBUTTONDOWN, 1, 1);
    send("b", "GUI_focus");
    EXPECT_TRUE(probe_lines({"GUI_play"}).empty());
}
}  // namespace

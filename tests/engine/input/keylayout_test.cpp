// Keyboard layouts: the punctuation keys of US and UK keyboards reach the key names a map binds, and
// every key of the sample flight map can be pressed on both.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/input/iomap.h"
#include "engine/input/keyboard.h"
#include "engine/input/vbutton.h"
#include "engine/input/input_fixture.h"

namespace {
// Key places as USB usage numbers (the window system's scan codes follow them).
constexpr int grave = 53, minus = 45, equals = 46, left_bracket = 47, right_bracket = 48, backslash = 49,
              non_us_hash = 50, semicolon = 51, apostrophe = 52, comma = 54, period = 55, slash = 56,
              non_us_backslash = 100;

struct LayoutKey {
    const char* layout;
    int place;
    int keycode;  // the character the layout puts on the key
    const char* name;
};

// On a UK keyboard the window system may report the key beside Enter at the US backslash's place
// (X11) or at its own (others): either way its character is '#'.
const LayoutKey layout_keys[] = {
    {"US", backslash, '\\', "BackSlash"},
    {"US", grave, '`', "BackQuote"},
    {"US", apostrophe, '\'', "Quote"},
    {"US", semicolon, ';', "SemiColon"},
    {"US", slash, '/', "Slash"},
    {"US", left_bracket, '[', "LeftSquare"},
    {"US", right_bracket, ']', "RightSquare"},
    {"US", minus, '-', "Minus"},
    {"US", equals, '=', "Equals"},
    {"US", comma, ',', "Comma"},
    {"US", period, '.', "Dot"},
    {"US on an ISO keyboard", non_us_backslash, '<', "BackSlash"},
    {"UK", backslash, '#', "Hash"},
    {"UK", non_us_hash, '#', "Hash"},
    {"UK", non_us_backslash, '\\', "BackSlash"},
    {"UK", grave, '`', "BackQuote"},
    {"UK", apostrophe, '\'', "Quote"},
    {"UK", semicolon, ';', "SemiColon"},
};

TEST(KeyLayouts, APunctuationKeyIsNamedByTheCharacterItsLayoutGivesIt)
{
    for (const LayoutKey& key : layout_keys) {
        WPARAM vk = 0;
        BYTE scan = 0;
        bool extended = false;
        ASSERT_TRUE(platform_translate_key(key.place, key.keycode, true, &vk, &scan, &extended))
            << key.layout << " " << key.name;
        EXPECT_EQ(static_cast<int>(vk), map_button_number(key.name)) << key.layout << " '" << char(key.keycode) << "'";
    }
}

// A whole keyboard: every place but those it lacks, with the layout's characters on the punctuation
// places. A US keyboard has no keys at the two ISO places; X11 reports a UK keyboard's key beside Enter at
// the US backslash's place.
struct Layout {
    const char* name;
    std::vector<std::pair<int, int>> punctuation;  // place, character
    std::vector<int> absent;
};

const Layout us = {"US",
                   {{grave, '`'},
                    {minus, '-'},
                    {equals, '='},
                    {left_bracket, '['},
                    {right_bracket, ']'},
                    {backslash, '\\'},
                    {semicolon, ';'},
                    {apostrophe, '\''},
                    {comma, ','},
                    {period, '.'},
                    {slash, '/'}},
                   {non_us_hash, non_us_backslash}};
const Layout uk = {"UK",
                   {{grave, '`'},
                    {minus, '-'},
                    {equals, '='},
                    {left_bracket, '['},
                    {right_bracket, ']'},
                    {backslash, '#'},
                    {semicolon, ';'},
                    {apostrophe, '\''},
                    {comma, ','},
                    {period, '.'},
                    {slash, '/'},
                    {non_us_backslash, '\\'}},
                   {non_us_hash}};

class KeyLayoutMap : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        vbutton_setup();
    }
    void TearDown() override
    {
        vbutton_tidyup();
        InputTest::TearDown();
    }
    // The virtual buttons that some key of the keyboard holds down, with Num Lock on or off, through
    // the keyboard module as key messages reach it.
    std::set<int> reachable(const Layout& layout)
    {
        std::set<int> buttons;
        for (int place = 1; place < 256; ++place) {
            if (std::count(layout.absent.begin(), layout.absent.end(), place))
                continue;
            int keycode = 0;
            for (const auto& [at, character] : layout.punctuation)
                if (at == place)
                    keycode = character;
            for (const bool num_lock : {true, false}) {
                WPARAM vk = 0;
                BYTE scan = 0;
                bool extended = false;
                if (!platform_translate_key(place, keycode, num_lock, &vk, &scan, &extended))
                    continue;
                const LPARAM lparam = 1 | (LPARAM{scan} << 16) | (extended ? LPARAM{1} << 24 : 0);
                keyboard_key_event(static_cast<int>(vk), 1, lparam);
                for (int button = 1; button < VBUTTON_COUNT; ++button)
                    if (vbutton_state(button))
                        buttons.insert(button);
                keyboard_key_event(static_cast<int>(vk), 0, lparam | LPARAM{3} << 30);
            }
        }
        return buttons;
    }
};

TEST_F(KeyLayoutMap, EveryKeyOfTheSampleFlightMapCanBePressedOnUsAndUkKeyboards)
{
    std::ifstream file(source_path("data/game/data/io_maps/sim.iom"), std::ios::binary);
    ASSERT_TRUE(file.good());
    std::vector<std::string> keys;
    for (std::string line; std::getline(file, line);) {
        std::istringstream words(line);
        std::string kind, action, type, key;
        if (words >> kind >> action >> type >> key && kind == "BUTTON")
            keys.push_back(key);
    }
    ASSERT_GT(keys.size(), 50u);
    constexpr int mouse_buttons[] = {1, 2, 4};
    constexpr int first_joystick_button = 266;
    for (const Layout* layout : {&us, &uk}) {
        const std::set<int> buttons = reachable(*layout);
        for (const std::string& key : keys) {
            const int button = map_button_number(key.c_str());
            ASSERT_GE(button, 0) << key;
            if (button >= first_joystick_button ||
                std::count(std::begin(mouse_buttons), std::end(mouse_buttons), button))
                continue;
            EXPECT_TRUE(buttons.count(button)) << key << " has no key on a " << layout->name << " keyboard";
        }
    }
}
}  // namespace

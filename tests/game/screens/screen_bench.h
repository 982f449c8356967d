// Game screen test bench: the real GUI manager with the engine's GUI classes and the widget classes on a
// headless software screen, probes (tests/gui/bench/probe.h: logging regions, graphics and fonts), a
// fixed-width fake font that records what it draws, a campaign state the test fills, and folders for
// the language texts and the save folder below the test's temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_folders.h"
#include "graphics/core/screen_fixture.h"
#include "gui/bench/gui_bench.h"

struct class_record;
struct sSurface;

// One text that the fake font was asked to draw: the font, the text, where (in the drawing surface),
// the clip window at the call and the colour bytes (blue, green, red, alpha).
struct FakeFontCall {
    int32_t font;
    std::string text;
    int32_t x, y;
    int32_t clip_x0, clip_x1, clip_y0, clip_y1;
    uint8_t colour[4];
};

// Fake_Font (parent Gui_Base): GUI_get_size answers {0, 0, width, height} of a text, each character
// as wide as the width table says (FAKE_FONT_WIDTH unless set) and FAKE_FONT_HEIGHT high; GUI_draw_text
// records the call and answers 1. Scripts make one with "Fake_Font f ( )".
constexpr int32_t FAKE_FONT_WIDTH = 6;
constexpr int32_t FAKE_FONT_HEIGHT = 8;
extern class_record* fake_font_class;
void fake_font_declare_class();
void fake_font_set_width(char c, int32_t width);
void fake_font_set_height(int32_t height);
std::vector<FakeFontCall>& fake_font_calls();
// The width the fake font gives a text.
int32_t fake_font_width_of(const std::string& text);
void fake_font_reset();

class ScreenBench : public ScreenTest, public GuiBench {
protected:
    ScreenBench() { real_manager = true; }

    void SetUp() override;
    void TearDown() override;

    // The headless screen's size, set before SetUp runs (a test's constructor may change it).
    uint32_t screen_width = 320;
    uint32_t screen_height = 240;

    // Message sends by script name.
    static int32_t send(const char* name, const char* selector);
    static int32_t send(const char* name, const char* selector, intptr_t a);
    static int32_t send(const char* name, const char* selector, intptr_t a, intptr_t b);

    // The campaign state: the turn, a planet's stability and mine strength histories (entry 0 is turn
    // 1's value; entries not given stay -1), its current stability, threshold and seceded flag.
    static void set_turn(int turn);
    static void set_stability_history(int planet, const std::vector<int>& values);
    static void set_strength_history(int planet, const std::vector<int>& values);
    static void set_planet(int planet, int stability, int threshold, bool seceded = false);

    // "<temp>/language" as the language's root folder, and a text file below it.
    void use_language_folder();
    void write_language_file(const std::string& folder, const std::string& name, const std::string& bytes) const;
    // "<temp>/main" as the Main root (its "save" folder made on demand by the game).
    void use_main_folder();
    std::string main_folder() const;

    // A surface's pixels, row by row (empty for none).
    static std::vector<uint16_t> pixels_of(sSurface* surface);
};

// Test fixture for the HUD's gauges and text panel: the HUD fixture on a 640 by 480 screen (the
// design screen, so design units are pixels), the drawing context's entries, the clip window, the
// span mode and the HUD's texts recorded as lines of text, a player's ship with the full ship record,
// and the flight's texts read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/game_folders.h"
#include "game/utils/readdata.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/view/project.h"
#include "hud/hud_fixture.h"
#include "math/fixmath.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simclasslink.h"
#include "sim/ground/owground.h"
#include "sim/hud/hudcore.h"
#include "sim/hud/hudlayout.h"
#include "sim/hud/hudpanel.h"
#include "sim/text/simtext.h"

// What was drawn: "line 1 2 3 4 b,g,r,a", "poly 1,2 3,4 5,6 b,g,r,a", "texels x y w h tx0 ty0 tx1 ty1
// b,g,r,a", "picture x y w h", "clip x0 x1 y0 y1", "span 3", "text x y [text] b,g,r,a".
inline std::vector<std::string> gauge_log;

// Reads four bytes in stored order, blue first, so {0, 0, 255, 255} is red. to_string widens each
// byte to an int and prints a number, not a character.
inline std::string gauge_colour(const uint8_t* c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + "," + std::to_string(c[3]);
}
// Puts a space between numbers but none at either end: {110, 230} gives "110 230". The recorders
// and the helpers for expected entries share it, so their formats can't drift apart.
inline std::string gauge_numbers(std::initializer_list<int32_t> values)
{
    std::string out;
    for (const int32_t v : values)
        out += (out.empty() ? "" : " ") + std::to_string(v);
    return out;
}

// The HUD's texts measure 6 pixels a character and 8 high.
constexpr int32_t GAUGE_CHAR_WIDTH = 6;
constexpr int32_t GAUGE_TEXT_HEIGHT = 8;

// Replaces the drawing calls with recorders and supplies a player's ship, saving the globals it
// changes in SetUp and restoring them in TearDown. Derived fixtures call this SetUp before their
// own changes and this TearDown after their own clean-up.
class GaugeTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        gauge_log.clear();
        // The saves have to precede every change below. The driver's slots in particular must be
        // copied before install_recorders replaces two of them.
        saved_slots = driver_slots;
        saved_clip = clip_window;
        saved_width = gfx_screen.width;
        saved_height = gfx_screen.height;
        saved_zoom = view_zoom();
        saved_caps = driver_caps;
        saved_features = renderer_features;
        std::memcpy(saved_types, player_ships, sizeof saved_types);
        gfx_screen.width = 640;
        gfx_screen.height = 480;
        // The flight's view of a screen this wide.
        view_set_zoom(2.0f);
        // Runs once the screen's size and zoom are in place, since the pixels the tests expect
        // assume the 640 by 480 screen.
        hud_layout_slots();
        std::memcpy(hud_draw_context.primary, primary, 4);
        std::memcpy(hud_draw_context.secondary, secondary, 4);
        install_recorders();
        simtext_load();
        // A failed ASSERT in make_ship returns from make_ship alone and leaves ship null, which is
        // why TearDown tests the pointer.
        make_ship();
    }

    void TearDown() override
    {
        hud_panel_reset();
        driver_slots = saved_slots;
        gfx_screen.width = saved_width;
        gfx_screen.height = saved_height;
        clip_window = saved_clip;
        view_set_zoom(saved_zoom);
        driver_caps = saved_caps;
        renderer_features = saved_features;
        // Not saved by SetUp, so it is set back to 0 for the next test.
        surface_mission = 0;
        // Lists that a test hung on the ship are freed here, while the ship's record can still be
        // read; the base class is torn down last.
        if (ship && ship->hardpoints)
            list_destroy(ship->hardpoints);
        if (ship && ship->targets)
            list_destroy(ship->targets);
        std::memcpy(player_ships, saved_types, sizeof saved_types);
        HudTest::TearDown();
    }

    // The lambdas capture nothing, so they convert to plain function pointers. That is why they
    // write to the global gauge_log instead of a member.
    static void install_recorders()
    {
        HudDrawContext& c = hud_draw_context;
        c.line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour) {
            gauge_log.push_back("line " + gauge_numbers({x0, y0, x1, y1}) + " " + gauge_colour(colour));
        };
        // The count is of points, not numbers: points holds x and y in turn, so a triangle reads
        // six values.
        c.polygon = [](int32_t count, const int32_t* points, const uint8_t* colour) {
            std::string text = "poly";
            for (int32_t i = 0; i < count; ++i)
                text += " " + std::to_string(points[2 * i]) + "," + std::to_string(points[2 * i + 1]);
            gauge_log.push_back(text + " " + gauge_colour(colour));
        };
        // The surface is left out of the entry, so a test can't tell from the log which picture
        // the texels came from.
        c.tinted_texels = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                             int32_t ty1, sSurface*, const uint8_t* colour) {
            gauge_log.push_back("texels " + gauge_numbers({x, y, w, h, tx0, ty0, tx1, ty1}) + " " +
                                gauge_colour(colour));
        };
        c.texture_full = [](int32_t x, int32_t y, int32_t w, int32_t h, sSurface*) {
            gauge_log.push_back("picture " + gauge_numbers({x, y, w, h}));
        };
        // Both x limits come before the y limits, unlike the corner order of a line entry.
        driver_slots.drv_set_clip = [](int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
            gauge_log.push_back("clip " + gauge_numbers({x0, x1, y0, y1}));
        };
        // The mode isn't passed as an argument; the entry holds the value of poly_alpha_code at
        // the moment of the call.
        driver_slots.drv_span_mode = [] { gauge_log.push_back("span " + std::to_string(poly_alpha_code)); };
        // The unnamed argument isn't recorded, so two texts that differ only in it give equal
        // entries.
        hud_text_ops.draw = [](const char* text, int32_t x, int32_t y, int32_t, const uint8_t* colour) {
            gauge_log.push_back("text " + gauge_numbers({x, y}) + " [" + text + "] " + gauge_colour(colour));
        };
        // Fixed sizes make text positions computable without a font: "Raider" measures 36 by 8.
        hud_text_ops.size = [](int32_t, const char* text, int16_t* w, int16_t* h) {
            *w = static_cast<int16_t>(GAUGE_CHAR_WIDTH * std::strlen(text));
            *h = GAUGE_TEXT_HEIGHT;
        };
    }

    // The player's ship: a full ship record of type 0, every system working, level flight.
    void make_ship()
    {
        // The instance size is that of the full record, which makes the cast of object_instance to
        // upnship_instance below valid.
        ship_class = new_class(sizeof(class_record), "gaugeship", sizeof(upnship_instance), find_class("owmobile"));
        ASSERT_NE(ship_class, nullptr);
        declare_method(ship_class, "get_team", 1, [](int32_t, intptr_t, intptr_t, intptr_t) { return ship_team; });
        player_ship_id = new_object(ship_class);
        ship = static_cast<upnship_instance*>(object_instance(player_ship_id));
        ship->type_index = 0;
        // These fields are set to -1 because 0 is itself an index: a power_selected of 0 would
        // name the first power row.
        ship->repair_priority = -1;
        ship->power_selected = -1;
        ship->current_weapon = -1;
        ship->recon_type = -1;
        // Points into the ship's own record, so a later set_attitude shows through matrix without
        // setting it again.
        ship->matrix = &ship->orientation;
        set_attitude(0, 0);
        // Finds the record afresh by id on each call and gives null for any object but the
        // player's ship.
        sim_class_link.ship_record = [](int32_t id) {
            return id == player_ship_id ? static_cast<upnship_instance*>(object_instance(id)) : nullptr;
        };
    }

    void set_attitude(int32_t pitch, int32_t roll) const
    {
        // The middle angle stays 0, so only pitch and roll vary.
        const int32_t angles[3] = {pitch, 0, roll};
        matrix_from_angles(&ship->orientation, angles);
    }

    // Copies sample pictures of the game's data into the test's graphics folder.
    void copy_sample_pictures(std::initializer_list<const char*> names) const
    {
        // copy_file creates no folders, so the target folder must exist already; a missing picture
        // throws and fails the test.
        for (const char* name : names)
            std::filesystem::copy_file(std::filesystem::path(DROV_SOURCE_DIR) / "data/game/data/graphics" / name,
                                       temp / "data" / "graphics" / name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // Returns copies of the entries that begin with the prefix, in drawing order, so the result
    // outlives a later clear of the log. The prefix "text" doesn't pick up "texels" entries, which
    // differ at the fourth letter.
    static std::vector<std::string> logged(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : gauge_log)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    // Must match the format of the text recorder exactly, as tests compare whole strings.
    static std::string text_line(int32_t x, int32_t y, const std::string& text, const uint8_t* colour)
    {
        return "text " + gauge_numbers({x, y}) + " [" + text + "] " + gauge_colour(colour);
    }
    // A text centred on the 640-wide screen.
    static std::string centred(int32_t y, const std::string& text, const uint8_t* colour)
    {
        // The width is made signed before it is halved and subtracted, so a text wider than the
        // screen gives a negative x. "Raider" starts at 320 - 36 / 2 = 302.
        return text_line(320 - static_cast<int32_t>(GAUGE_CHAR_WIDTH * text.size()) / 2, y, text, colour);
    }
    static std::string line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
    {
        return "line " + gauge_numbers({x0, y0, x1, y1}) + " " + gauge_colour(colour);
    }

    // Primary and secondary use different channels, green and red, so each one's share can be read
    // straight from a blended colour such as 0,25,25.
    static constexpr uint8_t primary[4] = {0, 200, 0, 255};
    static constexpr uint8_t secondary[4] = {0, 0, 200, 255};
    static constexpr uint8_t white[4] = {255, 255, 255, 255};
    static constexpr uint8_t red[4] = {0, 0, 255, 255};

    class_record* ship_class = nullptr;
    // Points into the object's instance data; the fixture frees the two lists hung on it but not
    // the record itself.
    upnship_instance* ship = nullptr;
    DriverSlots saved_slots{};
    ClipWindow saved_clip{};
    uint32_t saved_width = 0, saved_height = 0;
    float saved_zoom = 1.0f;
    uint32_t saved_caps = 0, saved_features = 0;
    // The whole table is kept, so a test may edit any type's parameters.
    player_ship_record saved_types[PLAYER_SHIP_COUNT]{};
};

// Test fixture for the HUD's gauges: the HUD fixture on a 640 by 480 screen (panels of 100 by 100
// pixels), the player's ship as a full ship record, pictures loaded as fakes, and the drawing
// context's primitives and the gauges' texts recorded as lines of text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "game/utils/gameimage.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/surface.h"
#include "hud/hud_fixture.h"
#include "sim/ai/unitrecords.h"
#include "sim/frame/simglobals.h"
#include "sim/ground/owground.h"
#include "sim/hud/gaugekit.h"
#include "sim/hud/gaugetable.h"
#include "sim/hud/hudlayout.h"

// What the gauges drew: "line 1 2 3 4 255,255,255,255", "point 1 2 c", "fill 0 0 9 9 c", "poly 3 x y x y x y c",
// "texels x y w h tx0 ty0 tx1 ty1 name c", "texture x y w h name c", "full x y w h name", "text x y 'abc' kind c".
inline std::vector<std::string> status_log;
// The pictures loaded and freed ("load grid.sur 5", "free grid.sur").
inline std::vector<std::string> status_pictures;

inline std::string colour_text(const uint8_t* c)
{
    // Shown as red, green, blue, alpha.
    return std::to_string(c[2]) + "," + std::to_string(c[1]) + "," + std::to_string(c[0]) + "," + std::to_string(c[3]);
}

// A fake picture per name: the surface records are kept for the test's lifetime.
struct StatusFakePicture {
    std::string name;
    sSurface surface{};
};
inline std::vector<StatusFakePicture*> status_fake_pictures;
inline std::string picture_name(const sSurface* s)
{
    for (const StatusFakePicture* p : status_fake_pictures)
        if (&p->surface == s)
            return p->name;
    return "?";
}

class StatusGaugeTest : public HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        saved_width = gfx_screen.width;
        saved_height = gfx_screen.height;
        gfx_screen.width = 640;
        gfx_screen.height = 480;
        hud_layout_slots();
        record_primitives();
        status_log.clear();
        status_pictures.clear();
        game_image_calls.load_sur_surface = [](const fileio_path*, const char* name, uint32_t kind) {
            status_pictures.push_back(std::string("load ") + name + " " + std::to_string(kind));
            auto* const picture = new StatusFakePicture{name};
            status_fake_pictures.push_back(picture);
            return &picture->surface;
        };
        game_image_calls.free_sur_surface = [](sSurface* s) { status_pictures.push_back("free " + picture_name(s)); };
        gauge_text_ops.draw = [](const char* text, int32_t x, int32_t y, int32_t kind, const uint8_t* c) {
            status_log.push_back("text " + std::to_string(x) + " " + std::to_string(y) + " '" + text + "' " +
                                 std::to_string(kind) + " " + colour_text(c));
        };
        // Every character is 6 by 8 pixels.
        gauge_text_ops.size = [](int32_t, const char* text, int16_t* w, int16_t* h) {
            *w = static_cast<int16_t>(6 * std::string(text).size());
            *h = 8;
        };
        ship_class = new_class(sizeof(class_record), "gaugeship", sizeof(upnship_instance), find_class("owmobile"));
        ASSERT_NE(ship_class, nullptr);
        player_ship_id = new_object(ship_class);
        ship = static_cast<upnship_instance*>(object_instance(player_ship_id));
        ship->team = ship_team;
        ship->current_weapon = -1;
        ship->recon_type = -1;
        ship->power_selected = -1;
        ship->repair_priority = -1;
        const uint8_t primary[4] = {0, 200, 0, 255};
        const uint8_t secondary[4] = {0, 0, 200, 255};
        const uint8_t dim[4] = {0, 50, 0, 127};
        std::copy(primary, primary + 4, hud_draw_context.primary);
        std::copy(secondary, secondary + 4, hud_draw_context.secondary);
        std::copy(dim, dim + 4, hud_draw_context.dim);
    }

    void TearDown() override
    {
        gfx_screen.width = saved_width;
        gfx_screen.height = saved_height;
        surface_mission = 0;
        wingman_id = 0;
        game_image_calls_reset();
        HudTest::TearDown();
        for (StatusFakePicture* p : status_fake_pictures)
            delete p;
        status_fake_pictures.clear();
    }

    static void record_primitives()
    {
        HudDrawContext& c = hud_draw_context;
        c.line = c.marker_line = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* k) {
            status_log.push_back(numbers("line", {x0, y0, x1, y1}) + " " + colour_text(k));
        };
        c.point = [](int32_t x, int32_t y, const uint8_t* k) {
            status_log.push_back(numbers("point", {x, y}) + " " + colour_text(k));
        };
        c.fill_rect = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* k) {
            status_log.push_back(numbers("fill", {x0, y0, x1, y1}) + " " + colour_text(k));
        };
        c.polygon = c.marker_polygon = [](int32_t count, const int32_t* p, const uint8_t* k) {
            std::vector<int32_t> values{count};
            values.insert(values.end(), p, p + 2 * count);
            status_log.push_back(numbers("poly", values) + " " + colour_text(k));
        };
        c.tinted_texels = [](int32_t x, int32_t y, int32_t w, int32_t h, int32_t tx0, int32_t ty0, int32_t tx1,
                             int32_t ty1, sSurface* s, const uint8_t* k) {
            status_log.push_back(numbers("texels", {x, y, w, h, tx0, ty0, tx1, ty1}) + " " + picture_name(s) + " " +
                                 colour_text(k));
        };
        c.tinted_texture = [](int32_t x, int32_t y, int32_t w, int32_t h, sSurface* s, const uint8_t* k) {
            status_log.push_back(numbers("texture", {x, y, w, h}) + " " + picture_name(s) + " " + colour_text(k));
        };
        c.texture_full = [](int32_t x, int32_t y, int32_t w, int32_t h, sSurface* s) {
            status_log.push_back(numbers("full", {x, y, w, h}) + " " + picture_name(s));
        };
    }

    static std::string numbers(const char* what, const std::vector<int32_t>& values)
    {
        std::string out = what;
        for (const int32_t v : values)
            out += " " + std::to_string(v);
        return out;
    }
    // The recorded lines that start with a prefix.
    static std::vector<std::string> logged(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (const std::string& line : status_log)
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        return out;
    }
    static bool has(const std::string& line)
    {
        return std::find(status_log.begin(), status_log.end(), line) != status_log.end();
    }

    // A unit contact with all its fields given (view position in units, distance in metres).
    hud_contact* unit_contact(int32_t team, Vector3 view, int32_t distance_m, int32_t flags = 7)
    {
        const int32_t id = make_contact(team, view);
        hud_contact* const c = hud_find_contact(id);
        c->view_x = view.x;
        c->view_y = view.y;
        c->view_z = view.z;
        c->distance_m = distance_m;
        c->distance = distance_m * 1024;
        c->team = team;
        c->flags = flags;
        return c;
    }

    static constexpr HudAnchor anchor{100, 50};
    class_record* ship_class = nullptr;
    upnship_instance* ship = nullptr;
    uint32_t saved_width = 0, saved_height = 0;
};

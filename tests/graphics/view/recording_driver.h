// A driver table for the view's tests: inert entries, except those the view draws through, which
// append what they were given to one log.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/core/driver.h"
#include "graphics/core/nulldriver.h"
#include "raster/screenvertex.h"
#include "graphics/software/swdraw.h"

// Lets a test check what reached the driver. install_recording_driver empties the log and fills
// driver_slots, the recorders then append to it, and calls_of picks out one kind. Entries of all
// kinds share one call order.
struct sSurface;

struct DriverCall {
    enum Kind { polygon, texture, span_mode, line, points, clear, render_flags } kind;
    std::vector<ScreenVertex> vertices;
    // The bare pointer passed in, so compare it by address; a null surface is logged too.
    sSurface* surface = nullptr;
    int32_t level = 0;
    int32_t alpha_code = 0;  // poly_alpha_code when drv_span_mode ran
};

inline std::vector<DriverCall>& driver_log()
{
    static std::vector<DriverCall> log;
    return log;
}

// Returns copies, so the result survives a later clear of the log.
inline std::vector<DriverCall> calls_of(DriverCall::Kind kind)
{
    std::vector<DriverCall> out;
    for (const DriverCall& call : driver_log())
        if (call.kind == kind)
            out.push_back(call);
    return out;
}

inline void install_recording_driver()
{
    driver_log().clear();
    // Must come before the assignments below, which replace its entries with recorders.
    null_driver_slots();
    // Copies the vertices, so the record holds even if the caller reuses its array.
    driver_slots.drv_draw_polygon = [](int32_t count, const ScreenVertex* v) {
        driver_log().push_back({DriverCall::polygon, std::vector<ScreenVertex>(v, v + count)});
    };
    driver_slots.drv_set_texture = [](sSurface* surface, int32_t level) {
        DriverCall call{DriverCall::texture, {}};
        call.surface = surface;
        call.level = level;
        driver_log().push_back(call);
        return int32_t{1};
    };
    driver_slots.drv_span_mode = [] {
        DriverCall call{DriverCall::span_mode, {}};
        // The entry takes no arguments, so the global is captured now, before it can change again.
        call.alpha_code = poly_alpha_code;
        driver_log().push_back(call);
    };
    driver_slots.drv_screen_line = [](const ScreenVertex* a, const ScreenVertex* b) {
        driver_log().push_back({DriverCall::line, {*a, *b}});
    };
    driver_slots.drv_points = [](int32_t count, const ScreenVertex* v) {
        driver_log().push_back({DriverCall::points, std::vector<ScreenVertex>(v, v + count)});
    };
    driver_slots.drv_clear_screen = [](const uint8_t*) { driver_log().push_back({DriverCall::clear, {}}); };
}

// Tests of the flight's texts: the HUD drawing context's point and line entries recorded, and the lines
// a text draws in the vector font, to find it again among what a screen drew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/hud/hudlayout.h"
#include "sim/text/vfont3d.h"

struct DrawnLine {
    int32_t x0, y0, x1, y1;
    uint32_t colour;  // 0xAARRGGBB
    bool point;
    bool operator==(const DrawnLine&) const = default;
};

inline std::vector<DrawnLine>& drawn_lines()
{
    static std::vector<DrawnLine> lines;
    return lines;
}

inline uint32_t colour_word(const uint8_t* c)
{
    return static_cast<uint32_t>(c[0]) | static_cast<uint32_t>(c[1]) << 8 | static_cast<uint32_t>(c[2]) << 16 |
           static_cast<uint32_t>(c[3]) << 24;
}

inline void record_text_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const uint8_t* colour)
{
    drawn_lines().push_back({x0, y0, x1, y1, colour_word(colour), false});
}

inline void record_text_point(int32_t x, int32_t y, const uint8_t* colour)
{
    drawn_lines().push_back({x, y, x, y, colour_word(colour), true});
}

// Points the HUD drawing context at the recorder and empties it.
inline void record_hud_context()
{
    hud_draw_context.line = record_text_line;
    hud_draw_context.point = record_text_point;
    drawn_lines().clear();
}

// What the vector font draws for a text at (x, y), leaving the record as it was.
inline std::vector<DrawnLine> lines_of(const std::string& text, int32_t x, int32_t y, const uint8_t* colour)
{
    const std::vector<DrawnLine> saved = drawn_lines();
    drawn_lines().clear();
    vfont3d_draw_string(x, y, text.c_str(), colour, 0);
    std::vector<DrawnLine> lines = drawn_lines();
    drawn_lines() = saved;
    return lines;
}

// 1 when part appears in all as one unbroken run.
inline bool contains_run(const std::vector<DrawnLine>& all, const std::vector<DrawnLine>& part)
{
    if (part.empty())
        return true;
    for (size_t start = 0; start + part.size() <= all.size(); ++start) {
        bool same = true;
        for (size_t i = 0; same && i < part.size(); ++i)
            same = all[start + i] == part[i];
        if (same)
            return true;
    }
    return false;
}

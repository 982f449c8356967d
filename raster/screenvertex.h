// The screen-space vertex handed to the driver's polygon, point and line entries.
#pragma once

#include <cstdint>

// 32 bytes, 4-byte aligned; arrays of them are contiguous.
struct ScreenVertex {
    int32_t x;               // quarter pixels
    int32_t y;               // quarter pixels
    int32_t depth;           // view-space depth in the drawn element's units (larger is farther)
    int32_t u;               // 16.16 fraction of the texture's width
    int32_t v;               // 16.16 fraction of the texture's height
    uint8_t colour[4];       // blue, green, red, alpha
    uint32_t second_colour;  // blue, green, red and the fog byte (top byte, 255 = no fog)
    uint32_t flags;          // bit 0: writer's flag; bit 1: tint the polygon by the vertex colours
};
static_assert(sizeof(ScreenVertex) == 32, "ScreenVertex is a 32-byte record");

// Byte offsets of the colour channels inside `colour`.
constexpr int vertex_blue = 0;
constexpr int vertex_green = 1;
constexpr int vertex_red = 2;
constexpr int vertex_alpha = 3;

// Flag bit: the polygon is to be tinted by its vertex colours.
constexpr uint32_t vertex_flag_shaded = 2;

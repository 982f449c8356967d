// The rasteriser's per-polygon records (prepared vertices and edge records) and its float-to-integer
// conversion.
#pragma once

#include <cstdint>
#include <cmath>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// A polygon corner in float form; entry i of the entry's table belongs to vertex i.
struct PreparedVertex {
    float X = 0.0f;  // pixel column (a whole number)
    float Y = 0.0f;  // pixel row (a whole number)
    float W = 0.0f;  // perspective path: 1 / depth
    float U = 0.0f;  // texel column (perspective path: times W)
    float V = 0.0f;  // texel row (perspective path: times W)
};

// One polygon edge: its two ends by identity and the change of X, U, V and W per row.
struct EdgeRecord {
    const PreparedVertex* top = nullptr;  // the end with the smaller Y (the first end on a tie)
    const PreparedVertex* bottom = nullptr;
    float dX = 0.0f;
    float dU = 0.0f;
    float dV = 0.0f;
    float dW = 0.0f;  // perspective path only
};

inline bool edge_is_horizontal(const EdgeRecord& e) { return e.top->Y == e.bottom->Y; }

// Converts with the current rounding mode. Inside the rasteriser that mode rounds toward minus
// infinity, so this is a floor; values out of range give INT32_MIN instead of undefined behaviour.
inline int32_t to_int_down(float x)
{
#if defined(__SSE__)
    return _mm_cvtss_si32(_mm_set_ss(x));
#else
    if (!(x >= -2147483648.0f && x < 2147483648.0f))
        return INT32_MIN;
    return static_cast<int32_t>(std::lrint(x));
#endif
}

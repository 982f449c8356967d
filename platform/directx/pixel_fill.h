// Filling rectangles of 16-bit pixels with one value (the colour fill of a surface blit).
#pragma once

#include <cstddef>
#include <cstdint>

// Fills height rows of width pixels, the rows stride pixels apart, with value. Rows that follow each
// other without a gap (stride equal to width) are filled as one run.
void pixels_fill(uint16_t* first, ptrdiff_t stride, int width, int height, uint16_t value);

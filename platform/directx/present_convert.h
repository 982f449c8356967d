// Conversion of 16-bit frames to 0x00RRGGBB rows for presenting: bit operations, several pixels at a time.
#pragma once

#include <cstdint>

// Converts width × height pixels (rows source_stride and out_stride pixels apart) from 5-5-5 (bit 15
// ignored) or 5-6-5 to 0x00RRGGBB; every field is widened by repeating its top bits.
void present_convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out, int out_stride,
                     bool layout_555);

// The same, and the source rows copied to copy (rows copy_stride pixels apart) while each is in the
// same pass: presenting a blit shows the source and fills the destination surface at once. The copy
// must not overlap the source; it is written around the caches (nothing is expected to read it soon).
void present_convert_and_copy(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                              int out_stride, uint16_t* copy, int copy_stride, bool layout_555);

// Tests: convert with no wider instructions than the set, even where the processor has wider ones.
enum class PresentConvertSet { widest, avx2, baseline };
void present_convert_limit(PresentConvertSet set);

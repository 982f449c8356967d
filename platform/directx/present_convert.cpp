// Conversion of 16-bit frames to 0x00RRGGBB rows for presenting: bit operations, several pixels at a time.
#include "platform/directx/present_convert.h"

#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {
// A field of width n widened to 8 bits by repeating its top bits is (f << (8 - n)) | (f >> (2n - 8)),
// which is f · (2^n + 1) · 2^(8 - 2n) rounded down: one multiply of the field, still at its place in the
// pixel, keeping the high half of the product. The factors, per field and layout:
//   5-5-5  red   bits 10..14: f << 10, times 528    (33 / 4 · 2^6)
//          green bits  5..9:  f << 5,  times 16896  (33 / 4 · 2^11)
//   5-6-5  red   bits 11..15: f << 11, times 264    (33 / 4 · 2^5)
//          green bits  5..10: f << 5,  times 8320   (65 / 16 · 2^11)
//   both   blue  bits  0..4:  moved to f << 11, times 264
struct Layout {
    uint16_t red_mask, red_factor;
    uint16_t green_mask, green_factor;
};
constexpr Layout fields_555{0x7C00, 528, 0x03E0, 16896};
constexpr Layout fields_565{0xF800, 264, 0x07E0, 8320};
constexpr int blue_move = 11;
constexpr uint16_t blue_factor = 264;

constexpr uint32_t widened(uint32_t p, uint16_t mask, uint16_t factor) { return ((p & mask) * factor) >> 16; }

inline uint32_t convert_pixel(uint32_t p, const Layout& l)
{
    const uint32_t red = widened(p, l.red_mask, l.red_factor);
    const uint32_t green = widened(p, l.green_mask, l.green_factor);
    const uint32_t blue = widened((p << blue_move) & 0xFFFF, 0xFFFF, blue_factor);
    return (red << 16) | (green << 8) | blue;
}

template <bool Copy>
void convert_pixels(const uint16_t* from, uint32_t* to, uint16_t* copy, int count, const Layout& l)
{
    for (int x = 0; x < count; ++x) {
        if constexpr (Copy)
            copy[x] = from[x];
        to[x] = convert_pixel(from[x], l);
    }
}

#if defined(__SSE2__)
// The pixels to convert one by one before the output reaches a multiple of `bytes` (a power of two),
// at most width: the wide stores after them never split a cache line.
inline int head_to_boundary(const uint32_t* to, int width, uintptr_t bytes)
{
    const int head = static_cast<int>(((bytes - (reinterpret_cast<uintptr_t>(to) & (bytes - 1))) & (bytes - 1)) / 4);
    return head < width ? head : width;
}

// Eight pixels: the three widened fields in 16-bit lanes, green and blue joined, then interleaved
// with red into 32-bit pixels.
// With Copy, the source pixels are stored to copy as they are loaded.
template <bool Copy>
void convert_row_sse2(const uint16_t* from, uint32_t* to, uint16_t* copy, int width, const Layout& l)
{
    const __m128i red_mask = _mm_set1_epi16(static_cast<short>(l.red_mask));
    const __m128i red_factor = _mm_set1_epi16(static_cast<short>(l.red_factor));
    const __m128i green_mask = _mm_set1_epi16(static_cast<short>(l.green_mask));
    const __m128i green_factor = _mm_set1_epi16(static_cast<short>(l.green_factor));
    const __m128i blue_times = _mm_set1_epi16(static_cast<short>(blue_factor));
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        if constexpr (Copy)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + x), p);
        const __m128i red = _mm_mulhi_epu16(_mm_and_si128(p, red_mask), red_factor);
        const __m128i green = _mm_mulhi_epu16(_mm_and_si128(p, green_mask), green_factor);
        const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(p, blue_move), blue_times);
        const __m128i green_blue = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16(green_blue, red));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16(green_blue, red));
    }
    convert_pixels<Copy>(from + x, to + x, Copy ? copy + x : nullptr, width - x, l);
}

// Sixteen pixels at a time where the processor has AVX2 (checked at run time). The quarters are put in
// the order 0, 2, 1, 3 first, so that the in-lane interleave yields pixels 0..7 and 8..15.
template <bool Copy>
[[gnu::target("avx2")]] void convert_row_avx2(const uint16_t* from, uint32_t* to, uint16_t* copy, int width,
                                              const Layout& l)
{
    const __m256i red_mask = _mm256_set1_epi16(static_cast<short>(l.red_mask));
    const __m256i red_factor = _mm256_set1_epi16(static_cast<short>(l.red_factor));
    const __m256i green_mask = _mm256_set1_epi16(static_cast<short>(l.green_mask));
    const __m256i green_factor = _mm256_set1_epi16(static_cast<short>(l.green_factor));
    const __m256i blue_times = _mm256_set1_epi16(static_cast<short>(blue_factor));
    constexpr int quarters_0213 = 0xD8;
    int x = head_to_boundary(to, width, 32);
    convert_pixels<Copy>(from, to, copy, x, l);
    for (; x + 16 <= width; x += 16) {
        const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        if constexpr (Copy)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(copy + x), loaded);
        const __m256i p = _mm256_permute4x64_epi64(loaded, quarters_0213);
        const __m256i red = _mm256_mulhi_epu16(_mm256_and_si256(p, red_mask), red_factor);
        const __m256i green = _mm256_mulhi_epu16(_mm256_and_si256(p, green_mask), green_factor);
        const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(p, blue_move), blue_times);
        const __m256i green_blue = _mm256_or_si256(_mm256_slli_epi16(green, 8), blue);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_unpacklo_epi16(green_blue, red));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 8), _mm256_unpackhi_epi16(green_blue, red));
    }
    convert_row_sse2<Copy>(from + x, to + x, Copy ? copy + x : nullptr, width - x, l);
}

// Thirty-two pixels at a time with AVX-512BW; the eighths ordered so that the in-lane interleave
// yields pixels 0..15 and 16..31.
template <bool Copy>
[[gnu::target("avx512f,avx512bw")]] void convert_row_avx512(const uint16_t* from, uint32_t* to, uint16_t* copy,
                                                            int width, const Layout& l)
{
    const __m512i red_mask = _mm512_set1_epi16(static_cast<short>(l.red_mask));
    const __m512i red_factor = _mm512_set1_epi16(static_cast<short>(l.red_factor));
    const __m512i green_mask = _mm512_set1_epi16(static_cast<short>(l.green_mask));
    const __m512i green_factor = _mm512_set1_epi16(static_cast<short>(l.green_factor));
    const __m512i blue_times = _mm512_set1_epi16(static_cast<short>(blue_factor));
    const __m512i eighths = _mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0);
    constexpr __mmask8 all_lanes = 0xFF;
    int x = head_to_boundary(to, width, 64);
    convert_pixels<Copy>(from, to, copy, x, l);
    for (; x + 32 <= width; x += 32) {
        const __m512i loaded = _mm512_loadu_si512(from + x);
        if constexpr (Copy)
            _mm512_storeu_si512(copy + x, loaded);
        const __m512i p = _mm512_maskz_permutexvar_epi64(all_lanes, eighths, loaded);
        const __m512i red = _mm512_mulhi_epu16(_mm512_and_si512(p, red_mask), red_factor);
        const __m512i green = _mm512_mulhi_epu16(_mm512_and_si512(p, green_mask), green_factor);
        const __m512i blue = _mm512_mulhi_epu16(_mm512_slli_epi16(p, blue_move), blue_times);
        const __m512i green_blue = _mm512_or_si512(_mm512_slli_epi16(green, 8), blue);
        _mm512_storeu_si512(to + x, _mm512_unpacklo_epi16(green_blue, red));
        _mm512_storeu_si512(to + x + 16, _mm512_unpackhi_epi16(green_blue, red));
    }
    convert_row_avx2<Copy>(from + x, to + x, Copy ? copy + x : nullptr, width - x, l);
}

struct Module {
    bool baseline_only = false;  // tests: the SSE2 rows even where AVX2 is there
};
Module m;

bool use_avx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && !m.baseline_only;
}

bool use_avx512()
{
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    return avx512 && !m.baseline_only;
}
#endif

template <bool Copy>
void convert_row(const uint16_t* from, uint32_t* to, uint16_t* copy, int width, const Layout& l)
{
#if defined(__SSE2__)
    if (use_avx512())
        convert_row_avx512<Copy>(from, to, copy, width, l);
    else if (use_avx2())
        convert_row_avx2<Copy>(from, to, copy, width, l);
    else
        convert_row_sse2<Copy>(from, to, copy, width, l);
#else
    convert_pixels<Copy>(from, to, copy, width, l);
#endif
}
}  // namespace

void present_convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out, int out_stride,
                     bool layout_555)
{
    const Layout& l = layout_555 ? fields_555 : fields_565;
    for (int y = 0; y < height; ++y)
        convert_row<false>(source + static_cast<ptrdiff_t>(y) * source_stride,
                           out + static_cast<ptrdiff_t>(y) * out_stride, nullptr, width, l);
}

void present_convert_and_copy(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                              int out_stride, uint16_t* copy, int copy_stride, bool layout_555)
{
    const Layout& l = layout_555 ? fields_555 : fields_565;
    for (int y = 0; y < height; ++y)
        convert_row<true>(source + static_cast<ptrdiff_t>(y) * source_stride,
                          out + static_cast<ptrdiff_t>(y) * out_stride, copy + static_cast<ptrdiff_t>(y) * copy_stride,
                          width, l);
}

void present_convert_baseline_only(bool on)
{
#if defined(__SSE2__)
    m.baseline_only = on;
#else
    (void)on;
#endif
}

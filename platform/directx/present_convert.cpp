// Conversion of 16-bit frames to 0x00RRGGBB rows for presenting: bit operations, several pixels at a time.
#include "platform/directx/present_convert.h"

#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {
// The shifts and masks that move a field's bits to its place in 0x00RRGGBB (widened: the field's top
// bits repeated below it). Every part is (p << left >> right) & mask, with one of the shifts zero.
struct FieldPart {
    int left;
    int right;
    uint32_t mask;
};
constexpr int part_count = 6;

// 5-5-5: red bits 10..14, green 5..9, blue 0..4.
constexpr FieldPart parts_555[part_count] = {
    {9, 0, 0xF80000}, {4, 0, 0x070000},  // red: r << 19 | r >> 2 << 16
    {6, 0, 0x00F800}, {1, 0, 0x000700},  // green
    {3, 0, 0x0000F8}, {0, 2, 0x000007},  // blue
};
// 5-6-5: red bits 11..15, green 5..10, blue 0..4.
constexpr FieldPart parts_565[part_count] = {
    {8, 0, 0xF80000}, {3, 0, 0x070000},  // red
    {5, 0, 0x00FC00}, {0, 1, 0x000300},  // green: g << 10 | g >> 4 << 8
    {3, 0, 0x0000F8}, {0, 2, 0x000007},  // blue
};

template <bool Layout555>
constexpr const FieldPart& part(int i) { return Layout555 ? parts_555[i] : parts_565[i]; }

template <bool Layout555>
inline uint32_t convert_pixel(uint32_t p)
{
    uint32_t x = 0;
    for (int i = 0; i < part_count; ++i) x |= ((p << part<Layout555>(i).left) >> part<Layout555>(i).right) & part<Layout555>(i).mask;
    return x;
}

#if defined(__SSE2__)
// Four pixels, each in the low half of a 32-bit lane; the same parts as convert_pixel.
template <bool Layout555>
inline __m128i convert_four_sse2(__m128i p)
{
    __m128i x = _mm_setzero_si128();
    for (int i = 0; i < part_count; ++i) {
        const FieldPart& f = part<Layout555>(i);
        const __m128i moved = _mm_srli_epi32(_mm_slli_epi32(p, f.left), f.right);
        x = _mm_or_si128(x, _mm_and_si128(moved, _mm_set1_epi32(static_cast<int>(f.mask))));
    }
    return x;
}

template <bool Layout555>
void convert_row_sse2(const uint16_t* from, uint32_t* to, int width)
{
    const __m128i zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), convert_four_sse2<Layout555>(_mm_unpacklo_epi16(p, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4),
                         convert_four_sse2<Layout555>(_mm_unpackhi_epi16(p, zero)));
    }
    for (; x < width; ++x) to[x] = convert_pixel<Layout555>(from[x]);
}

// Eight pixels at a time where the processor has AVX2 (checked at run time).
template <bool Layout555>
[[gnu::target("avx2")]] inline __m256i convert_eight_avx2(__m256i p)
{
    __m256i x = _mm256_setzero_si256();
    for (int i = 0; i < part_count; ++i) {
        const FieldPart& f = part<Layout555>(i);
        const __m256i moved = _mm256_srli_epi32(_mm256_slli_epi32(p, f.left), f.right);
        x = _mm256_or_si256(x, _mm256_and_si256(moved, _mm256_set1_epi32(static_cast<int>(f.mask))));
    }
    return x;
}

template <bool Layout555>
[[gnu::target("avx2")]] void convert_row_avx2(const uint16_t* from, uint32_t* to, int width)
{
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), convert_eight_avx2<Layout555>(_mm256_cvtepu16_epi32(lo)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 8),
                            convert_eight_avx2<Layout555>(_mm256_cvtepu16_epi32(hi)));
    }
    for (; x < width; ++x) to[x] = convert_pixel<Layout555>(from[x]);
}

bool baseline_only = false;

bool has_avx2()
{
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2 && !baseline_only;
}
#endif

template <bool Layout555>
void convert_row_plain(const uint16_t* from, uint32_t* to, int width)
{
    for (int x = 0; x < width; ++x) to[x] = convert_pixel<Layout555>(from[x]);
}

using RowFn = void (*)(const uint16_t*, uint32_t*, int);

template <bool Layout555>
RowFn row_converter()
{
#if defined(__SSE2__)
    return has_avx2() ? &convert_row_avx2<Layout555> : &convert_row_sse2<Layout555>;
#else
    return &convert_row_plain<Layout555>;
#endif
}
}  // namespace

void present_convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out, int out_stride,
                     bool layout_555)
{
    const RowFn convert_row = layout_555 ? row_converter<true>() : row_converter<false>();
    for (int y = 0; y < height; ++y)
        convert_row(source + static_cast<ptrdiff_t>(y) * source_stride, out + static_cast<ptrdiff_t>(y) * out_stride,
                    width);
}

void present_convert_baseline_only(bool on)
{
#if defined(__SSE2__)
    baseline_only = on;
#else
    (void)on;
#endif
}

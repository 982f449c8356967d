// Conversion of 16-bit frames to 0x00RRGGBB rows for presenting: bit operations, several pixels at a time.
#include "platform/directx/present_convert.h"

#include <cstddef>
#include <cstring>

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
// Every row is converted a vector of pixels at a time, on unaligned loads and stores: the last vector
// of a row that is not a multiple of it ends at the row's end and overlaps the one before, converting
// some pixels twice to the same values. Narrower rows fall to the next narrower width. (Starting the
// stores at a cache-line boundary instead, with the pixels before it one by one, measured a third
// slower on 640-pixel rows: the scalar head and tail cost more than the split lines they avoid.)
//
// The copy is stored around the caches (non-temporal stores, a vector of source pixels filling one
// aligned store): nothing reads the primary's copy soon, and through the caches it would cost a read
// of every line it fills and push out the frame and the converted rows, which are read next. The
// streamed stores run from the copy's first vector boundary to its last whole vector; the pixels
// before and after them are copied as usual, their vectors converted without the copy (a line
// written both through the caches and around them cost three times as much). With the copy streamed
// the conversion with the copy took an eighth (640 x 480) to a fifth (1024 x 768) less time.
enum class CopyStore { none, streamed };

// The copy's pixels from begin to end (before its first streamed store or after its last), stored
// as usual: a line written both through the cache and around it costs a flush of the line.
inline void copy_pixels(const uint16_t* from, uint16_t* copy, int begin, int end)
{
    std::memcpy(copy + begin, from + begin, static_cast<size_t>(end - begin) * 2);
}

// The pixels before the copy's first boundary of `bytes` (the width of a streamed store, a power of
// two); uint16_t rows are 2-byte aligned, so the boundary is a whole number of pixels away.
inline int streamed_copy_start(const uint16_t* copy, uintptr_t bytes)
{
    return static_cast<int>(((bytes - (reinterpret_cast<uintptr_t>(copy) & (bytes - 1))) & (bytes - 1)) / 2);
}

// The layout's masks and factors in every 16-bit lane of a vector, made once a row and kept in
// registers through it (the stores of the copy could otherwise alias the layout and have them reloaded).
struct Fields128 {
    __m128i red_mask, red_factor, green_mask, green_factor, blue_times;
};

inline Fields128 fields_128(const Layout& l)
{
    return {_mm_set1_epi16(static_cast<short>(l.red_mask)), _mm_set1_epi16(static_cast<short>(l.red_factor)),
            _mm_set1_epi16(static_cast<short>(l.green_mask)), _mm_set1_epi16(static_cast<short>(l.green_factor)),
            _mm_set1_epi16(static_cast<short>(blue_factor))};
}

// Eight pixels at x: the three widened fields in 16-bit lanes, green and blue joined, then interleaved
// with red into 32-bit pixels; the source pixels stored to copy as they are loaded, unless Store is none.
template <CopyStore Store>
inline void convert_eight_sse2(const uint16_t* from, uint32_t* to, uint16_t* copy, int x, const Fields128& f)
{
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x));
    if constexpr (Store == CopyStore::streamed)
        _mm_stream_si128(reinterpret_cast<__m128i*>(copy + x), p);
    const __m128i red = _mm_mulhi_epu16(_mm_and_si128(p, f.red_mask), f.red_factor);
    const __m128i green = _mm_mulhi_epu16(_mm_and_si128(p, f.green_mask), f.green_factor);
    const __m128i blue = _mm_mulhi_epu16(_mm_slli_epi16(p, blue_move), f.blue_times);
    const __m128i green_blue = _mm_or_si128(_mm_slli_epi16(green, 8), blue);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), _mm_unpacklo_epi16(green_blue, red));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + 4), _mm_unpackhi_epi16(green_blue, red));
}

template <bool Copy>
void convert_row_sse2(const uint16_t* from, uint32_t* to, uint16_t* copy, int width, const Layout& l)
{
    constexpr int step = 8;
    if (width < step) {
        convert_pixels<Copy>(from, to, copy, width, l);
        return;
    }
    const Fields128 f = fields_128(l);
    constexpr CopyStore body = Copy ? CopyStore::streamed : CopyStore::none;
    const int start = Copy ? streamed_copy_start(copy, step * 2) : 0;
    if (start > 0) {
        convert_eight_sse2<CopyStore::none>(from, to, copy, 0, f);
        copy_pixels(from, copy, 0, start);
    }
    int x = start;
    for (; x + step <= width; x += step)
        convert_eight_sse2<body>(from, to, copy, x, f);
    if (x < width) {
        convert_eight_sse2<CopyStore::none>(from, to, copy, width - step, f);
        if constexpr (Copy)
            copy_pixels(from, copy, x, width);
    }
}

struct Fields256 {
    __m256i red_mask, red_factor, green_mask, green_factor, blue_times;
};

[[gnu::target("avx2")]] inline Fields256 fields_256(const Layout& l)
{
    return {_mm256_set1_epi16(static_cast<short>(l.red_mask)), _mm256_set1_epi16(static_cast<short>(l.red_factor)),
            _mm256_set1_epi16(static_cast<short>(l.green_mask)), _mm256_set1_epi16(static_cast<short>(l.green_factor)),
            _mm256_set1_epi16(static_cast<short>(blue_factor))};
}

// Sixteen pixels at x where the processor has AVX2 (checked at run time). The quarters are put in the
// order 0, 2, 1, 3 first, so that the in-lane interleave yields pixels 0..7 and 8..15.
template <CopyStore Store>
[[gnu::target("avx2")]] inline void convert_sixteen_avx2(const uint16_t* from, uint32_t* to, uint16_t* copy, int x,
                                                         const Fields256& f)
{
    constexpr int quarters_0213 = 0xD8;
    const __m256i loaded = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
    if constexpr (Store == CopyStore::streamed)
        _mm256_stream_si256(reinterpret_cast<__m256i*>(copy + x), loaded);
    const __m256i p = _mm256_permute4x64_epi64(loaded, quarters_0213);
    const __m256i red = _mm256_mulhi_epu16(_mm256_and_si256(p, f.red_mask), f.red_factor);
    const __m256i green = _mm256_mulhi_epu16(_mm256_and_si256(p, f.green_mask), f.green_factor);
    const __m256i blue = _mm256_mulhi_epu16(_mm256_slli_epi16(p, blue_move), f.blue_times);
    const __m256i green_blue = _mm256_or_si256(_mm256_slli_epi16(green, 8), blue);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), _mm256_unpacklo_epi16(green_blue, red));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 8), _mm256_unpackhi_epi16(green_blue, red));
}

template <bool Copy>
[[gnu::target("avx2")]] void convert_row_avx2(const uint16_t* from, uint32_t* to, uint16_t* copy, int width,
                                              const Layout& l)
{
    constexpr int step = 16;
    if (width < step) {
        convert_row_sse2<Copy>(from, to, copy, width, l);
        return;
    }
    const Fields256 f = fields_256(l);
    constexpr CopyStore body = Copy ? CopyStore::streamed : CopyStore::none;
    const int start = Copy ? streamed_copy_start(copy, step * 2) : 0;
    if (start > 0) {
        convert_sixteen_avx2<CopyStore::none>(from, to, copy, 0, f);
        copy_pixels(from, copy, 0, start);
    }
    int x = start;
    for (; x + step <= width; x += step)
        convert_sixteen_avx2<body>(from, to, copy, x, f);
    if (x < width) {
        convert_sixteen_avx2<CopyStore::none>(from, to, copy, width - step, f);
        if constexpr (Copy)
            copy_pixels(from, copy, x, width);
    }
}

struct Fields512 {
    __m512i red_mask, red_factor, green_mask, green_factor, blue_times;
};

[[gnu::target("avx512f,avx512bw")]] inline Fields512 fields_512(const Layout& l)
{
    return {_mm512_set1_epi16(static_cast<short>(l.red_mask)), _mm512_set1_epi16(static_cast<short>(l.red_factor)),
            _mm512_set1_epi16(static_cast<short>(l.green_mask)), _mm512_set1_epi16(static_cast<short>(l.green_factor)),
            _mm512_set1_epi16(static_cast<short>(blue_factor))};
}

// Thirty-two pixels at x with AVX-512BW; the eighths ordered so that the in-lane interleave yields
// pixels 0..15 and 16..31 (a masked permute: the unmasked form reads an undefined register).
template <CopyStore Store>
[[gnu::target("avx512f,avx512bw")]] inline void convert_thirty_two_avx512(const uint16_t* from, uint32_t* to,
                                                                          uint16_t* copy, int x, const __m512i eighths,
                                                                          const Fields512& f)
{
    constexpr __mmask8 all_lanes = 0xFF;
    const __m512i loaded = _mm512_loadu_si512(from + x);
    if constexpr (Store == CopyStore::streamed)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(copy + x), loaded);
    const __m512i p = _mm512_maskz_permutexvar_epi64(all_lanes, eighths, loaded);
    const __m512i red = _mm512_mulhi_epu16(_mm512_and_si512(p, f.red_mask), f.red_factor);
    const __m512i green = _mm512_mulhi_epu16(_mm512_and_si512(p, f.green_mask), f.green_factor);
    const __m512i blue = _mm512_mulhi_epu16(_mm512_slli_epi16(p, blue_move), f.blue_times);
    const __m512i green_blue = _mm512_or_si512(_mm512_slli_epi16(green, 8), blue);
    _mm512_storeu_si512(to + x, _mm512_unpacklo_epi16(green_blue, red));
    _mm512_storeu_si512(to + x + 16, _mm512_unpackhi_epi16(green_blue, red));
}

template <bool Copy>
[[gnu::target("avx512f,avx512bw")]] void convert_row_avx512(const uint16_t* from, uint32_t* to, uint16_t* copy,
                                                            int width, const Layout& l)
{
    constexpr int step = 32;
    if (width < step) {
        convert_row_avx2<Copy>(from, to, copy, width, l);
        return;
    }
    const Fields512 f = fields_512(l);
    const __m512i eighths = _mm512_set_epi64(7, 3, 6, 2, 5, 1, 4, 0);
    constexpr CopyStore body = Copy ? CopyStore::streamed : CopyStore::none;
    const int start = Copy ? streamed_copy_start(copy, step * 2) : 0;
    if (start > 0) {
        convert_thirty_two_avx512<CopyStore::none>(from, to, copy, 0, eighths, f);
        copy_pixels(from, copy, 0, start);
    }
    int x = start;
    for (; x + step <= width; x += step)
        convert_thirty_two_avx512<body>(from, to, copy, x, eighths, f);
    if (x < width) {
        convert_thirty_two_avx512<CopyStore::none>(from, to, copy, width - step, eighths, f);
        if constexpr (Copy)
            copy_pixels(from, copy, x, width);
    }
}
#endif

struct Module {
    PresentConvertSet limit = PresentConvertSet::widest;  // tests: narrower rows than the processor allows
};
Module m;

using RowFunction = void (*)(const uint16_t*, uint32_t*, uint16_t*, int, const Layout&);

// The widest rows the processor (checked once) and the test limit allow.
template <bool Copy>
RowFunction row_function()
{
#if defined(__SSE2__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    if (avx512 && m.limit == PresentConvertSet::widest)
        return convert_row_avx512<Copy>;
    if (avx2 && m.limit != PresentConvertSet::baseline)
        return convert_row_avx2<Copy>;
    return convert_row_sse2<Copy>;
#else
    return convert_pixels<Copy>;
#endif
}
}  // namespace

void present_convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out, int out_stride,
                     bool layout_555)
{
    const Layout& l = layout_555 ? fields_555 : fields_565;
    const RowFunction row = row_function<false>();
    for (int y = 0; y < height; ++y)
        row(source + static_cast<ptrdiff_t>(y) * source_stride, out + static_cast<ptrdiff_t>(y) * out_stride, nullptr,
            width, l);
}

void present_convert_and_copy(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                              int out_stride, uint16_t* copy, int copy_stride, bool layout_555)
{
    const Layout& l = layout_555 ? fields_555 : fields_565;
    const RowFunction row = row_function<true>();
    for (int y = 0; y < height; ++y)
        row(source + static_cast<ptrdiff_t>(y) * source_stride, out + static_cast<ptrdiff_t>(y) * out_stride,
            copy + static_cast<ptrdiff_t>(y) * copy_stride, width, l);
#if defined(__SSE2__)
    _mm_sfence();  // the copy's streamed stores ordered before whatever follows
#endif
}

void present_convert_limit(PresentConvertSet set) { m.limit = set; }

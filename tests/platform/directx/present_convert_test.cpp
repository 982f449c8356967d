// Presenting's conversion to 0x00RRGGBB: every 16-bit value in both layouts against the table conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/directx/display.h"
#include "platform/directx/present_convert.h"

namespace {
constexpr int all_values = 65536;

struct Case {
    bool layout_555;
    PresentConvertSet set;
};

class PresentConvert : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { present_convert_limit(GetParam().set); }
    void TearDown() override { present_convert_limit(PresentConvertSet::widest); }

    static void table_convert(const uint16_t* source, int source_stride, int width, int height, uint32_t* out,
                              int out_stride)
    {
        if (GetParam().layout_555)
            convert_555_to_xrgb(source, source_stride, width, height, out, out_stride);
        else
            convert_565_to_xrgb(source, source_stride, width, height, out, out_stride);
    }
};

// Every value once, in rows of a width that leaves a tail after every vector width, with padding in
// both strides that must stay untouched.
TEST_P(PresentConvert, EveryValueMatchesTheTables)
{
    constexpr int width = 251, stride_in = 256, stride_out = 260;
    constexpr int height = (all_values + width - 1) / width;
    std::vector<uint16_t> source(static_cast<size_t>(stride_in) * height, 0xFFFF);
    for (int i = 0; i < all_values; ++i)
        source[static_cast<size_t>(i / width) * stride_in + i % width] = uint16_t(i);
    constexpr uint32_t untouched = 0xDEADBEEF;
    std::vector<uint32_t> got(static_cast<size_t>(stride_out) * height, untouched);
    std::vector<uint32_t> want(got.size(), untouched);
    present_convert(source.data(), stride_in, width, height, got.data(), stride_out, GetParam().layout_555);
    table_convert(source.data(), stride_in, width, height, want.data(), stride_out);
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i], want[i]) << "at " << i;
    }
    EXPECT_EQ(got[width], untouched);
}

TEST_P(PresentConvert, ExtremesWidenByRepeatingTopBits)
{
    const uint16_t white = GetParam().layout_555 ? 0x7FFF : 0xFFFF;
    const uint16_t source[3] = {0, white, GetParam().layout_555 ? uint16_t(0x8000) : uint16_t(0x0020)};
    uint32_t out[3] = {1, 1, 1};
    present_convert(source, 3, 3, 1, out, 3, GetParam().layout_555);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(out[1], 0xFFFFFFu);
    // 5-5-5 ignores bit 15; in 5-6-5 bit 5 is green's lowest bit.
    EXPECT_EQ(out[2], GetParam().layout_555 ? 0u : 0x000400u);
}

// Converting with the copy: the same pixels out, the source rows in the copy, the padding of every
// stride untouched.
TEST_P(PresentConvert, ConvertingWithTheCopyFillsBoth)
{
    constexpr int width = 77, height = 9, stride_in = 80, stride_out = 83, stride_copy = 90;
    std::vector<uint16_t> source(static_cast<size_t>(stride_in) * height);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint16_t>(i * 2654435761u >> 7);
    std::vector<uint32_t> got(static_cast<size_t>(stride_out) * height, 0xDEADBEEF), want = got;
    std::vector<uint16_t> copy(static_cast<size_t>(stride_copy) * height, 0xBEEF);
    present_convert_and_copy(source.data(), stride_in, width, height, got.data(), stride_out, copy.data(), stride_copy,
                             GetParam().layout_555);
    present_convert(source.data(), stride_in, width, height, want.data(), stride_out, GetParam().layout_555);
    EXPECT_EQ(got, want);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < stride_copy; ++x)
            ASSERT_EQ(copy[static_cast<size_t>(y) * stride_copy + x],
                      x < width ? source[static_cast<size_t>(y) * stride_in + x] : 0xBEEF)
                << x << "," << y;
}

// Rows of every width up to 100 pixels (narrower than each vector, and every tail after it), the
// output and the copy starting at every 2-byte place of a 64-byte line: the copy is streamed from its
// first vector boundary, the pixels before it and after the last whole vector stored apart, and
// every width and start gives the same pixels and the same copy, nothing written beside them.
TEST_P(PresentConvert, EveryWidthAndPlaceGivesTheSamePixels)
{
    constexpr int widest = 100, places = 32, margin = 40;
    std::vector<uint16_t> source(widest);
    for (int i = 0; i < widest; ++i)
        source[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 2654435761u >> 9);
    std::vector<uint32_t> want(widest);
    table_convert(source.data(), widest, widest, 1, want.data(), widest);
    std::vector<uint32_t> out(widest + margin);
    std::vector<uint16_t> copy(widest + margin);
    for (int width = 1; width <= widest; ++width)
        for (int place = 0; place < places; ++place) {
            std::fill(out.begin(), out.end(), 0xDEADBEEF);
            std::fill(copy.begin(), copy.end(), 0xBEEF);
            present_convert_and_copy(source.data(), width, width, 1, out.data() + place / 2, width, copy.data() + place,
                                     width, GetParam().layout_555);
            for (int i = 0; i < widest + margin; ++i) {
                const int at = i - place / 2;
                ASSERT_EQ(out[static_cast<size_t>(i)],
                          at >= 0 && at < width ? want[static_cast<size_t>(at)] : 0xDEADBEEF)
                    << "width " << width << " place " << place << " pixel " << i;
                const int copied = i - place;
                ASSERT_EQ(copy[static_cast<size_t>(i)],
                          copied >= 0 && copied < width ? source[static_cast<size_t>(copied)] : 0xBEEF)
                    << "width " << width << " place " << place << " pixel " << i;
            }
        }
}

// Without a window the display converts the frame when it is read, from where it was copied to: what
// is read is the last frame shown, even after its source has been drawn over.
TEST_P(PresentConvert, TheHeadlessDisplayReadsTheLastFrameShown)
{
    constexpr int width = 21, height = 5, stride = 24;
    std::vector<uint16_t> first(static_cast<size_t>(stride) * height, 0x1234), last(first.size());
    for (size_t i = 0; i < last.size(); ++i)
        last[i] = static_cast<uint16_t>(i * 40503u);
    std::vector<uint16_t> copy(static_cast<size_t>(width) * height, 0);
    display_show(nullptr, false, first.data(), stride, width, height, GetParam().layout_555);
    display_show(nullptr, false, last.data(), stride, width, height, GetParam().layout_555, copy.data(), width);
    std::vector<uint32_t> want(static_cast<size_t>(width) * height);
    present_convert(last.data(), stride, width, height, want.data(), width, GetParam().layout_555);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(copy[static_cast<size_t>(y) * width + x], last[static_cast<size_t>(y) * stride + x]);
    std::fill(last.begin(), last.end(), 0);
    std::vector<uint32_t> read;
    int read_width = 0, read_height = 0;
    ASSERT_TRUE(display_read(&read, &read_width, &read_height));
    EXPECT_EQ(read_width, width);
    EXPECT_EQ(read_height, height);
    EXPECT_EQ(read, want);
    // A second read gives the same picture.
    ASSERT_TRUE(display_read(&read, &read_width, &read_height));
    EXPECT_EQ(read, want);
}

std::string case_name(const testing::TestParamInfo<Case>& info)
{
    constexpr const char* sets[] = {"_widest", "_avx2", "_baseline"};
    return std::string(info.param.layout_555 ? "rgb555" : "rgb565") + sets[static_cast<int>(info.param.set)];
}

INSTANTIATE_TEST_SUITE_P(Layouts, PresentConvert,
                         testing::Values(Case{true, PresentConvertSet::widest}, Case{false, PresentConvertSet::widest},
                                         Case{true, PresentConvertSet::avx2}, Case{false, PresentConvertSet::avx2},
                                         Case{true, PresentConvertSet::baseline},
                                         Case{false, PresentConvertSet::baseline}),
                         case_name);
}  // namespace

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
    bool baseline_only;
};

class PresentConvert : public testing::TestWithParam<Case> {
protected:
    void SetUp() override { present_convert_baseline_only(GetParam().baseline_only); }
    void TearDown() override { present_convert_baseline_only(false); }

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

// Output rows starting at every 4-byte place of a 64-byte line: the pixels before the wide stores'
// first boundary convert one by one, and every start gives the same pixels and the same copy.
TEST_P(PresentConvert, EveryOutputPlaceGivesTheSamePixels)
{
    constexpr int width = 100;
    std::vector<uint16_t> source(width);
    for (int i = 0; i < width; ++i)
        source[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 2654435761u >> 9);
    std::vector<uint32_t> want(width);
    table_convert(source.data(), width, width, 1, want.data(), width);
    for (int place = 0; place < 16; ++place) {
        std::vector<uint32_t> out(width + 32, 0xDEADBEEF);
        std::vector<uint16_t> copy(width + 32, 0xBEEF);
        present_convert_and_copy(source.data(), width, width, 1, out.data() + place, width, copy.data() + place, width,
                                 GetParam().layout_555);
        for (int i = 0; i < width + 32; ++i) {
            const bool inside = i >= place && i < place + width;
            ASSERT_EQ(out[static_cast<size_t>(i)], inside ? want[static_cast<size_t>(i - place)] : 0xDEADBEEF)
                << "place " << place << " pixel " << i;
            ASSERT_EQ(copy[static_cast<size_t>(i)], inside ? source[static_cast<size_t>(i - place)] : 0xBEEF)
                << "place " << place << " pixel " << i;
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

INSTANTIATE_TEST_SUITE_P(Layouts, PresentConvert,
                         testing::Values(Case{true, false}, Case{false, false}, Case{true, true}, Case{false, true}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.layout_555 ? "rgb555" : "rgb565") +
                                    (info.param.baseline_only ? "_baseline" : "_widest");
                         });
}  // namespace

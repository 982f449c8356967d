// FLC animation player: frames against ffmpeg's decode in every output mode, looping, pacing, palettes, corrupt counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "graphics/movie/filewrap.h"
#include "graphics/movie/flc.h"
#include "graphics/movie/movie_fixture.h"

namespace {
// Appends the low 16 bits of value, low byte first, and drops anything above them: 0xF1FA goes out
// as FA F1. All the multi-byte numbers built below go through here, so the order doesn't depend on
// the host.
void flc_put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}
// Two flc_put16 calls, low half first, give a little-endian 32-bit number.
void flc_put32(std::string& out, uint32_t value)
{
    flc_put16(out, value & 0xFFFF);
    flc_put16(out, value >> 16);
}

// Wraps data as one chunk. The size field counts its own six header bytes (four of size, two of
// type), so a chunk without data, as in chunk(13, ""), has size 6.
std::string chunk(uint16_t type, const std::string& data)
{
    std::string out;
    flc_put32(out, static_cast<uint32_t>(6 + data.size()));
    flc_put16(out, type);
    return out + data;
}

// Joins finished chunks into one frame record. The 16 header bytes (size 4, magic 2, chunk count
// 2, zeros 8) are part of the stored size, which lets a reader step from one frame to the next by
// it.
std::string frame(const std::vector<std::string>& chunks)
{
    std::string body;
    for (const std::string& c : chunks)
        body += c;
    std::string out;
    flc_put32(out, static_cast<uint32_t>(16 + body.size()));
    flc_put16(out, FLC_FRAME_MAGIC);
    flc_put16(out, static_cast<uint32_t>(chunks.size()));
    out += std::string(8, '\0');
    return out + body;
}

// An FLC file of the given frame records (no ring frame unless the caller adds one).
std::string flc_file(int width, int height, const std::vector<std::string>& frames, uint32_t speed = 100,
                     uint16_t frame_count = 0, uint16_t magic = FLC_MAGIC, uint16_t closed = 3)
{
    std::string body;
    for (const std::string& f : frames)
        body += f;
    // The header is written in field order, so each put fixes the offset of the next: size at 0,
    // magic at 4, frame count at 6, width at 8, height at 10, depth at 12, closed flag at 14,
    // speed at 16. Inserting a field shifts all that follow up to the padding.
    std::string header;
    flc_put32(header, static_cast<uint32_t>(128 + body.size()));
    flc_put16(header, magic);
    // A frame_count of 0 means "count the vector", so a header that says no frames is made by
    // passing an empty vector.
    flc_put16(header, frame_count ? frame_count : static_cast<uint32_t>(frames.size()));
    flc_put16(header, static_cast<uint32_t>(width));
    flc_put16(header, static_cast<uint32_t>(height));
    flc_put16(header, 8);
    flc_put16(header, closed);
    flc_put32(header, speed);
    // The zero padding puts the two frame offsets at 80 and 84, and the first frame right after
    // the 128-byte header.
    header.resize(80, '\0');
    flc_put32(header, 128);
    // Offset of the second frame. With a single frame it equals the file size; with none it is
    // 128, like the first offset.
    flc_put32(header, static_cast<uint32_t>(128 + (frames.empty() ? 0 : frames[0].size())));
    header.resize(128, '\0');
    return header + body;
}

// A byte-run chunk that fills every line with one index.
std::string solid_byte_run(int width, int height, uint8_t index)
{
    std::string data;
    // The byte that starts each line is its packet count, left at 0, so the picture only comes out
    // if the decoder goes by the line's width instead.
    for (int line = 0; line < height; ++line) {
        data += '\0';
        // A positive count byte means a run of one index. Counts are signed bytes, so a run must
        // stay at or below 127; cutting at 100 does that. A width of 250 would give runs of 100,
        // 100 and 50.
        for (int left = width; left > 0; left -= 100) {
            data += static_cast<char>(std::min(left, 100));
            data += static_cast<char>(index);
        }
    }
    return chunk(15, data);
}

// A chunk of type 4 with one packet: skip 0 entries, then a count of 0, which stands for all 256.
// Entry i becomes the grey (i, i, i), so a test can tell the expected colour straight from the
// index.
std::string grey_palette()
{
    std::string data;
    flc_put16(data, 1);
    data += '\0';
    data += '\0';
    for (int i = 0; i < 256; ++i)
        data += std::string(3, static_cast<char>(i));
    return chunk(4, data);
}

// One parameter set of FlcOutputTest. The name becomes the test's suffix, so it may hold only
// characters gtest accepts there.
struct OutputMode {
    const char* name;
    uint32_t flags;
};

// Tests here follow one order: make_surface, then an open that takes this surface as its target,
// then sFLC_Pause(handle, 0) because an animation is stopped when opened, then frame_ms and
// sFLC_Update. The handle and surface are members so that TearDown releases them even when an
// ASSERT leaves the test early.
class FlcTest : public MovieTest {
protected:
    void TearDown() override
    {
        // The animation is closed before the surface it draws into is freed, and before
        // MovieTest::TearDown, which expects no file to be open any more.
        if (handle)
            sFLC_Close(&handle);
        if (surface)
            free_surface(surface);
        // frame_ms is a global shared with other tests. Resetting it also means that a test which
        // never sets it runs its updates with 0 ms.
        frame_ms = 0;
        MovieTest::TearDown();
    }

    // Stores the new surface in the member that TearDown frees. An earlier surface must be freed
    // first, or its pointer is lost. The fill gives known pixels, so a test can tell what the
    // player has left alone.
    sSurface* make_surface(int width, int height, uint16_t fill = 0x1234)
    {
        surface = create_surface(0, width, height, 0, 0, 0, nullptr, nullptr);
        EXPECT_NE(surface, nullptr);
        fill_surface(surface, fill);
        return surface;
    }

    // Needs make_surface first, since the surface member is the target. The file is written in
    // lower case and opened in upper case, so the open also depends on the file layer ignoring
    // case. The last argument of sFLC_Open stays 0 here; the test of that option opens its file
    // itself.
    bool open_bytes(const std::string& bytes, uint32_t flags, int x = 0, int y = 0, int loop = 1)
    {
        write_file_bytes(temp / "test.flc", bytes);
        return sFLC_Open(&handle, path, "TEST.FLC", flags, surface, x, y, loop, 0) == 1;
    }

    // The frame buffer through the player's palette, as rgb24.
    std::string frame_buffer_rgb() const
    {
        std::string out;
        const int size = flc_width(handle) * flc_height(handle);
        for (int i = 0; i < size; ++i) {
            // Palette entries are four bytes in the order blue, green, red, alpha; reading them
            // backwards from 2 gives the red, green, blue order of ffmpeg's rgb24. Only valid for
            // a handle opened with FLC_FRAME_BUFFER.
            const uint8_t* entry = handle->palette + 4 * handle->frame_buffer[i];
            out += static_cast<char>(entry[2]);
            out += static_cast<char>(entry[1]);
            out += static_cast<char>(entry[0]);
        }
        return out;
    }

    sSurface* surface = nullptr;
    sFLC_Handle* handle = nullptr;
};

// Every output mode draws each frame as ffmpeg decodes it, through two loops of the ring frame.
class FlcOutputTest : public FlcTest, public testing::WithParamInterface<OutputMode> {};

TEST_P(FlcOutputTest, FramesMatchFfmpegThroughTwoLoops)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    // For surface_updates, a variant without a palette change gives all of its updates, 2 * 4 + 1
    // = 9 and 2 * 5 + 1 = 11. With the palette change only updates 0 to 4 are compared on the
    // surface; the frame buffer holds indexes, so it can be compared throughout.
    struct Variant {
        const char* arguments;
        int width, height, frames;
        int surface_updates;  // a palette change leaves the pixels drawn before it as they were
    } const variants[] = {
        {"--palette-change", 16, 8, 10, 5},
        {"--black --width 20 --height 12 --frames 4", 20, 12, 4, 9},
        {"--width 24 --height 6 --frames 5", 24, 6, 5, 11},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.arguments);
        const auto file = run_writer("make_flc.py", "anim.flc", v.arguments);
        const std::vector<std::string> expected = ffmpeg_frames(file, v.width, v.height);
        ASSERT_EQ(expected.size(), static_cast<size_t>(v.frames + 1));  // the ring frame is a frame to ffmpeg
        make_surface(v.width, v.height);
        ASSERT_EQ(sFLC_Open(&handle, path, "ANIM.FLC", GetParam().flags, surface, 0, 0, 1, 0), 1);
        sFLC_Pause(handle, 0);
        // With the elapsed time equal to the animation's own frame time, every update is due and
        // moves on exactly one frame.
        frame_ms = flc_frame_time(handle);
        // Two full loops plus one update, so the second wrap is seen too: with 10 frames, updates
        // 0 to 20 show frames 0 to 9 twice and then 0 again.
        for (int update = 0; update < 2 * v.frames + 1; ++update) {
            const int shown = update % v.frames;
            // Starts at -1 so that the 0 expected below must have been written by the update. A
            // looping animation doesn't report an end, even when it wraps.
            int32_t finished = -1;
            ASSERT_EQ(sFLC_Update(handle, &finished), 1);
            EXPECT_EQ(finished, 0);
            EXPECT_EQ(handle->current_frame, shown);
            const std::string& want = expected[static_cast<size_t>(shown)];
            if (update < v.surface_updates) {
                EXPECT_EQ(differences(surface, surface_pixels(surface), 0, 0, v.width, v.height, want), 0)
                    << "update " << update;
            }
            if (handle->flags & FLC_FRAME_BUFFER) {
                EXPECT_EQ(frame_buffer_rgb(), want) << "update " << update;
            }
        }
        // The ring frame's picture is ffmpeg's last frame as well.
        EXPECT_EQ(expected.back(), expected.front());
        // The next variant has another size and needs its own handle and surface. The surface
        // pointer is cleared by hand so that TearDown won't free it a second time if a later
        // variant fails before make_surface.
        sFLC_Close(&handle);
        free_surface(surface);
        surface = nullptr;
    }
}

// Covers direct colours, indexes and the frame buffer, each with a lock per run and a lock per
// frame. Reading from memory is mixed into two of the frame-lock modes rather than multiplied with
// everything.
INSTANTIATE_TEST_SUITE_P(
    Modes, FlcOutputTest,
    testing::Values(OutputMode{"ColoursPerRunLock", FLC_READ_FILE},
                    OutputMode{"ColoursFrameLock", FLC_READ_FILE | FLC_LOCK_FRAME},
                    OutputMode{"IndexesPerRunLock", FLC_READ_FILE | FLC_INDEXED},
                    OutputMode{"IndexesFrameLockMemory", FLC_READ_MEMORY | FLC_INDEXED | FLC_LOCK_FRAME},
                    OutputMode{"FrameBuffer", FLC_READ_FILE | FLC_FRAME_BUFFER},
                    OutputMode{"FrameBufferFrameLock", FLC_READ_MEMORY | FLC_FRAME_BUFFER | FLC_LOCK_FRAME}),
    [](const testing::TestParamInfo<OutputMode>& info) { return info.param.name; });

// At 100 ms a frame and 250 ms an update, time left over must carry into the next update; dropping
// it would advance by two frames each time.
TEST_F(FlcTest, FrameTimeAgainstFrameMsAdvancesTwoThreeTwo)
{
    make_surface(16, 8);
    run_writer("make_flc.py", "anim.flc", "--speed 100");
    ASSERT_EQ(sFLC_Open(&handle, path, "anim.flc", FLC_READ_FILE, surface, 0, 0, 1, 0), 1);
    EXPECT_EQ(sFLC_Update(handle, nullptr), 0);  // stopped at open
    sFLC_Pause(handle, 0);
    frame_ms = 250;
    // The first update shows frame 0 whatever the elapsed time, and its 250 ms are not credited to
    // the next one, as the first step below shows.
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);  // the first frame, at once
    EXPECT_EQ(handle->current_frame, 0);
    const struct {
        int frame;
        uint32_t kept;
    } steps[] = {{2, 50}, {5, 0}, {7, 50}};
    for (const auto& step : steps) {
        ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
        EXPECT_EQ(handle->current_frame, step.frame);
        EXPECT_EQ(handle->time_ms, step.kept);
    }
    // The 50 ms kept from the last step plus 40 make 90, short of the 100 a frame takes, so
    // nothing is drawn and the frame stays.
    frame_ms = 40;
    EXPECT_EQ(sFLC_Update(handle, nullptr), 0);  // 90 ms: not yet due
    EXPECT_EQ(handle->current_frame, 7);
}

TEST_F(FlcTest, NonLoopingAnimationFinishesOnceAndShowsTheFirstFrameAgain)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    make_surface(16, 8);
    const auto file = run_writer("make_flc.py", "anim.flc", "--frames 3");
    const std::vector<std::string> expected = ffmpeg_frames(file, 16, 8);
    // Three frames and the ring frame, which ffmpeg counts as a fourth.
    ASSERT_EQ(expected.size(), 4u);
    ASSERT_EQ(sFLC_Open(&handle, path, "ANIM.FLC", FLC_READ_FILE | FLC_FRAME_BUFFER, surface, 0, 0, 0, 0), 1);
    sFLC_Pause(handle, 0);
    frame_ms = 100;
    std::vector<int32_t> reports;
    for (int update = 0; update < 6; ++update) {
        int32_t finished = -1;
        const int result = sFLC_Update(handle, &finished);
        // finished only counts when the update did something, so an update that returns 0 is
        // recorded as -1.
        reports.push_back(result ? finished : -1);
    }
    // Updates 0 to 2 show the three frames. The fourth returns to the first picture and reports
    // the end, once; after it the animation is stopped and updates return 0.
    EXPECT_EQ(reports, (std::vector<int32_t>{0, 0, 0, 1, -1, -1}));
    EXPECT_EQ(handle->stopped, 1);
    EXPECT_EQ(frame_buffer_rgb(), expected[0]);
}

TEST_F(FlcTest, LoopWithoutRingFrameRestartsFromFrameOne)
{
    if (!have_program("ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    make_surface(16, 8);
    const auto file = run_writer("make_flc.py", "anim.flc", "--frames 3 --no-ring");
    const std::vector<std::string> expected = ffmpeg_frames(file, 16, 8);
    ASSERT_EQ(expected.size(), 3u);
    ASSERT_EQ(sFLC_Open(&handle, path, "ANIM.FLC", FLC_READ_FILE | FLC_FRAME_BUFFER, surface, 0, 0, 1, 0), 1);
    sFLC_Pause(handle, 0);
    frame_ms = 100;
    // Seven updates over three frames show 0, 1, 2, 0, 1, 2, 0. With no ring frame to lead back
    // from the last picture, the first frame itself must be decoded again at each wrap.
    for (int update = 0; update < 7; ++update) {
        ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
        EXPECT_EQ(frame_buffer_rgb(), expected[static_cast<size_t>(update % 3)]) << update;
    }
}

TEST_F(FlcTest, RewindLeavesTheAnimationWhereItIs)
{
    make_surface(16, 8);
    run_writer("make_flc.py", "anim.flc");
    ASSERT_EQ(sFLC_Open(&handle, path, "ANIM.FLC", FLC_READ_FILE, surface, 0, 0, 1, 0), 1);
    sFLC_Pause(handle, 0);
    frame_ms = 100;
    // Four updates show frames 0 to 3, which leaves the animation well away from its start;
    // otherwise a rewind that did move it could go unnoticed.
    for (int i = 0; i < 4; ++i)
        sFLC_Update(handle, nullptr);
    const std::vector<uint16_t> before = surface_pixels(surface);
    EXPECT_EQ(sFLC_Rewind(handle), 1);
    EXPECT_EQ(handle->current_frame, 3);
    EXPECT_EQ(surface_pixels(surface), before);
    EXPECT_EQ(sFLC_Rewind(nullptr), 0);
}

TEST_F(FlcTest, PalettePacketsSkipFromTheChunkStart)
{
    make_surface(4, 2);
    std::string data;
    // Two packets. The first skips 10 and sets 2 entries, 10 and 11, which leaves the index at 12;
    // the second skips 5 more and sets entry 17. The index runs on from packet to packet and does
    // not start again at 0.
    flc_put16(data, 2);
    data += std::string("\x0a\x02", 2) + "\x01\x02\x03" + "\x04\x05\x06";
    data += std::string("\x05\x01", 2) + "\x07\x08\x09";
    ASSERT_TRUE(open_bytes(flc_file(4, 2, {frame({chunk(4, data)})}), FLC_READ_FILE | FLC_INDEXED));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    // File colours are red, green, blue, while an entry is stored as blue, green, red, alpha: 01
    // 02 03 reads back as 3, 2, 1, 255.
    const auto entry = [&](int i) {
        return std::vector<uint8_t>(handle->palette + 4 * i, handle->palette + 4 * i + 4);
    };
    EXPECT_EQ(entry(10), (std::vector<uint8_t>{3, 2, 1, 255}));
    EXPECT_EQ(entry(11), (std::vector<uint8_t>{6, 5, 4, 255}));
    EXPECT_EQ(entry(17), (std::vector<uint8_t>{9, 8, 7, 255}));
    // The neighbours of the written entries must still be opaque black, which catches an index
    // that is off by one.
    for (int i : {0, 9, 12, 16, 18})
        EXPECT_EQ(entry(i), (std::vector<uint8_t>{0, 0, 0, 255})) << i;
    // With flag 8 the surface's palette follows.
    EXPECT_EQ(std::memcmp(surface->palette->entries + 40, handle->palette + 40, 8), 0);
}

// Packets beyond entry 255 are read and dropped: later packets and chunks still decode.
TEST_F(FlcTest, PalettePacketsStopAtTheLastEntry)
{
    make_surface(4, 2);
    std::string data;
    flc_put16(data, 2);
    data += std::string("\xfe\x04", 2) + std::string(12, '\x11');  // entries 254 to 257
    data += std::string("\x05\x01", 2) + "\x22\x22\x22";           // index 263: dropped
    ASSERT_TRUE(open_bytes(flc_file(4, 2, {frame({chunk(4, data), solid_byte_run(4, 2, 255)})}), FLC_READ_FILE));
    // Kept to compare after the update: a palette write running past its end into this field would
    // change it.
    const uint32_t flags = handle->flags;
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    // Entry 255 is the last one that takes a colour. The packet's remaining two colours still have
    // to be read past, or the second packet would start in the middle of them.
    EXPECT_EQ(handle->palette[4 * 255], 0x11);
    EXPECT_EQ(handle->flags, flags);
    const uint8_t grey[3] = {0x11, 0x11, 0x11};
    // The byte run after the palette chunk draws with index 255, so this pixel shows both that
    // decoding went on and that the last entry is used.
    EXPECT_EQ(surface_pixels(surface)[0], packed(surface, grey));
}

TEST_F(FlcTest, ColourZeroOptionMakesEntryZeroTransparent)
{
    make_surface(4, 2);
    // Written and opened by hand because open_bytes always passes 0 for the last argument, the
    // option under test.
    write_file_bytes(temp / "test.flc", flc_file(4, 2, {frame({grey_palette()})}));
    ASSERT_EQ(sFLC_Open(&handle, path, "TEST.FLC", FLC_READ_FILE, surface, 0, 0, 1, 1), 1);
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    // Bytes 3 and 7 are the alpha of entries 0 and 1: only entry 0 loses its opacity.
    EXPECT_EQ(handle->palette[3], 0);
    EXPECT_EQ(handle->palette[7], 255);
}

TEST_F(FlcTest, WordDeltaSkipWordSkipsLines)
{
    make_surface(4, 4, 0);
    // As a signed word 0xFFFE is -2, a skip of two lines that doesn't use up the line count of 1.
    // The packet then skips one column and copies one word, which is two pixels, so row 2 gets
    // index 0x80 in columns 1 and 2: buffer offsets 9 and 10.
    std::string delta;
    flc_put16(delta, 1);                               // one line with packets
    flc_put16(delta, 0xFFFE);                          // skip two lines
    flc_put16(delta, 1);                               // one packet
    delta += std::string("\x01\x01", 2) + "\x80\x80";  // column 1, one word
    ASSERT_TRUE(
        open_bytes(flc_file(4, 4, {frame({grey_palette(), chunk(7, delta)})}), FLC_READ_FILE | FLC_FRAME_BUFFER));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    std::vector<uint8_t> buffer(handle->frame_buffer, handle->frame_buffer + 16);
    std::vector<uint8_t> want(16, 0);
    want[2 * 4 + 1] = want[2 * 4 + 2] = 0x80;
    EXPECT_EQ(buffer, want);
}

// Counts that reach past the frame are cut to it: nothing lands outside the animation's rectangle,
// in the frame buffer or in the surface.
TEST_F(FlcTest, CorruptCountsStayInsideTheFrame)
{
    // A value the grey drawn below doesn't pack to, so every pixel the player touches outside its
    // rectangle stands out.
    const uint16_t sentinel = 0x5A5A;
    make_surface(12, 10, sentinel);
    std::string runs;  // byte runs of 127 pixels on a 4-pixel line
    // The explicit length 3 is needed because the first byte is zero and would otherwise end the
    // literal.
    for (int line = 0; line < 3; ++line)
        runs += std::string("\x00\x7f\x20", 3);
    std::string delta;
    // Announces three lines although only two follow, so the line count reaches past the data as
    // well.
    flc_put16(delta, 3);
    flc_put16(delta, 1);
    delta += std::string("\xfe\x81", 2) + "\x30\x30";  // column 254, 127 repeated words
    // The three parts add up to 0xFFF0, or -16. After the first line the decoder is at row 1, so
    // the skip takes it to row 17 of a frame with three rows.
    flc_put16(delta, 0x8000 | 0x4000 | 0x3FF0);        // skip 16 lines: below the frame
    flc_put16(delta, 1);
    delta += std::string("\x00\x01", 2) + "\x40\x40";
    ASSERT_TRUE(open_bytes(flc_file(4, 3, {frame({grey_palette(), chunk(15, runs), chunk(7, delta)})}),
                           FLC_READ_FILE | FLC_FRAME_BUFFER, 5, 4));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    // All 12 pixels keep the 0x20 of the byte runs: the first delta packet starts at column 254 of
    // a 4-pixel line and the second lies below the frame, so neither may leave a mark.
    EXPECT_EQ(std::vector<uint8_t>(handle->frame_buffer, handle->frame_buffer + 12), std::vector<uint8_t>(12, 0x20));
    const std::vector<uint16_t> pixels = surface_pixels(surface);
    const uint8_t grey[3] = {0x20, 0x20, 0x20};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // The 4 by 3 animation sits at (5, 4) and covers columns 5 to 8 and rows 4 to 6.
            const bool inside = x >= 5 && x < 9 && y >= 4 && y < 7;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 12 + x], inside ? packed(surface, grey) : sentinel)
                << x << "," << y;
        }
}

// An animation partly outside its target is cut to the surface.
TEST_F(FlcTest, AnimationIsClippedToTheSurface)
{
    // With the 8 by 8 animation at (-2, 1), its columns 2 to 7 fall on the surface's six columns
    // and its rows 0 to 2 on surface rows 1 to 3.
    make_surface(6, 4, 0x1111);
    ASSERT_TRUE(open_bytes(flc_file(8, 8, {frame({grey_palette(), solid_byte_run(8, 8, 0x40)})}),
                           FLC_READ_FILE | FLC_LOCK_FRAME, -2, 1));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    const std::vector<uint16_t> pixels = surface_pixels(surface);
    const uint8_t grey[3] = {0x40, 0x40, 0x40};
    // Row 0 lies above the animation and keeps its fill. Row 3, the surface's last, is drawn
    // across its full width, including the left edge where the animation starts outside.
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(pixels[static_cast<size_t>(x)], 0x1111);
        EXPECT_EQ(pixels[static_cast<size_t>(3 * 6 + x)], packed(surface, grey));
    }
}

TEST_F(FlcTest, BlackChunkFillsTheAnimationsRectangleWithEntryZero)
{
    make_surface(10, 8, 0x7777);
    std::string palette;
    flc_put16(palette, 1);
    // One packet that gives entry 0 a visible colour, 10 20 30, so a fill with entry 0 can be told
    // from a fill with plain black. The length 5 keeps the leading zero byte.
    palette += std::string("\x00\x01\x10\x20\x30", 5);
    ASSERT_TRUE(open_bytes(flc_file(4, 3, {frame({chunk(4, palette), chunk(13, "")})}), FLC_READ_FILE, 3, 2));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    const std::vector<uint16_t> pixels = surface_pixels(surface);
    const uint8_t colour[3] = {0x10, 0x20, 0x30};
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            EXPECT_EQ(pixels[static_cast<size_t>(y) * 10 + x], inside ? packed(surface, colour) : 0x7777);
        }
    // Filling the rectangle must leave the global render target on the screen, or later drawing
    // would land in the animation's surface.
    EXPECT_EQ(render_target, &screen_surface);
}

// A frame time of 0 advances one frame per update instead of dividing by zero.
TEST_F(FlcTest, ZeroFrameTimeAdvancesOneFramePerUpdate)
{
    make_surface(16, 8);
    run_writer("make_flc.py", "anim.flc", "--speed 0");
    ASSERT_EQ(sFLC_Open(&handle, path, "ANIM.FLC", FLC_READ_FILE, surface, 0, 0, 1, 0), 1);
    sFLC_Pause(handle, 0);
    frame_ms = 16;
    // Twelve updates on ten frames pass the wrap, with updates 10 and 11 back on frames 0 and 1.
    for (int update = 0; update < 12; ++update) {
        ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
        EXPECT_EQ(handle->current_frame, update % 10);
    }
}

TEST_F(FlcTest, OpenFailuresGiveNoHandle)
{
    make_surface(4, 4);
    const std::string good_frame = frame({grey_palette()});
    // Each entry spoils one thing in an otherwise good file, so the message shows which check
    // refused it. The short header is a good file cut to 100 of the 128 header bytes.
    struct {
        const char* name;
        std::string bytes;
        const char* message;
    } const cases[] = {
        {"bad magic", flc_file(4, 4, {good_frame}, 100, 0, 0xAF11),
         "sFLC_Open - File TEST.FLC invalid, not a FLC file"},
        {"not closed", flc_file(4, 4, {good_frame}, 100, 0, FLC_MAGIC, 1),
         "sFLC_Open - File TEST.FLC corrupt, closed flag invalid"},
        {"no frames", flc_file(4, 4, {}, 100, 0), "sFLC_Open - File TEST.FLC invalid, no frames"},
        {"short header", flc_file(4, 4, {good_frame}).substr(0, 100), "Failed to read FLC header in sFLC_Open()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A made-up non-null value, so a null handle afterwards proves that the failed open
        // cleared it. If it stayed, TearDown would try to close address 1.
        handle = reinterpret_cast<sFLC_Handle*>(1);
        EXPECT_FALSE(open_bytes(c.bytes, FLC_READ_FILE));
        EXPECT_EQ(handle, nullptr);
        EXPECT_STREQ(sflc_last_message(), c.message);
        // The failure comes after the file has been opened, so the open must close it again on its
        // way out.
        EXPECT_EQ(fileio_open_file_count(), 0);
    }
    EXPECT_EQ(sFLC_Open(&handle, path, "MISSING.FLC", FLC_READ_FILE, surface, 0, 0, 1, 0), 0);
    EXPECT_STREQ(sflc_last_message(), "sFLC_Open - Failed to filewrap file MISSING.FLC");
    EXPECT_EQ(sFLC_Open(&handle, path, nullptr, FLC_READ_FILE, surface, 0, 0, 1, 0), 0);
    EXPECT_STREQ(sflc_last_message(), "NULL filename passed - sFLC_Open failed\n");
    EXPECT_EQ(sFLC_Open(&handle, path, "TEST.FLC", FLC_READ_FILE | FLC_READ_MEMORY, surface, 0, 0, 1, 0), 0);
}

// A frame of the wrong kind or an unknown chunk stops that frame; the animation goes on.
TEST_F(FlcTest, UnknownChunkStopsTheFrame)
{
    make_surface(4, 1, 0);
    std::string bad_frame = frame({grey_palette()});
    // Byte 4 is the low byte of the frame's magic, right after the four-byte size.
    bad_frame[4] = 0x00;  // not 0xF1FA
    ASSERT_TRUE(open_bytes(
        flc_file(4, 1,
                 {frame({grey_palette(), chunk(16, std::string(4, '\x09')), solid_byte_run(4, 1, 9)}), bad_frame}),
        FLC_READ_FILE | FLC_FRAME_BUFFER));
    sFLC_Pause(handle, 0);
    ASSERT_EQ(sFLC_Update(handle, nullptr), 1);
    EXPECT_STREQ(sflc_last_message(), "Unhandled chunk type 16 found in expand_frame()");
    // The byte run with index 9 stands after the unknown chunk in the same frame; a first pixel
    // still at 0 shows it wasn't decoded.
    EXPECT_EQ(handle->frame_buffer[0], 0);
}
}  // namespace

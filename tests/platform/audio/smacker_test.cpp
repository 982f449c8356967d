// Smacker layer over FFmpeg: written movies decoded as ffmpeg decodes them, changed rectangles, timing, sound, blitter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/audio/smacker.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
bool have_ffmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string read_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SmackerTest : public testing::Test {
protected:
    void SetUp() override { temp = make_temp_dir(); }
    void TearDown() override
    {
        if (movie)
            SmackClose(movie);
        EXPECT_EQ(audio_user_count(), 0);
        std::filesystem::remove_all(temp);
    }

    // Writes a movie with tools/make_smk.py; its Windows name.
    std::string write_movie(const std::string& arguments, const char* name = "movie.smk")
    {
        file = temp / name;
        const std::string command =
            "/usr/bin/python3 " + source_path("tools/make_smk.py") + " " + file.string() + " " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0);
        return vfs_windows_path(file.c_str());
    }

    // ffmpeg's frames as rgb24 pictures of width × height.
    std::vector<std::string> ffmpeg_frames(int width, int height)
    {
        const std::filesystem::path raw = temp / "frames.rgb";
        const std::string command = "ffmpeg -v error -y -i " + file.string() +
                                    " -map 0:v -f rawvideo -pix_fmt rgb24 -vsync passthrough " + raw.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        const std::string bytes = read_bytes(raw);
        std::vector<std::string> frames;
        const size_t size = static_cast<size_t>(width) * height * 3;
        for (size_t offset = 0; offset + size <= bytes.size(); offset += size)
            frames.push_back(bytes.substr(offset, size));
        return frames;
    }

    // The buffer through the movie's palette, as rgb24.
    std::string buffer_rgb() const
    {
        std::string out;
        for (uint8_t index : buffer)
            out.append(reinterpret_cast<const char*>(movie->Palette + 3 * index), 3);
        return out;
    }

    void open(const std::string& name, uint32_t flags = 0)
    {
        movie = SmackOpen(name.c_str(), flags, -1);
        ASSERT_NE(movie, nullptr);
        buffer.assign(static_cast<size_t>(movie->Width) * movie->Height, 0);
        SmackToBuffer(movie, 0, 0, movie->Width, movie->Height, buffer.data(), 0);
    }

    std::filesystem::path temp, file;
    Smack* movie = nullptr;
    std::vector<uint8_t> buffer;
};

// Every frame as ffmpeg decodes it, twice through the movie; Y-doubled rows repeat and Y-interlaced
// rows have a black row after them.
TEST_F(SmackerTest, FramesMatchFfmpeg)
{
    if (!have_ffmpeg())
        GTEST_SKIP() << "ffmpeg is not installed";
    struct Variant {
        const char* arguments;
        int frames;
        int coded_height;
        int rows;  // shown rows per coded row
        bool interlaced;
    } const variants[] = {
        {"", 6, 16, 1, false},
        {"--ring --palette-change --audio --frames 5", 5, 16, 1, false},
        {"--y-double --width 16 --height 8 --frames 3", 3, 8, 2, false},
        {"--interlace --width 16 --height 8 --frames 3 --ring", 3, 8, 2, true},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.arguments);
        open(write_movie(v.arguments));
        const int width = static_cast<int>(movie->Width);
        EXPECT_EQ(movie->Frames, static_cast<uint32_t>(v.frames));
        EXPECT_EQ(movie->Height, static_cast<uint32_t>(v.coded_height * v.rows));
        EXPECT_EQ(movie->MSPerFrame, 100u);
        const std::vector<std::string> expected = ffmpeg_frames(width, v.coded_height);
        ASSERT_GE(expected.size(), static_cast<size_t>(v.frames));
        for (int step = 0; step < 2 * v.frames; ++step) {
            const int shown = step % v.frames;
            EXPECT_EQ(movie->FrameNum, static_cast<uint32_t>(shown));
            SmackDoFrame(movie);
            std::string black_line;  // palette entry 0
            for (int i = 0; i < width; ++i)
                black_line.append(reinterpret_cast<const char*>(movie->Palette), 3);
            std::string want;
            const std::string& coded = expected[static_cast<size_t>(shown)];
            for (int row = 0; row < v.coded_height; ++row) {
                const std::string line =
                    coded.substr(static_cast<size_t>(row) * width * 3, static_cast<size_t>(width) * 3);
                want += line;
                if (v.rows == 2)
                    want += v.interlaced ? black_line : line;
            }
            EXPECT_EQ(buffer_rgb(), want) << "step " << step;
            SmackNextFrame(movie);
        }
        SmackClose(movie);
        movie = nullptr;
    }
}

// Rectangles hold every changed pixel and no band of 4 rows without a change; the first frame and
// a palette change give the whole picture.
TEST_F(SmackerTest, ChangedRectanglesCoverExactlyTheChangedBands)
{
    open(write_movie("--palette-change --frames 6 --width 32 --height 16"));
    std::vector<uint8_t> before;
    for (uint32_t frame = 0; frame < movie->Frames; ++frame) {
        SCOPED_TRACE(frame);
        const bool new_palette = movie->NewPalette != 0;
        SmackDoFrame(movie);
        std::vector<std::vector<bool>> covered(movie->Height, std::vector<bool>(movie->Width, false));
        int rects = 0;
        while (SmackToBufferRect(movie, 0)) {
            ++rects;
            ASSERT_LE(movie->LastRectx + movie->LastRectw, movie->Width);
            ASSERT_LE(movie->LastRecty + movie->LastRecth, movie->Height);
            for (uint32_t y = movie->LastRecty; y < movie->LastRecty + movie->LastRecth; ++y)
                for (uint32_t x = movie->LastRectx; x < movie->LastRectx + movie->LastRectw; ++x)
                    covered[y][x] = true;
        }
        if (frame == 0 || new_palette) {
            EXPECT_TRUE(frame == 0 || frame == 3);
            EXPECT_EQ(rects, 1);
            EXPECT_EQ(movie->LastRectw * movie->LastRecth, movie->Width * movie->Height);
        } else {
            for (uint32_t band = 0; band < movie->Height; band += 4) {
                bool changed = false, any_covered = false;
                for (uint32_t y = band; y < band + 4; ++y)
                    for (uint32_t x = 0; x < movie->Width; ++x) {
                        const bool differs = buffer[y * movie->Width + x] != before[y * movie->Width + x];
                        changed |= differs;
                        any_covered |= covered[y][x];
                        if (differs) {
                            EXPECT_TRUE(covered[y][x]) << x << "," << y;
                        }
                    }
                EXPECT_EQ(any_covered, changed) << "band " << band;
            }
        }
        before = buffer;
        SmackNextFrame(movie);
    }
}

TEST_F(SmackerTest, WaitHoldsEachFrameForItsPeriod)
{
    open(write_movie("--rate -5000"));  // 50 ms in units of 10 microseconds
    EXPECT_EQ(movie->MSPerFrame, 50u);
    EXPECT_EQ(SmackWait(movie), 0);  // the first frame is due at once
    SmackDoFrame(movie);
    SmackNextFrame(movie);
    EXPECT_EQ(SmackWait(movie), 1);
    headless_clock_advance_ms(49);
    EXPECT_EQ(SmackWait(movie), 1);
    headless_clock_advance_ms(1);
    EXPECT_EQ(SmackWait(movie), 0);
    // A movie left alone for long starts its schedule again from the frame it shows.
    headless_clock_advance_ms(1000);
    SmackDoFrame(movie);
    SmackNextFrame(movie);
    EXPECT_EQ(SmackWait(movie), 1);
    headless_clock_advance_ms(50);
    EXPECT_EQ(SmackWait(movie), 0);
}

TEST_F(SmackerTest, GotoOneShowsTheFirstFrameAgain)
{
    open(write_movie("--frames 4"));
    std::vector<uint8_t> first;
    for (int i = 0; i < 3; ++i) {
        SmackDoFrame(movie);
        if (i == 0)
            first = buffer;
        SmackNextFrame(movie);
    }
    SmackGoto(movie, 1);
    EXPECT_EQ(movie->FrameNum, 0u);
    EXPECT_EQ(SmackWait(movie), 0);
    SmackDoFrame(movie);
    EXPECT_EQ(buffer, first);
    SmackGoto(movie, 3);
    EXPECT_EQ(movie->FrameNum, 2u);
}

// A file cut after the data of its third frame: those three frames play and the fourth, which the
// header still counts, is lost; going back to the first frame finds the frames again. The whole file
// loses none.
TEST_F(SmackerTest, FramesPastTheEndOfACutFileAreLost)
{
    constexpr uint32_t frames = 6, kept = 3;
    constexpr size_t frame_sizes_at = 104;  // one 32-bit size per frame after the header
    write_movie("--frames 6 --audio");
    const std::string bytes = read_bytes(file);
    size_t cut = bytes.size();
    for (uint32_t i = kept; i < frames; ++i) {
        const auto* const size = reinterpret_cast<const uint8_t*>(bytes.data()) + frame_sizes_at + 4 * i;
        cut -= (size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24) & ~3u;
    }
    for (const bool cut_short : {false, true}) {
        SCOPED_TRACE(cut_short ? "cut" : "whole");
        std::ofstream(temp / "played.smk", std::ios::binary | std::ios::trunc)
            << (cut_short ? bytes.substr(0, cut) : bytes);
        open(vfs_windows_path((temp / "played.smk").c_str()));
        std::vector<uint32_t> lost;
        for (uint32_t frame = 0; frame < frames; ++frame) {
            if (smack_frame_lost(movie))
                lost.push_back(frame);
            SmackDoFrame(movie);
            SmackNextFrame(movie);
        }
        EXPECT_EQ(lost, (cut_short ? std::vector<uint32_t>{3, 4, 5} : std::vector<uint32_t>{}));
        SmackGoto(movie, 1);
        EXPECT_FALSE(smack_frame_lost(movie));
        SmackClose(movie);
        movie = nullptr;
    }
    EXPECT_FALSE(smack_frame_lost(nullptr));
}

// Mixes 50 ms of the loopback output and tells whether it held any sound.
bool output_has_sound()
{
    std::vector<int16_t> samples(2 * 2205);
    EXPECT_EQ(audio_render(samples.data(), 2205), 1);
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak > 16;  // above the output's rounding noise
}

// The movie's sound plays while it is switched on and stops when switched off: on the shared loopback
// output, where it is heard (the player holds the output open), and on the headless output, which
// takes it without opening any audio device or context.
TEST_F(SmackerTest, SoundPlaysAndStopsWhenSwitchedOffOnEitherOutput)
{
    for (const bool loopback : {true, false}) {
        SCOPED_TRACE(loopback ? "loopback" : "headless");
        audio_use_loopback(loopback);
        const int devices = audio_devices_opened();
        LPDIRECTSOUND sound = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
        ASSERT_EQ(SmackSoundUseDirectSound(loopback ? nullptr : sound), 1);
        open(write_movie("--audio --frames 8"), SMACKTRACKS);
        for (int i = 0; i < 3; ++i) {
            SmackDoFrame(movie);
            SmackNextFrame(movie);
        }
        EXPECT_TRUE(smack_sound_playing(movie));
        if (loopback) {
            EXPECT_TRUE(output_has_sound());
        }
        SmackSoundOnOff(movie, 0);
        EXPECT_FALSE(smack_sound_playing(movie));
        if (loopback) {
            output_has_sound();  // the output fades the paused source out over its next samples
            EXPECT_FALSE(output_has_sound());
        }
        SmackSoundOnOff(movie, 1);
        EXPECT_TRUE(smack_sound_playing(movie));
        SmackClose(movie);
        movie = nullptr;
        IDirectSound_Release(sound);
        if (!loopback) {
            EXPECT_EQ(audio_devices_opened(), devices);
        }
        audio_use_loopback(false);
    }
}

// Volume and pan change only the sound decoded after them: the movie plays on with sound whatever
// the pan, and a zero volume silences it.
TEST_F(SmackerTest, VolumeAndPanApplyToTheSoundDecodedAfterThem)
{
    struct Case {
        uint32_t volume, pan;
        bool heard;
    } const cases[] = {{0x8012, 0, true}, {0x8012, 0xFFFF, true}, {0x8012, 0x8000, true}, {0, 0x8000, false}};
    audio_use_loopback(true);
    LPDIRECTSOUND sound = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DS_OK);
    ASSERT_EQ(SmackSoundUseDirectSound(nullptr), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        open(write_movie("--audio --frames 8"), SMACKTRACKS);
        SmackVolumePan(movie, SMACKTRACK1, c.volume, c.pan);
        for (int i = 0; i < 3; ++i) {
            SmackDoFrame(movie);
            SmackNextFrame(movie);
        }
        EXPECT_TRUE(output_has_sound());  // the first frame's sound (100 ms), decoded at the open
        output_has_sound();
        output_has_sound();  // the output fades over its next samples
        EXPECT_EQ(output_has_sound(), c.heard);
        SmackClose(movie);
        movie = nullptr;
    }
    IDirectSound_Release(sound);
    audio_use_loopback(false);
}

TEST_F(SmackerTest, TracksNotAskedForAreSilent)
{
    ASSERT_EQ(SmackSoundUseDirectSound(nullptr), 1);
    open(write_movie("--audio"), 0);
    SmackDoFrame(movie);
    EXPECT_FALSE(smack_sound_playing(movie));
    EXPECT_EQ(audio_user_count(), 0);
}

TEST_F(SmackerTest, SoundObjectFailsWithoutAnOutput)
{
    audio_fail_next_open();
    LPDIRECTSOUND sound = reinterpret_cast<LPDIRECTSOUND>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &sound, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(sound, nullptr);
    smack_fail_next_sound_use();
    EXPECT_EQ(SmackSoundUseDirectSound(nullptr), 0);
}

TEST_F(SmackerTest, BadFilesDoNotOpen)
{
    const std::string good = write_movie("");
    std::string bytes = read_bytes(file);
    struct {
        const char* name;
        std::string data;
    } const cases[] = {
        {"short.smk", bytes.substr(0, 50)},
        {"magic.smk", "SMK3" + bytes.substr(4)},
        {"noframes.smk", bytes.substr(0, 12) + std::string(4, '\0') + bytes.substr(16)},
        {"huge.smk", bytes.substr(0, 4) + std::string("\x00\x20\x00\x00", 4) + bytes.substr(8)},
        {"truncated.smk", bytes.substr(0, 140)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(temp / c.name, std::ios::binary) << c.data;
        Smack* const bad = SmackOpen(vfs_windows_path((temp / c.name).c_str()).c_str(), 0, -1);
        EXPECT_EQ(bad, nullptr);
        if (bad)
            SmackClose(bad);
    }
    EXPECT_EQ(SmackOpen(vfs_windows_path((temp / "missing.smk").c_str()).c_str(), 0, -1), nullptr);
}

TEST(SmackerBlit, ConvertsThroughThePaletteInBothLayoutsAndSizes)
{
    uint8_t palette[768] = {};
    palette[3] = 255;                        // entry 1: red
    palette[7] = 255;                        // entry 2: green
    const uint8_t source[4] = {1, 2, 2, 1};  // 2 × 2
    struct {
        uint32_t flags;
        uint16_t red, green;
        int scale;
    } const cases[] = {
        {SMACKBUFFER565 | SMACKBLIT1X, 0xF800, 0x07E0, 1},
        {SMACKBUFFER555 | SMACKBLIT1X, 0xFC00, 0x83E0, 1},
        {SMACKBUFFER565 | SMACKBLIT2X, 0xF800, 0x07E0, 2},
    };
    for (const auto& c : cases) {
        SmackBuf* const blit = SmackBlitOpen(c.flags);
        SmackBlitSetPalette(blit, palette, 0);
        std::vector<uint16_t> out(8 * 8, 0x1234);
        SmackBlit(blit, out.data(), 16, 1, 2, source, 2, 0, 0, 2, 2);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int sx = (x - 1) / c.scale, sy = (y - 2) / c.scale;
                const bool inside = x >= 1 && y >= 2 && x < 1 + 2 * c.scale && y < 2 + 2 * c.scale;
                const uint16_t want = !inside ? 0x1234 : source[sy * 2 + sx] == 1 ? c.red : c.green;
                EXPECT_EQ(out[static_cast<size_t>(y) * 8 + x], want) << x << "," << y;
            }
        SmackBlitClose(blit);
    }
}
}  // namespace

// Shared fixtures of the movie and animation tests: a screen and a data folder, fixture writers, ffmpeg decodes, surface pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "graphics/surface/palette.h"
#include "graphics/surface/surface.h"
#include "platform/core/vfs.h"
#include "graphics/core/screen_fixture.h"
#include "test_support.h"

inline std::string read_file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file_bytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every frame of a file as ffmpeg decodes it, as rgb24 rows; empty when ffmpeg fails.
inline std::vector<std::string> ffmpeg_frames(const std::filesystem::path& file, int width, int height)
{
    const std::filesystem::path raw = file.string() + ".rgb";
    const std::string command =
        "ffmpeg -v error -y -i " + file.string() + " -f rawvideo -pix_fmt rgb24 -vsync passthrough " + raw.string();
    if (std::system(command.c_str()) != 0)
        return {};
    const std::string bytes = read_file_bytes(raw);
    const size_t frame_size = static_cast<size_t>(width) * height * 3;
    std::vector<std::string> frames;
    for (size_t offset = 0; offset + frame_size <= bytes.size(); offset += frame_size)
        frames.push_back(bytes.substr(offset, frame_size));
    return frames;
}

// A screen, a fresh data folder with a path object for it, and the file layer tidied afterwards.
class MovieTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        fileio_tidyup();
        temp = make_temp_dir();
        path = fileio_define_path((vfs_windows_path(temp.c_str()) + "\\").c_str(), nullptr);
        ASSERT_NE(path, nullptr);
        ASSERT_TRUE(open_screen(64, 48));
    }
    void TearDown() override
    {
        EXPECT_EQ(fileio_open_file_count(), 0);
        fileio_tidyup();
        std::filesystem::remove_all(temp);
        ScreenTest::TearDown();
    }

    // Runs a writer of tools/ with its arguments, the output file first; the output's host path.
    std::filesystem::path run_writer(const char* tool, const std::string& name, const std::string& arguments = "")
    {
        const std::filesystem::path out = temp / name;
        const std::string command =
            "/usr/bin/python3 " + source_path(std::string("tools/") + tool) + " " + out.string() + " " + arguments;
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    // The 16-bit pixels of level 0 of a surface, row by row.
    static std::vector<uint16_t> surface_pixels(sSurface* surface)
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
        std::vector<uint16_t> out;
        if (!lock_surface(surface, &lock))
            return out;
        for (int32_t y = 0; y < lock.height; ++y) {
            const auto* row = reinterpret_cast<const uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
            out.insert(out.end(), row, row + lock.width);
        }
        unlock_surface(&lock);
        return out;
    }

    static void fill_surface(sSurface* surface, uint16_t value)
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
        ASSERT_TRUE(lock_surface(surface, &lock));
        for (int32_t y = 0; y < lock.height; ++y) {
            auto* row = reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch);
            std::fill(row, row + lock.width, value);
        }
        unlock_surface(&lock);
    }

    // The surface's pixel for an rgb24 colour.
    static uint16_t packed(const sSurface* surface, const uint8_t* rgb)
    {
        const uint8_t colour[4] = {rgb[2], rgb[1], rgb[0], 255};
        return static_cast<uint16_t>(surface->format.pack(surface, colour));
    }

    // Compares the rectangle (x, y, width, height) of a surface's pixels with an rgb24 picture;
    // returns the number of pixels that differ.
    static int differences(sSurface* surface, const std::vector<uint16_t>& pixels, int x, int y, int width, int height,
                           const std::string& rgb, int scale = 1)
    {
        int count = 0;
        for (int row = 0; row < height * scale; ++row)
            for (int column = 0; column < width * scale; ++column) {
                const size_t source = (static_cast<size_t>(row / scale) * width + column / scale) * 3;
                const uint16_t want = packed(surface, reinterpret_cast<const uint8_t*>(rgb.data() + source));
                if (pixels[static_cast<size_t>(y + row) * surface->width + x + column] != want)
                    ++count;
            }
        return count;
    }

    std::filesystem::path temp;
    fileio_path* path = nullptr;
};

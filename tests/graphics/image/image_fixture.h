// Test fixture for the image and surface-file loaders: a software screen, a temporary folder as a
// file-layer path, ImageMagick-made fixtures and pixel read-back of surface levels.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "graphics/image/image.h"
#include "platform/core/vfs.h"
#include "graphics/core/screen_fixture.h"
#include "test_support.h"

// ImageMagick's own program (a stand-in of the same name may come first on the search path).
constexpr const char* image_magick = "/usr/bin/convert";

inline bool have_image_magick() { return std::filesystem::exists(image_magick); }

struct Rgba {
    uint8_t r, g, b, a;
};

// A screen in the 5-5-5 layout (every channel keeps its top five bits), an empty temporary folder
// reached through the file layer as an absolute path, and the image work buffers.
class ImageTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ASSERT_TRUE(open_screen(64, 48, 5));
        image_buffers_alloc();
        folder = make_temp_dir();
        path = fileio_define_path(vfs_windows_path(folder.c_str()).c_str(), nullptr);
        ASSERT_NE(path, nullptr);
    }

    void TearDown() override
    {
        fileio_free_path(path);
        image_buffers_free();
        std::filesystem::remove_all(folder);
        ScreenTest::TearDown();
    }

    std::string host(const std::string& name) const { return folder + "/" + name; }

    // Runs ImageMagick with the arguments; the output file names are relative to the folder.
    void magick(const std::string& arguments)
    {
        const std::string command = "cd '" + folder + "' && " + image_magick + " " + arguments + " 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // ImageMagick's pixel dump of a file of the folder, row by row.
    std::vector<Rgba> magick_pixels(const std::string& name, const std::string& options, int* width, int* height)
    {
        const std::string command = std::string(image_magick) + " '" + host(name) + "' " + options + " txt:-";
        FILE* const pipe = popen(command.c_str(), "r");
        std::vector<Rgba> pixels;
        char line[256];
        int w = 0, h = 0, max = 0;
        if (!pipe || !std::fgets(line, sizeof line, pipe) ||
            std::sscanf(line, "# ImageMagick pixel enumeration: %d,%d,%d", &w, &h, &max) != 3) {
            if (pipe)
                pclose(pipe);
            ADD_FAILURE() << "no pixel dump of " << name;
            return pixels;
        }
        pixels.assign(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 255});
        while (std::fgets(line, sizeof line, pipe)) {
            int x, y;
            unsigned r, g, b, a = 255;
            if (std::sscanf(line, "%d,%d: (%u,%u,%u,%u", &x, &y, &r, &g, &b, &a) < 5)
                continue;
            pixels[static_cast<size_t>(y) * w + x] = Rgba{static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                          static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
        }
        pclose(pipe);
        *width = w;
        *height = h;
        return pixels;
    }

    std::string file_bytes(const std::string& name) const
    {
        std::ifstream in(host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void write_file(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(host(name), std::ios::binary) << bytes;
    }

    // The colours of one level of a surface, row by row.
    static std::vector<Rgba> level_pixels(sSurface* surface, uint32_t level)
    {
        LockDescriptor lock;
        lock.flags = LOCK_WHOLE_SURFACE | LOCK_READ;
        lock.level = level;
        std::vector<Rgba> out;
        if (!lock_surface(surface, &lock))
            return out;
        std::vector<uint8_t> row(static_cast<size_t>(lock.width) * 4);
        for (int32_t y = 0; y < lock.height; ++y) {
            lock.read_span(&lock, 0, y, lock.width, row.data());
            for (int32_t x = 0; x < lock.width; ++x)
                out.push_back(Rgba{row[4 * x + 2], row[4 * x + 1], row[4 * x + 0], row[4 * x + 3]});
        }
        unlock_surface(&lock);
        return out;
    }

    // Compares a surface level with the region at (x0, y0) of an image dump, channel by channel at the
    // five bits the screen keeps.
    static void expect_level_matches(sSurface* surface, uint32_t level, const std::vector<Rgba>& image, int image_width,
                                     int x0, int y0)
    {
        const std::vector<Rgba> got = level_pixels(surface, level);
        const int width = surface->width >> ((surface->flags & SURFACE_TEXTURE) ? level : 0);
        const int height = surface->height >> ((surface->flags & SURFACE_TEXTURE) ? level : 0);
        ASSERT_EQ(got.size(), static_cast<size_t>(width) * height);
        int wrong = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgba& a = got[static_cast<size_t>(y) * width + x];
                const Rgba& e = image[static_cast<size_t>(y + y0) * image_width + x + x0];
                if ((a.r >> 3) != (e.r >> 3) || (a.g >> 3) != (e.g >> 3) || (a.b >> 3) != (e.b >> 3)) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "level " << level << " pixel " << x << "," << y << ": got " << int(a.r) << ","
                                      << int(a.g) << "," << int(a.b) << " expected " << int(e.r) << "," << int(e.g)
                                      << "," << int(e.b);
                }
            }
        EXPECT_EQ(wrong, 0);
    }

    std::string folder;
    fileio_path* path = nullptr;
};

#define REQUIRE_IMAGE_MAGICK()                                        \
    do {                                                              \
        if (!have_image_magick())                                     \
            GTEST_SKIP() << "ImageMagick's convert is not installed"; \
    } while (0)

// Shared set-up of the terrain tests: a temporary folder of tile files written by tools/make_terrain.py,
// reached as the terrain path, and the generator's height and texture-word patterns.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/base/stop.h"
#include "graphics/terrain/groundmesh.h"
#include "graphics/terrain/terrain.h"
#include "platform/core/vfs.h"
#include "test_support.h"

// The generator's pattern (tools/make_terrain.py).
inline int32_t pattern_height(int64_t gx, int64_t gz)
{
    const int64_t v = (gx * 7 + gz * 13) % 101;
    return static_cast<int32_t>((v < 0 ? v + 101 : v) - 30);
}

inline uint16_t pattern_word(int64_t bx, int64_t bz)
{
    const int64_t v = (bx + 2 * bz) % 3;
    return static_cast<uint16_t>(1 + (v < 0 ? v + 3 : v));
}

class TerrainFiles {
public:
    TerrainFiles()
    {
        folder = make_temp_dir();
        path = fileio_define_path(vfs_windows_path(folder.c_str()).c_str(), nullptr);
    }
    ~TerrainFiles()
    {
        fileio_free_path(path);
        std::filesystem::remove_all(folder);
    }
    // Runs the generator: its command ("tiles" or "sample") on the folder, with the options.
    void make(const std::string& command, const std::string& options) const
    {
        const std::string made = generate_once("/usr/bin/python3 '" + source_path("tools/make_terrain.py") + "' " +
                                               command + " {out} " + options);
        ASSERT_FALSE(made.empty());
        copy_folder(made, folder);
    }
    void write(const std::string& name, const std::string& bytes) const
    {
        FILE* const f = std::fopen((folder + "/" + name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string folder;
    fileio_path* path = nullptr;
};

// Starts the terrain on a folder of tile files: no view is needed for the height queries.
class TerrainTest : public testing::Test {
protected:
    void SetUp() override
    {
        stop_reset_for_tests();
        build_trig_tables();
        ground_set_terrain_path(files.path);
        tile_size = 102400;
        ground_set_rings(12, 12, 12, 12, 0);
    }
    void TearDown() override
    {
        ground_forget_window();
        ground_set_terrain_path(nullptr);
        stop_reset_for_tests();
    }
    // Streams the window for a viewer at world (x, z).
    static void stream_at(int32_t x, int32_t z)
    {
        ground_viewer = {x, 0, z};
        ground_stream_window();
    }
    TerrainFiles files;
};

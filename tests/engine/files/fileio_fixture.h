// Shared fixtures of the file-layer tests: archive bytes, files in temporary folders, a clean layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/fastfile.h"
#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "engine/files/stream.h"
#include "engine/base/stop.h"
#include "platform/core/vfs.h"
#include "test_support.h"

struct ArchiveFile {
    std::string name;  // stored as given (archives hold upper-case names)
    std::string data;
};

// Options for building damaged or unusual archives.
struct ArchiveShape {
    uint32_t flags = 0;
    int64_t directory_size = -1;  // -1: the real size
    uint32_t first_entry = 0;
    int64_t entry_count = -1;  // -1: the number of files
    const char* magic = "FASTF101";
};

inline void put_le32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The bytes of an archive: header, directory, then each file's data followed by a 0x1A byte.
inline std::string build_fastfile(const std::vector<ArchiveFile>& files, const ArchiveShape& shape = {})
{
    const uint32_t directory_size = static_cast<uint32_t>(FASTFILE_HEADER_SIZE + FASTFILE_ENTRY_SIZE * files.size());
    std::string out(shape.magic, 8);
    put_le32(out, shape.directory_size < 0 ? directory_size : static_cast<uint32_t>(shape.directory_size));
    put_le32(out, shape.flags);
    put_le32(out, 0);
    put_le32(out, shape.first_entry);
    put_le32(out,
             shape.entry_count < 0 ? static_cast<uint32_t>(files.size()) : static_cast<uint32_t>(shape.entry_count));
    uint32_t offset = directory_size;
    std::string data;
    for (const ArchiveFile& file : files) {
        std::string name = file.name;
        name.resize(FASTFILE_NAME_SIZE, '\0');
        out += name;
        put_le32(out, offset);
        put_le32(out, static_cast<uint32_t>(file.data.size()));
        put_le32(out, 0);
        data += file.data + '\x1a';
        offset += static_cast<uint32_t>(file.data.size() + 1);
    }
    return out + data;
}

inline void write_host_file(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string read_host_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The Windows spelling of a host folder, ending with "\".
inline std::string windows_folder(const std::filesystem::path& host) { return vfs_windows_path(host.c_str()) + "\\"; }

// Reads an open file to its end through sfgetc.
inline std::string read_rest(fileio_file* file)
{
    std::string out;
    for (int c = sfgetc(file); c != EOF; c = sfgetc(file))
        out += static_cast<char>(c);
    return out;
}

// Every test starts with an empty layer, the default mode word and no archives cached, and puts the
// current folder back.
class FileLayer : public testing::Test {
protected:
    void SetUp() override
    {
        setup_memory();
        stop_reset_for_tests();
        fileio_tidyup();
        fastfile_reset_for_tests();
        wfm_mode = 4;
        vfs_set_default_binary(0);  // as at process start, before the first sfopen
        saved_folder = vfs_current_folder();
        temp = make_temp_dir();
    }
    void TearDown() override
    {
        fileio_tidyup();
        fastfile_reset_for_tests();
        wfm_mode = 4;
        vfs_set_current_folder(saved_folder.c_str());
        std::filesystem::remove_all(temp);
    }

    std::string saved_folder;
    std::filesystem::path temp;
};

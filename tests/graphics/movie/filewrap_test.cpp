// File wrapper: reads against the size in file and memory modes, positions, block layouts, refused arguments.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/fileio.h"
#include "engine/base/memory.h"
#include "graphics/movie/filewrap.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
// The size that fixed_size reports. It is a global because the callback receives only the file and
// the result pointer; SetUp puts it back to 8, so a test's change does not reach the next one.
uint32_t wrapped_size = 0;

// Ignores the real file, which lets a test claim a size smaller or larger than the data on disk.
int fixed_size(fileio_file*, uint32_t* size)
{
    *size = wrapped_size;
    return 1;
}

// Reports failure and leaves the size unset, so opening with it has to fail.
int no_size(fileio_file*, uint32_t*) { return 0; }

// The parameter is the open mode, so the same expectations hold whether bytes come from the file
// or from memory.
class FileWrapTest : public testing::TestWithParam<uint16_t> {
protected:
    void SetUp() override
    {
        setup_memory();
        fileio_tidyup();
        temp = make_temp_dir();
        path = fileio_define_path((vfs_windows_path(temp.c_str()) + "\\").c_str(), nullptr);
        // The unnamed stream closes at the end of the statement, so the bytes are on disk before a
        // test opens the file. 0x83 has its top bit set to tell signed from unsigned reads.
        std::ofstream(std::filesystem::path(temp) / "data.bin", std::ios::binary)
            << std::string("\x01\x02\x83\x04\x05\x06\x07\x08", 8);
        wrapped_size = 8;
    }
    void TearDown() override
    {
        if (handle)
            sFileWrap_Close(&handle);
        // Checked after the close and before the tidy-up, so a file the wrapper left open shows up
        // here.
        EXPECT_EQ(fileio_open_file_count(), 0);
        fileio_tidyup();
        std::filesystem::remove_all(temp);
    }

    std::string temp;
    fileio_path* path = nullptr;
    sFileWrap_Handle* handle = nullptr;
};

TEST_P(FileWrapTest, ReadsEndAtTheSizeAndTheLastByteIsRead)
{
    // The file on disk is named in lower case, so the open also relies on the file layer ignoring
    // case.
    ASSERT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", fixed_size, GetParam()), 1);
    EXPECT_EQ(handle->mode, GetParam());
    // Memory mode has already read and closed the file when the open returns.
    EXPECT_EQ(fileio_open_file_count(), GetParam() == FILEWRAP_READ_MEMORY ? 0 : 1);
    uint8_t ubyte = 0;
    int8_t sbyte = 0;
    uint16_t word = 0;
    EXPECT_EQ(sFileWrap_GetUByte(handle, &ubyte), 1);
    EXPECT_EQ(ubyte, 1);
    EXPECT_EQ(sFileWrap_GetUWord(handle, &word), 1);
    // Low byte first, from the odd position 1: bytes 02 83 give 0x8302.
    EXPECT_EQ(word, 0x8302);
    EXPECT_EQ(sFileWrap_SetPos(handle, 2), 1);
    EXPECT_EQ(sFileWrap_GetSByte(handle, &sbyte), 1);
    // The same byte read as signed: 0x83 is 131, and 131 - 256 = -125.
    EXPECT_EQ(sbyte, -125);
    uint8_t block[5] = {};
    EXPECT_EQ(sFileWrap_GetBlock(handle, 5, block, nullptr), 1);  // ends exactly at the size
    EXPECT_EQ(block[4], 8);
    uint32_t position = 0;
    EXPECT_EQ(sFileWrap_GetPos(handle, &position), 1);
    EXPECT_EQ(position, 8u);
    EXPECT_EQ(sFileWrap_GetUByte(handle, &ubyte), 0);
    EXPECT_STREQ(sfwrap_last_message(), "Tried to read past end of file - sFileWrap_GetUByte failed\n");
    EXPECT_EQ(sFileWrap_SetPos(handle, 7), 1);
    // A word at 7 would need bytes 7 and 8, and the last one is 7.
    EXPECT_EQ(sFileWrap_GetUWord(handle, &word), 0);
    EXPECT_STREQ(sfwrap_last_message(), "Tried to read past end of file - sFileWrap_GetUWord failed\n");
    EXPECT_EQ(sFileWrap_GetBlock(handle, 2, block, nullptr), 0);
    EXPECT_STREQ(
        sfwrap_last_message(),
        "current offset + block_size passed is not less than size of Wrapped file - sFileWrap_GetBlock failed\n");
    EXPECT_EQ(sFileWrap_GetUByte(handle, &ubyte), 1);  // a failed read does not move the position
    EXPECT_EQ(ubyte, 8);
    // Reading may leave the position at the size, but setting it there is refused.
    EXPECT_EQ(sFileWrap_SetPos(handle, 8), 0);
    EXPECT_STREQ(sfwrap_last_message(),
                 "offset passed is not less than size of Wrapped file - sFileWrap_SetPos failed\n");
}

TEST_P(FileWrapTest, SizeSmallerThanTheFileLimitsReads)
{
    wrapped_size = 3;
    ASSERT_EQ(sFileWrap_Open(&handle, path, "data.bin", fixed_size, GetParam()), 1);
    uint8_t block[4] = {};
    EXPECT_EQ(sFileWrap_GetBlock(handle, 4, block, nullptr), 0);
    // The refused read left the position at 0, so all three permitted bytes remain.
    EXPECT_EQ(sFileWrap_GetBlock(handle, 3, block, nullptr), 1);
}

TEST_P(FileWrapTest, LayoutReversesElementsAndSkipsLetters)
{
    ASSERT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", fixed_size, GetParam()), 1);
    uint8_t block[8] = {};
    // Digits give the length of an element to reverse, letters a stretch to keep: B is one byte, C
    // two. Here 2 + 2 + 1 + 1 falls short of 8.
    EXPECT_EQ(sFileWrap_GetBlock(handle, 8, block, "2C1B"), 0);  // adds up to 6
    EXPECT_EQ(sFileWrap_GetBlock(handle, 8, block, "20C"), 0);   // a digit 0
    EXPECT_EQ(sFileWrap_GetBlock(handle, 8, block, "2C1!C"), 0);
    EXPECT_EQ(sFileWrap_GetBlock(handle, 8, block, "4B12"), 1);
    // 4 turns 01 02 83 04 round, B keeps 05, 1 leaves 06 as it is and 2 swaps 07 08: 4 + 1 + 1 + 2
    // = 8. The refused layouts did not move the position.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), std::string("\x04\x83\x02\x01\x05\x06\x08\x07", 8));
}

INSTANTIATE_TEST_SUITE_P(Modes, FileWrapTest, testing::Values(FILEWRAP_READ_FILE, FILEWRAP_READ_MEMORY));

using FileWrapRefusals = FileWrapTest;

// Run without a parameter, so GetParam must not be called in these tests.
TEST_F(FileWrapRefusals, NeitherModeMovesWithoutReading)
{
    ASSERT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", fixed_size, 0), 1);
    uint8_t value = 0x55;
    EXPECT_EQ(sFileWrap_GetUByte(handle, &value), 1);
    EXPECT_EQ(value, 0x55);
    EXPECT_EQ(handle->position, 1u);
}

TEST_F(FileWrapRefusals, BadArgumentsFailWithoutAHandle)
{
    // A non-null start value proves that a failed open clears the handle; left in place, TearDown
    // would try to close it.
    handle = reinterpret_cast<sFileWrap_Handle*>(1);
    EXPECT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", fixed_size, FILEWRAP_READ_FILE | FILEWRAP_READ_MEMORY), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(sFileWrap_Open(&handle, path, "MISSING.BIN", fixed_size, FILEWRAP_READ_FILE), 0);
    EXPECT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", no_size, FILEWRAP_READ_FILE), 0);
    EXPECT_EQ(sFileWrap_Open(&handle, path, nullptr, fixed_size, FILEWRAP_READ_FILE), 0);
    wrapped_size = 100;  // more than the file holds
    // Memory mode needs all 100 bytes at the open, so the shortage shows there and not at a later
    // read.
    EXPECT_EQ(sFileWrap_Open(&handle, path, "DATA.BIN", fixed_size, FILEWRAP_READ_MEMORY), 0);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(sFileWrap_Close(&handle), 0);
    EXPECT_EQ(sFileWrap_GetUByte(nullptr, nullptr), 0);
    EXPECT_EQ(sFileWrap_SetPos(nullptr, 0), 0);
}
}  // namespace

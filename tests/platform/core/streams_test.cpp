// Stream registry: a fatal stop flushes the streams, and their owners still close each one once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/core/streams.h"
#include "test_support.h"

TEST(Streams, AStopFlushesTheStreamsAndTheirOwnersCloseThemOnce)
{
    const std::filesystem::path folder = make_temp_dir();
    const std::string name = (folder / "open.txt").string();
    const int before = platform_open_stream_count();
    FILE* const stream = platform_fopen_host(name.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(platform_open_stream_count(), before + 1);
    std::fputs("kept", stream);
    platform_close_all_streams();
    EXPECT_EQ(platform_open_stream_count(), 0);
    EXPECT_EQ(std::filesystem::file_size(folder / "open.txt"), 4u);  // flushed
    EXPECT_EQ(platform_fclose(stream), 0);
    std::filesystem::remove_all(folder);
}

/*
 * Checks that replacing a whole file either succeeds completely or leaves the earlier contents in
 * place. A writer callback puts bytes into an open file, sfwrite_whole runs it and swaps the
 * result in, and the tests then read the folder directly to see what is left. Failures are
 * switched on through a process-wide setting of the platform layer, so a test sets it just before
 * the call, and the fixture clears it before the common clean-up.
 */
#include "engine/files/safewrite.h"

#include "fileio_fixture.h"

namespace {
// The context pointer arrives as it was handed to sfwrite_whole, so it must point to a
// std::string. sfwrite reports success as 1, not as a number of bytes.
bool write_text(fileio_file* file, const void* context)
{
    const auto* const text = static_cast<const std::string*>(context);
    return sfwrite(file, text->data(), 1, text->size()) == 1;
}

// The bytes do reach the file; only the result says otherwise. This shows that the callback's
// answer alone is enough to keep the old file.
bool write_then_fail(fileio_file* file, const void* context)
{
    write_text(file, context);
    return false;
}

class WholeFileWrite : public FileLayer {
protected:
    // The base SetUp comes first, because it creates the temporary folder and empties the layer; a
    // path defined earlier would be lost.
    void SetUp() override
    {
        FileLayer::SetUp();
        fileio_setup();
        path = fileio_define_path(windows_folder(temp).c_str(), nullptr);
        ASSERT_NE(path, nullptr);
        // Gives the tests an earlier file whose survival can be checked.
        write_host_file(temp / "table.dat", "old");
    }
    void TearDown() override
    {
        // Done before the base clean-up, so a test that left early through an assertion does not
        // pass its failures on to the next.
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        FileLayer::TearDown();
    }

    fileio_path* path = nullptr;
    const std::string fresh = "new contents";
};

TEST_F(WholeFileWrite, ReplacesTheFileAndLeavesNoTemporaryFile)
{
    EXPECT_EQ(sfwrite_whole(path, "table.dat", write_text, &fresh), 1);
    EXPECT_EQ(read_host_file(temp / "table.dat"), fresh);
    // The new contents are built under the name with ".tmp" added, so this is where a leftover
    // would lie.
    EXPECT_FALSE(std::filesystem::exists(temp / "table.dat.tmp"));
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(WholeFileWrite, AFailedWriteKeepsTheEarlierFile)
{
    struct Case {
        const char* what;
        bool (*write)(fileio_file*, const void*);
        unsigned failures;
    };
    // The rows break different steps: the callback's report, the write itself, the rename and the
    // flush. The outcome must be the same for all of them: result 0, a message on the error
    // stream, the old contents and no temporary file.
    const Case cases[] = {
        {"writer reports a short write", write_then_fail, VFS_FAIL_NONE},
        {"the disk refuses the bytes", write_text, VFS_FAIL_WRITES},
        {"the rename fails", write_text, VFS_FAIL_RENAMES},
        // A file or a rename that cannot be flushed to the disk may not outlive a power loss.
        {"the disk cannot be flushed", write_text, VFS_FAIL_SYNCS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vfs_set_failures_for_tests(c.failures);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sfwrite_whole(path, "table.dat", c.write, &fresh), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("table.dat: could not be written ("), std::string::npos);
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_host_file(temp / "table.dat"), "old");
        EXPECT_FALSE(std::filesystem::exists(temp / "table.dat.tmp"));
    }
}

// The failure's line says the earlier file is kept only where there was one.
TEST_F(WholeFileWrite, AFailedFirstWriteDoesNotClaimAnEarlierFile)
{
    struct Case {
        const char* name;
        unsigned failures;
        const char* said;
    };
    // The same disk failure is used with an existing name and a new one, so the ending of the
    // message can depend only on whether the file was there.
    const Case cases[] = {
        {"table.dat", VFS_FAIL_WRITES,
         "drov: table.dat: could not be written (a full disk or a failed write): the "
         "earlier file is kept\n"},
        {"new.dat", VFS_FAIL_WRITES,
         "drov: new.dat: could not be written (a full disk or a failed write): there was "
         "no earlier file\n"},
        {"new.dat", VFS_FAIL_RENAMES,
         "drov: new.dat: could not be written (a full disk or a failed write): there "
         "was no earlier file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        vfs_set_failures_for_tests(c.failures);
        testing::internal::CaptureStderr();
        EXPECT_EQ(sfwrite_whole(path, c.name, write_text, &fresh), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
    }
    // A failed first write must not leave a partial file under the final name.
    EXPECT_FALSE(std::filesystem::exists(temp / "new.dat"));
}

TEST_F(WholeFileWrite, AMissingFolderOrPathWritesNothing)
{
    EXPECT_EQ(sfwrite_whole(nullptr, "table.dat", write_text, &fresh), 0);
    // The folder goes away after the path was defined. The pointer is still good, so the failure
    // has to come from opening the file.
    std::filesystem::remove_all(temp);
    EXPECT_EQ(sfwrite_whole(path, "table.dat", write_text, &fresh), 0);
    std::filesystem::create_directories(temp);
}
}  // namespace

namespace {
TEST_F(WholeFileWrite, BytesAreWrittenWholeWithTheirZeros)
{
    // The zero would end the data early if it were treated as text, and the CR LF pair would
    // change in a text-mode stream. All five bytes must come back.
    const char bytes[] = {'a', '\0', '\r', '\n', 'b'};
    EXPECT_EQ(sfwrite_whole_bytes(path, "table.dat", bytes, sizeof bytes), 1);
    EXPECT_EQ(read_host_file(temp / "table.dat"), std::string(bytes, sizeof bytes));
    vfs_set_failures_for_tests(VFS_FAIL_RENAMES);
    // The shorter replacement fails at the rename, so the five bytes written before must still be
    // there.
    EXPECT_EQ(sfwrite_whole_bytes(path, "table.dat", "x", 1), 0);
    vfs_set_failures_for_tests(VFS_FAIL_NONE);
    EXPECT_EQ(read_host_file(temp / "table.dat"), std::string(bytes, sizeof bytes));
}
}  // namespace

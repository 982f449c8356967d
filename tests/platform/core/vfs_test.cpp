// Windows path namespace: full names, drive letters, case-blind backslash resolution, folders, streams.
#include "platform/core/vfs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>

#include "platform/core/streams.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// Missing parent folders are made first. Binary mode keeps CR, LF and 0x1A bytes as given, and the
// unnamed stream closes at the end of its statement, so the bytes are in the file before the
// caller reads it.
void write_file(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads from the stream's present position and leaves it open at end of file, so the caller still
// has to close it. The character stays an int until it is compared, or a 0xFF byte could pass for
// EOF.
std::string read_stream(FILE* stream)
{
    std::string out;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream))
        out += static_cast<char>(c);
    return out;
}

class Vfs : public testing::Test {
protected:
    void SetUp() override
    {
        temp = make_temp_dir();
        saved = vfs_current_folder();
        vfs_map_drive('D', temp.c_str());
        ASSERT_TRUE(vfs_set_current_folder("D:\\"));
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the current folder leaves drive D before the mapping changes,
        // and the host directory goes last.
        vfs_set_current_folder(saved.c_str());
        vfs_map_drive('D', "");
        fs::remove_all(temp);
    }
    fs::path temp;
    std::string saved;
};

TEST_F(Vfs, FullNamesFoldDotsAndSeparators)
{
    // Only this folder has to exist, for the change of current folder. The names in the table are
    // worked out as text, and none of the files is created.
    fs::create_directories(temp / "work");
    ASSERT_TRUE(vfs_set_current_folder("D:\\work"));
    EXPECT_EQ(vfs_current_folder(), "D:\\work");
    struct {
        const char* name;
        const char* full;
    } const cases[] = {
        {"a.txt", "D:\\work\\a.txt"},
        {".\\x\\..\\b\\c.dat", "D:\\work\\b\\c.dat"},
        {"\\top\\f", "D:\\top\\f"},
        {"..\\..\\..\\up", "D:\\up"},
        {"d:rel", "D:\\work\\rel"},
        {"c:rel", "C:\\rel"},
        {"C:/mixed\\\\seps/", "C:\\mixed\\seps"},
        {"e:\\", "E:\\"},
        {"D:\\work\\", "D:\\work"},
        {"", ""},
        {"\\\\server\\share", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(vfs_full_path(c.name), c.full) << c.name;
    // 260 characters fit; 261 do not.
    const std::string fits = "D:\\" + std::string(257, 'n');
    EXPECT_EQ(vfs_full_path(fits.c_str()), fits);
    EXPECT_EQ(vfs_full_path((fits + "n").c_str()), "");
}

TEST_F(Vfs, ComponentsMatchExactFirstThenCaseBlind)
{
    // Needs a host file system that tells case apart, or Ships and ships would be one folder.
    write_file(temp / "Data" / "Ships" / "Fighter.FSD", "fsd");
    write_file(temp / "Data" / "ships" / "other.txt", "lower");  // two spellings of one folder
    // DATA and SHIPS match nothing exactly, so each falls back to the case-blind search. In the
    // next check ships matches exactly and wins over Ships, which is how other.txt is found.
    EXPECT_EQ(vfs_host_path("D:\\DATA\\SHIPS\\FIGHTER.fsd"), (temp / "Data" / "Ships" / "Fighter.FSD").string());
    EXPECT_EQ(vfs_host_path("D:\\data\\ships\\other.txt"), (temp / "Data" / "ships" / "other.txt").string());
    // Case-blind picks the first spelling in sorted order ("Ships" before "ships").
    EXPECT_EQ(vfs_host_path("D:\\data\\SHIPS"), (temp / "Data" / "Ships").string());
    // Missing components keep their spelling.
    EXPECT_EQ(vfs_host_path("d:\\data\\New\\File.txt"), (temp / "Data" / "New" / "File.txt").string());
    EXPECT_EQ(vfs_host_path("Q:\\unmapped"), "");

    // The two queries exclude each other: a folder is no file and a file is no folder. A closing
    // backslash does not matter.
    EXPECT_TRUE(vfs_file_exists("D:\\DATA\\SHIPS\\FIGHTER.FSD"));
    EXPECT_FALSE(vfs_file_exists("D:\\DATA\\SHIPS"));
    EXPECT_TRUE(vfs_folder_exists("d:\\data\\ships\\"));
    EXPECT_FALSE(vfs_folder_exists("D:\\DATA\\SHIPS\\FIGHTER.FSD"));
    EXPECT_FALSE(vfs_folder_exists("D:\\nowhere"));
}

TEST_F(Vfs, WindowsSpellingOfHostPaths)
{
    // A path under a mapped directory takes that drive's letter; other absolute paths fall under
    // C:, which stands for the host root. A relative host path has no Windows spelling. The files
    // named here need not exist.
    EXPECT_EQ(vfs_windows_path(temp.c_str()), "D:\\");
    EXPECT_EQ(vfs_windows_path((temp / "a" / "b.txt").c_str()), "D:\\a\\b.txt");
    EXPECT_EQ(vfs_windows_path("/usr/share"), "C:\\usr\\share");
    EXPECT_EQ(vfs_windows_path("relative"), "");
    const std::string windows = vfs_windows_path((temp / "x").c_str());
    EXPECT_EQ(vfs_host_path(windows.c_str()), (temp / "x").string());
}

TEST_F(Vfs, CurrentAndNewFolders)
{
    // Returns 1 only when a folder was really made. An existing one gives 0, and so does a missing
    // parent, as parents are not created on the way.
    EXPECT_EQ(vfs_make_folder("D:\\Save"), 1);
    EXPECT_EQ(vfs_make_folder("D:\\SAVE"), 0);  // already there under another spelling
    EXPECT_TRUE(fs::is_directory(temp / "Save"));
    EXPECT_EQ(vfs_make_folder("D:\\no\\such\\parent"), 0);
    // The name is found case-blind, but the current folder is then reported in its spelling on
    // disk, Save. A failed change leaves it as it was.
    EXPECT_EQ(vfs_set_current_folder("save"), 1);
    EXPECT_EQ(vfs_current_folder(), "D:\\Save");
    EXPECT_EQ(vfs_set_current_folder("D:\\missing"), 0);
    EXPECT_EQ(vfs_current_folder(), "D:\\Save");
}

TEST_F(Vfs, OpenedStreamsAreRecordedAndTranslatedByMode)
{
    // The literal is split after \x1a because c is a hex digit too and would be read as part of
    // the escape.
    write_file(temp / "Text.TXT",
               "a\r\nb\x1a"
               "c");
    const int before = platform_open_stream_count();
    // A mode with neither t nor b follows this default. As text, CR LF reads as LF and 0x1A ends
    // the file, so c is never seen; as binary the same mode returns all six bytes.
    vfs_set_default_binary(0);
    FILE* const text = vfs_fopen("D:\\text.txt", "r");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(platform_open_stream_count(), before + 1);
    EXPECT_EQ(read_stream(text), "a\nb");
    platform_fclose(text);
    vfs_set_default_binary(1);
    FILE* const binary = vfs_fopen("D:\\TEXT.txt", "r");
    EXPECT_EQ(read_stream(binary),
              "a\r\nb\x1a"
              "c");
    platform_fclose(binary);
    EXPECT_EQ(platform_open_stream_count(), before);

    // The default is binary by now, so the t in the mode is what turns each LF into CR LF.
    // Appending does the same, and OUT.TXT reaches the existing out.txt instead of making a second
    // file.
    FILE* const out = vfs_fopen("D:\\out.txt", "wt");
    std::fputs("one\ntwo\n", out);
    platform_fclose(out);
    EXPECT_EQ(read_file(temp / "out.txt"), "one\r\ntwo\r\n");
    FILE* const more = vfs_fopen("D:\\OUT.TXT", "at");
    std::fputs("three\n", more);
    platform_fclose(more);
    EXPECT_EQ(read_file(temp / "out.txt"), "one\r\ntwo\r\nthree\r\n");

    // A folder cannot be opened as a stream, and writing does not create a missing parent folder.
    EXPECT_EQ(vfs_fopen("D:\\", "rb"), nullptr);
    EXPECT_EQ(vfs_fopen("D:\\missing\\x.txt", "wb"), nullptr);
    EXPECT_EQ(vfs_mode_is_binary("rtb"), 0);
    EXPECT_EQ(vfs_mode_is_binary("rb+"), 1);
    // The default outlives the test, so it goes back to text mode.
    vfs_set_default_binary(0);
}

TEST_F(Vfs, WindowStreamsSeeOnlyTheirBytes)
{
    write_file(temp / "pack.dat", "0123456789");
    // The window starts at byte 3 and is 4 long, so it holds 3456, and its positions count from
    // its own start.
    FILE* const window = vfs_fopen_window("D:\\PACK.DAT", 3, 4);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::ftell(window), 0);
    EXPECT_EQ(read_stream(window), "3456");
    EXPECT_TRUE(std::feof(window));
    // The end is the window's end: one back from it is 6, not the file's 9. Position 1 is 4, and
    // after that read the position is 2, so going back 5 would land before the window and is
    // refused.
    EXPECT_EQ(std::fseek(window, -1, SEEK_END), 0);
    EXPECT_EQ(std::fgetc(window), '6');
    EXPECT_EQ(std::fseek(window, 1, SEEK_SET), 0);
    EXPECT_EQ(std::ftell(window), 1);
    EXPECT_EQ(std::fgetc(window), '4');
    EXPECT_NE(std::fseek(window, -5, SEEK_CUR), 0);
    EXPECT_EQ(std::fputc('x', window), EOF);
    platform_fclose(window);
    EXPECT_EQ(read_file(temp / "pack.dat"), "0123456789");

    // A window reaching past the file's end ends where the file does.
    FILE* const past = vfs_fopen_window("D:\\pack.dat", 8, 10);
    EXPECT_EQ(read_stream(past), "89");
    platform_fclose(past);
    EXPECT_EQ(vfs_fopen_window("D:\\none.dat", 0, 1), nullptr);
}

// A fifo would hold an open (or a read) for ever: it is refused at once, in every mode, with a line
// naming it by its real path (where a Linux user finds it), and so is a folder.
TEST_F(Vfs, AFifoIsRefusedWithALineInsteadOfWaited)
{
    // Nothing ever opens the other end, so a vfs that waited on the fifo would hang this test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((temp / "quelm.cfg").c_str(), 0600), 0);
    const char* const modes[] = {"rb", "r", "wb", "rb+"};
    for (const char* mode : modes) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(vfs_fopen("D:\\QUELM.CFG", mode), nullptr) << mode;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "drov: " + (temp / "quelm.cfg").string() + ": not a regular file: not opened\n");
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(vfs_fopen_window("D:\\quelm.cfg", 0, 4), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "drov: " + (temp / "quelm.cfg").string() + ": not a regular file: not opened\n");
    // The pair of answers tells a fifo from a name that is simply absent: no file, yet something
    // is there. A folder, checked below, does not count as special.
    EXPECT_EQ(vfs_file_exists("D:\\quelm.cfg"), 0);
    EXPECT_EQ(vfs_special_exists("D:\\quelm.cfg"), 1);
    std::filesystem::create_directory(temp / "Drov000.sav");
    testing::internal::CaptureStderr();
    EXPECT_EQ(vfs_fopen("D:\\Drov000.sav", "rb"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "drov: " + (temp / "Drov000.sav").string() + ": a folder, not a file: not opened\n");
    EXPECT_EQ(vfs_special_exists("D:\\Drov000.sav"), 0);
}

// A link that leads nowhere (a loop of links, or a target that is gone) is no missing file: it is refused
// with a line saying what it is, counts as something in the name's place, and is told apart from a folder.
TEST_F(Vfs, ALinkThatLeadsNowhereIsRefusedWithALine)
{
    // The first link names itself, which makes the loop; the second names gone.sav, which is never
    // created.
    std::filesystem::create_symlink("drov.hof", temp / "drov.hof");
    std::filesystem::create_symlink("gone.sav", temp / "Drov001.sav");
    std::filesystem::create_directory(temp / "save");
    for (const char* const name : {"drov.hof", "Drov001.sav"}) {
        SCOPED_TRACE(name);
        const std::string windows = std::string("D:\\") + name;
        testing::internal::CaptureStderr();
        EXPECT_EQ(vfs_fopen(windows.c_str(), "rb"), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "drov: " + (temp / name).string() +
                      ": a link that leads to no file: a loop of links, or its target is gone: not opened\n");
        EXPECT_EQ(vfs_file_exists(windows.c_str()), 0);
        EXPECT_EQ(vfs_special_exists(windows.c_str()), 1);
        EXPECT_STREQ(vfs_not_a_file_why(windows.c_str()),
                     "a link that leads to no file: a loop of links, or its target is gone");
    }
    EXPECT_STREQ(vfs_not_a_file_why("D:\\save"), "a folder, not a file");
}

// A written file reaches the disk before it is renamed into place and the rename after it: a stream that
// cannot be flushed to the disk says so, and a rename whose folder cannot be flushed stays but is named.
TEST_F(Vfs, WrittenFilesAndRenamesAreFlushedToTheDisk)
{
    FILE* const stream = vfs_fopen("D:\\new.tmp", "wb");
    ASSERT_NE(stream, nullptr);
    ASSERT_GE(std::fputs("bytes", stream), 0);
    EXPECT_EQ(vfs_sync_stream(stream), 1);
    // From here flushes to the disk fail while the rename itself still works, which is why the
    // replace returns 1 and only prints a line.
    vfs_set_failures_for_tests(VFS_FAIL_SYNCS);
    EXPECT_EQ(vfs_sync_stream(stream), 0);
    platform_fclose(stream);
    testing::internal::CaptureStderr();
    EXPECT_EQ(vfs_replace_file("D:\\new.tmp", "D:\\new.dat"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "drov: " + (temp / "new.dat").string() + ": in place, but its folder could not be flushed to the disk\n");
    // The switch is shared state and has to be cleared before the second rename, which must print
    // nothing.
    vfs_set_failures_for_tests(VFS_FAIL_NONE);
    EXPECT_TRUE(fs::exists(temp / "new.dat"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(vfs_replace_file("D:\\new.dat", "D:\\kept.dat"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vfs_sync_stream(nullptr), 0);
}

TEST(VfsProgram, ProgramFileIsTheExecutableUnlessSet)
{
    const std::string program = vfs_program_file();
    EXPECT_EQ(program.substr(0, 3), "C:\\");
    EXPECT_NE(program.find("platform_tests"), std::string::npos);
    vfs_set_program_file("D:\\game\\drovsw.exe");
    EXPECT_EQ(vfs_program_file(), "D:\\game\\drovsw.exe");
    // Null drops the set name, and the executable's own path comes back.
    vfs_set_program_file(nullptr);
    EXPECT_EQ(vfs_program_file(), program);
}
}  // namespace

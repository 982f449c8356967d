// Fast-file archives: entry look-up, bounded entry streams, refused and damaged archives, the cache.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/files/fileio_fixture.h"

namespace fs = std::filesystem;

namespace {
class Archive : public FileLayer {
protected:
    // Writes the archive bytes into temp\data (under the name given, as the disk spells it) and gives the
    // path "data" on a root at temp.
    fileio_path* archive_path(const std::string& bytes, const char* disk_name = "FASTFILE.DAT")
    {
        write_host_file(temp / "data" / disk_name, bytes);
        fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
        return fileio_define_path("data", root);
    }
    std::string read_entry(fileio_path* path, const char* name)
    {
        fileio_file* const file = sffopen(path, name, "rb");
        if (!file)
            return "<none>";
        std::string text = read_rest(file);
        sfclose(file);
        return text;
    }
};

TEST_F(Archive, NamesMatchWholeAndCaseBlind)
{
    fileio_path* const path = archive_path(build_fastfile({
        {"A.SUR", "sur"},
        {"ABCDEFGH.TXT", "twelve"},  // 12 characters: no terminator in the directory
        {"DUP.DAT", "first"},
        {"DUP.DAT", "second"},
        {"B.SU", "short"},
    }));
    ASSERT_NE(path, nullptr);
    struct {
        const char* wanted;
        const char* expected;
    } const cases[] = {
        {"a.sur", "sur"},   {"A.SuR", "sur"},          {"abcdefgh.txt", "twelve"}, {"dup.dat", "first"},
        {"A.SU", "<none>"}, {"B.SU", "short"},         {"B.SUR", "<none>"},        {"abcdefgh.txtx", "<none>"},
        {"", "<none>"},     {"missing.txt", "<none>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(read_entry(path, c.wanted), c.expected) << c.wanted;
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(Archive, EntryStreamEndsAtItsSizeWithRelativePositions)
{
    fileio_path* const path = archive_path(build_fastfile({{"ONE.TXT", "12 34\r\n"}, {"TWO.TXT", "next entry"}}));
    ASSERT_NE(path, nullptr);
    fileio_file* const file = sfopen(path, "one.txt", "r");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->entry, nullptr);
    EXPECT_EQ(file->name, nullptr);
    EXPECT_EQ(file->line_start, 0);
    EXPECT_EQ(file->binary, 1);
    long position = -1;
    EXPECT_EQ(sfgetpos(file, &position), 1);
    EXPECT_EQ(position, 0);
    int32_t value = 0;
    EXPECT_EQ(sfread_int(file, &value), 1);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(sfread_int(file, &value), 1);
    EXPECT_EQ(value, 34);
    char token[16];
    EXPECT_EQ(sfread_token(file, token, sizeof token), 0);  // the 0x1A and the next entry stay unseen
    EXPECT_TRUE(sfeof(file));
    EXPECT_EQ(sfgetc(file), EOF);

    EXPECT_EQ(sfseek(file, SEEK_END, -2), 1);
    EXPECT_EQ(sfgetc(file), '\r');
    EXPECT_FALSE(sfeof(file));
    EXPECT_EQ(sfseek(file, SEEK_SET, 3), 1);
    EXPECT_EQ(sfgetc(file), '3');
    EXPECT_EQ(sfseek(file, SEEK_CUR, -2), 1);
    EXPECT_EQ(sfgetc(file), ' ');
    EXPECT_EQ(sfsetpos(file, 0), 1);
    char block[16] = {};
    EXPECT_EQ(sfread(file, block, 1, 7), 1);
    EXPECT_STREQ(block, "12 34\r\n");
    EXPECT_EQ(sfread(file, block, 1, 1), 0);  // a block read stops at the entry's end too
    uint32_t word = 0;
    EXPECT_EQ(sfsetpos(file, 4), 1);
    EXPECT_EQ(sfread_u32(file, &word), 0);
    sfclose(file);
}

TEST_F(Archive, BinaryValuesAreLittleEndian)
{
    fileio_path* const path = archive_path(build_fastfile({{"V.BIN", std::string("\x01\x02\x03\x04\x05\x06\x07", 7)}}));
    fileio_file* const file = sffopen(path, "v.bin", "rb");
    ASSERT_NE(file, nullptr);
    uint8_t byte = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    EXPECT_EQ(sfread_byte(file, &byte), 1);
    EXPECT_EQ(byte, 0x01);
    EXPECT_EQ(sfread_u16(file, &half), 1);
    EXPECT_EQ(half, 0x0302);
    EXPECT_EQ(sfread_u32(file, &word), 1);
    EXPECT_EQ(word, 0x07060504u);
    EXPECT_EQ(sfread_byte(file, &byte), 0);
    sfclose(file);
}

TEST_F(Archive, SearchRangeOfTheDirectory)
{
    ArchiveShape shape;
    shape.first_entry = 1;
    shape.entry_count = 1;
    fileio_path* const path = archive_path(build_fastfile({{"A.TXT", "a"}, {"B.TXT", "b"}, {"C.TXT", "c"}}, shape));
    EXPECT_EQ(read_entry(path, "a.txt"), "<none>");
    EXPECT_EQ(read_entry(path, "b.txt"), "b");
    EXPECT_EQ(read_entry(path, "c.txt"), "<none>");
}

// A refused archive is as if absent: its folder's files are found loose. An empty one, or one without its
// header, is told once on the error output by its path on the disk; one its flags refuse, or one with no
// entries to search, is not.
TEST_F(Archive, RefusedArchivesAreAsIfAbsent)
{
    struct {
        const char* label;
        std::string bytes;
        const char* said;  // what the line says after the archive's path, or none
    } cases[] = {
        {"flag bit 0", build_fastfile({{"A.TXT", "a"}}, ArchiveShape{1}), nullptr},
        {"other magic", build_fastfile({{"A.TXT", "a"}}, ArchiveShape{0, -1, 0, -1, "FASTF100"}),
         "damaged archive (it does not begin with its header FASTF101): none of its files is read"},
        {"short header", std::string("FASTF101\x1c\0\0", 11),
         "damaged archive (its header is cut short): none of its files is read"},
        {"empty", "", "empty archive (no header): none of its files is read"},
        {"no entries", build_fastfile({{"A.TXT", "a"}}, ArchiveShape{0, -1, 0, 0}), nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.label);
        fastfile_reset_for_tests();
        fileio_tidyup();
        fs::remove_all(temp / "data");
        fileio_path* const path = archive_path(c.bytes, "FastFile.dat");
        write_host_file(temp / "data" / "a.txt", "loose");
        wfm_mode = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_entry(path, "a.txt"), "<none>");
        fileio_file* const file = sfopen(path, "a.txt", "r");
        EXPECT_EQ(read_entry(path, "a.txt"), "<none>");
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, c.said ? "drov: " + (temp / "data" / "FastFile.dat").string() + ": " + c.said + "\n" : "");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(read_rest(file), "loose");
        sfclose(file);
    }
}

// A damaged archive is no archive: its files are found loose or not at all, and it is named on the error
// output once, not at every look-up.
TEST_F(Archive, DamagedArchivesAreNoArchiveAndAreNamedOnce)
{
    const std::vector<ArchiveFile> files = {{"A.TXT", "abc"}, {"B.TXT", "def"}};
    std::string beyond = build_fastfile(files);
    beyond[28 + 24 + 12] = '\x7f';  // B.TXT's offset far past the end
    std::string long_entry = build_fastfile(files);
    long_entry[28 + 16] = '\x40';  // A.TXT's size past the end
    struct {
        const char* label;
        std::string bytes;
    } const cases[] = {
        {"directory larger than the file", build_fastfile(files, ArchiveShape{0, 100000})},
        {"directory smaller than the header", build_fastfile(files, ArchiveShape{0, 20})},
        {"count past the directory", build_fastfile(files, ArchiveShape{0, -1, 0, 3})},
        {"first entry past the directory", build_fastfile(files, ArchiveShape{0, -1, 2, 1})},
        {"huge count", build_fastfile(files, ArchiveShape{0, -1, 0, 0xFFFFFFFF})},
        {"huge first entry", build_fastfile(files, ArchiveShape{0, -1, 0xFFFFFFFF, 2})},
        {"entry data past the end", beyond},
        {"entry size past the end", long_entry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fastfile_reset_for_tests();
        fileio_tidyup();
        fs::remove_all(temp / "data");
        fileio_path* const path = archive_path(c.bytes, "fastfile.dat");
        // The name the look-up builds: the root's folder as spelled, the names below it upper-cased.
        const std::string archive_name = windows_folder(temp) + "DATA\\FASTFILE.DAT";
        wfm_mode = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sffopen_header(archive_name.c_str()), nullptr);
        EXPECT_EQ(read_entry(path, "a.txt"), "<none>");
        EXPECT_EQ(read_entry(path, "b.txt"), "<none>");
        EXPECT_EQ(sfopen(path, "b.txt", "r"), nullptr);
        const std::string said = testing::internal::GetCapturedStderr();
        // Named by the path the player has on the disk, not the upper-cased name the look-up built.
        EXPECT_EQ(said, "drov: " + (temp / "data" / "fastfile.dat").string() +
                            ": damaged archive (its directory or an entry does not fit in the file): none of its "
                            "files is read\n");
        // The loose file beside it is found.
        write_host_file(temp / "data" / "a.txt", "loose");
        fileio_file* const file = sfopen(path, "a.txt", "r");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->entry, nullptr);
        EXPECT_EQ(read_rest(file), "loose");
        sfclose(file);
    }
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(Archive, OneCacheEntryPerFolderHoweverSpelled)
{
    fs::create_directories(temp / "data");
    write_host_file(temp / "data" / "FASTFILE.DAT", build_fastfile({{"A.TXT", "a"}}));
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    fileio_path* const lower = fileio_define_path("data", root);
    fileio_path* const upper = fileio_define_path("DaTa", root);
    ASSERT_TRUE(lower && upper);
    fileio_file* const one = sffopen(lower, "a.txt", "r");
    fileio_file* const two = sffopen(upper, "A.TXT", "r");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->entry, two->entry);
    // The directory is read once: replacing the archive on disk does not change the cached entry.
    write_host_file(temp / "data" / "FASTFILE.DAT", build_fastfile({{"B.TXT", "b"}}));
    fileio_file* const three = sffopen(lower, "a.txt", "r");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->entry, one->entry);
    sfclose(one);
    sfclose(two);
    sfclose(three);
}

TEST_F(Archive, OnlyTheNamesBelowTheGamesFolderFoldCase)
{
    // The game lies in temp/game; temp/GAME beside it is another folder, whose archive is never read.
    struct Case {
        const char* name;
        bool own_archive;
        bool own_loose;
        const char* expected;  // what sfopen reads for "a.txt" in the game's "data"
    };
    const Case cases[] = {
        {"the game's own archive", true, false, "own entry"},
        {"the game's loose file", false, true, "own loose"},
        {"no file of the game's own", false, false, "<none>"},
    };
    for (const Case& c : cases) {
        fastfile_reset_for_tests();
        fs::remove_all(temp / "game");
        fs::remove_all(temp / "GAME");
        fs::create_directories(temp / "game" / "data");
        write_host_file(temp / "GAME" / "data" / "FASTFILE.DAT", build_fastfile({{"A.TXT", "sibling entry"}}));
        if (c.own_archive)
            write_host_file(temp / "game" / "data" / "FASTFILE.DAT", build_fastfile({{"A.TXT", "own entry"}}));
        if (c.own_loose)
            write_host_file(temp / "game" / "data" / "a.txt", "own loose");
        fileio_root* const root = fileio_define_root(windows_folder(temp / "game").c_str(), nullptr);
        ASSERT_NE(root, nullptr) << c.name;
        // The code's own spelling of the folder below the game's folder still folds to the disk's.
        fileio_path* const path = fileio_define_path("DATA", root);
        ASSERT_NE(path, nullptr) << c.name;
        fileio_file* const file = sfopen(path, "a.txt", "rb");
        EXPECT_EQ(file ? read_rest(file) : std::string("<none>"), c.expected) << c.name;
        if (file)
            sfclose(file);
        fileio_free_path(path);
        fileio_free_root(root);
    }
    EXPECT_EQ(fileio_open_file_count(), 0);
}

TEST_F(Archive, PackerToolOutputReadsBack)
{
    write_host_file(temp / "src" / "Hello.txt", "hello world\r\n");
    write_host_file(temp / "src" / "ship.fsd", "1 QXTShape 0\r\n");
    const std::string command = "/usr/bin/python3 " + source_path("tools/make_fastfile.py") + " " +
                                (temp / "src").string() + " " + (temp / "data" / "FASTFILE.DAT").string();
    fs::create_directories(temp / "data");
    ASSERT_EQ(std::system(command.c_str()), 0);
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    fileio_path* const path = fileio_define_path("data", root);
    EXPECT_EQ(read_entry(path, "hello.txt"), "hello world\r\n");
    EXPECT_EQ(read_entry(path, "SHIP.FSD"), "1 QXTShape 0\r\n");
}
}  // namespace

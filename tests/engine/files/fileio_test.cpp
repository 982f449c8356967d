// File layer: roots and paths, the search order of loose files and archive entries, the mode file.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio_fixture.h"
#include "platform/core/streams.h"

namespace fs = std::filesystem;

namespace {
using Roots = FileLayer;

// The folder is passed without a closing backslash and comes back with one. Code that joins a root
// with a path or file name can therefore append directly, with no separator of its own.
TEST_F(Roots, RootIsFullAndEndsWithBackslash)
{
    fs::create_directories(temp / "base");
    const std::string folder = vfs_windows_path((temp / "base").c_str());
    fileio_root* const root = fileio_define_root(folder.c_str(), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::string(root->folder), folder + "\\");
    EXPECT_EQ(root->spare, 0u);

    // A child root under a parent, spelled in another case and with a "." on the way.
    fs::create_directories(temp / "base" / "Child");
    // The folder on disk is "Child" while the call says "CHILD". The stored text drops the leading
    // ".\" but keeps the caller's capitals, so finding the folder again, as vfs_folder_exists does
    // below, depends on a lookup that ignores case.
    fileio_root* const child = fileio_define_root(".\\CHILD", root);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(std::string(child->folder), folder + "\\CHILD\\");
    EXPECT_TRUE(vfs_folder_exists(child->folder));
}

// A folder that does not exist yields a null pointer, not a stop. This holds for a root, for a
// path relative to a good root and for an absolute path.
TEST_F(Roots, MissingFoldersGiveNoneAndKeepTheCurrentFolder)
{
    // Compared after one definition that succeeds and three that fail, so a definition that moved
    // the current folder while checking a name and did not move it back would show here.
    const std::string before = vfs_current_folder();
    const std::string missing = windows_folder(temp / "absent");
    EXPECT_EQ(fileio_define_root(missing.c_str(), nullptr), nullptr);
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(fileio_define_path("absent", root), nullptr);
    EXPECT_EQ(fileio_define_path(missing.c_str(), nullptr), nullptr);
    EXPECT_EQ(vfs_current_folder(), before);
}

// A path takes one of two forms. A relative one has a list of roots and a name to be joined to
// each of them; an absolute one has a complete name and a null list. Mixing the two, an absolute
// name with a root or a relative name without one, is refused.
TEST_F(Roots, PathsRelativeUnderRootsAndAbsoluteAlone)
{
    fs::create_directories(temp / "data");
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    ASSERT_NE(root, nullptr);

    fileio_path* const relative = fileio_define_path("data", root);
    ASSERT_NE(relative, nullptr);
    EXPECT_STREQ(relative->name, "data\\");
    ASSERT_NE(relative->roots, nullptr);
    // The list holds the root pointer itself, not a copy, which is what lets a freed root be found
    // and removed from the paths that use it.
    EXPECT_EQ(list_first(relative->roots), root);

    const std::string absolute_name = vfs_windows_path((temp / "data").c_str());
    fileio_path* const absolute = fileio_define_path(absolute_name.c_str(), nullptr);
    ASSERT_NE(absolute, nullptr);
    EXPECT_EQ(absolute->roots, nullptr);
    EXPECT_EQ(std::string(absolute->name), absolute_name + "\\");

    EXPECT_EQ(fileio_define_path(absolute_name.c_str(), root), nullptr);  // absolute under a root
    EXPECT_EQ(fileio_define_path("data", nullptr), nullptr);              // relative without a root

    // The empty path on a root names the root itself and keeps its empty name.
    fileio_path* const empty = fileio_define_path("", root);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->name, "");
}

// Adding a root succeeds only if the path's folder exists under that root. A refusal is reported
// as 0 and leaves the list as it was.
TEST_F(Roots, AddRootChecksTheFolderAndSkipsDuplicates)
{
    fs::create_directories(temp / "one" / "data");
    // Upper case on purpose: the path is named "data", so accepting this root shows that the
    // folder check ignores case.
    fs::create_directories(temp / "two" / "DATA");
    fs::create_directories(temp / "three");
    fileio_root* const one = fileio_define_root(windows_folder(temp / "one").c_str(), nullptr);
    fileio_root* const two = fileio_define_root(windows_folder(temp / "two").c_str(), nullptr);
    fileio_root* const three = fileio_define_root(windows_folder(temp / "three").c_str(), nullptr);
    fileio_path* const path = fileio_define_path("data", one);
    ASSERT_TRUE(one && two && three && path);
    EXPECT_EQ(fileio_add_root(path, two), 1);
    // Adding the same root again still reports success but stores nothing. The count below is 2:
    // root one from the definition and root two from the first add.
    EXPECT_EQ(fileio_add_root(path, two), 1);
    EXPECT_EQ(fileio_add_root(path, three), 0);  // three has no data folder
    EXPECT_EQ(list_count(path->roots), 2);
    EXPECT_EQ(fileio_add_root(nullptr, two), 0);
    EXPECT_EQ(fileio_add_root(path, nullptr), 0);
    // An absolute path has no root list, so there is nothing to add to and the call gives 0.
    fileio_path* const absolute = fileio_define_path(vfs_windows_path((temp / "one").c_str()).c_str(), nullptr);
    EXPECT_EQ(fileio_add_root(absolute, two), 0);
}

// Paths keep pointers to roots, so freeing a root must also take it out of the paths that list it;
// otherwise the next search would follow a dangling pointer.
TEST_F(Roots, FreedRootLeavesThePathsThatSearchIt)
{
    fs::create_directories(temp / "one" / "data");
    fs::create_directories(temp / "two" / "data");
    // The two files share a name and differ in content, so the text read tells which root the
    // search used. Root one comes first in the list and would win if it were still there.
    write_host_file(temp / "one" / "data" / "a.txt", "one");
    write_host_file(temp / "two" / "data" / "a.txt", "two");
    fileio_root* const one = fileio_define_root(windows_folder(temp / "one").c_str(), nullptr);
    fileio_root* const two = fileio_define_root(windows_folder(temp / "two").c_str(), nullptr);
    fileio_path* const path = fileio_define_path("data", one);
    ASSERT_TRUE(one && two && path);
    ASSERT_EQ(fileio_add_root(path, two), 1);
    fileio_free_root(one);
    EXPECT_EQ(list_count(path->roots), 1);
    fileio_file* const file = sfopen(path, "a.txt", "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_rest(file), "two");
    EXPECT_EQ(sfclose(file), 1);
    // Freeing the last root leaves the path itself alive with an empty list. Opening through it
    // then finds nothing and returns null.
    fileio_free_root(two);
    EXPECT_EQ(list_count(path->roots), 0);
    EXPECT_EQ(sfopen(path, "a.txt", "rb"), nullptr);
}

// The default roots come from two places: the folder of the program file and the current folder.
// Both must be set before fileio_setup runs, because it reads them at that moment.
TEST_F(Roots, SetupMakesProgramAndCurrentDefaults)
{
    fs::create_directories(temp / "bin");
    fs::create_directories(temp / "work");
    // No such program file is created. Its folder part is what counts, and that is the "bin"
    // folder made above.
    const std::string program = vfs_windows_path((temp / "bin").c_str()) + "\\drovsw.exe";
    vfs_set_program_file(program.c_str());
    ASSERT_TRUE(vfs_set_current_folder(vfs_windows_path((temp / "work").c_str()).c_str()));
    EXPECT_EQ(fileio_init(), 1);
    EXPECT_EQ(fileio_setup(), 1);
    // Cleared before the assertions below can leave the test, because the fixture's TearDown does
    // not reset the program file.
    vfs_set_program_file(nullptr);
    ASSERT_TRUE(program_root && current_root && program_path && current_path);
    EXPECT_EQ(std::string(program_root->folder), windows_folder(temp / "bin"));
    EXPECT_EQ(std::string(current_root->folder), windows_folder(temp / "work"));
    EXPECT_STREQ(current_path->name, "");
    write_host_file(temp / "work" / "note.txt", "hello");
    // The file was written as "note.txt"; opening it in capitals checks the case-blind lookup
    // through the default path as well.
    fileio_file* const file = sfopen(current_path, "NOTE.TXT", "r");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_rest(file), "hello");
    EXPECT_EQ(sfclose(file), 1);
}

// The layer keeps track of the files it opened, so the tidy-up can close those whose handles the
// caller has dropped.
TEST_F(Roots, TidyupClosesFilesLeftOpen)
{
    write_host_file(temp / "a.txt", "a");
    write_host_file(temp / "b.txt", "b");
    fileio_path* const path = fileio_define_path(vfs_windows_path(temp.c_str()).c_str(), nullptr);
    ASSERT_NE(path, nullptr);
    // Taken as a starting point because other streams may be open in the process; the checks below
    // look at differences, not at absolute counts.
    const int streams_before = platform_open_stream_count();
    ASSERT_NE(sfopen(path, "a.txt", "rb"), nullptr);
    ASSERT_NE(sfopen(path, "b.txt", "rb"), nullptr);
    EXPECT_EQ(fileio_open_file_count(), 2);
    // Both counts are checked: the layer's own file records and the platform streams beneath them.
    // Removing the records alone would leak the streams.
    EXPECT_EQ(platform_open_stream_count(), streams_before + 2);
    fileio_tidyup();
    EXPECT_EQ(fileio_open_file_count(), 0);
    EXPECT_EQ(platform_open_stream_count(), streams_before);
}

// A global counter, because the callback is a plain function without arguments and has nowhere
// else to report to.
int forget_calls = 0;
void count_forget() { ++forget_calls; }

// Registering the same function twice counts as one registration, and a null one is ignored.
// Without the first rule the count below would be 2; without the second the tidy-up would call
// through a null pointer.
TEST_F(Roots, TidyupTellsEachHolderOnceBeforeFreeing)
{
    forget_calls = 0;
    fileio_notify_tidyup(count_forget);
    fileio_notify_tidyup(count_forget);
    fileio_notify_tidyup(nullptr);
    fileio_tidyup();
    EXPECT_EQ(forget_calls, 1);
    // Told once: a holder that defines paths again asks again.
    fileio_tidyup();
    EXPECT_EQ(forget_calls, 1);
}

// The platform can close the streams while the layer still lists its handles. Those handles must
// then be forgotten before the tidy-up, which would otherwise close each stream a second time.
TEST_F(Roots, AfterAStopClosedEveryStreamTheHandlesCanBeDroppedWithoutClosingThemAgain)
{
    write_host_file(temp / "a.txt", "a");
    fileio_path* const path = fileio_define_path(vfs_windows_path(temp.c_str()).c_str(), nullptr);
    ASSERT_NE(path, nullptr);
    ASSERT_NE(sfopen(path, "a.txt", "rb"), nullptr);
    platform_close_all_streams();  // as a fatal stop does
    fileio_forget_files_for_tests();
    EXPECT_EQ(fileio_open_file_count(), 0);
    fileio_tidyup();  // closes nothing twice
}

// The name kept in the handle is the full Windows name, and the binary flag is worked out from the
// mode text when the file is opened.
TEST_F(Roots, SfopenNamesTheFullFileAndTakesTheBinaryFlagFromTheMode)
{
    write_host_file(temp / "Data" / "Config.TXT", "x");
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    fileio_path* const path = fileio_define_path("data", root);
    ASSERT_NE(path, nullptr);
    // The first "b" or "t" in the mode decides: "rtb" gives text and "rbt" gives binary. A plain
    // "r" gives binary, although SetUp set the platform default to text, because sfopen makes
    // binary the default.
    struct {
        const char* mode;
        int binary;
    } const cases[] = {{"r", 1}, {"rb", 1}, {"rt", 0}, {"rtb", 0}, {"rbt", 1}};
    for (const auto& c : cases) {
        fileio_file* const file = sfopen(path, "config.txt", c.mode);
        ASSERT_NE(file, nullptr) << c.mode;
        EXPECT_EQ(file->binary, c.binary) << c.mode;
        EXPECT_EQ(file->entry, nullptr);
        // The name is put together from the root's folder, the path's name and the name passed in.
        // It keeps the caller's spelling, "data\config.txt", and not the "Data\Config.TXT" found
        // on disk.
        EXPECT_EQ(std::string(file->name), windows_folder(temp) + "data\\config.txt");
        EXPECT_EQ(file->line_start, 0);
        sfclose(file);
    }
    // A missing file and a null path both give null, and closing a null handle gives 0, so a
    // caller can test the result without preparing for a stop.
    EXPECT_EQ(sfopen(path, "missing.txt", "r"), nullptr);
    EXPECT_EQ(sfopen(nullptr, "config.txt", "r"), nullptr);
    EXPECT_EQ(sfclose(nullptr), 0);
}

// A null entry in a root list means the list is damaged, which is treated differently from a file
// not found: the search stops the program instead of returning null.
TEST_F(Roots, NullRootOnAPathIsFatal)
{
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    fileio_path* const path = fileio_define_path("", root);
    ASSERT_NE(path, nullptr);
    // Put at the front so that the search meets the null before it reaches the real root.
    list_push_front(nullptr, path->roots);
    fs::create_directories(temp / "x");
    EXPECT_EQ(expect_exit([&] { sfopen(path, "a.txt", "r"); }), "Path: , corrupt");
    // The null is taken out again so that the tidy-up in TearDown walks a list that holds the real
    // root alone.
    list_pop_front(path->roots);
}

// These functions work on text alone, so the test needs neither the fixture nor a folder on disk.
TEST(FileNames, AbsoluteSplitMakeAndExtension)
{
    EXPECT_EQ(fileio_is_absolute("C:\\data"), 1);
    // A drive letter with a colon is enough to be absolute, and so is a name starting with two
    // backslashes. A single leading backslash is not, since it names no drive.
    EXPECT_EQ(fileio_is_absolute("c:"), 1);
    EXPECT_EQ(fileio_is_absolute("\\\\server\\share"), 1);
    EXPECT_EQ(fileio_is_absolute("\\data"), 0);
    EXPECT_EQ(fileio_is_absolute("data"), 0);
    EXPECT_EQ(fileio_is_absolute(""), 0);

    // The folder part runs up to and including the last separator, of either kind, and the
    // extension starts at the last dot. So "shapes\a.b.fsd" splits into "shapes\", "a.b" and
    // ".fsd", and "z." has the extension ".". Parts that are absent come back as empty strings.
    struct {
        const char* path;
        const char* drive;
        const char* folder;
        const char* name;
        const char* extension;
    } const splits[] = {
        {"C:\\game\\drov.exe", "C:", "\\game\\", "drov", ".exe"},
        {"shapes\\a.b.fsd", "", "shapes\\", "a.b", ".fsd"},
        {"C:noext", "C:", "", "noext", ""},
        {"x/y\\z.", "", "x/y\\", "z", "."},
        {"", "", "", "", ""},
    };
    for (const auto& s : splits) {
        char drive[FILEIO_MAX_DRIVE], folder[FILEIO_MAX_DIR], name[FILEIO_MAX_FNAME], extension[FILEIO_MAX_EXT];
        fileio_split_path(s.path, drive, folder, name, extension);
        EXPECT_STREQ(drive, s.drive) << s.path;
        EXPECT_STREQ(folder, s.folder) << s.path;
        EXPECT_STREQ(name, s.name) << s.path;
        EXPECT_STREQ(extension, s.extension) << s.path;
    }
    char out[FILEIO_MAX_PATH];
    // The pieces may come without their punctuation. Here the backslash after "\game" and the dot
    // before "exe" are added; in the next call the colon after "C" is. Null parts are left out.
    fileio_make_path(out, "C:", "\\game", "drov", "exe");
    EXPECT_STREQ(out, "C:\\game\\drov.exe");
    fileio_make_path(out, "C", "\\game\\", nullptr, nullptr);
    EXPECT_STREQ(out, "C:\\game\\");
    // Longer than a whole path may be. The result is cut to fill the buffer exactly, with the last
    // place kept for the terminator, so the name and extension do not fit in.
    const std::string long_folder(400, 'f');
    fileio_make_path(out, nullptr, long_folder.c_str(), "n", ".e");
    EXPECT_EQ(std::strlen(out), FILEIO_MAX_PATH - 1);

    // Four characters hold a three-letter extension and its terminator; the dot is not copied.
    char extension[4];
    EXPECT_STREQ(fileio_upper_extension("ship.fsd", extension), "FSD");
    EXPECT_STREQ(fileio_upper_extension("A.sur", extension), "SUR");
}

// Where a file named A.TXT lies: loose or in the archive, under which of three roots.
enum Place : unsigned { L1 = 1, L2 = 2, L3 = 4, F1 = 8, F2 = 16, F3 = 32 };

// One row of the search-order table. The places are bits that can be combined, and the content
// expected names the place it must come from, so a wrong choice shows up as the wrong text.
struct PrecedenceCase {
    unsigned places;
    uint16_t mode;
    const char* expected;  // the content read, or "" when nothing opens
};

// Builds the readable part of each test's name, which the test library requires to be unique and
// free of punctuation. L1 | F2 with mode word 4 becomes "L1F2_mode4", and no places at all becomes
// "none_mode4".
std::string precedence_name(const testing::TestParamInfo<PrecedenceCase>& info)
{
    static const char* const names[] = {"L1", "L2", "L3", "F1", "F2", "F3"};
    std::string name;
    // The order of the names must match the bits of Place: F1 is 8, which is bit 3, and names[3]
    // is "F1".
    for (int i = 0; i < 6; ++i)
        if (info.param.places & (1u << i))
            name += names[i];
    return (name.empty() ? std::string("none") : name) + "_mode" + std::to_string(info.param.mode);
}

class Precedence : public FileLayer, public testing::WithParamInterface<PrecedenceCase> {};

// Builds three roots, puts A.TXT where the row says and opens it once through a path that searches
// all three.
TEST_P(Precedence, LooseAndArchiveUnderSeveralRoots)
{
    const PrecedenceCase& c = GetParam();
    const char* const loose_names[] = {"L1", "L2", "L3"};
    const char* const archive_names[] = {"F1", "F2", "F3"};
    std::vector<fileio_root*> roots;
    for (int i = 0; i < 3; ++i) {
        const fs::path data = temp / ("root" + std::to_string(i + 1)) / "data";
        fs::create_directories(data);
        // Shifting L1 by the root's index gives that root's bit: for the second root, 1 << 1 is
        // L2. The same shift on F1 gives the archive bits.
        if (c.places & (L1 << i))
            write_host_file(data / "a.txt", loose_names[i]);
        // Every archive holds another file; only some hold A.TXT.
        std::vector<ArchiveFile> files = {{"OTHER.TXT", "other"}};
        if (c.places & (F1 << i))
            files.push_back({"A.TXT", archive_names[i]});
        // Written for every root, even one whose archive lacks A.TXT, so the search has to pass
        // over an archive without the entry and go on.
        write_host_file(data / "FASTFILE.DAT", build_fastfile(files));
        roots.push_back(fileio_define_root(windows_folder(temp / ("root" + std::to_string(i + 1))).c_str(), nullptr));
        ASSERT_NE(roots.back(), nullptr);
    }
    // The order of definition and adding is the search order. The expected results rely on root1
    // being first, then root2, then root3.
    fileio_path* const path = fileio_define_path("data", roots[0]);
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(fileio_add_root(path, roots[1]), 1);
    ASSERT_EQ(fileio_add_root(path, roots[2]), 1);
    // Set after the fixture's SetUp, which puts the word back to 4, and before the open that
    // depends on it.
    wfm_mode = c.mode;

    fileio_file* const file = sfopen(path, "a.txt", "r");
    if (!*c.expected) {
        EXPECT_EQ(file, nullptr);
        return;
    }
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(read_rest(file), c.expected);
    // The contents starting with "F" are those stored in archives, so the handle must have a
    // directory entry for exactly these and none for a loose file.
    EXPECT_EQ(file->entry != nullptr, c.expected[0] == 'F');
    EXPECT_EQ(sfclose(file), 1);
    EXPECT_EQ(fileio_open_file_count(), 0);
}

// Bit 0 of the mode word picks the order: 5 and 1 have it set, 4 and 2 do not. With L2 | F1, word
// 4 finds no loose file under the first root and then takes the archive entry F1. With L1 | F3,
// word 5 takes F3 although the loose file lies under an earlier root.
INSTANTIATE_TEST_SUITE_P(
    FileLayer, Precedence,
    testing::Values(
        // Loose first (even mode word): a loose file under the first root beats every archive, but an
        // archive entry under any root beats a loose file under a later root.
        PrecedenceCase{L1 | F1, 4, "L1"}, PrecedenceCase{L1 | F2, 4, "L1"}, PrecedenceCase{L2 | F1, 4, "F1"},
        PrecedenceCase{L2 | F2, 4, "F2"}, PrecedenceCase{L3 | F2, 4, "F2"}, PrecedenceCase{L2 | L3, 4, "L2"},
        PrecedenceCase{L1 | L2 | F1 | F2, 4, "L1"}, PrecedenceCase{F2 | F3, 4, "F2"}, PrecedenceCase{L3, 4, "L3"},
        PrecedenceCase{F3, 4, "F3"}, PrecedenceCase{0, 4, ""},
        // Archives first (odd mode word): any archive entry beats every loose file.
        PrecedenceCase{L1 | F1, 5, "F1"}, PrecedenceCase{L1 | F3, 5, "F3"}, PrecedenceCase{L1 | L2, 5, "L1"},
        PrecedenceCase{L2 | F2 | F3, 1, "F2"}, PrecedenceCase{L3, 1, "L3"}, PrecedenceCase{0, 5, ""},
        // Bit 1 alone (the shape loader's) leaves loose files first.
        PrecedenceCase{L1 | F1, 2, "L1"}),
    precedence_name);

using WriteModes = FileLayer;

// Archives are read-only to this layer. An open that could write is refused for an entry that
// exists, so the entry cannot be changed in place.
TEST_F(WriteModes, NeverReachTheArchive)
{
    const fs::path data = temp / "data";
    const std::string archive = build_fastfile({{"A.TXT", "archived"}});
    write_host_file(data / "FASTFILE.DAT", archive);
    fileio_root* const root = fileio_define_root(windows_folder(temp).c_str(), nullptr);
    fileio_path* const path = fileio_define_path("data", root);
    ASSERT_NE(path, nullptr);
    // The list includes "r+" and "rb+", which start out as reading but allow writing too. sffopen
    // looks in archives alone, so null here means refusal and not a fallback to a loose file.
    for (const char* mode : {"w", "wb", "a", "ab", "r+", "rb+", "w+"})
        EXPECT_EQ(sffopen(path, "a.txt", mode), nullptr) << mode;
    EXPECT_EQ(read_host_file(data / "FASTFILE.DAT"), archive);

    // With archives first, a write falls through to a new loose file and the archive stays intact.
    wfm_mode = 1;
    fileio_file* const file = sfopen(path, "a.txt", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->entry, nullptr);
    sfwrite(file, "new", 1, 3);
    // Closed before the host file is read back, so that buffered bytes have reached it.
    sfclose(file);
    EXPECT_EQ(read_host_file(data / "a.txt"), "new");
    EXPECT_EQ(read_host_file(data / "FASTFILE.DAT"), archive);
}

using ModeFile = FileLayer;

// The digit's value becomes the whole mode word; what follows the digit is ignored.
TEST_F(ModeFile, FirstDigitOfWfmInTheCurrentFolder)
{
    // The file is looked up in the current folder, so that must be the temporary one before
    // anything is read.
    ASSERT_TRUE(vfs_set_current_folder(vfs_windows_path(temp.c_str()).c_str()));
    // Reading an empty file gives -1, and -1 minus '0' (48) is -49, which is 0xFFCF in 16 bits.
    // That word is odd, so an empty mode file puts archives first.
    struct {
        const char* content;
        uint16_t expected;
    } const cases[] = {
        {"5", 5},         {"4\r\n", 4}, {"1 and more", 1}, {"7", 7}, {"", 0xFFCF},  // empty: end of file minus '0'
        {"\x1a", 0xFFCF},                                                           // text mode ends at Ctrl-Z
    };
    for (const auto& c : cases) {
        write_host_file(temp / "wfm", c.content);
        // Reset before each read, so that a value left by the previous row cannot pass for this
        // row's result.
        wfm_mode = 4;
        read_wfm_mode();
        EXPECT_EQ(wfm_mode, c.expected) << '"' << c.content << '"';
    }
    fs::remove(temp / "wfm");
    wfm_mode = 6;
    read_wfm_mode();
    EXPECT_EQ(wfm_mode, 6);  // a missing file keeps the word
}

// Ties the two halves together: the digit read from the mode file decides which of two files with
// the same name is opened.
TEST_F(ModeFile, OddDigitPutsArchivesFirst)
{
    write_host_file(temp / "data" / "a.txt", "loose");
    write_host_file(temp / "data" / "FASTFILE.DAT", build_fastfile({{"A.TXT", "archived"}}));
    ASSERT_TRUE(vfs_set_current_folder(vfs_windows_path(temp.c_str()).c_str()));
    fileio_setup();
    // current_root comes from fileio_setup, which ran after the current folder was changed; the
    // other way round it would point at the folder the tests were started in.
    fileio_path* const path = fileio_define_path("data", current_root);
    ASSERT_NE(path, nullptr);
    for (const auto& [digit, expected] :
         std::vector<std::pair<const char*, const char*>>{{"3", "archived"}, {"2", "loose"}}) {
        write_host_file(temp / "wfm", digit);
        // The word is read again between two opens on the same path. The second open follows the
        // new digit, so the order is chosen at each open and not when the path is defined.
        read_wfm_mode();
        fileio_file* const file = sfopen(path, "A.txt", "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(read_rest(file), expected) << digit;
        sfclose(file);
    }
}
}  // namespace

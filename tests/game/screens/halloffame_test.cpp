// Hall of fame: the insert table (an empty table, equal and tied scores, a score between entries, the
// same game at its own or another position or lower), the file's bytes, names with quotes, backslashes
// and 20 characters, the stand-ins of fields that cannot be read, damaged files kept aside, failed
// writes, the next free game id and the entry getter.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "game/screens/halloffame.h"
#include "game/shell/gameopts.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "platform/core/vfs.h"

namespace {
// Checks the hall of fame in memory through fame_table, as the exact bytes of its file, and
// through the functions that load, insert and fetch entries. Expected tables are lists of Entry,
// padded with empty entries to the full length and compared with a copy of the global table. An
// insert takes the game's id from current_game_id and not from an argument, so tests set that
// global first. The table, the id counter and the interface texts outlive a test, so what a test
// changes there is freed or put back.
struct Entry {
    std::string name;
    int32_t score, turn, game_id;
    bool operator==(const Entry&) const = default;
};
// gtest finds this operator through the type and prints an entry such as {A 900 9 #1} when two
// tables differ.
std::ostream& operator<<(std::ostream& out, const Entry& e)
{
    return out << "{" << e.name << " " << e.score << " " << e.turn << " #" << e.game_id << "}";
}
using Table = std::vector<Entry>;

class HallOfFameTest : public testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_folders(folders.work(), {"main"});
        // Redefined for each test, so the file lands under this test's own work folder.
        main_root = fileio_define_root("main", nullptr);
        ASSERT_NE(main_root, nullptr);
    }
    // The table is global and would otherwise still count as loaded in the next test. Freeing is
    // also done when no table is loaded.
    void TearDown() override { fame_free(); }

    std::filesystem::path hof() const { return folders.work() / "main" / "save" / FAME_FILE; }
    void write_hof(const std::string& bytes) const { GameFolders::write(hof(), bytes); }
    std::string read_hof() const
    {
        // Opened as binary so the bytes are compared unchanged. A file that does not exist reads
        // as an empty string.
        std::ifstream in(hof(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // The loaded table, empty entries included.
    static Table table()
    {
        // Reads through fame_table without a check, so a table has to be loaded or allocated
        // before this is called.
        Table out;
        for (int n = 0; n < FAME_ENTRIES; ++n)
            out.push_back({fame_table->names[n], fame_table->scores[n], fame_table->turns[n], fame_table->game_ids[n]});
        return out;
    }

    // Loads an empty table and fills it.
    static void fill(const Table& entries)
    {
        // The old table goes first, so entries beyond those given are empty and nothing is left
        // from the previous case.
        fame_free();
        fame_table_alloc();
        for (size_t n = 0; n < entries.size(); ++n) {
            // Copies at most FAME_NAME_SIZE - 1 characters and leaves the last byte as the
            // allocation set it, so that a long name still ends.
            std::strncpy(fame_table->names[n], entries[n].name.c_str(), FAME_NAME_SIZE - 1);
            fame_table->scores[n] = entries[n].score;
            fame_table->turns[n] = entries[n].turn;
            fame_table->game_ids[n] = entries[n].game_id;
        }
    }

    // Lets a case list just the entries it cares about: {} stands for a table of empty entries,
    // and a list that is already full comes back unchanged.
    static Table padded(Table entries)
    {
        while (entries.size() < FAME_ENTRIES)
            entries.push_back({"", 0, 0, 0});
        return entries;
    }

    GameFolders folders;
};

// Scores are 100 apart and the game ids run from 1 to 5 in table order, so game 2 is the entry at
// position 1.
const Table full = {{"A", 900, 9, 1}, {"B", 800, 8, 2}, {"C", 700, 7, 3}, {"D", 600, 6, 4}, {"E", 500, 5, 5}};

// The expected result is the position counted from 0, or -1 when the score gets no place. Name and
// turn are the same in all cases, "N" and 3.
struct InsertCase {
    const char* name;
    Table before;
    int32_t game;
    int32_t score;
    int expected;
    Table after;
};

TEST_F(HallOfFameTest, InsertTable)
{
    // A new score goes below an equal one: 700 lands at position 3 under C, and 500 would land
    // under the fifth, so it gets -1. 750 goes to position 2 and pushes E out. For game 2, 850
    // replaces its own entry at position 1 and E stays, while 550 goes to position 4 and its
    // better 800 is kept. Game 4 with 950 takes position 0, its 600 moves down and E drops out.
    const std::vector<InsertCase> cases = {
        {"into an empty table", {}, 9, 100, 0, {{"N", 100, 3, 9}}},
        {"a score equal to the fifth", full, 9, 500, -1, full},
        {"between entries", full, 9, 750, 2, {full[0], full[1], {"N", 750, 3, 9}, full[2], full[3]}},
        {"below an equal score", full, 9, 700, 3, {full[0], full[1], full[2], {"N", 700, 3, 9}, full[3]}},
        {"the same game at its own position", full, 2, 850, 1, {full[0], {"N", 850, 3, 2}, full[2], full[3], full[4]}},
        {"the same game higher up leaves its earlier entry",
         full,
         4,
         950,
         0,
         {{"N", 950, 3, 4}, full[0], full[1], full[2], full[3]}},
        {"a lower score of the same game keeps its better entry",
         full,
         2,
         550,
         4,
         {full[0], full[1], full[2], full[3], {"N", 550, 3, 2}}},
        {"the same game without a score", full, 2, 0, -1, full},
        {"a negative score into an empty table", {}, 9, -5, -1, {}},
    };
    for (const InsertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The insert changes the table, so it is filled again for each case.
        fill(c.before);
        current_game_id = c.game;
        EXPECT_EQ(fame_insert("N", c.score, 3), c.expected);
        EXPECT_EQ(table(), padded(c.after));
    }
}

TEST_F(HallOfFameTest, TheFileHoldsTheTableWithoutLineBreaks)
{
    current_game_id = 7;
    // A submit does the whole round itself: it loads the table (empty here, as there is no file),
    // inserts, writes the file and frees the table.
    EXPECT_EQ(fame_submit("Ann", 100, 3), 0);
    EXPECT_EQ(fame_table, nullptr) << "freed after the entry";
    // The version number comes first, then five entries. The score follows the closing quote
    // directly, and each number is followed by a blank.
    EXPECT_EQ(read_hof(), "2 \"Ann\"100 3 7 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ");
    EXPECT_FALSE(std::filesystem::exists(hof().string() + ".tmp"));
}

TEST_F(HallOfFameTest, NamesAreEscapedAndCutAndReadBack)
{
    const std::string twenty = "abcdefghijklmnopqrst";
    // The id is written as an unsigned 32-bit number: -3 becomes 4294967296 - 3 = 4294967293, and
    // reading gives -3 again.
    current_game_id = -3;
    fame_submit("say \"hi\" \\o/", 300, 12);
    current_game_id = 5;
    fame_submit(twenty.c_str(), 200, 30);
    // Quotes and backslashes get a backslash in front. The twenty letters lose their last one, t,
    // since a name holds 19 characters.
    EXPECT_EQ(read_hof(),
              "2 \"say \\\"hi\\\" \\\\o/\"300 12 4294967293 \"abcdefghijklmnopqrs\"200 30 5 "
              "\"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ");
    ASSERT_EQ(fame_load(), 1);
    EXPECT_EQ(fame_load(), 0) << "already loaded";
    EXPECT_EQ(table(), padded({{"say \"hi\" \\o/", 300, 12, -3}, {"abcdefghijklmnopqrs", 200, 30, 5}}));
}

TEST_F(HallOfFameTest, AMissingFileGivesAnEmptyTable)
{
    // No file is not a failure: the load answers 1, just as it does for a file it has read.
    EXPECT_EQ(fame_load(), 1);
    EXPECT_EQ(table(), padded({}));
}

// Each field that cannot be read takes its stand-in; a file that did not read whole is kept aside.
TEST_F(HallOfFameTest, FieldsThatCannotBeReadTakeTheirStandIns)
{
    char unknown[] = "Unknown pilot";
    // Text 45 is what an unreadable name is replaced with. It is planted here and put back at the
    // end by hand, so the checks in between must not leave the function early.
    char* const saved_text = gui_texts.text[45];
    const int saved_loaded = gui_texts.loaded;
    gui_texts.text[45] = unknown;
    gui_texts.loaded = 1;
    const std::string good = "2 \"A\"900 9 1 \"B\"800 8 2 \"C\"700 7 3 \"D\"600 6 4 \"E\"500 5 5 ";
    const Entry lost = {"Unknown pilot", 0, 0, 0};
    // The counter starts at 40 in each row and gives an id for each one that cannot be read. The
    // file cut after "B"800 8 lacks four ids, so they become 40 to 43 and the counter ends at 44.
    // An unreadable score or turn becomes 0 and reading goes on with the next field. The reason
    // given is that of the first field that failed: with 7x and -4 in one file it is the turn.
    const struct {
        const char* name;
        std::string bytes;
        Table table;
        const char* why;  // none: read whole
        int32_t serial_after;
    } cases[] = {
        {"a whole file", good + "# a comment\n", full, nullptr, 40},
        {"an unquoted name",
         "2 \"A\"900 9 1 B 800 8 2 \"C\"700 7 3 \"D\"600 6 4 \"E\"500 5 5 ",
         {full[0], {"Unknown pilot", 800, 8, 2}, full[2], full[3], full[4]},
         "a name cannot be read",
         40},
        {"a score that is no number",
         "2 \"A\"900 9 1 \"B\"x 8 2 \"C\"700 7 3 \"D\"600 6 4 \"E\"500 5 5 ",
         {full[0], {"B", 0, 8, 2}, full[2], full[3], full[4]},
         "a score cannot be read",
         40},
        {"a turn and a game id that are no numbers",
         "2 \"A\"900 9 1 \"B\"800 8 2 \"C\"700 7x 3 \"D\"600 6 -4 \"E\"500 5 5 ",
         {full[0], full[1], {"C", 700, 0, 3}, {"D", 600, 6, 40}, full[4]},
         "a turn cannot be read",
         41},
        {"a long name keeps its first 19 characters",
         "2 \"" + std::string(25, 'n') + "\"900 9 1 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ",
         {{std::string(19, 'n'), 900, 9, 1}, {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}, {"", 0, 0, 0}},
         nullptr,
         40},
        {"cut inside an entry: the game ids come from the counter",
         "2 \"A\"900 9 1 \"B\"800 8",
         {full[0], {"B", 800, 8, 40}, {lost.name, 0, 0, 41}, {lost.name, 0, 0, 42}, {lost.name, 0, 0, 43}},
         "a game id cannot be read",
         44},
        {"another version", "1 \"Old\"900 3 1 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ", {}, "another version", 40},
        {"an empty file", "", {}, "no version number", 40},
        {"no number at all", "garbage", {}, "no version number", 40},
    };
    const std::string aside = hof().string() + ".damaged";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_hof(c.bytes);
        // Removed so that a copy kept by an earlier row cannot satisfy the checks of this one.
        std::filesystem::remove(aside);
        fame_free();
        game_serial = 40;
        testing::internal::CaptureStderr();
        EXPECT_EQ(fame_load(), 1);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(table(), padded(c.table));
        EXPECT_EQ(game_serial, c.serial_after);
        if (!c.why) {
            EXPECT_EQ(said, "");
            EXPECT_EQ(read_hof(), c.bytes);
            // A file read whole stays in place without a message, so the checks for the kept copy
            // do not apply.
            continue;
        }
        EXPECT_EQ(said, std::string("drov: drov.hof: ") + c.why + ": kept as drov.hof.damaged\n");
        // The file is moved, not copied: nothing is left under its own name.
        EXPECT_FALSE(std::filesystem::exists(hof()));
        std::ifstream kept(aside, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), c.bytes);
    }
    gui_texts.text[45] = saved_text;
    gui_texts.loaded = saved_loaded;
    game_serial = 1;
}

// A file that cannot be used, even a folder in its place, is moved aside before the next entry is
// written, so the entry is kept.
TEST_F(HallOfFameTest, ADamagedFileOrAFolderIsMovedAsideAndTheNextEntryIsWritten)
{
    const std::string aside = hof().string() + ".damaged";
    // The second round makes a folder at the path of the file itself, so opening it as a file
    // cannot work.
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "another version");
        std::filesystem::remove_all(aside);
        if (folder)
            std::filesystem::create_directories(hof());
        else
            write_hof("1 \"Old\"900 3 1 ");
        fame_free();
        testing::internal::CaptureStderr();
        fame_load();
        EXPECT_NE(testing::internal::GetCapturedStderr().find("drov: drov.hof: "), std::string::npos);
        EXPECT_EQ(table(), padded({}));
        EXPECT_TRUE(std::filesystem::exists(aside));
        current_game_id = 2;
        // The insert itself writes the file; no submit is needed once a table is loaded.
        EXPECT_EQ(fame_insert("New", 10, 1), 0);
        EXPECT_EQ(read_hof().substr(0, 11), "2 \"New\"10 1");
        // Clears the path so that the next round can make its folder there.
        std::filesystem::remove_all(hof());
    }
}

TEST_F(HallOfFameTest, TheNextFreeGameIdIsPastEveryIdHeld)
{
    write_hof("2 \"A\"900 9 12 \"B\"800 8 30 \"C\"700 7 4294967293 \"\"0 0 0 \"\"0 0 0 ");
    // The largest id held is 30, so the answer is 31. 4294967293 counts as -3 and not as a huge
    // id. A start of 50 is past them all and comes back as it is.
    EXPECT_EQ(fame_next_free_game_id(1), 31);
    EXPECT_EQ(fame_next_free_game_id(50), 50);
    EXPECT_EQ(fame_table, nullptr) << "freed when it was not loaded before";
}

TEST_F(HallOfFameTest, AFailedWriteKeepsTheEarlierFile)
{
    current_game_id = 1;
    fame_submit("First", 100, 2);
    EXPECT_FALSE(fame_take_write_failure());
    const std::string before = read_hof();
    // Two points of failure: writing the new bytes, and renaming the temporary file over the old
    // one.
    for (const unsigned failure : {VFS_FAIL_WRITES, VFS_FAIL_RENAMES}) {
        SCOPED_TRACE(failure);
        vfs_set_failures_for_tests(failure);
        current_game_id = 2;
        testing::internal::CaptureStderr();
        // 200 would beat the 100 in the table and take position 0, so the -1 comes from the failed
        // write alone.
        EXPECT_EQ(fame_submit("Second", 200, 3), -1) << "no place in a file that was not written";
        EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be written"), std::string::npos);
        // The failures are a global switch and stay on until they are reset, so this comes before
        // the file is read back.
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        // The failure is kept for the hub to tell, once.
        EXPECT_TRUE(fame_take_write_failure());
        EXPECT_FALSE(fame_take_write_failure());
        EXPECT_EQ(read_hof(), before);
        EXPECT_FALSE(std::filesystem::exists(hof().string() + ".tmp"));
    }
}

TEST_F(HallOfFameTest, GetEntryLoadsAndKeepsTheTable)
{
    write_hof("2 \"A\"900 9 1 \"B\"800 8 2 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ");
    char name[FAME_NAME_SIZE] = {};
    int32_t score = 0;
    int32_t turn = 0;
    // Nothing is loaded yet, so the getter reads the file itself. Unlike a submit, it leaves the
    // table loaded for the next call.
    EXPECT_EQ(fame_get_entry(1, name, &score, &turn), 1);
    EXPECT_STREQ(name, "B");
    EXPECT_EQ(score, 800);
    EXPECT_EQ(turn, 8);
    EXPECT_NE(fame_table, nullptr);
    EXPECT_EQ(fame_get_entry(2, name, &score, &turn), 0) << "an empty entry";
    // Positions run from 0 to 4. A position outside them, or a missing place for one of the
    // results, gives 0.
    EXPECT_EQ(fame_get_entry(5, name, &score, &turn), 0);
    EXPECT_EQ(fame_get_entry(-1, name, &score, &turn), 0);
    EXPECT_EQ(fame_get_entry(0, nullptr, &score, &turn), 0);
    EXPECT_EQ(fame_get_entry(0, name, nullptr, &turn), 0);
    EXPECT_EQ(fame_get_entry(0, name, &score, nullptr), 0);
    fame_free();
    EXPECT_EQ(fame_table, nullptr);
}

TEST_F(HallOfFameTest, InsertWithoutATableChangesNothing)
{
    // The insert does not load a table on its own, unlike a submit, and without one it must not
    // write a file either.
    EXPECT_EQ(fame_insert("N", 100, 1), -1);
    EXPECT_FALSE(std::filesystem::exists(hof()));
}
}  // namespace

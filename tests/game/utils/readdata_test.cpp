// The game's data tables: the sample tables, damaged rows, the weapon words and the default load-outs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "game/screens/wsoonoff.h"
#include "game/utils/campstate.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
namespace fs = std::filesystem;

// Feeds intact and damaged copies of the sample tables to the game's readers and checks what they
// store or the message they stop with. The table tests share a fixture that lays the samples below
// a program folder; a test may then overwrite or remove one, and the folder roots must be set
// before the tables are read. Results land in global arrays and in the campaign state's bytes, so
// they are checked there and not through return values. The closing tests look up weapon words and
// reset the load-out lists, and do without the fixture.
std::string readdata_sample(const std::string& relative)
{
    // Binary mode keeps the line ends as they are on disk, so replacements and half-length cuts
    // work on the exact bytes. A file that does not open gives an empty string without an error
    // here.
    std::ifstream in(source_path("data/game/" + relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the first occurrence of a text; the test fails when it is absent.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // EXPECT_NE only records the failure and carries on, so this guard is needed: replace() at
    // npos would throw.
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

struct TableFile {
    // The same relative path finds the sample in the source tree and places its copy below the
    // program folder.
    const char* place;  // below the sample tree
    const char* name;
};
const TableFile table_files[] = {
    {"data/language/english/upnships.dat", "upnships.dat"},
    {"data/language/english/weapons.dat", "weapons.dat"},
    {"data/wizzos.dat", "wizzos.dat"},
    {"data/language/english/dptable.dat", "dptable.dat"},
};

// The sample tree's tables below a default layout, read through the game's folders.
class GameTables : public testing::Test {
protected:
    // The layout comes first and the tables go into it. googletest builds a new fixture for each
    // test, so damage done by one test is overwritten here before the next.
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        for (const TableFile& table : table_files)
            put(table.place, readdata_sample(table.place));
    }
    // Takes a path relative to the program folder. Tests call it again to swap a table for a
    // changed one and to put the sample back.
    void put(const std::string& place, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / place, bytes);
    }
    void read_all() const
    {
        // The roots must stand before the tables are read, since the readers find their files
        // through them.
        setpaths_read_ini();
        gamedata_read_all();
    }
    std::string read_fails() const
    {
        // Setting the roots stays outside the expected stop, so a fault in the folders cannot pass
        // for the message of a damaged table.
        setpaths_read_ini();
        return expect_game_stop([] { gamedata_read_all(); });
    }
    std::string project_text(int project, size_t field) const
    {
        // Reads up to the first zero byte, so the field must hold its terminator; otherwise the
        // text would run on into the next field.
        return reinterpret_cast<const char*>(campaign_state + rd_project_offset(project) + field);
    }

    GameFolders folders;
};

TEST_F(GameTables, TheSampleTablesFillTheirRecords)
{
    read_all();
    EXPECT_STREQ(player_ships[0].name, "Kestrel Interceptor");
    // The file's parameters count from 1 and the array from 0, so p3 is param[2].
    EXPECT_EQ(player_ships[0].param[2], 4u);  // p3: hardpoints
    EXPECT_EQ(player_ships[4].param[2], 14u);
    EXPECT_STREQ(player_ships[4].second_shape, "albatrsc.fsd");
    EXPECT_STREQ(weapon_table[8].name, "Torva Torp");
    EXPECT_EQ(weapon_table[8].fire_function, FIRE_MISSILE);
    EXPECT_EQ(weapon_table[8].value[1], 3u);                        // w2: hardpoints taken
    // As an unsigned 32-bit number, -2 would compare as 4294967294; the cast brings the sign back.
    EXPECT_EQ(static_cast<int32_t>(weapon_table[0].value[3]), -2);  // w4 is signed: an energy weapon
    EXPECT_EQ(weapon_table[10].fire_function, FIRE_HARPCAPT);
    EXPECT_EQ(weapon_table[33].fire_function, FIRE_GUN);
    EXPECT_STREQ(wso_table[4].name, "Yuki Hadley");
    EXPECT_STREQ(wso_table[4].second_name, "Ghost");
    EXPECT_EQ(wso_table[4].attribute[0], 10u);
    EXPECT_EQ(wso_table[4].injury, 0);

    // Project 5: development 2 and bonus class 0.
    const size_t record = rd_project_offset(5);
    EXPECT_EQ(project_text(5, RD_NAME), "Alien Weapon Analysis");
    // Equality on the whole byte also proves that no other flag is set.
    EXPECT_EQ(campaign_read_u8(record + RD_FLAGS), RD_IN_DEVELOPMENT | RD_ALIENS_ONLY | RD_BONUS_C);
    EXPECT_EQ(campaign_read_i16(record + RD_COST), 12000);
    // Costs are 16-bit values, one per turn, so 2 * 29 bytes on is turn 30. The file holds
    // hundreds: 70 there becomes 7000 here.
    EXPECT_EQ(campaign_read_i16(record + RD_COST + 2 * 29), 7000);
    EXPECT_EQ(campaign_read_i16(record + RD_NEWS), 81);
    // rfind with position 0 can only match at the very start, so this is a prefix test that leaves
    // the rest of the description open.
    EXPECT_EQ(project_text(5, RD_DESCRIPTION).rfind("Study of recovered alien weapons", 0), 0u);
    // Project 1: chained, in development, no bonus class.
    EXPECT_EQ(campaign_read_u8(rd_project_offset(1) + RD_FLAGS), RD_CHAINED | RD_IN_DEVELOPMENT | RD_NO_BONUS);
    EXPECT_EQ(campaign_read_u8(rd_project_offset(17) + RD_FLAGS), RD_NO_BONUS);
}

TEST_F(GameTables, ReadingAgainRestoresTheFileValues)
{
    read_all();
    wso_table[2].injury = 3;
    // Overwrites the whole flag byte, so the second read has to set both expected flags anew and
    // drop RD_COMPLETE.
    campaign_write_u8(rd_project_offset(0) + RD_FLAGS, RD_COMPLETE);
    // The roots from read_all still hold, so only the tables are read again.
    gamedata_read_all();
    EXPECT_EQ(wso_table[2].injury, 0);
    EXPECT_EQ(campaign_read_u8(rd_project_offset(0) + RD_FLAGS), RD_IN_DEVELOPMENT | RD_NO_BONUS);
}

TEST_F(GameTables, NamesKeepAllButTheLastByteOfTheirField)
{
    // The longest names the two fields take: 20 and 24 letters, with one more byte for the
    // terminator. Longer names stop the read, as the damaged rows show.
    const std::string weapon20(20, 'W'), research24(24, 'R');
    put("data/language/english/weapons.dat",
        replaced(readdata_sample("data/language/english/weapons.dat"), "\"LE-550 Laser\"", "\"" + weapon20 + "\""));
    put("data/language/english/dptable.dat", replaced(readdata_sample("data/language/english/dptable.dat"),
                                                      "\"Improved Shields\"", "\"" + research24 + "\""));
    read_all();
    EXPECT_EQ(std::string(weapon_table[0].name), weapon20);
    EXPECT_EQ(project_text(0, RD_NAME), research24);
}

TEST_F(GameTables, ResearchCostsAtTheEdgeOfSixteenBits)
{
    std::string table = readdata_sample("data/language/english/dptable.dat");
    // The reader multiplies by 100: 327 gives 32700, within the 16-bit limit of 32767, while 328
    // would give 32800. On the negative side -327 gives -32700, and -328 would pass -32768.
    table = replaced(table, "60 59 58", "327 -327 58");
    put("data/language/english/dptable.dat", table);
    read_all();
    EXPECT_EQ(campaign_read_i16(rd_project_offset(0) + RD_COST), 32700);
    EXPECT_EQ(campaign_read_i16(rd_project_offset(0) + RD_COST + 2), -32700);
}

// The crew's attributes are on the flight's scale of 0 to 10, which the crew screen's gauges show:
// every member lights an element in each of the three rows, as WSO and as wingman.
TEST_F(GameTables, TheSampleCrewLightsEveryGaugeRow)
{
    read_all();
    for (int member = 0; member < CREW_COUNT; ++member) {
        SCOPED_TRACE(wso_table[member].name);
        // The attributes are unsigned, so only the upper end of the scale needs a check.
        for (const uint32_t value : wso_table[member].attribute)
            EXPECT_LE(value, 10u);
        for (const crew_gauges& gauges : {wso_gauges(member), wingman_gauges(member)})
            for (const int32_t element : gauges.element)
                EXPECT_GT(element, 0);
    }
}

// One edit to one sample table: the first occurrence of "from" becomes "to", and the read must
// then stop with exactly "message".
struct DamagedTable {
    const char* what;
    const char* place;
    const char* from;
    const char* to;
    // For a misread row, the first line gives the file and the row counted from 1, and the second
    // says what was wrong. An unknown fire word names the weapon instead of the row.
    const char* message;
};

// The readers go by the order of values: with 4000 taken out of ship row 4, the shape name stands
// where the last number was due. An overlong text is quoted in full at 23 letters, but the 28 of
// "Mass Driver Cannon Programme" are cut to 24 and three dots.
const DamagedTable damaged_tables[] = {
    {"a ship name longer than its field", "data/language/english/upnships.dat", "\"Osprey Fighter\"",
     "\"Osprey Fighter Mark II\"",
     "upnships.dat 2\nupnships.dat: row 2 of 5: the text \"Osprey Fighter Mark II\" is longer than its 20 letters"},
    {"a shape name longer than its field", "data/language/english/upnships.dat", "\"condor.fsd\"",
     "\"condorfighter.fsd\"",
     "upnships.dat 4\nupnships.dat: row 4 of 5: the text \"condorfighter.fsd\" is longer than its 13 letters"},
    {"a ship row one number short", "data/language/english/upnships.dat", " 16 12 4000 ", " 16 12 ",
     "upnships.dat 4\nupnships.dat: row 4 of 5: a number was expected, and \"condor.fsd\" stands there"},
    {"the last ship row cut short", "data/language/english/upnships.dat", " \"albatrsc.fsd\"", "",
     "upnships.dat 5\nupnships.dat: row 5 of 5: cut short: a text in double quotes was expected, and the file ends "
     "there"},
    {"a weapon name longer than its field", "data/language/english/weapons.dat", "\"Mantis Rkts\"",
     "\"Mantis Rockets Mark III\"",
     "weapons.dat 8\nweapons.dat: row 8 of 34: the text \"Mantis Rockets Mark III\" is longer than its 20 letters"},
    {"a word in place of a weapon value", "data/language/english/weapons.dat", " 1420 20000 1660 ", " fast 20000 1660 ",
     "weapons.dat 8\nweapons.dat: row 8 of 34: a number was expected, and \"fast\" stands there"},
    {"a fire word outside the list", "data/language/english/weapons.dat", "8000 2660 1820 0 0 GUN",
     "8000 2660 1820 0 0 LASER",
     "Don't recognise fire function for weapon ARMAC Cannon\nweapons.dat: \"LASER\" is no fire word the game knows"},
    {"fire words are upper case", "data/language/english/weapons.dat", "8000 2660 1820 0 0 GUN",
     "8000 2660 1820 0 0 gun",
     "Don't recognise fire function for weapon ARMAC Cannon\nweapons.dat: \"gun\" is no fire word the game knows"},
    {"a crew call sign longer than its field", "data/wizzos.dat", "\"Ironside\"", "\"Ironsides1\"",
     "wizzos.dat 2\nwizzos.dat: row 2 of 5: the text \"Ironsides1\" is longer than its 9 letters"},
    {"a research name longer than its field", "data/language/english/dptable.dat", "\"Mass Driver\"",
     "\"Mass Driver Cannon Programme\"",
     "dptable.dat 3\ndptable.dat: row 3 of 18: the text \"Mass Driver Cannon Progr...\" is longer than its 24 letters"},
    {"a research cost above what 16 bits hold", "data/language/english/dptable.dat", "60 59 58", "60 328 58",
     "dptable.dat 1\ndptable.dat: row 1 of 18: the cost 328 of turn 2 is out of range (-327 to 327)"},
    {"a research cost below what 16 bits hold", "data/language/english/dptable.dat", "80 78 76", "80 -328 76",
     "dptable.dat 2\ndptable.dat: row 2 of 18: the cost -328 of turn 2 is out of range (-327 to 327)"},
    {"a research row short of its description", "data/language/english/dptable.dat",
     "\"Layered shield emitters raise the shield strength of every UPN fighter.\"", "",
     "dptable.dat 2\ndptable.dat: row 2 of 18: a text in double quotes was expected, and \"80\" stands there"},
};

TEST_F(GameTables, ARowThatDoesNotMatchItsReaderStopsNamingTheFile)
{
    for (const DamagedTable& c : damaged_tables) {
        SCOPED_TRACE(c.what);
        put(c.place, replaced(readdata_sample(c.place), c.from, c.to));
        EXPECT_EQ(read_fails(), c.message);
        // Puts the sample back so that the next case has a single fault; a table left damaged
        // could stop the read before the one under test.
        put(c.place, readdata_sample(c.place));
        // Drops the roots, as read_fails sets them again for the next case.
        setpaths_tidyup();
    }
}

TEST_F(GameTables, AnEmptyOrHalfLengthTableStopsSayingItIsCutShort)
{
    struct Case {
        const char* place;
        bool half;  // else empty
        const char* message;
    };
    // The row in a half-length case depends on where the middle byte of the sample falls, so
    // editing a sample table can change these messages. Half of wizzos.dat ends inside a quoted
    // text, half of dptable.dat where a number is due.
    const Case cases[] = {
        {"data/wizzos.dat", false,
         "wizzos.dat 1\nwizzos.dat: row 1 of 5: cut short: a text in double quotes was expected, and the file ends "
         "there"},
        {"data/wizzos.dat", true,
         "wizzos.dat 2\nwizzos.dat: row 2 of 5: cut short: a text in double quotes has no closing quote (the file ends "
         "inside it)"},
        {"data/language/english/upnships.dat", false,
         "upnships.dat 1\nupnships.dat: row 1 of 5: cut short: a text in double quotes was expected, and the file ends "
         "there"},
        {"data/language/english/weapons.dat", true,
         "weapons.dat 17\nweapons.dat: row 17 of 34: cut short: a text in double quotes has no closing quote (the file "
         "ends inside it)"},
        {"data/language/english/dptable.dat", true,
         "dptable.dat 9\ndptable.dat: row 9 of 18: cut short: a number was expected, and the file ends there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.place) + (c.half ? " half" : " empty"));
        const std::string whole = readdata_sample(c.place);
        put(c.place, c.half ? whole.substr(0, whole.size() / 2) : std::string());
        EXPECT_EQ(read_fails(), c.message);
        put(c.place, whole);
        setpaths_tidyup();
    }
}

TEST_F(GameTables, AMissingTableStopsNamingItAndTheReader)
{
    fs::remove(folders.program() / "data/wizzos.dat");
    const std::string message = read_fails();
    // Only the start is compared, because the text after "at " is not fixed by this test.
    EXPECT_EQ(message.rfind("Can't open file wizzos.dat in utils\\readdata at ", 0), 0u) << message;
}

TEST(WeaponWords, GiveTheirNumbersInAnyCase)
{
    // Upper, lower and mixed case all match here, unlike the fire words inside weapons.dat, where
    // "gun" stops the read. The numbers are rows of weapon_table: TORVA gives 8, the row named
    // "Torva Torp".
    const struct {
        const char* word;
        int32_t number;
    } cases[] = {
        {"LE550", 0},
        {"TORVA", 8},
        {"torva", 8},
        {"Vip", 9},
        {"CANNON", 16},
        {"energy_bolts", 33},
        {"NO_WEAPON", NO_WEAPON},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weapon_token_number(c.word), c.number) << c.word;
}

TEST(WeaponWords, AnyOtherWordStops)
{
    GameFolders folders;
    // TORVA2 shows that a known word with something after it is not accepted: the whole word has
    // to match.
    for (const char* word : {"LASER", "TORVA2", ""})
        EXPECT_EQ(expect_game_stop([word] { weapon_token_number(word); }).rfind("utils\\readdata ", 0), 0u) << word;
}

std::vector<int32_t> weapons_of(int ship)
{
    std::vector<int32_t> out;
    // The list is a ring whose head carries no weapon: the walk starts after the head and ends on
    // coming back to it, so an empty list gives an empty vector.
    for (const ListNode* node = loadout_list[ship]->next; node != loadout_list[ship]; node = node->next)
        out.push_back(loadout_weapon(node->item));
    return out;
}

TEST(Loadouts, ResetGivesTheDefaultsAndClearsTheCampaignsSingleValues)
{
    GameFolders folders;
    loadout_reset_defaults();
    // Spoils the state between the two resets: an extra weapon 9 at the front of ship 0's list and
    // non-zero campaign values. A reset that only appended would leave the 9 in place and the
    // defaults twice.
    list_push_front(loadout_item(9), loadout_list[0]);
    cheat_switch_word = 5;
    campaign_spare_word = 6;
    campaign_write_i32(CS_SCORE_TOTAL, 700);
    loadout_reset_defaults();
    // Order and repeats both count in these comparisons: ship 1 carries weapon 3 twice in front
    // and weapon 0 twice at the end.
    EXPECT_EQ(weapons_of(0), (std::vector<int32_t>{12, 7, 0, 3}));
    EXPECT_EQ(weapons_of(1), (std::vector<int32_t>{3, 3, 7, 15, 0, 0}));
    EXPECT_EQ(weapons_of(2), (std::vector<int32_t>{15, 7, 5, 3, 3, 3, 0, 0, 0}));
    EXPECT_EQ(weapons_of(3), (std::vector<int32_t>{12, 6, 7, 5, 15, 3, 3, 3, 3, 0, 0, 0}));
    EXPECT_EQ(weapons_of(4), (std::vector<int32_t>{6, 7, 7, 5, 5, 15, 15, 0, 0, 0, 3, 3, 3, 3}));
    EXPECT_EQ(cheat_switch_word, 0);
    EXPECT_EQ(campaign_spare_word, 0);
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), 0);
}
}  // namespace

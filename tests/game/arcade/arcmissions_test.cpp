// Arcade missions: "missions.dat" read into the campaign state's records, locations as moons and mines.
#include "game/arcade/arcmissions.h"

#include <gtest/gtest.h>

#include <string>

#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "scripted_random.h"

namespace {
// Moons 0 "Io" and 2 "Europa" without mines, moon 1 "Titan" with Venus's mine in slot 0, moon 3 "Rhea".
void small_campaign()
{
    // The loader reaches this through the arcade_new_campaign pointer, so the moons and the mine
    // are set up during load_arcade_missions and not before it. Because the lists are cleared
    // first, the mine added below takes slot 0 and the next new mine takes slot 1; the expected
    // locations depend on that order.
    planets_clear_lists();
    const char* const names[] = {"Io", "Titan", "Europa", "Rhea"};
    for (int moon = 0; moon < 4; ++moon) {
        campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, names[moon]);
        campaign_write_i16(moon_offset(moon) + MN_SITE_KIND, MINE_MINOR);
        campaign_write_i16(moon_offset(moon) + MN_MINE_SLOT, MOON_NO_MINE);
    }
    // The mine is given moon 1 and the moon is given the slot that mine_add returned, so the link
    // can be followed from either end.
    moon_link_mine(1, mine_add(PLANET_VENUS, 1, MINE_MINOR));
}

// SetUp leaves data/arcade without a missions.dat. A test writes its own text before it loads, and
// the missing file serves as the first case of BadFilesStop.
class ArcadeMissions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layout has to exist before setpaths_read_ini, which takes the program's paths from
        // it.
        GameFolders::make_default_layout(folders.program());
        GameFolders::make_folders(folders.program(), {"data/arcade"});
        setpaths_read_ini();
        arcade_new_campaign = small_campaign;
    }
    void write_missions(const std::string& text) const
    {
        GameFolders::write(folders.program() / "data/arcade/missions.dat", text);
    }
    // Gives the offset of a mission's record inside the campaign state, counted from 0, so the
    // file's first mission is record(0). The MR_ constants are added to it to reach a field.
    static size_t record(int i) { return mission_record_offset(CS_ARCADE_MISSIONS, i); }
    GameFolders folders;
};

TEST_F(ArcadeMissions, LinesBecomeOfferedRecords)
{
    // Mission 4 keeps the type and location of a previous game where its words name nothing.
    campaign_write_i16(record(4) + MR_TYPE, 9);
    // Here 3 is a moon number, Rhea. SOMEWHERE leaves it standing, and the load then turns it into
    // the slot of the mine made on that moon, which is why 2 is expected below.
    campaign_write_i16(record(4) + MR_LOCATION, 3);
    campaign_write_text(record(4) + MR_MESSAGE, MR_MESSAGE_SIZE, "old message");
    write_missions(
        "5\n"
        "DEFEND_MINE EARTH PIRATES EARTH Io 7\n"
        "capture_mine mars mars venus titan 2\n"
        "ATTACK_CONVOY VENUS VENUS PIRATES NULL 3\n"
        "ATTACK_PIRATE_BASE UPN UPN PIRATES RANDOM 4\n"
        "BOGUS MARS MARS MARS SOMEWHERE 300\n");
    // The RANDOM location of the fourth mission draws 2 from the range 0 to 57, which is Europa.
    // The defenders there are pirates, who get no mine, so the location becomes 99.
    ScriptedRandom random({ScriptedRandom::in_range(0, 57, 2)});
    load_arcade_missions();
    struct Expected {
        int type, sponsor, attacker, defender, location, number;
    };
    // A location here is a mine slot, not a moon. Io is moon 0, but Earth's new mine lands in slot
    // 1 because Venus holds slot 0; "titan" finds that existing slot 0. The last number is stored
    // in one byte, so 300 becomes 300 - 256 = 44.
    const Expected expected[] = {
        {1, SIDE_EARTH, SIDE_PIRATES, SIDE_EARTH, 1, 7},  {2, SIDE_MARS, SIDE_MARS, SIDE_VENUS, 0, 2},
        {3, SIDE_VENUS, SIDE_VENUS, SIDE_PIRATES, 99, 3}, {6, SIDE_UPN, SIDE_UPN, SIDE_PIRATES, 99, 4},
        {9, SIDE_MARS, SIDE_MARS, SIDE_MARS, 2, 44},
    };
    EXPECT_EQ(arcade_mission_count(), 5);
    for (int i = 0; i < 5; ++i) {
        const Expected& e = expected[i];
        EXPECT_EQ(campaign_read_i16(record(i) + MR_TYPE), e.type) << i;
        EXPECT_EQ(campaign_read_i16(record(i) + MR_SPONSOR), e.sponsor) << i;
        EXPECT_EQ(campaign_read_i16(record(i) + MR_ATTACKER), e.attacker) << i;
        EXPECT_EQ(campaign_read_i16(record(i) + MR_DEFENDER), e.defender) << i;
        EXPECT_EQ(campaign_read_i16(record(i) + MR_LOCATION), e.location) << i;
        // The speaker text is left empty with a zero first byte, and the mission's number sits in
        // the byte right after it.
        EXPECT_EQ(campaign_read_u8(record(i) + MR_SPEAKER), 0) << i;
        EXPECT_EQ(campaign_read_u8(record(i) + MR_SPEAKER + 1), e.number) << i;
        EXPECT_EQ(campaign_read_u8(record(i) + MR_MESSAGE), 0) << i;
        EXPECT_EQ(campaign_read_i32(record(i) + MR_RESULT), 1) << i;
    }
    // New minor mines for the defender on Io and on Rhea; none for the pirates on Europa.
    EXPECT_EQ(mine_owner(1), PLANET_EARTH);
    EXPECT_EQ(moon_mine_slot(0), 1);
    EXPECT_EQ(mine_owner(2), PLANET_MARS);
    EXPECT_EQ(mine_moon(2), 3);
    EXPECT_EQ(moon_mine_slot(3), 2);
    EXPECT_EQ(moon_mine_slot(2), MOON_NO_MINE);
    // Slot 3 being free shows that just two mines were made; the mission on Titan used the one
    // already there.
    EXPECT_EQ(mine_owner(3), NO_OWNER);
}

// SAME names no moon, so the locations written beforehand are kept and then judged. The old 70 has
// to be replaced by 99, which shows that a number out of range is rewritten and not merely left
// alone.
TEST_F(ArcadeMissions, ALocationThatIsNoMoonLeavesTheMissionWithoutAMine)
{
    campaign_write_i16(record(0) + MR_LOCATION, 99);
    campaign_write_i16(record(1) + MR_LOCATION, 70);
    write_missions("2\nDEFEND_MINE EARTH PIRATES EARTH SAME 1\nDEFEND_MINE EARTH PIRATES EARTH SAME 1\n");
    load_arcade_missions();
    EXPECT_EQ(campaign_read_i16(record(0) + MR_LOCATION), 99) << "99 as it stood is no moon";
    EXPECT_EQ(campaign_read_i16(record(1) + MR_LOCATION), 99);
    EXPECT_EQ(mine_owner(1), NO_OWNER);
}

TEST_F(ArcadeMissions, TheCountIsHeldToTheRecordsTheBlockHas)
{
    std::string text = "12\n";
    for (int i = 0; i < 12; ++i)
        text += "ATTACK_CONVOY VENUS VENUS PIRATES NULL " + std::to_string(i) + "\n";
    write_missions(text);
    load_arcade_missions();
    EXPECT_EQ(campaign_read_i16(CS_ARCADE_MISSION_COUNT), ARCADE_MISSION_LIMIT);
    // Each line carries its own index as its number, so a 9 in record 9 shows that the lines were
    // stored in order without a gap.
    EXPECT_EQ(campaign_read_u8(record(9) + MR_SPEAKER + 1), 9);
    EXPECT_EQ(campaign_read_i16(CS_RECON_SUCCESSES), 0) << "nothing is written past the arcade missions";
    EXPECT_EQ(campaign_read_i32(CS_TURN_PENDING), 0);
}

TEST_F(ArcadeMissions, MissionsAreSelectedIntoTheSingleRecord)
{
    write_missions("2\nDEFEND_MINE EARTH PIRATES EARTH Io 7\nATTACK_CONVOY VENUS VENUS PIRATES NULL 3\n");
    load_arcade_missions();
    EXPECT_EQ(arcade_mission_select(1), 1);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 3);
    // The file holds two missions, so index 2 is the first one past the end. A refused selection
    // returns 0 and leaves the single record as it was, still type 3 from the selection above.
    EXPECT_EQ(arcade_mission_select(2), 0);
    EXPECT_EQ(arcade_mission_select(-1), 0);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 3);
    EXPECT_EQ(arcade_mission_select(0), 1);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), 1);
    // The stored count is limited again when it is read, so a damaged campaign state cannot lead
    // past the records. With -4 the count reads as 0, and even index 0 is refused.
    campaign_write_i16(CS_ARCADE_MISSION_COUNT, 300);
    EXPECT_EQ(arcade_mission_count(), ARCADE_MISSION_LIMIT);
    campaign_write_i16(CS_ARCADE_MISSION_COUNT, -4);
    EXPECT_EQ(arcade_mission_count(), 0);
    EXPECT_EQ(arcade_mission_select(0), 0);
}

TEST_F(ArcadeMissions, BadFilesStop)
{
    // Comparing rfind at position 0 with 0 checks the start of the message alone, since what
    // follows "at " is not fixed by this test.
    EXPECT_EQ(
        expect_game_stop(load_arcade_missions).rfind("Can't open file missions.dat in arcade\\arcmissions at ", 0), 0u);
    // The number after the file name is the mission being read, counted from 1. It is 0 while the
    // count itself is being read, as the next case shows.
    write_missions("2\nDEFEND_MINE EARTH PIRATES EARTH Io 7\nDEFEND_MINE EARTH\n");
    EXPECT_EQ(expect_game_stop(load_arcade_missions),
              "missions.dat 2\nmissions.dat: mission 2 of 2: cut short: a word was expected, and the file ends there");
    write_missions("two\n");
    EXPECT_EQ(
        expect_game_stop(load_arcade_missions),
        "missions.dat 0\nmissions.dat: its first number, the count of missions: a number was expected, and \"two\" "
        "stands there");
    write_missions("1\nDEFEND_MINE EARTH PIRATES EARTH Io seven\n");
    EXPECT_EQ(expect_game_stop(load_arcade_missions),
              "missions.dat 1\nmissions.dat: mission 1 of 1: a number was expected, and \"seven\" stands there");
}
}  // namespace

// Movie choice: the situation and outcome movies by slot, sponsor, type, sides, variant and mine.
#include "game/arcade/fmvchoice.h"

#include <gtest/gtest.h>

#include <string>

#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game_folders.h"

namespace {
constexpr int kMine = 0;       // a mine slot: Earth's working minor mine
constexpr int kNoMine = 57;    // a free slot
constexpr int kVenusMine = 1;  // Venus's working major mine

// The movie depends on the mission record and on the mine its location names, so the fixture sets
// up two mines of different owner and kind and leaves slot 57 free.
class MovieChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        planets_clear_lists();
        // The tables below name mines by fixed slot numbers, which hold only if the cleared list
        // is filled from slot 0 upwards. A failed ASSERT in SetUp keeps the test body from running
        // on wrong slots.
        ASSERT_EQ(mine_add(PLANET_EARTH, 0, MINE_MINOR), kMine);
        ASSERT_EQ(mine_add(PLANET_VENUS, 1, MINE_MAJOR), kVenusMine);
    }
    // Writes just the five fields that the cases vary. The casts keep -1 as -1, which the cases
    // use as a side that does not exist.
    static void set_record(size_t record, int type, int sponsor, int attacker, int defender, int location)
    {
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i16(record + MR_SPONSOR, static_cast<int16_t>(sponsor));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(defender));
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(location));
    }
    GameFolders folders;
};

TEST_F(MovieChoice, MoviesByTypeSidesAndVariant)
{
    // A kind of 0 asks for the situation movie and 1 for the outcome movie; 2 stands for a kind
    // outside the tables. Turn and arrival matter to the type 11 rows, which differ in nothing
    // else.
    struct Case {
        int type, sponsor, attacker, defender, location, variant, kind;
        int turn, arrival;
        const char* movie;  // null: none
    };
    // For type 11 the turns since the arrival choose the movie: 20 - 12 = 8 gives fmv144, 21 - 12
    // = 9 gives fmv145 and 27 - 12 = 15 gives fmv146. For type 5 the mine chooses: the same UPN
    // mission gives fmv138 at Earth's minor mine, fmv141 at Venus's major one and no movie at a
    // free slot. Locations 98 and 99 name no mine.
    const Case cases[] = {
        // Situations.
        {1, SIDE_EARTH, SIDE_PIRATES, SIDE_EARTH, kMine, 1, 0, 1, 0, nullptr},
        {1, SIDE_EARTH, SIDE_PIRATES, SIDE_EARTH, kMine, 0, 0, 1, 0, "fmv5a.smk"},
        {1, SIDE_EARTH, SIDE_ALIENS, SIDE_EARTH, kMine, 0, 0, 1, 0, "fmv10.smk"},
        {1, SIDE_EARTH, SIDE_ALIENS, SIDE_EARTH, kVenusMine, 1, 0, 1, 0, "fmv4.smk"},
        {1, SIDE_VENUS, SIDE_MARS, SIDE_VENUS, kMine, 1, 0, 1, 0, "fmv100a.smk"},
        {1, SIDE_UPN, SIDE_EARTH, SIDE_MARS, kMine, 0, 0, 1, 0, "fmv8a.smk"},
        {2, SIDE_VENUS, SIDE_VENUS, SIDE_MERCURY, kMine, 0, 0, 1, 0, "fmv114a.smk"},
        {2, SIDE_VENUS, SIDE_VENUS, SIDE_MERCURY, kMine, 1, 0, 1, 0, "fmv111a.smk"},
        {3, SIDE_MERCURY, SIDE_MERCURY, SIDE_PIRATES, kMine, 0, 0, 1, 0, "fmv93.smk"},
        {4, SIDE_EARTH, SIDE_PIRATES, SIDE_EARTH, kMine, 1, 0, 1, 0, "fmv21.smk"},
        {4, SIDE_EARTH, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, "fmv22a.smk"},
        {5, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, kVenusMine, 0, 0, 1, 0, "fmv141.smk"},
        {5, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, kMine, 0, 0, 1, 0, "fmv138.smk"},
        {5, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, kNoMine, 0, 0, 1, 0, nullptr},
        {5, SIDE_MARS, SIDE_MARS, SIDE_ALIENS, kMine, 0, 0, 1, 0, "fmv96.smk"},
        {5, SIDE_MARS, SIDE_MARS, SIDE_ALIENS, kVenusMine, 1, 0, 1, 0, "fmv93.smk"},
        {6, SIDE_EARTH, SIDE_EARTH, SIDE_PIRATES, 99, 0, 0, 1, 0, "fmv142.smk"},
        {10, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 1, 0, 1, 0, "fmv148.smk"},
        {10, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 0, 0, 1, 0, "fmv147.smk"},
        {11, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 0, 0, 20, 12, "fmv144.smk"},
        {11, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 0, 0, 21, 12, "fmv145.smk"},
        {11, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 0, 0, 27, 12, "fmv146.smk"},
        {12, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, 98, 0, 0, 1, 0, "fmv143.smk"},
        {7, SIDE_EARTH, SIDE_EARTH, SIDE_MARS, 98, 0, 0, 1, 0, nullptr},
        {8, SIDE_EARTH, SIDE_EARTH, SIDE_MARS, 98, 0, 0, 1, 0, nullptr},
        {9, SIDE_EARTH, SIDE_EARTH, SIDE_MARS, 98, 0, 0, 1, 0, nullptr},
        // Outcomes.
        {3, SIDE_MARS, SIDE_MARS, SIDE_VENUS, 98, 0, 1, 1, 0, "marbad.smk"},
        {3, SIDE_UPN, SIDE_UPN, SIDE_VENUS, 98, 0, 1, 1, 0, nullptr},
        {1, SIDE_VENUS, SIDE_ALIENS, SIDE_VENUS, kMine, 0, 1, 1, 0, "vebad.smk"},
        {1, SIDE_EARTH, SIDE_MARS, SIDE_EARTH, kMine, 0, 1, 1, 0, "fmv6b.smk"},
        {2, SIDE_EARTH, SIDE_EARTH, SIDE_MARS, kMine, 1, 1, 1, 0, "fmv11b.smk"},
        {4, SIDE_MERCURY, SIDE_PIRATES, SIDE_MERCURY, 98, 0, 1, 1, 0, "merbad.smk"},
        {4, SIDE_EARTH, SIDE_VENUS, SIDE_EARTH, 98, 1, 1, 1, 0, "fmv19b.smk"},
        {5, SIDE_EARTH, SIDE_EARTH, SIDE_ALIENS, kMine, 0, 1, 1, 0, nullptr},
        // Sponsors without a row, types and kinds outside the tables.
        {1, SIDE_ALIENS, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
        {1, SIDE_PIRATES, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
        {1, -1, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
        {0, SIDE_EARTH, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
        {13, SIDE_EARTH, SIDE_MARS, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
        {1, SIDE_EARTH, SIDE_MARS, SIDE_EARTH, kMine, 0, 2, 1, 0, nullptr},
        {1, SIDE_EARTH, -1, SIDE_EARTH, kMine, 0, 0, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        set_record(CS_SINGLE_MISSION, c.type, c.sponsor, c.attacker, c.defender, c.location);
        // Both turns are written for every case, so the values of a type 11 row do not carry over
        // into the rows after it.
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(c.turn));
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, static_cast<int16_t>(c.arrival));
        // The marker text shows that a call without a movie returns 0 and also leaves the caller's
        // buffer alone.
        char name[32] = "unchanged";
        // Slot 18 is the single mission record, the one filled just above.
        const int written = choose_fmv(18, c.variant, c.kind, name, sizeof name);
        // Neither the sides nor the location are part of this label, so rows that differ only in
        // those report the same text when they fail.
        const std::string what = "type " + std::to_string(c.type) + " sponsor " + std::to_string(c.sponsor) + " kind " +
                                 std::to_string(c.kind) + " variant " + std::to_string(c.variant);
        EXPECT_EQ(written, c.movie ? 1 : 0) << what;
        EXPECT_STREQ(name, c.movie ? c.movie : "unchanged") << what;
    }
}

// The slots count through three lists of offers in turn: 5 is record 5 of the current offers, 7 is
// record 1 of the last offers (6 + 1) and 12 is record 0 of the next offers (6 + 6). The three
// records have different types, so each expected movie shows which record was read.
TEST_F(MovieChoice, SlotsNameTheirRecords)
{
    set_record(mission_record_offset(CS_CURRENT_OFFERS, 5), 6, SIDE_EARTH, SIDE_EARTH, SIDE_PIRATES, 99);
    set_record(mission_record_offset(CS_LAST_OFFERS, 1), 12, SIDE_EARTH, SIDE_EARTH, SIDE_ALIENS, 99);
    set_record(mission_record_offset(CS_NEXT_OFFERS, 0), 10, SIDE_EARTH, SIDE_EARTH, SIDE_ALIENS, 99);
    char name[32] = "";
    EXPECT_EQ(choose_fmv(5, 1, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "fmv142.smk");
    EXPECT_EQ(choose_fmv(7, 1, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "fmv143.smk");
    EXPECT_EQ(choose_fmv(12, 1, 0, name, sizeof name), 1);
    EXPECT_STREQ(name, "fmv148.smk");
    EXPECT_EQ(choose_fmv(0, 1, 0, name, sizeof name), 0) << "an empty record";
    // Slot 19 lies past the single mission's slot 18, so no record is read and kind 7 becomes
    // "fmv7.smk" directly. Slot -1 takes the same path below, but there the kind is 0 and no movie
    // results.
    EXPECT_EQ(choose_fmv(19, 0, 7, name, sizeof name), 1) << "outside the slots the kind is the number";
    EXPECT_STREQ(name, "fmv7.smk");
    EXPECT_EQ(choose_fmv(-1, 0, 0, name, sizeof name), 0);
    // Five bytes hold four characters and the terminator, so "fmv142.smk" is cut to "fmv1". The
    // cut still counts as success and returns 1; a size of 0 leaves no room even for the
    // terminator and returns 0.
    char small[5] = "";
    EXPECT_EQ(choose_fmv(5, 1, 0, small, sizeof small), 1);
    EXPECT_STREQ(small, "fmv1");
    EXPECT_EQ(choose_fmv(5, 1, 0, small, 0), 0);
}
}  // namespace

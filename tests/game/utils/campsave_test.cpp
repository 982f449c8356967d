// Saved campaigns: exact images written safely, checked whole before a load, the seed, the checksum and the HUD layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/news.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/loadout.h"
#include "game/utils/simresult.h"
#include "platform/core/vfs.h"
#include "strategy/strategy_world.h"

namespace {
namespace fs = std::filesystem;
using SaveBytes = std::vector<uint8_t>;

// A file that can't be opened gives an empty vector rather than an error, so a test that reads a
// save has to check the size or compare it with bytes it knows are there.
SaveBytes read_save_file(const fs::path& file)
{
    // Binary mode keeps bytes such as 0x0D and 0x0A as they are on any platform; the comparisons
    // with the block need every byte.
    std::ifstream in(file, std::ios::binary);
    return SaveBytes(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file with the given bytes, which may be none at all: an empty vector makes an
// empty file.
void write_save_file(const fs::path& file, const SaveBytes& bytes)
{
    // The save folder may not exist yet, and opening a stream doesn't create it.
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // load right after it sees the complete file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stores the low byte first, the order the block's 16-bit fields have: 999 (0x03E7) becomes E7 03,
// and -2 becomes FE FF. Bits above the sixteenth are dropped. The offset is not checked, so both
// bytes must lie inside the image.
void put_i16(SaveBytes& image, size_t offset, int value)
{
    image[offset] = static_cast<uint8_t>(value & 0xFF);
    image[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// Low byte first again, for the seed and the checksum. The cast to unsigned makes the shifts well
// defined for a negative value.
void put_i32(SaveBytes& image, size_t offset, int32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        image[offset + i] = static_cast<uint8_t>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Call this after the last change to an image: a later change to a summed byte makes the checksum
// wrong again. The sum leaves out the checksum field itself, so storing the result doesn't alter
// it and resealing twice gives the same image.
void reseal(SaveBytes& image) { put_i32(image, CS_CHECKSUM, campaign_checksum(image.data())); }

// The standard generator, written out again: the value of each draw after a seed.
std::vector<int> lcg_draws(uint32_t seed, int count)
{
    std::vector<int> draws;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which is the modulus this generator relies on; a
        // signed seed would overflow.
        seed = seed * 214013u + 2531011u;
        // A draw is bits 16 to 30 of the new state, so 0 to 32767. From seed 1 the state becomes
        // 2745024, and the first draw is 2745024 >> 16 = 41.
        draws.push_back(static_cast<int>((seed >> 16) & 0x7FFF));
    }
    return draws;
}

// The sample data tree with a campaign begun: its first turn played and autosaved.
class SavedCampaign : public ::testing::Test {
protected:
    // The order matters: the mode, the name and the seed must be in place before the campaign
    // begins, because beginning it plays a turn and writes the autosave, whose title carries the
    // name. The fixed seed makes each run play the same turn.
    void SetUp() override
    {
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Tester");
        random_seed(4242);
        update_strat(UPDATE_NEW_CAMPAIGN);
    }
    fs::path save_file(const char* name) const { return world.folders().work() / "save" / name; }
    // Returns a copy of the running global block, so a test can keep it and compare it after the
    // campaign has moved on.
    SaveBytes block() const { return SaveBytes(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE); }

    // As a member it is built before SetUp runs, and googletest makes a new fixture object for
    // each test, so no test starts with another's world.
    SampleWorld world;
};

TEST_F(SavedCampaign, FirstTurnIsAutosavedAsTheExactBlock)
{
    const SaveBytes saved = read_save_file(save_file(AUTOSAVE_FILE));
    // Stops here on a missing or short file, which reads as fewer bytes, instead of printing a
    // comparison of two large blocks.
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    EXPECT_EQ(saved, block());
    char title[CS_TITLE_SIZE];
    campaign_read_text(CS_TITLE, CS_TITLE_SIZE, title);
    // The title is made of "Auto", the player's name and the turn number after a T.
    EXPECT_STREQ(title, "Auto Tester T1");
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 1);
    // A finished save leaves no temporary file beside it.
    EXPECT_FALSE(fs::exists(save_file("autosave.sav.tmp")));
}

// Decodes the queue from the file's own bytes and compares it with the running list, so an
// autosave written before the turn's last news was queued would show up as a shorter list.
TEST_F(SavedCampaign, TheAutosaveHoldsTheFinishedTurnsNewsFillerIncluded)
{
    update_strat(UPDATE_NEXT_TURN);
    const SaveBytes saved = read_save_file(save_file(AUTOSAVE_FILE));
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    std::vector<int> stored;
    for (size_t i = 0; i < NEWS_QUEUE_LIMIT && saved[CS_NEWS_QUEUE + i] != 0xFF; ++i)
        stored.push_back(saved[CS_NEWS_QUEUE + i]);
    // Two empty lists would compare equal, so the test first makes sure there is news to compare.
    EXPECT_FALSE(stored.empty());
    EXPECT_EQ(stored, queued_news());
}

// Marks the queue's bytes in the block with 0x11, a value the test can recognise. A save that
// packed the running list would overwrite the mark, and a load that unpacked the block would
// replace the running list with entries of 17.
TEST_F(SavedCampaign, ArcadeSavesNeitherPackNorUnpackTheNewsLists)
{
    arcade_set_mode(OPTION_SET_ARCADE);
    std::memset(campaign_state + CS_NEWS_QUEUE, 0x11, NEWS_QUEUE_LIMIT);
    ASSERT_EQ(campaign_state_save("Drov007.sav", "Arcade"), 1);
    EXPECT_EQ(campaign_read_u8(CS_NEWS_QUEUE), 0x11);
    // Queued after the save, so the running list has something in it that came later than the
    // file; the load must keep it.
    news_queue_event(3);
    const std::vector<int> running = queued_news();
    ASSERT_EQ(campaign_state_load("Drov007.sav"), 1);
    EXPECT_EQ(option_set, OPTION_SET_ARCADE);
    EXPECT_EQ(queued_news(), running);
}

TEST_F(SavedCampaign, SaveThenLoadGivesTheSameBlockAndTheGeneratorGoesOnFromTheSeed)
{
    // Bytes 0x0A and 0x0D in the block must come back unchanged (no line-end translation).
    campaign_write_u8(CS_UNUSED_TAIL, 0x0A);
    campaign_write_u8(CS_UNUSED_TAIL + 1, 0x0D);
    campaign_write_u8(CS_UNUSED_TAIL + 2, 0x0A);
    // The mission score and the WSO's injury are kept outside the block while the game runs. The
    // save has to gather them into it and the load has to hand them back, which is why both are
    // cleared before the load.
    sim_result_write_i32(SR_MISSION_SCORE, 1234);
    wso_table[3].injury = 2;
    ASSERT_EQ(campaign_state_save("Drov001.sav", "A title that is much longer than thirty-one characters"), 1);
    // Copied after the save, not before, because saving itself writes into the running block: the
    // title, for one, and the seed read below.
    const SaveBytes saved = block();
    const uint32_t seed = static_cast<uint32_t>(campaign_read_i32(CS_SEED));
    ASSERT_EQ(read_save_file(save_file("Drov001.sav")), saved);
    char title[CS_TITLE_SIZE];
    campaign_read_text(CS_TITLE, CS_TITLE_SIZE, title);
    // The title field has 32 bytes, one of them for the terminating zero, so 31 characters remain
    // and "than" loses its last letter.
    EXPECT_EQ(std::string(title), std::string("A title that is much longer tha"));

    // The lists are also compared in their unpacked form, since equal blocks alone would not show
    // that the load rebuilt them.
    const std::vector<int> queue_before = queued_news();
    const std::vector<int> archive_before = archived_news();
    update_strat(UPDATE_NEXT_TURN);  // the campaign moves on; the load takes it back
    std::memset(sim_result, 0, sizeof sim_result);
    wso_table[3].injury = 0;

    // The name is in capitals while the file was saved as "Drov001.sav": saves are found whatever
    // the case of their letters.
    ASSERT_EQ(campaign_state_load("DROV001.SAV"), 1);
    EXPECT_EQ(block(), saved);
    EXPECT_EQ(sim_result_read_i32(SR_MISSION_SCORE), 1234);
    EXPECT_EQ(wso_table[3].injury, 2);
    EXPECT_EQ(queued_news(), queue_before);
    EXPECT_EQ(archived_news(), archive_before);
    // The load starts the generator from the saved seed, so the next draws must be the first three
    // after that seed, whatever was drawn in the turn played in between.
    const std::vector<int> expected = lcg_draws(seed, 3);
    for (const int value : expected)
        EXPECT_EQ(random_next(), value);
}

// Checks the block's layout against a second, separate implementation: the script decodes the save
// and encodes it again, and must arrive at the same bytes.
TEST_F(SavedCampaign, PythonDecoderReencodesACampaignSaveByteForByte)
{
    ASSERT_EQ(campaign_state_save("Drov002.sav", "Round trip"), 1);
    const std::string command = "/usr/bin/python3 " + source_path("tools/campaign_block.py") + " roundtrip " +
                                save_file("Drov002.sav").string() + " > /dev/null";
    // A zero status means that the shell found the interpreter and the script reported success;
    // its normal output is thrown away, its error output is not.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// Covers a list that is too long, an empty one and one that ends with the "no weapon" entry. The
// first gets 25 entries, of which 0 to 19 are stored and the last five are dropped.
TEST_F(SavedCampaign, LoadOutsArePackedToTwentyEntriesAndComeBackInOrder)
{
    list_clear(loadout_list[0]);
    list_clear(loadout_list[1]);
    for (int i = 0; i < 25; ++i)
        list_push_back(loadout_item(i % WEAPON_COUNT), loadout_list[0]);
    // This list was not cleared, so the entry goes behind whatever it already held; that is why
    // only the last entry is checked after the load.
    list_push_back(loadout_item(NO_WEAPON), loadout_list[2]);
    ASSERT_EQ(campaign_state_save("Drov003.sav", "Load-outs"), 1);
    EXPECT_EQ(campaign_read_u8(CS_LOADOUT_LENGTHS), LOADOUT_WEAPON_LIMIT);
    EXPECT_EQ(campaign_read_u8(CS_LOADOUT_LENGTHS + 1), 0);
    ASSERT_EQ(campaign_state_load("Drov003.sav"), 1);
    std::vector<int> first, third;
    // The list is a ring whose head holds no item: the walk starts behind the head and ends on
    // coming back to it, so an empty list gives no steps.
    for (const ListNode* node = loadout_list[0]->next; node != loadout_list[0]; node = node->next)
        first.push_back(loadout_weapon(node->item));
    for (const ListNode* node = loadout_list[2]->next; node != loadout_list[2]; node = node->next)
        third.push_back(loadout_weapon(node->item));
    // Must stop the test if it fails, because the loop below indexes twenty entries.
    ASSERT_EQ(first.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(first[static_cast<size_t>(i)], i);
    EXPECT_EQ(list_count(loadout_list[1]), 0);
    // The "no weapon" entry is stored like any other and isn't taken for the end of the list.
    EXPECT_EQ(third.back(), NO_WEAPON);
}

// Makes the save fail at two different steps, while writing the data and while renaming. Either
// way the earlier file must keep its exact bytes and no temporary file may remain.
TEST_F(SavedCampaign, AFailedWriteReportsFailureAndLeavesThePreviousSaveLoadable)
{
    ASSERT_EQ(campaign_state_save("Drov004.sav", "Kept"), 1);
    const SaveBytes kept = read_save_file(save_file("Drov004.sav"));
    for (const unsigned failure : {unsigned(VFS_FAIL_WRITES), unsigned(VFS_FAIL_RENAMES)}) {
        SCOPED_TRACE(failure);
        // The failure switch is global and stays on until it is reset below, before the next save
        // or load needs the file system.
        vfs_set_failures_for_tests(failure);
        testing::internal::CaptureStderr();
        EXPECT_EQ(campaign_state_save("Drov004.sav", "Lost"), 0);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("drov: Drov004.sav: could not be written"),
                  std::string::npos);
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_save_file(save_file("Drov004.sav")), kept);
        EXPECT_FALSE(fs::exists(save_file("Drov004.sav.tmp")));
    }
    ASSERT_EQ(campaign_state_load("Drov004.sav"), 1);
    char title[CS_TITLE_SIZE];
    campaign_read_text(CS_TITLE, CS_TITLE_SIZE, title);
    EXPECT_STREQ(title, "Kept");
}

// A crafted file and whether a load takes it.
struct CraftedFile {
    const char* name;
    // Changes a copy of a good save in place; it may also change its length. It has to reseal the
    // image itself if the checksum should still agree.
    std::function<void(SaveBytes&)> craft;
    bool loads;
};

TEST_F(SavedCampaign, CraftedFilesAreLoadedOrRefusedWholeWithoutTouchingTheCampaign)
{
    ASSERT_EQ(campaign_state_save("Drov005.sav", "Good"), 1);
    const SaveBytes good = read_save_file(save_file("Drov005.sav"));
    // Builds the common kind of change: one 16-bit field set, then the checksum made right, so
    // that only a range check can refuse the file. The inner lambda copies the offset and the
    // value because it runs long after this call has returned.
    const auto field = [](size_t offset, int value) {
        return [=](SaveBytes& image) {
            put_i16(image, offset, value);
            reseal(image);
        };
    };
    // Rows that don't reseal test the length and the checksum; resealed rows test the ranges.
    // Several come in pairs around a limit: turn 31 loads and 32 doesn't, and selected slot -1
    // loads and -2 doesn't. The damaged unused tail loads because the checksum doesn't cover it.
    const CraftedFile files[] = {
        {"good", [](SaveBytes&) {}, true},
        {"empty", [](SaveBytes& image) { image.clear(); }, false},
        {"100 bytes", [](SaveBytes& image) { image.resize(100); }, false},
        {"one byte short", [](SaveBytes& image) { image.pop_back(); }, false},
        {"one byte long", [](SaveBytes& image) { image.push_back(0); }, false},
        {"bad checksum", [](SaveBytes& image) { image[CS_CHECKSUM] ^= 1; }, false},
        {"damaged byte", [](SaveBytes& image) { image[CS_MOONS + 3] ^= 0x40; }, false},
        {"damaged unused tail", [](SaveBytes& image) { image[CS_UNUSED_TAIL + 7] ^= 0x40; }, true},
        {"load-out length 21",
         [](SaveBytes& image) {
             // One more than the 20 entries a packed load-out has room for.
             image[CS_LOADOUT_LENGTHS + 2] = 21;
             reseal(image);
         },
         false},
        {"load-out length 255",
         [](SaveBytes& image) {
             image[CS_LOADOUT_LENGTHS + 4] = 255;
             reseal(image);
         },
         false},
        {"weapon 200",
         [](SaveBytes& image) {
             image[loadout_weapons_offset(0)] = 200;
             reseal(image);
         },
         false},
        {"moon list entry 999", field(outer_planet_offset(1) + OP_MOON_LIST, 999), false},
        {"moon's mine slot 58", field(moon_offset(4) + MN_MINE_SLOT, 58), false},
        {"mine owner 4", field(mine_offset(0) + MI_OWNER, 4), false},
        {"planet mine list entry 58", field(planet_offset(2) + PL_MINE_LIST, 58), false},
        {"selected slot 12", field(CS_SELECTED_MISSION_SLOT, 12), false},
        {"selected slot 18", field(CS_SELECTED_MISSION_SLOT, 18), true},
        {"selected slot -1", field(CS_SELECTED_MISSION_SLOT, -1), true},
        {"selected slot -2", field(CS_SELECTED_MISSION_SLOT, -2), false},
        {"turn 31", field(CS_CAMPAIGN_TURN, 31), true},
        {"turn 32", field(CS_CAMPAIGN_TURN, 32), false},
        {"turn 40", field(CS_CAMPAIGN_TURN, 40), false},
        {"turn -1", field(CS_CAMPAIGN_TURN, -1), false},
        {"HUD layout 4", field(CS_HUD_LAYOUT_INDEX, 4), false},
        {"WSO 5", field(CS_WSO_INDEX, 5), false},
        {"wingman 5", field(CS_WINGMAN_INDEX, 5), false},
        {"ship type 5", field(CS_PLAYER_SHIP_TYPE, 5), false},
        {"option set 2", field(CS_SAVED_OPTION_SET, 2), false},
        {"arcade count 11", field(CS_ARCADE_MISSION_COUNT, 11), false},
        {"mission type 13", field(mission_record_offset(CS_NEXT_OFFERS, 0) + MR_TYPE, 13), false},
        {"mines lost 116", field(CS_MINES_LOST, 116), true},
        {"mines lost 32767", field(CS_MINES_LOST, 32767), false},
        {"mines lost -1", field(CS_MINES_LOST, -1), false},
        {"alien arrival turn 32767", field(CS_ALIEN_ARRIVAL_TURN, 32767), false},
        {"cheat switch 1", field(CS_CHEAT_SWITCH_WORD, 1), true},
        {"cheat switch 11690", field(CS_CHEAT_SWITCH_WORD, 11690), false},
        {"HUD slot type 12000", field(hud_slot_offset(1, 3) + HUD_TYPE, 12000), false},
        {"HUD slot value 12000", field(hud_slot_offset(3, 19) + HUD_VALUE, 12000), false},
        {"crew injury 3", field(CS_CREW_INJURIES + 4, 3), true},
        {"crew injury 32767", field(CS_CREW_INJURIES + 2, 32767), false},
        {"crew injury -2", field(CS_CREW_INJURIES, -2), false},
    };
    // The running campaign every refused load must leave alone: the next turn played, the generator moved.
    update_strat(UPDATE_NEXT_TURN);
    for (const CraftedFile& file : files) {
        SCOPED_TRACE(file.name);
        SaveBytes image = good;
        file.craft(image);
        write_save_file(save_file("Drov006.sav"), image);
        // Taken anew for each file, because every row that loads replaces the running campaign.
        const SaveBytes running = block();
        // Puts the generator in a known state. If a refused load had reseeded it or drawn from it,
        // the next draw would not be 2575, the first after seed 777.
        random_seed(777);
        testing::internal::CaptureStderr();
        const int loaded = campaign_state_load("Drov006.sav");
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, file.loads ? 1 : 0);
        if (file.loads) {
            // An accepted file becomes the block byte for byte, the damaged unused tail included;
            // the load corrects nothing on the way.
            EXPECT_EQ(block(), image);
            continue;
        }
        // A refused file is named, with what is wrong with it.
        EXPECT_EQ(output.rfind("drov: Drov006.sav: damaged saved campaign (", 0), 0u) << output;
        EXPECT_EQ(block(), running);
        EXPECT_EQ(random_next(), lcg_draws(777, 1)[0]);
    }
    EXPECT_EQ(campaign_state_load("Drov999.sav"), 0);  // missing
}

// A field out of the range the code that uses it needs, in a file whose checksum was fixed, and the name
// the refusal gives it.
struct OutOfRange {
    // Where in the image the 16-bit value goes.
    size_t offset;
    int value;
    // The field as the message must name it, with its index in the list and the refused value.
    const char* named;
};

// Sides, sponsors and locations of every list of mission records, the research figures and the texts that
// must end inside their fields: each refused like a bad checksum, the line naming the file and the field.
TEST_F(SavedCampaign, FieldsOutOfRangeAreRefusedNamingTheFileAndTheField)
{
    // Each table row changes a single field of this one good save. Sides run from -1 to 3. Mines
    // are 0 to 57 and their intercepts 100 to 157, so 58, 97 and 158 are refused, while 98 is a
    // place of its own.
    ASSERT_EQ(campaign_state_save("Drov007.sav", "Good"), 1);
    const SaveBytes good = read_save_file(save_file("Drov007.sav"));
    const size_t current0 = mission_record_offset(CS_CURRENT_OFFERS, 0);
    const OutOfRange fields[] = {
        {current0 + MR_ATTACKER, 30000, "current offer 0's attacker 30000"},
        {current0 + MR_SPONSOR, 30000, "current offer 0's sponsor 30000"},
        {current0 + MR_DEFENDER, -30000, "current offer 0's defender -30000"},
        {current0 + MR_LOCATION, 30000, "current offer 0's location 30000"},
        {mission_record_offset(CS_CURRENT_OFFERS, 5) + MR_ATTACKER, 4, "current offer 5's attacker 4"},
        {mission_record_offset(CS_CURRENT_OFFERS, 2) + MR_SPONSOR, 103, "current offer 2's sponsor 103"},
        {mission_record_offset(CS_CURRENT_OFFERS, 1) + MR_DEFENDER, -2, "current offer 1's defender -2"},
        {mission_record_offset(CS_CURRENT_OFFERS, 3) + MR_LOCATION, 58, "current offer 3's location 58"},
        {mission_record_offset(CS_CURRENT_OFFERS, 4) + MR_LOCATION, 158, "current offer 4's location 158"},
        {mission_record_offset(CS_NEXT_OFFERS, 3) + MR_SPONSOR, 99, "next offer 3's sponsor 99"},
        {mission_record_offset(CS_LAST_OFFERS, 5) + MR_ATTACKER, 30000, "last offer 5's attacker 30000"},
        {CS_SINGLE_MISSION + MR_DEFENDER, 200, "single mission's defender 200"},
        {CS_SINGLE_MISSION + MR_LOCATION, 97, "single mission's location 97"},
        {mission_record_offset(CS_ARCADE_MISSIONS, 9) + MR_SPONSOR, 5, "arcade mission 9's sponsor 5"},
        {mission_record_offset(CS_NEXT_OFFERS, 0) + MR_TYPE, 13, "next offer 0's type 13"},
        {CS_RESEARCH_POOL, 101, "research pool 101"},
        {CS_RESEARCH_POOL, -1701, "research pool -1701"},
        {rd_project_offset(3) + RD_ALLOCATION, 30000, "research project 3's share 30000"},
        {rd_project_offset(17) + RD_ALLOCATION, -5, "research project 17's share -5"},
    };
    for (const OutOfRange& field : fields) {
        SCOPED_TRACE(field.named);
        // Starting from the good image each time leaves one bad field, so the message can only be
        // about that one.
        SaveBytes image = good;
        put_i16(image, field.offset, field.value);
        // Without this the checksum would refuse the file first and the range check would never be
        // reached.
        reseal(image);
        write_save_file(save_file("Drov007.sav"), image);
        testing::internal::CaptureStderr();
        EXPECT_EQ(campaign_state_load("Drov007.sav"), 0);
        const std::string output = testing::internal::GetCapturedStderr();
        // The whole output is compared, so a second line or a different field name fails as well.
        EXPECT_EQ(output, std::string("drov: Drov007.sav: damaged saved campaign (") + field.named +
                              " out of range): not loaded\n");
    }
    // Texts that fill their whole field with no end: the title, the player's name, a research name.
    const struct {
        size_t offset, size;
        const char* named;
    } texts[] = {
        {CS_TITLE, CS_TITLE_SIZE, "title without its end within 32 bytes"},
        {CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "player name without its end within 20 bytes"},
        {rd_project_offset(2) + RD_NAME, RD_NAME_SIZE, "research project 2's name without its end within 25 bytes"},
    };
    // Fills the field to its last byte, which leaves no terminating zero inside it; a reader
    // looking for the end would run on into the next field.
    for (const auto& [offset, size, named] : texts) {
        SCOPED_TRACE(named);
        SaveBytes image = good;
        std::memset(image.data() + offset, 'A', size);
        reseal(image);
        write_save_file(save_file("Drov007.sav"), image);
        testing::internal::CaptureStderr();
        EXPECT_EQ(campaign_state_load("Drov007.sav"), 0);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(output, std::string("drov: Drov007.sav: damaged saved campaign (") + named + "): not loaded\n");
    }
    // The edges of each range still load: none, a planet, the pirates, an intercept of the last mine.
    const std::pair<size_t, int> edges[] = {
        {current0 + MR_ATTACKER, -1},
        {current0 + MR_DEFENDER, 3},
        {current0 + MR_SPONSOR, 102},
        {current0 + MR_LOCATION, 157},
        {current0 + MR_LOCATION, 98},
        {CS_RESEARCH_POOL, -1700},
        {rd_project_offset(0) + RD_ALLOCATION, 100},
    };
    // Each edge is loaded by itself, so a refusal points to one offset and value. The location is
    // tried twice, with 157 and with 98.
    for (const auto& [offset, value] : edges) {
        SaveBytes image = good;
        put_i16(image, offset, value);
        reseal(image);
        write_save_file(save_file("Drov007.sav"), image);
        EXPECT_EQ(campaign_state_load("Drov007.sav"), 1) << offset << " " << value;
    }
}

// The checksum: the exclusive-or of bytes 0 to 17,181, reseeding either way.
TEST(CampaignChecksum, TableOfImages)
{
    struct Case {
        const char* name;
        std::function<void(SaveBytes&)> change;
        // What the verification must return: 1 if the stored checksum agrees with the image, 0 if
        // not.
        int verified;
        // The seed the generator must have been started from afterwards, also when the checksum
        // doesn't agree.
        uint32_t seed;
    };
    // Flipping the lowest bit of the seed's fourth byte gives 0x01000000, since the low byte comes
    // first. The last two rows change bytes behind the checksum field, which the sum leaves out,
    // so they still verify.
    const Case cases[] = {
        {"all zero, seed 0", [](SaveBytes&) {}, 1, 0},
        {"all zero, seed 1",
         [](SaveBytes& image) {
             put_i32(image, CS_SEED, 1);
             // The seed's only byte that isn't zero is 1, so the exclusive-or of the image is 1
             // and this checksum agrees.
             put_i32(image, CS_CHECKSUM, 1);
         },
         1, 1},
        {"flip below the checksum", [](SaveBytes& image) { image[100] ^= 0x10; }, 0, 0},
        {"flip the seed's last byte", [](SaveBytes& image) { image[CS_SEED + 3] ^= 1; }, 0, 0x01000000},
        {"flip inside the checksum field", [](SaveBytes& image) { image[CS_CHECKSUM + 2] ^= 1; }, 0, 0},
        {"flip at 17,186", [](SaveBytes& image) { image[CS_UNUSED_TAIL] ^= 0xFF; }, 1, 0},
        {"flip the last byte", [](SaveBytes& image) { image.back() ^= 0xFF; }, 1, 0},
    };
    SaveBytes zero(CAMPAIGN_STATE_SIZE, 0);
    EXPECT_EQ(campaign_checksum(zero.data()), 0);
    put_i32(zero, CS_SEED, 1);
    EXPECT_EQ(campaign_checksum(zero.data()), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveBytes image(CAMPAIGN_STATE_SIZE, 0);
        c.change(image);
        // A seed that no row uses: its first draw is 361, against 38 for seed 0 and 41 for seed 1,
        // so a verification that left the generator alone would fail the next check.
        random_seed(99);
        EXPECT_EQ(campaign_state_verify(image.data()), c.verified);
        EXPECT_EQ(random_next(), lcg_draws(c.seed, 1)[0]);
    }
    // The generator is shared by the whole program, so it is left with a fixed seed for whatever
    // runs next.
    random_seed(1);
}

// "PC_HUD.DAT": blocks of layouts, slots 20 and above skipped without reading more.
class HudLayouts : public ::testing::Test {
protected:
    // The layouts go from the file into the campaign block, where type and value below read them
    // back as two 16-bit numbers per slot.
    void read(const std::string& text)
    {
        world.write("data/PC_HUD.DAT", text);
        hud_read_layouts();
    }
    static int type(int layout, int slot) { return campaign_read_i16(hud_slot_offset(layout, slot) + HUD_TYPE); }
    static int value(int layout, int slot) { return campaign_read_i16(hud_slot_offset(layout, slot) + HUD_VALUE); }
    SampleWorld world;
};

TEST_F(HudLayouts, BlocksFillTheirLayoutsAndEveryOtherSlotIsUnset)
{
    // Set to something other than 0 first, so the check below shows that reading the layouts
    // resets the chosen one.
    campaign_write_i16(CS_HUD_LAYOUT_INDEX, 2);
    // A block is the keyword in either case, a layout number, then slot, type and value in threes
    // until -1 stands in place of a slot. Layout 7 doesn't exist: its numbers are read, but they
    // must not land in any slot.
    read("# layouts\nconfig 0 0 3 1 1 5 2 -1\nCONFIG 7 0 9 9 -1\n");
    EXPECT_EQ(campaign_read_i16(CS_HUD_LAYOUT_INDEX), 0);
    EXPECT_EQ(type(0, 0), 3);
    EXPECT_EQ(value(0, 0), 1);
    EXPECT_EQ(type(0, 1), 5);
    EXPECT_EQ(value(0, 1), 2);
    for (int layout = 0; layout < HUD_LAYOUT_COUNT; ++layout)
        for (int slot = layout == 0 ? 2 : 0; slot < HUD_SLOT_COUNT; ++slot) {
            EXPECT_EQ(type(layout, slot), -1);
            EXPECT_EQ(value(layout, slot), -1);
        }
}

TEST_F(HudLayouts, ASlotOfTwentyOrMoreIsSkippedAndTheNumbersAfterItAreReadOutOfStep)
{
    // Slot 25 is dropped alone, without its type and value. The next number, 1, is therefore taken
    // as a slot, the second 1 as its type and the closing -1 as its value.
    read("CONFIG 2 25 1 1 -1");
    EXPECT_EQ(type(2, 1), 1);
    EXPECT_EQ(value(2, 1), -1);
    EXPECT_EQ(type(2, 0), -1);
    // Slot 25 must not wrap round to slot 5 either.
    EXPECT_EQ(type(2, 25 - 20), -1);
}

// A file without layouts, or one that ends inside a layout, is read and named on the error output.
TEST_F(HudLayouts, AnEmptyOrCutFileIsNamed)
{
    // The third text ends after slot 1's type, with no value and no -1. The last one is complete
    // and must print nothing, which shows that the messages come only with faulty files.
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "drov: PC_HUD.DAT: holds no HUD layout: every HUD slot stays empty\n"},
        {"# nothing\n", "drov: PC_HUD.DAT: holds no HUD layout: every HUD slot stays empty\n"},
        {"CONFIG 0 0 3 1 1 5", "drov: PC_HUD.DAT: cut short inside a layout: the layouts hold what was read\n"},
        {"CONFIG 0 0 3 1 -1\nCONFIG 1 0 4 4 -1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        testing::internal::CaptureStderr();
        read(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line);
    }
}

TEST_F(HudLayouts, AWrongKeywordOrAMissingFileStops)
{
    // The box names the file and what is wrong with it under the check's own line.
    const struct {
        // In the second text the -1 ends block 2, so the 7 stands where the keyword of block 3
        // should be.
        const char* text;
        const char* said;
    } cases[] = {
        {"LAYOUT 0 0 1 1 -1", "\nPC_HUD.DAT: the word \"LAYOUT\" where CONFIG was expected (block 1 of the file)"},
        {"CONFIG 0 0 1 1 -1\nCONFIG 1 0 2 2 -1 7 0 3 3 -1",
         "\nPC_HUD.DAT: the word \"7\" where CONFIG was expected (block 3 of the file)"},
        {"\x93\xfe\x01\x7f CONFIG", "\nPC_HUD.DAT: the word \"??"},  // bytes the box cannot show as '?'
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        world.write("data/PC_HUD.DAT", c.text);
        // Runs the reader, expects it to stop the game and returns the text of the box for the
        // checks below.
        const std::string message = expect_game_stop([] { hud_read_layouts(); });
        // Searching backwards from position 0 can only match at the very start, so this tests how
        // the message begins.
        EXPECT_EQ(message.rfind("utils\\campsave ", 0), 0u) << message;
        EXPECT_NE(message.find(c.said), std::string::npos) << message;
    }
    // With the file gone the reader must stop as well, unlike with an empty file, which only
    // prints a line and leaves the slots unset.
    fs::remove(world.folders().work() / "data" / "PC_HUD.DAT");
    EXPECT_NE(expect_game_stop([] { hud_read_layouts(); }).find("Can't open file PC_HUD.DAT"), std::string::npos);
}
}  // namespace

// Save slots: saving, loading and describing "Drov%03d.sav" in the campaign's save folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/random.h"
#include "game/arcade/optionset.h"
#include "game/shell/saveslots.h"
#include "game/strategy/engine.h"
#include "game/texts/guitext.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "platform/core/vfs.h"
#include "strategy/strategy_world.h"

namespace {
namespace fs = std::filesystem;
using SlotBytes = std::vector<uint8_t>;

SlotBytes read_slot_file(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return SlotBytes(std::istreambuf_iterator<char>(in), {});
}

void write_slot_file(const fs::path& file, const SlotBytes& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A campaign begun on the sample data, with the GUI texts loaded.
class SaveSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitext_load();
        arcade_set_mode(OPTION_SET_CAMPAIGN);
        campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Tester");
        random_seed(4242);
        update_strat(UPDATE_NEW_CAMPAIGN);
    }
    fs::path slot_file(int slot) const
    {
        char name[16];
        save_slot_file_name(slot, name, sizeof name);
        return world.folders().work() / "save" / name;
    }
    // Describes a slot into a buffer that starts as "unchanged".
    std::string describe(int slot, int* result, size_t size = 64) const
    {
        std::vector<char> text(size, '\0');
        std::strncpy(text.data(), "unchanged", size - 1);
        *result = save_slot_describe(slot, text.data(), size);
        return text.data();
    }

    SampleWorld world;
};

TEST_F(SaveSlotsTest, SlotsAreTheTenDrovFiles)
{
    char name[16];
    ASSERT_EQ(save_slot_file_name(0, name, sizeof name), 1);
    EXPECT_STREQ(name, "Drov000.sav");
    ASSERT_EQ(save_slot_file_name(9, name, sizeof name), 1);
    EXPECT_STREQ(name, "Drov009.sav");
    EXPECT_EQ(save_slot_file_name(10, name, sizeof name), 0);
    EXPECT_EQ(save_slot_file_name(-1, name, sizeof name), 0);
    EXPECT_EQ(save_slot_save(10, "No"), 0);
    EXPECT_EQ(save_slot_load(-1), 0);
    int result = 0;
    EXPECT_EQ(describe(10, &result), "unchanged");
    EXPECT_EQ(result, 0);
}

TEST_F(SaveSlotsTest, ASavedSlotDescribesItselfExactlyAndLoadsBack)
{
    ASSERT_EQ(save_slot_save(3, "50% done %s %d"), 1);
    const SlotBytes saved = read_slot_file(slot_file(3));
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    int result = 0;
    EXPECT_EQ(describe(3, &result), "50% done %s %d");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(describe(3, &result, 5), "50% ");
    EXPECT_EQ(result, 1);

    campaign_write_i16(CS_CAMPAIGN_TURN, 7);
    ASSERT_EQ(save_slot_load(3), 1);
    EXPECT_EQ(SlotBytes(campaign_state, campaign_state + CAMPAIGN_STATE_SIZE), saved);
}

// The memory cards save without a title: the load list then names the row by its slot.
TEST_F(SaveSlotsTest, AnUntitledSaveIsDescribedByItsSlotsName)
{
    for (const auto& [slot, name] : {std::pair{0, "Slot 1"}, {9, "Slot 10"}}) {
        ASSERT_EQ(save_slot_save(slot, ""), 1);
        int result = 0;
        EXPECT_EQ(describe(slot, &result), name);
        EXPECT_EQ(result, 1);
        ASSERT_EQ(save_slot_load(slot), 1);
    }
}

TEST_F(SaveSlotsTest, DescribingLeavesTheGeneratorAlone)
{
    ASSERT_EQ(save_slot_save(1, "Seeded"), 1);
    random_seed(99);
    random_next();
    const uint32_t before = random_state();
    int result = 0;
    describe(1, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(random_state(), before);
}

TEST_F(SaveSlotsTest, MissingShortAndDamagedSlotsAreReported)
{
    ASSERT_EQ(save_slot_save(0, "Good"), 1);
    const SlotBytes good = read_slot_file(slot_file(0));
    SlotBytes bad_checksum = good;
    bad_checksum[100] ^= 0x01;
    SlotBytes bad_field = good;
    bad_field[CS_CAMPAIGN_TURN] = 99;
    bad_field[CS_CHECKSUM] = campaign_checksum(bad_field.data());
    SlotBytes long_file = good;
    long_file.push_back(0);
    const std::string short_text = gui_texts.text[GUI_TEXT_SLOT_SHORT];
    const std::string damaged_text = gui_texts.text[GUI_TEXT_SLOT_DAMAGED];
    struct Case {
        int slot;
        SlotBytes bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {1, SlotBytes(100, 0), short_text}, {2, SlotBytes(), short_text}, {4, bad_checksum, damaged_text},
        {5, bad_field, damaged_text},       {6, long_file, damaged_text},
    };
    for (const Case& c : cases) {
        write_slot_file(slot_file(c.slot), c.bytes);
        int result = 1;
        EXPECT_EQ(describe(c.slot, &result), c.text) << c.slot;
        EXPECT_EQ(result, 0) << c.slot;
        EXPECT_EQ(save_slot_load(c.slot), 0) << c.slot;
    }
    // A folder or a fifo in a slot's place is a slot that cannot be read, not an empty one nor one whose
    // check fails, and does not load.
    fs::create_directories(slot_file(8));
    ASSERT_EQ(::mkfifo(slot_file(9).c_str(), 0600), 0);
    for (const int slot : {8, 9}) {
        int result = 1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(describe(slot, &result), gui_texts.text[GUI_TEXT_SLOT_UNREADABLE]) << slot;
        EXPECT_EQ(result, 0) << slot;
        EXPECT_EQ(save_slot_load(slot), 0) << slot;
        EXPECT_NE(testing::internal::GetCapturedStderr().find(slot_file(slot).string()), std::string::npos) << slot;
    }
    int result = 1;
    EXPECT_EQ(describe(7, &result), "unchanged");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(describe(1, &result, 8), short_text.substr(0, 7));
}

TEST_F(SaveSlotsTest, AFailedSaveIsReportedAndKeepsThePreviousFile)
{
    ASSERT_EQ(save_slot_save(2, "First"), 1);
    const SlotBytes first = read_slot_file(slot_file(2));
    for (const unsigned failure : {VFS_FAIL_WRITES, VFS_FAIL_RENAMES}) {
        vfs_set_failures_for_tests(failure);
        EXPECT_EQ(save_slot_save(2, "Second"), 0);
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_slot_file(slot_file(2)), first);
    }
    int result = 0;
    EXPECT_EQ(describe(2, &result), "First");
}

TEST_F(SaveSlotsTest, DescriptionsReadTheFolderThatLoadsRead)
{
    ASSERT_EQ(save_slot_save(8, "Where"), 1);
    // The program's own save folder (the configuration's) holds another file of the same name.
    write_slot_file(world.folders().program() / "save" / "Drov008.sav", SlotBytes(100, 0));
    int result = 0;
    EXPECT_EQ(describe(8, &result), "Where");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(save_slot_load(8), 1);
}
// A save's title tells what the game is: the campaign's turn or the arcade game's mission (from 1), the
// pilot and the day, and it fits a slot's line whole: the name keeps its blanks and all the room the game
// leaves (cut only past it), and the day follows where it fits whole.
TEST_F(SaveSlotsTest, ATitleTellsTheGameThePilotAndTheDayInOneLine)
{
    // Noon on 18 December 2026 (UTC): the same day in every time zone within eleven hours of it.
    constexpr int64_t noon = 1797595200;
    const struct {
        int16_t mode;
        int16_t turn;
        const char* pilot;
        const char* title;
    } cases[] = {
        {OPTION_SET_CAMPAIGN, 12, "Vera", "TURN 12, Vera, 18 DEC"},
        {OPTION_SET_ARCADE, 2, "Vera", "ARCADE 3, Vera, 18 DEC"},
        {OPTION_SET_CAMPAIGN, 3, "Vera ostrova", "TURN 3, Vera ostrova"},
        {OPTION_SET_ARCADE, 0, "Nova pilot", "ARCADE 1, Nova pilot"},
        {OPTION_SET_CAMPAIGN, 1, "Maximilian", "TURN 1, Maximilian"},
        {OPTION_SET_CAMPAIGN, 1, "Max", "TURN 1, Max, 18 DEC"},
        {OPTION_SET_CAMPAIGN, 25, "Anastasia-marie", "TURN 25, Anastasia-mari"},
        {OPTION_SET_CAMPAIGN, 3, "Mary ann de la croix", "TURN 3, Mary ann de la"},
        {OPTION_SET_ARCADE, 0, "", "ARCADE 1, 18 DEC"},
    };
    for (const auto& c : cases) {
        option_set = c.mode;
        campaign_write_i16(CS_CAMPAIGN_TURN, c.turn);
        campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, c.pilot);
        char title[CS_TITLE_SIZE];
        save_slot_title(noon, title, sizeof title);
        EXPECT_STREQ(title, c.title);
        EXPECT_LT(std::strlen(title), SAVE_SLOT_TEXT_SIZE) << title;
    }
    option_set = OPTION_SET_CAMPAIGN;
}

// A slot holds a game a save would replace when a save is there, damaged or not; an empty slot and one
// that cannot be read (a folder in its place, which a save is refused into) do not ask.
TEST_F(SaveSlotsTest, ASlotHoldsAGameWhenASaveIsThereDamagedOrNot)
{
    char text[SAVE_SLOT_TEXT_SIZE] = "unchanged";
    EXPECT_EQ(save_slot_holds_game(3, text, sizeof text), 0);
    ASSERT_EQ(save_slot_save(3, "TURN 1, Tester, 1 JAN"), 1);
    EXPECT_EQ(save_slot_holds_game(3, text, sizeof text), 1);
    EXPECT_STREQ(text, "TURN 1, Tester, 1 JAN");
    fs::resize_file(slot_file(3), 100);
    EXPECT_EQ(save_slot_holds_game(3, text, sizeof text), 1);
    EXPECT_STREQ(text, gui_texts.text[GUI_TEXT_SLOT_SHORT]);
    fs::create_directories(slot_file(4));
    EXPECT_EQ(save_slot_holds_game(4, text, sizeof text), 0);
    EXPECT_EQ(save_slot_holds_game(10, text, sizeof text), 0);
}
}  // namespace

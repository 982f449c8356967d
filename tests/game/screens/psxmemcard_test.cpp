// The memory-card screen: the fixed card contents, selecting a file's blocks, reading and forgetting
// the card, and saving and loading through the save slots, a damaged slot included.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/arcade/optionset.h"
#include "engine/base/random.h"
#include "game/screens/memcard.h"
#include "game/shell/saveslots.h"
#include "game/texts/guitext.h"
#include "game/strategy/engine.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "gui/core/guibase.h"
#include "platform/core/clock.h"
#include "save_over_saved.h"
#include "screen_bench.h"
#include "strategy/strategy_world.h"

namespace {
// CardProbe: stands in for the pictures, the selection lights, the buttons, the selected-text region
// and the screens: logs "name selector argument".
std::vector<std::string>& card_log()
{
    static std::vector<std::string> log;
    return log;
}

void note(int32_t id, const char* selector, const std::string& argument)
{
    card_log().push_back(std::string(gui_object_name(id)) + " " + selector + (argument.empty() ? "" : " ") + argument);
}

int32_t on_reload(int32_t id, intptr_t, intptr_t file, intptr_t)
{
    note(id, "reload", reinterpret_cast<const char*>(file));
    return 1;
}
int32_t on_load(int32_t id, intptr_t region, intptr_t, intptr_t)
{
    note(id, "load", std::to_string(region));
    return 1;
}
int32_t on_free(int32_t id, intptr_t, intptr_t, intptr_t)
{
    note(id, "free", "");
    return 1;
}
int32_t on_enter(int32_t id, intptr_t, intptr_t, intptr_t)
{
    note(id, "enter", "");
    return id;
}
int32_t on_enable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    note(id, "enable", "");
    return id;
}
int32_t on_disable(int32_t id, intptr_t, intptr_t, intptr_t)
{
    note(id, "disable", "");
    return id;
}
int32_t on_grayed(int32_t id, intptr_t value, intptr_t, intptr_t)
{
    note(id, "grayed", std::to_string(value));
    return id;
}
int32_t on_set_text(int32_t id, intptr_t text, intptr_t, intptr_t)
{
    note(id, "text", reinterpret_cast<const char*>(text));
    return id;
}

void declare_card_probe()
{
    class_record* const klass = new_class(sizeof(class_record), "CardProbe", sizeof(gui_base_instance), gui_base_class);
    declare_method(klass, "GUI_graphic_reload_file", 3, on_reload);
    declare_method(klass, "GUI_graphic_load", 2, on_load);
    declare_method(klass, "GUI_graphic_free", 2, on_free);
    declare_method(klass, "GUI_enter", 1, on_enter);
    declare_method(klass, "GUI_enable", 1, on_enable);
    declare_method(klass, "GUI_disable", 1, on_disable);
    declare_method(klass, "GUI_grayed", 2, on_grayed);
    declare_method(klass, "GUI_set_text", 2, on_set_text);
}

std::string numbered(const char* base, int k)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", base, k);
    return name;
}

class MemCard : public ScreenBench {
protected:
    void SetUp() override
    {
        ScreenBench::SetUp();
        psxmemcard_declare_class();
        declare_card_probe();
        use_main_folder();
        card_log().clear();
        option_set = OPTION_SET_CAMPAIGN;
        planets_clear_lists();  // a campaign block that loads: no mine owned
    }
    void TearDown() override
    {
        option_set = OPTION_SET_CAMPAIGN;
        ScreenBench::TearDown();
    }

    // The card's objects and a card of the number (no number key when 0); with the question, the screen's
    // pop-up that asks before a save replaces a saved game, and its two texts, and its notice that a card's
    // files are not deleted.
    void make(int card_number, bool with_selection_text = true, bool with_question = false)
    {
        std::string records;
        if (with_question)
            records +=
                "CardProbe memcard_replace ( ) CardProbe memcard_replace_slot ( ) "
                "CardProbe memcard_replace_title ( ) CardProbe memcard_no_delete ( ) ";
        for (int k = 1; k <= MEMCARD_BLOCKS; ++k) {
            records += "sRegion " + numbered("blk", k) + " ( :area 0 0 4 4 :dummy " + std::to_string(k) + " ) ";
            records += "CardProbe " + numbered("sel", k) + " ( ) CardProbe " + numbered("pic", k) + " ( ) ";
        }
        records += "CardProbe loadb ( ) CardProbe delb ( ) CardProbe in_game_start ( ) ";
        if (with_selection_text)
            records += "CardProbe seltext ( ) ";
        records += "PSXMemCard card ( :area 0 0 100 20 :slotIDbase blk :selectedIDbase sel :psxgraphicIDbase pic ";
        if (card_number)
            records += ":cardnumber " + std::to_string(card_number) + " ";
        records += ":loadbutton loadb :delbutton delb :selectedtext seltext ) ";
        load(records);
        card = named("card");
    }
    int32_t send_card(const char* selector) const { return send_message0(card, getsym(selector)); }
    int32_t send_card(const char* selector, intptr_t a) const { return send_message1(card, getsym(selector), a); }
    // The picture each block shows, "-" for none, as "pic01 pic02 ...".
    static std::string block_pictures()
    {
        std::string out;
        for (int k = 1; k <= MEMCARD_BLOCKS; ++k) {
            const region_instance* const r = region_of(named(numbered("blk", k).c_str()));
            const int32_t graphic = r ? gui_ref_id(r->graphic) : 0;
            out += (out.empty() ? "" : " ") + std::string(graphic ? gui_object_name(graphic) : "-");
        }
        return out;
    }
    static std::vector<std::string> log_of(const std::string& what)
    {
        std::vector<std::string> out;
        for (const std::string& line : card_log())
            if (line.find(what) != std::string::npos)
                out.push_back(line);
        return out;
    }
    std::filesystem::path slot_file(int slot) const
    {
        return std::filesystem::path(main_folder()) / "save" / ("Drov00" + std::to_string(slot) + ".sav");
    }

    int32_t card = 0;
};

TEST_F(MemCard, FreeBlocksByCard)
{
    make(1);
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 15);
    send_card("mem_card_load_mem_card");
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 9);
    send_card("mem_card_unload_mem_card");
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 15);
}

TEST_F(MemCard, FreeBlocksOnTheSecondCard)
{
    make(2);
    send_card("mem_card_load_mem_card");
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 8);
    ASSERT_NE(psxmemcard_file(card, 1), nullptr);
    EXPECT_STREQ(psxmemcard_file(card, 1)->name, "File 2a");
}

TEST_F(MemCard, ReadingShowsEachFilesPictureOnItsBlocksAndWaits)
{
    make(1);
    const int64_t before = QueryPerformanceCounter();
    send_card("mem_card_load_mem_card");
    EXPECT_GE(QueryPerformanceCounter() - before, MEMCARD_READ_WAIT);
    EXPECT_EQ(block_pictures(), "pic01 pic02 pic02 pic03 pic03 pic03 - - - - - - - - -");
    EXPECT_EQ(card_log(), (std::vector<std::string>{"pic01 reload tempx.sur", "pic01 load 0", "pic02 reload tempy.sur",
                                                    "pic02 load 0", "pic03 reload tempz.sur", "pic03 load 0"}));
    card_log().clear();
    send_card("mem_card_load_mem_card");  // read again without forgetting: the list stays, the blocks go blank
    EXPECT_EQ(block_pictures(), "- - - - - - - - - - - - - - -");
    EXPECT_TRUE(card_log().empty());
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 9);
}

TEST_F(MemCard, SelectingLightsTheFilesBlocks)
{
    make(1);
    send_card("mem_card_load_mem_card");
    const struct {
        int block;
        std::vector<std::string> lit;
    } cases[] = {
        {2, {"sel02 enable", "sel03 enable"}},
        {4, {"sel04 enable", "sel05 enable", "sel06 enable"}},
        {1, {"sel01 enable"}},
        {10, {}},
    };
    for (const auto& c : cases) {
        send_card("mem_card_clear_selection");
        card_log().clear();
        send_card("select_mem_slot", named(numbered("blk", c.block).c_str()));
        std::vector<std::string> lit;
        for (const std::string& line : log_of("sel"))
            if (line.find("seltext") == std::string::npos)
                lit.push_back(line);
        EXPECT_EQ(lit, c.lit) << c.block;
        if (c.lit.empty()) {
            EXPECT_TRUE(card_log().empty()) << c.block;
            continue;
        }
        EXPECT_EQ(log_of("loadb"), (std::vector<std::string>{"loadb grayed 1"})) << c.block;
        EXPECT_EQ(log_of("delb"), (std::vector<std::string>{"delb grayed 0"})) << c.block;
        EXPECT_EQ(log_of("seltext").back(), "seltext enable") << c.block;
    }
}

TEST_F(MemCard, ForgettingTheCardFreesThePicturesAndTheSelection)
{
    make(1);
    send_card("mem_card_load_mem_card");
    send_card("select_mem_slot", named("blk02"));
    card_log().clear();
    send_card("mem_card_unload_mem_card");
    EXPECT_EQ(block_pictures(), "- - - - - - - - - - - - - - -");
    EXPECT_EQ(log_of("grayed"), (std::vector<std::string>{"loadb grayed 1", "delb grayed 1"}));
    EXPECT_EQ(log_of("free").size(), 6u);  // once per block that showed a picture
    EXPECT_EQ(log_of("disable").size(), 16u);
    card_log().clear();
    send_card("mem_card_unload_mem_card");  // nothing selected: the buttons are left alone
    EXPECT_TRUE(log_of("grayed").empty());
}

TEST_F(MemCard, SavingNeedsACardAndUsesTheCardsSlot)
{
    make(2);
    send_card("mem_card_load_mem_card");
    EXPECT_EQ(send_card("mem_card_save_game"), card);
    EXPECT_FALSE(std::filesystem::exists(slot_file(1)));
    send_card("mem_card_set_card_present", 1);
    EXPECT_EQ(send_card("mem_card_get_card_present"), 1);
    EXPECT_EQ(send_card("mem_card_save_game"), card);
    EXPECT_TRUE(std::filesystem::exists(slot_file(1)));
    EXPECT_FALSE(std::filesystem::exists(slot_file(0)));
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 8);  // read again after the save
    EXPECT_EQ(block_pictures(), "pic01 pic01 pic01 pic01 pic02 pic02 pic02 - - - - - - - -");
}

TEST_F(MemCard, ACardWithoutANumberSavesNothing)
{
    make(0);
    send_card("mem_card_set_card_present", 1);
    EXPECT_EQ(send_card("mem_card_save_game"), 0);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(main_folder()) / "save"));
}

// Loading a campaign reads the game's tables again: the sample data tree stands in for the game's folders.
class MemCardLoad : public MemCard {
protected:
    void SetUp() override
    {
        MemCard::SetUp();
        make(1, true, asks());
        world = std::make_unique<SampleWorld>();
        option_set = OPTION_SET_CAMPAIGN;
        random_seed(4242);
        update_strat(UPDATE_NEW_CAMPAIGN);
        send_card("mem_card_set_card_present", 1);
        ASSERT_EQ(send_card("mem_card_save_game"), card);
        turn = campaign_read_i16(CS_CAMPAIGN_TURN);
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn + 4));
        card_log().clear();
    }
    void TearDown() override
    {
        world.reset();
        MemCard::TearDown();
    }
    std::filesystem::path slot_zero() const { return world->folders().work() / "save/Drov000.sav"; }
    // Whether the screen has the question a save over a saved game asks.
    virtual bool asks() const { return true; }

    std::unique_ptr<SampleWorld> world;
    int turn = 0;
};

TEST_F(MemCardLoad, LoadingReadsSlotZeroAndEntersTheCampaign)
{
    EXPECT_EQ(send_card("mem_card_load_game"), card);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), turn);
    EXPECT_EQ(card_log(), (std::vector<std::string>{"in_game_start enter"}));
}

TEST_F(MemCardLoad, ADamagedSlotIsShownAsFailedAndLoadsNothing)
{
    {
        std::fstream file(slot_zero(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(100);
        file.put('\x5a');
    }
    EXPECT_EQ(send_card("mem_card_load_game"), 0);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), turn + 4);
    EXPECT_TRUE(log_of("in_game_start").empty());
    EXPECT_EQ(log_of("seltext enable").size(), 1u);
    std::filesystem::remove(slot_zero());  // a missing slot fails the same way
    card_log().clear();
    EXPECT_EQ(send_card("mem_card_load_game"), 0);
    EXPECT_TRUE(log_of("in_game_start").empty());
    EXPECT_EQ(log_of("seltext enable").size(), 1u);
}

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// A card's save into a slot that holds a game asks first, naming the slot and what it holds: the slot's
// file stays as it was while the question is open and when the player keeps it, and is replaced with the
// game played once the player says so. An answer with no question open saves nothing.
TEST_F(MemCardLoad, ASaveOverASavedGameAsksAndReplacesTheFileOnlyWhenTold)
{
    SaveOverSaved steps;
    steps.slot_bytes = [this] { return file_bytes(slot_zero()); };
    steps.save = [this] {
        card_log().clear();
        EXPECT_EQ(send_card("mem_card_save_game"), card);
    };
    steps.expect_asked = [this] {
        EXPECT_EQ(log_of("memcard_replace enter").size(), 1u);
        EXPECT_EQ(log_of("memcard_replace_title text TURN " + std::to_string(turn) + ",").size(), 1u);
    };
    steps.answer = [this](bool replace) { EXPECT_EQ(send_card("mem_card_confirm_save", replace ? 1 : 0), card); };
    steps.stray_answer = [this] { send_card("mem_card_confirm_save", 1); };
    expect_save_asks_before_replacing(steps, static_cast<int16_t>(turn + 4));
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 9) << "the card read again after the save";
}

// KEEP IT: the card's line says the game was not saved, in place of what the save before said.
TEST_F(MemCardLoad, KeepingTheSavedGameSaysNothingWasSaved)
{
    guitext_load();
    EXPECT_EQ(send_card("mem_card_save_game"), card);
    card_log().clear();
    EXPECT_EQ(send_card("mem_card_confirm_save", 0), card);
    char slot_name[SAVE_SLOT_TEXT_SIZE];
    save_slot_name(0, slot_name, sizeof slot_name);
    const std::string said = std::string(slot_name) + ": " + gui_texts.text[GUI_TEXT_SAVE_FAILED];
    EXPECT_EQ(log_of("seltext"), (std::vector<std::string>{"seltext text " + said, "seltext enable"}));
    guitext_free();
}

// DELETE: the card is read again with no selection, and the screen's notice tells that its files stay.
TEST_F(MemCardLoad, DeletingTellsTheFilesStay)
{
    send_card("mem_card_load_mem_card");
    send_card("select_mem_slot", named("blk02"));
    card_log().clear();
    EXPECT_EQ(send_card("mem_card_delete_game"), card);
    EXPECT_EQ(log_of("memcard_no_delete"), (std::vector<std::string>{"memcard_no_delete enter"}));
    EXPECT_EQ(log_of("sel02 disable").size(), 1u) << "the selection goes";
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 9) << "every file is still on the card";
}

class MemCardWithoutQuestion : public MemCardLoad {
protected:
    bool asks() const override { return false; }
};

// A screen without the question cannot ask: the saved game is kept.
TEST_F(MemCardWithoutQuestion, ASavedGameIsKept)
{
    const std::string first = file_bytes(slot_zero());
    EXPECT_EQ(send_card("mem_card_save_game"), card);
    EXPECT_EQ(file_bytes(slot_zero()), first);
    EXPECT_EQ(log_of("seltext enable").size(), 1u) << "the card tells that nothing was saved";
}

TEST_F(MemCard, NamesThatNameNothingLeaveTheirIdsAtZero)
{
    make(1, false);
    const memcard_instance* const m = psxmemcard_of(card);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->selected_text, 0);
    EXPECT_EQ(m->card_number, 1);
    EXPECT_EQ(m->slot_ids[14], named("blk15"));
    send_card("mem_card_load_mem_card");
    send_card("select_mem_slot", named("blk01"));  // the selected text goes to no object
    EXPECT_EQ(send_card("mem_card_delete_game"), card);
    EXPECT_EQ(send_card("mem_card_get_free_slots"), 9);
}
}  // namespace

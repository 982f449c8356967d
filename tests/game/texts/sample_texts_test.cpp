// The sample data tree's text files: each is read by its reader, and every mission text of the sample
// arcade missions expands without a marker of something unfilled.
#include <gtest/gtest.h>

#include <string>

#include "game/arcade/arcmissions.h"
#include "game/arcade/missiontext.h"
#include "game/arcade/optionset.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/texts/briefing.h"
#include "game/texts/genstr.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "graphics/draw2d/bfont.h"
#include "platform/core/vfs.h"
#include "strategy/strategy_world.h"
#include "test_support.h"

namespace {
class SampleTexts : public ::testing::Test {
protected:
    SampleWorld world;
};

// Markers a text holds when a variable or a place could not be filled.
void expect_filled(const std::string& text, const std::string& what)
{
    EXPECT_FALSE(text.empty()) << what;
    EXPECT_EQ(text.find('*'), std::string::npos) << what << ": " << text;
    EXPECT_EQ(text.find("INVALID LOCATION"), std::string::npos) << what << ": " << text;
    EXPECT_EQ(text.find('%'), std::string::npos) << what << ": " << text;
    EXPECT_EQ(text.find("  "), std::string::npos) << what << " has an empty field: " << text;
}

std::string record_text(size_t field, size_t size)
{
    std::string text(size, '\0');
    campaign_read_text(field, size, text.data());
    return text.c_str();
}

TEST_F(SampleTexts, GuiTextsLoad)
{
    guitext_load();
    EXPECT_STREQ(gui_texts.text[GUI_TEXT_X_OF_Y], "%d of %d");
    EXPECT_STREQ(gui_texts.text[52], "Software (this build's renderer)");
}

TEST_F(SampleTexts, OptionSetsLoad)
{
    arcade_set_mode(OPTION_SET_ARCADE);
    // The arcade's WSO repairs and shares out the power; the shields are the player's.
    EXPECT_EQ(option_flags,
              static_cast<int32_t>(AUTO_DAMAGE_CONTROL | AUTO_POWER | ARCADE_RECHARGE | ARCADE_TARGETING | SHIP_SELECT |
                                   WEAPON_SELECT | HUD_SELECT | WSO_SELECT | WINGMAN_SELECT));
    // The campaign's player makes every choice on the screens.
    arcade_set_mode(OPTION_SET_CAMPAIGN);
    EXPECT_EQ(option_flags, 0);
}

TEST_F(SampleTexts, ArcadeMissionsLoadAndTheirTextsExpand)
{
    load_arcade_missions();
    ASSERT_EQ(arcade_mission_count(), 6);
    genstr_load_substitutions();
    EXPECT_GT(genstr_entry_count(), 10);
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Kara Voss");
    attacker_force_level = 6;
    defender_force_level = 4;
    for (int i = 0; i < arcade_mission_count(); ++i) {
        const std::string what = "arcade mission " + std::to_string(i);
        ASSERT_EQ(arcade_mission_select(i), 1);
        const size_t record = CS_SINGLE_MISSION;
        char* brief = nullptr;
        char* objective = nullptr;
        ASSERT_EQ(mission_brief_strings(record, &objective, &brief), 1) << what;
        expect_filled(brief, what + " brief");
        expect_filled(objective, what + " objective");
        genstr_text_free(brief);
        genstr_text_free(objective);
        for (const int result : {0, 3}) {
            campaign_write_i32(record + MR_RESULT, result);
            int (*const makers[])(size_t) = {mission_prologue_text, mission_story_text, mission_epilogue_text};
            for (int (*const make)(size_t) : makers) {
                if (!make(record))
                    continue;
                expect_filled(record_text(record + MR_MESSAGE, MR_MESSAGE_SIZE), what + " text");
                expect_filled(record_text(record + MR_SPEAKER, MR_SPEAKER_SIZE), what + " speaker");
            }
            char* result_text = nullptr;
            mission_result_name(record, &result_text);
            expect_filled(result_text, what + " result");
            genstr_text_free(result_text);
        }
    }
    // The campaign's own types, on the mine of Titan (the arcade missions are all in space), or in space.
    const int16_t mine = static_cast<int16_t>(moon_mine_slot(moon_find("Titan")));
    ASSERT_GE(mine, 0) << "Titan has a mine";
    ASSERT_LT(mine, MINE_COUNT);
    campaign_write_i16(CS_CAMPAIGN_TURN, 18);
    campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 13);
    struct Campaign {
        int16_t type, attacker, defender, location;
    };
    const Campaign campaign[] = {
        {5, SIDE_UPN, SIDE_ALIENS, mine},
        {8, SIDE_ALIENS, SIDE_EARTH, static_cast<int16_t>(100 + mine)},
        {9, SIDE_ALIENS, SIDE_EARTH, static_cast<int16_t>(100 + mine)},
        {10, SIDE_UPN, SIDE_ALIENS, 98},
        {11, SIDE_UPN, SIDE_ALIENS, 98},
        {12, SIDE_UPN, SIDE_ALIENS, 98},
    };
    for (const Campaign& c : campaign) {
        const std::string what = "campaign type " + std::to_string(c.type);
        const size_t record = CS_SINGLE_MISSION;
        campaign_write_i16(record + MR_TYPE, c.type);
        campaign_write_i16(record + MR_SPONSOR, SIDE_UPN);
        campaign_write_i16(record + MR_ATTACKER, c.attacker);
        campaign_write_i16(record + MR_DEFENDER, c.defender);
        campaign_write_i16(record + MR_LOCATION, c.location);
        char* brief = nullptr;
        char* objective = nullptr;
        ASSERT_EQ(mission_brief_strings(record, &objective, &brief), 1) << what;
        expect_filled(brief, what + " brief");
        expect_filled(objective, what + " objective");
        genstr_text_free(brief);
        genstr_text_free(objective);
        if (mission_story_text(record))
            expect_filled(record_text(record + MR_MESSAGE, MR_MESSAGE_SIZE), what + " story");
    }
    // Every mission is one a player who waits loses: a convoy raided or defended in space, or a mine held
    // against a planet's raid (a pirate raid on a mine does not fail for a player who waits); each is
    // flown in one of the five ships.
    for (int i = 0; i < arcade_mission_count(); ++i) {
        const size_t record = mission_record_offset(CS_ARCADE_MISSIONS, i);
        const int16_t type = campaign_read_i16(record + MR_TYPE);
        if (type == MISSION_DEFEND_MINE) {
            EXPECT_NE(campaign_read_i16(record + MR_ATTACKER), SIDE_PIRATES) << i;
            EXPECT_LT(campaign_read_i16(record + MR_LOCATION), MINE_COUNT) << i;
        } else {
            EXPECT_TRUE(type == MISSION_ATTACK_CONVOY || type == MISSION_DEFEND_CONVOY) << i;
            EXPECT_EQ(campaign_read_i16(record + MR_LOCATION), 99) << i;
        }
        EXPECT_LE(campaign_read_u8(record + MR_SPEAKER + 1), 4) << i;
    }
}

// The final encounter decides the campaign on the turn it is offered, whichever offer is flown: its
// orders on the situation screen (the story) and its briefing tell the player to fly it now, and that the
// aliens win otherwise.
TEST_F(SampleTexts, TheFinalEncountersOrdersAndBriefingSayItMustBeFlownNow)
{
    genstr_load_substitutions();
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Kara Voss");
    const size_t record = CS_SINGLE_MISSION;
    campaign_write_i16(record + MR_TYPE, MISSION_FINAL_ENCOUNTER);
    campaign_write_i16(record + MR_SPONSOR, SIDE_UPN);
    campaign_write_i16(record + MR_ATTACKER, SIDE_UPN);
    campaign_write_i16(record + MR_DEFENDER, SIDE_ALIENS);
    campaign_write_i16(record + MR_LOCATION, 98);
    char* brief = nullptr;
    char* objective = nullptr;
    ASSERT_EQ(mission_brief_strings(record, &objective, &brief), 1);
    const std::string briefing = brief;
    genstr_text_free(brief);
    genstr_text_free(objective);
    ASSERT_EQ(mission_story_text(record), 1);
    const std::string orders = record_text(record + MR_MESSAGE, MR_MESSAGE_SIZE);
    for (const std::string& text : {briefing, orders}) {
        EXPECT_NE(text.find("Fly this mission now"), std::string::npos) << text;
        EXPECT_NE(text.find("this turn"), std::string::npos) << text;
        EXPECT_NE(text.find("the aliens win"), std::string::npos) << text;
        expect_filled(text, "final encounter");
    }
}

// The loading screen writes the objective as its title, one line in "lith10pt" from x 300; the text
// panel's lines end at x 630. Every mission type on every mine (or beside it in space) keeps inside.
TEST_F(SampleTexts, TheLoadingTitleFitsItsPanelForEveryMissionAndPlace)
{
    constexpr int32_t title_x = 300, text_right = 630;
    fileio_path* const fonts =
        fileio_define_path(vfs_windows_path(source_path("data/game/gui_data/fonts").c_str()).c_str(), nullptr);
    fileio_path* const program =
        fileio_define_path(vfs_windows_path(source_path("data/game").c_str()).c_str(), nullptr);
    ufont_reset_for_tests();
    ASSERT_EQ(ufont_init(program), 1);
    ufont_entry* const font = ufont_load(fonts, "lith10pt");
    ASSERT_NE(font, nullptr);
    genstr_load_substitutions();
    campaign_write_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, "Kara Voss");
    const size_t record = CS_SINGLE_MISSION;
    int32_t widest = 0;
    std::string widest_title;
    for (int16_t type = 1; type <= 12; ++type) {
        for (int16_t mine = 0; mine < MINE_COUNT; ++mine) {
            campaign_write_i16(record + MR_TYPE, type);
            campaign_write_i16(record + MR_SPONSOR, SIDE_EARTH);
            campaign_write_i16(record + MR_ATTACKER, SIDE_MARS);
            campaign_write_i16(record + MR_DEFENDER, SIDE_EARTH);
            campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(type == 3 || type == 4 ? 100 + mine : mine));
            char* brief = nullptr;
            char* objective = nullptr;
            ASSERT_EQ(mission_brief_strings(record, &objective, &brief), 1);
            int32_t width = 0, height = 0;
            ufont_measure(font->font, objective, &width, &height);
            if (width > widest) {
                widest = width;
                widest_title = objective;
            }
            genstr_text_free(brief);
            genstr_text_free(objective);
        }
    }
    EXPECT_LE(title_x + widest, text_right) << widest_title;
    ufont_reset_for_tests();
    fileio_free_path(fonts);
    fileio_free_path(program);
}
}  // namespace

// Mission texts: the templates each type's prologue, story, epilogue and result expand.
#include "game/arcade/missiontext.h"

#include <gtest/gtest.h>

#include <string>

#include "game/strategy/offers.h"
#include "game/texts/genstr.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
// Each name becomes a template whose text is the name itself, so a text found in a record tells
// which template was expanded. The list mixes message, speaker and result names, since all of them
// are looked up in the same file. Spelling matters: "R_and_D_Recon_Story" and "R_And_D_Recon"
// differ in the case of one letter.
const char* const template_names[] = {
    "Defend_Mine_Prologue",
    "Defend_Mine_Story",
    "Defend_Mine_Epilogue",
    "Capture_Mine_Prologue",
    "Capture_Mine_Story",
    "Capture_Mine_Epilogue_Success",
    "Capture_Mine_Epilogue_Failure",
    "Attack_Convoy_Prologue",
    "Attack_Convoy_Story",
    "Attack_Convoy_Epilogue_Success",
    "Attack_Convoy_Epilogue_Failure",
    "Defend_Convoy_Prologue",
    "Defend_Convoy_Story",
    "Defend_Convoy_Epilogue",
    "Attack_Infestation_Story",
    "Attack_Infestation_Epilogue",
    "Attack_Pirate_Base_Prologue",
    "Attack_Pirate_Base_Story",
    "Attack_Pirate_Base_Epilogue",
    "Recon_Story",
    "R_and_D_Recon_Story",
    "Final_Encounter_Story",
    "Depscan_Alert",
    "Depscan_Warning",
    "Depcom",
    "Tradecom",
    "Militaire",
    "Defend_Mine_Failure",
    "Defend_Mine_Success",
    "Defend_Mine_Not_Flown",
    "Capture_Mine_Failure",
    "Capture_Mine_Success",
    "Capture_Mine_Not_Flown",
    "Attack_Convoy_Failure",
    "Attack_Convoy_Success",
    "Attack_Convoy_Not_Flown",
    "Defend_Convoy_Failure",
    "Defend_Convoy_Success",
    "Defend_Convoy_Not_Flown",
    "Attack_Infestation_Failure",
    "Attack_Infestation_Success",
    "Attack_Infestation_Not_Flown",
    "Attack_Pirate_Base_Failure",
    "Attack_Pirate_Base_Success",
    "Attack_Pirate_Base_Not_Flown",
    "Recon_Failure",
    "Recon_Success",
    "Recon_Not_Flown",
    "R_And_D_Recon",
    "Final_Encounter",
    "No_Mission",
    "Fallback",
};

// The direct tests share this one record. It is not the first of its list, so code that ignored
// the offset it is given would miss it.
const size_t record = mission_record_offset(CS_NEXT_OFFERS, 3);

// The game's real text files are replaced by generated ones, so the tests check which template is
// chosen and how its text is stored, not the wording.
class MissionTexts : public ::testing::Test {
protected:
    // The folders and the paths come first, because the text files are looked up through them.
    // sub_str.dat is needed as a file but can be empty, as the templates here contain nothing to
    // substitute. A line of genstr.dat reads: :strname Depcom "Depcom".
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
        write("sub_str.dat", "");
        std::string templates;
        for (const char* name : template_names)
            templates += std::string(":strname ") + name + " \"" + name + "\"\n";
        write("genstr.dat", templates);
    }
    // Replaces the whole file, so a test that writes its own genstr.dat has just the templates it
    // lists and loses those from SetUp.
    void write(const char* name, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / "data/language/english" / name, bytes);
    }
    // Both text fields get the marker "before", so a call that makes no text can be seen to have
    // left them alone. Anything a test wants to place in the speaker field has to be written after
    // this call.
    static void set_record(int type, int result)
    {
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i32(record + MR_RESULT, result);
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "before");
        campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "before");
    }
    // The buffer is as large as the whole field, terminator included. The returned string is a
    // copy that ends at the first zero byte, so the number an arcade mission keeps behind an empty
    // speaker does not show up here.
    static std::string speaker()
    {
        char text[MR_SPEAKER_SIZE];
        campaign_read_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, text);
        return text;
    }
    static std::string message()
    {
        char text[MR_MESSAGE_SIZE];
        campaign_read_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, text);
        return text;
    }
    GameFolders folders;
};

// The values print as 0, 1 and 2 in the failure messages, after the mission type.
enum Which { prologue, story, epilogue };

TEST_F(MissionTexts, TextsAndSpeakersByTypeAndResult)
{
    // The result matters for epilogues: 3 is success, while 0 and 1 are not. The prologue and
    // story rows use 1.
    struct Case {
        int type;
        Which which;
        int result;
        const char* text;  // null: none, the record stays as it was
        const char* speaker;
    };
    // Epilogues follow three patterns. Types 1 and 4 have one only when the mission did not
    // succeed, types 5 and 6 only when it did, and types 2 and 3 have a different text for each.
    // For example, type 5 with result 3 gives "Attack_Infestation_Epilogue" and with result 0
    // gives nothing. The speaker can change between the texts of one type: type 3 opens with
    // Depcom and goes on with Tradecom.
    const Case cases[] = {
        {1, prologue, 1, "Defend_Mine_Prologue", "Depscan_Alert"},
        {1, story, 1, "Defend_Mine_Story", "Depscan_Alert"},
        {1, epilogue, 3, nullptr, nullptr},
        {1, epilogue, 0, "Defend_Mine_Epilogue", "Militaire"},
        {2, prologue, 1, "Capture_Mine_Prologue", "Tradecom"},
        {2, story, 1, "Capture_Mine_Story", "Tradecom"},
        {2, epilogue, 3, "Capture_Mine_Epilogue_Success", "Tradecom"},
        {2, epilogue, 1, "Capture_Mine_Epilogue_Failure", "Tradecom"},
        {3, prologue, 1, "Attack_Convoy_Prologue", "Depcom"},
        {3, story, 1, "Attack_Convoy_Story", "Tradecom"},
        {3, epilogue, 3, "Attack_Convoy_Epilogue_Success", "Tradecom"},
        {3, epilogue, 0, "Attack_Convoy_Epilogue_Failure", "Tradecom"},
        {4, prologue, 1, "Defend_Convoy_Prologue", "Depcom"},
        {4, story, 1, "Defend_Convoy_Story", "Depscan_Alert"},
        {4, epilogue, 3, nullptr, nullptr},
        {4, epilogue, 0, "Defend_Convoy_Epilogue", "Depcom"},
        {5, prologue, 1, nullptr, nullptr},
        {5, story, 1, "Attack_Infestation_Story", "Tradecom"},
        {5, epilogue, 3, "Attack_Infestation_Epilogue", "Militaire"},
        {5, epilogue, 0, nullptr, nullptr},
        {6, prologue, 1, "Attack_Pirate_Base_Prologue", "Depscan_Warning"},
        {6, story, 1, "Attack_Pirate_Base_Story", "Militaire"},
        {6, epilogue, 3, "Attack_Pirate_Base_Epilogue", "Militaire"},
        {6, epilogue, 0, nullptr, nullptr},
        {10, story, 1, "Recon_Story", "Militaire"},
        {10, prologue, 1, nullptr, nullptr},
        {10, epilogue, 3, nullptr, nullptr},
        {11, story, 1, "R_and_D_Recon_Story", "Militaire"},
        {12, story, 1, "Final_Encounter_Story", "Militaire"},
        {12, epilogue, 0, nullptr, nullptr},
        {7, story, 1, nullptr, nullptr},
        {8, prologue, 1, nullptr, nullptr},
        {9, epilogue, 3, nullptr, nullptr},
        {0, story, 1, nullptr, nullptr},
        {13, story, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The markers are written anew for each case; otherwise the texts of the case before could
        // pass for an unchanged or a correct record.
        set_record(c.type, c.result);
        const int made = c.which == prologue ? mission_prologue_text(record)
                         : c.which == story  ? mission_story_text(record)
                                             : mission_epilogue_text(record);
        // Return value, message and speaker have to agree: either both texts are written and 1 is
        // returned, or 0 is returned and neither field is touched.
        EXPECT_EQ(made, c.text ? 1 : 0) << c.type << " " << c.which;
        EXPECT_EQ(message(), c.text ? c.text : "before") << c.type << " " << c.which;
        EXPECT_EQ(speaker(), c.speaker ? c.speaker : "before") << c.type << " " << c.which;
    }
}

TEST_F(MissionTexts, TextsAreCutToTheirFields)
{
    // Both texts are longer than their fields: 400 characters are cut to 255 and 60 are cut to 39,
    // each leaving one byte for the terminator.
    write("genstr.dat", ":strname Recon_Story \"" + std::string(400, 'm') + "\"\n:strname Militaire \"" +
                            std::string(60, 's') + "\"\n");
    set_record(10, 1);
    EXPECT_EQ(mission_story_text(record), 1);
    EXPECT_EQ(message(), std::string(255, 'm'));
    EXPECT_EQ(speaker(), std::string(39, 's'));
    EXPECT_EQ(campaign_read_i32(record + MR_RESULT), 1) << "the fields' neighbours are untouched";
}

// The arcade loader keeps a mission's number in the byte after an empty speaker's first byte.
// Storing an empty speaker may therefore write the terminator and nothing more; clearing or
// padding the whole field would lose the number.
TEST_F(MissionTexts, AnEmptySpeakerKeepsTheNumberAfterItsFirstByte)
{
    write("genstr.dat", ":strname Recon_Story \"story\"\n:strname Militaire \"\"\n");
    set_record(10, 1);
    // This comes after set_record, whose "before" fills the same bytes. The first two bytes become
    // 0 and 7, just as a loaded arcade mission has them.
    campaign_write_u8(record + MR_SPEAKER + 1, 7);
    campaign_write_u8(record + MR_SPEAKER, 0);
    EXPECT_EQ(mission_story_text(record), 1);
    EXPECT_EQ(campaign_read_u8(record + MR_SPEAKER), 0);
    EXPECT_EQ(campaign_read_u8(record + MR_SPEAKER + 1), 7);
}

// Result 0 is a failure and 3 a success; other values, tried here with 1, 2 and -1, count as not
// flown. Type 11 has a single name whatever the result. Types without a name of their own,
// including 0 and 13 outside the range, still return 1 and give "No_Mission", so a caller gets a
// text in these cases too.
TEST_F(MissionTexts, ResultNamesByTypeAndResult)
{
    struct Case {
        int type;
        int result;
        const char* name;
    };
    const Case cases[] = {
        {1, 0, "Defend_Mine_Failure"},
        {1, 3, "Defend_Mine_Success"},
        {1, 1, "Defend_Mine_Not_Flown"},
        {2, 0, "Capture_Mine_Failure"},
        {2, 3, "Capture_Mine_Success"},
        {2, 2, "Capture_Mine_Not_Flown"},
        {3, 0, "Attack_Convoy_Failure"},
        {3, 3, "Attack_Convoy_Success"},
        {3, -1, "Attack_Convoy_Not_Flown"},
        {4, 0, "Defend_Convoy_Failure"},
        {4, 3, "Defend_Convoy_Success"},
        {4, 1, "Defend_Convoy_Not_Flown"},
        {5, 0, "Attack_Infestation_Failure"},
        {5, 3, "Attack_Infestation_Success"},
        {5, 1, "Attack_Infestation_Not_Flown"},
        {6, 0, "Attack_Pirate_Base_Failure"},
        {6, 3, "Attack_Pirate_Base_Success"},
        {6, 1, "Attack_Pirate_Base_Not_Flown"},
        {10, 0, "Recon_Failure"},
        {10, 3, "Recon_Success"},
        {10, 1, "Recon_Not_Flown"},
        {11, 0, "R_And_D_Recon"},
        {11, 3, "R_And_D_Recon"},
        {12, 1, "Final_Encounter"},
        {7, 3, "No_Mission"},
        {0, 0, "No_Mission"},
        {13, 3, "No_Mission"},
    };
    for (const Case& c : cases) {
        set_record(c.type, c.result);
        // Starting from null makes a call that sets nothing fail the comparison instead of reading
        // a stray pointer.
        char* text = nullptr;
        EXPECT_EQ(mission_result_name(record, &text), 1);
        EXPECT_STREQ(text, c.name) << c.type << " " << c.result;
        // The text belongs to the caller, who has to hand it back through genstr_text_free once it
        // has been compared.
        genstr_text_free(text);
    }
}
}  // namespace

// The other tests call the text functions directly; here the prologue has to arrive through
// mission_add_offer, so this also covers the connection between the offers and the mission texts.
TEST_F(MissionTexts, AnOfferAddedByTheGameGetsItsPrologueFromTheseTemplates)
{
    offers_tidyup();  // the game's own text request, not a test's
    const int index = mission_add_offer(1, 1, 2, 1, 0);
    // A negative index means that no offer was added. The test has to stop there, because the
    // offset computed from it would lie before the list.
    ASSERT_GE(index, 0);
    const size_t added = mission_record_offset(CS_NEXT_OFFERS, index);
    char text[MR_MESSAGE_SIZE];
    campaign_read_text(added + MR_MESSAGE, MR_MESSAGE_SIZE, text);
    EXPECT_STREQ(text, "Defend_Mine_Prologue");
    // The buffer sized for the message is used again for the speaker, whose field is the shorter
    // of the two.
    campaign_read_text(added + MR_SPEAKER, MR_SPEAKER_SIZE, text);
    EXPECT_STREQ(text, "Depscan_Alert");
    offers_tidyup();
}

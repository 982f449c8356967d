// Mission texts: the prologue, story and epilogue templates by mission type and result, expanded into a
// record's message and speaker.
#include "game/texts/missiontext.h"

#include <gtest/gtest.h>

#include <string>

#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
// The record all the helpers and tests here share, given as an offset into the campaign state. The
// three generators take this offset and write their result back into the same record.
const size_t record = mission_record_offset(CS_NEXT_OFFERS, 1);

// Every template's text names the template, so the message and speaker show which were used.
std::string named_templates()
{
    std::string text;
    for (const char* name :
         {"Defend_Mine_Prologue", "Defend_Mine_Story", "Defend_Mine_Epilogue", "Capture_Mine_Prologue",
          "Capture_Mine_Story", "Capture_Mine_Epilogue_Success", "Capture_Mine_Epilogue_Failure",
          "Attack_Convoy_Prologue", "Attack_Convoy_Story", "Attack_Convoy_Epilogue_Success",
          "Attack_Convoy_Epilogue_Failure", "Defend_Convoy_Prologue", "Defend_Convoy_Story",
          "Defend_Convoy_Epilogue", "Attack_Infestation_Story", "Attack_Infestation_Epilogue",
          "Attack_Pirate_Base_Prologue", "Attack_Pirate_Base_Story", "Attack_Pirate_Base_Epilogue", "Recon_Story",
          "R_and_D_Recon_Story", "Final_Encounter_Story", "Depscan_Alert", "Depscan_Warning", "Militaire",
          "Tradecom", "Depcom"})
        text += std::string(":strname ") + name + " \"" + name + "\"\n";
    // A name that is asked for but not listed above would expand to this last text, so a wrong
    // template shows up as a mismatch.
    return text + ":strname Last \"the last template\"\n";
}

// Sets up folders and templates whose texts are their own names, so the record afterwards shows
// which template was used. A test fills the record with set_record, calls a generator, and reads
// back the two text fields it may have written. The substitution table has one entry that no
// template uses.
class MissionTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameFolders::make_default_layout(folders.program());
        setpaths_read_ini();
        write("sub_str.dat", ":strname unused 1 rand 1 \"u\"\n");
        write("genstr.dat", named_templates());
    }
    void write(const char* name, const std::string& bytes) const
    {
        GameFolders::write(folders.program() / "data/language/english" / name, bytes);
    }
    static void set_record(int type, int32_t result)
    {
        // The type is a 16-bit field but the result a 32-bit one, so each needs its own write
        // call.
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i32(record + MR_RESULT, result);
        // Known old texts let a test tell a record left alone from one that was written.
        campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "old message");
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "old speaker");
    }
    static std::string message()
    {
        // The buffer has the size of the field, and the string is copied out of it before it goes
        // away.
        char text[MR_MESSAGE_SIZE];
        campaign_read_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, text);
        return text;
    }
    static std::string speaker()
    {
        char text[MR_SPEAKER_SIZE];
        campaign_read_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, text);
        return text;
    }

    GameFolders folders;
};

TEST_F(MissionTexts, EachTypeHasItsTemplatesAndTheRestLeaveTheRecordAlone)
{
    using Generate = int (*)(size_t);
    // A row names the generator to call as well as the mission, since the same type and result
    // give different texts for prologue, story and epilogue.
    struct Case {
        Generate generate;
        int type;
        int32_t result;
        const char* message;  // null: none, the record unchanged
        const char* speaker;
    };
    // In the epilogues 3 is a success and 0 a failure. Types 2 and 3 have a text for success that
    // differs from the one for failure, type 1 has none after a success, and type 5 none after a
    // failure. The speaker depends on the kind of text as well as on the type: for type 3 the
    // prologue comes from Depcom and the story from Tradecom.
    const Case cases[] = {
        {mission_prologue_text, 1, 1, "Defend_Mine_Prologue", "Depscan_Alert"},
        {mission_story_text, 1, 1, "Defend_Mine_Story", "Depscan_Alert"},
        {mission_epilogue_text, 1, 3, nullptr, nullptr},
        {mission_epilogue_text, 1, 0, "Defend_Mine_Epilogue", "Militaire"},
        {mission_epilogue_text, 1, 1, "Defend_Mine_Epilogue", "Militaire"},  // not flown: as a failure
        {mission_prologue_text, 2, 1, "Capture_Mine_Prologue", "Tradecom"},
        {mission_epilogue_text, 2, 3, "Capture_Mine_Epilogue_Success", "Tradecom"},
        {mission_epilogue_text, 2, 0, "Capture_Mine_Epilogue_Failure", "Tradecom"},
        {mission_prologue_text, 3, 1, "Attack_Convoy_Prologue", "Depcom"},
        {mission_story_text, 3, 1, "Attack_Convoy_Story", "Tradecom"},
        {mission_epilogue_text, 3, 3, "Attack_Convoy_Epilogue_Success", "Tradecom"},
        {mission_story_text, 4, 1, "Defend_Convoy_Story", "Depscan_Alert"},
        {mission_epilogue_text, 4, 0, "Defend_Convoy_Epilogue", "Depcom"},
        {mission_prologue_text, 5, 1, nullptr, nullptr},
        {mission_epilogue_text, 5, 3, "Attack_Infestation_Epilogue", "Militaire"},
        {mission_epilogue_text, 5, 0, nullptr, nullptr},
        {mission_prologue_text, 6, 1, "Attack_Pirate_Base_Prologue", "Depscan_Warning"},
        {mission_story_text, 6, 1, "Attack_Pirate_Base_Story", "Militaire"},
        {mission_story_text, 10, 1, "Recon_Story", "Militaire"},
        {mission_prologue_text, 10, 1, nullptr, nullptr},
        {mission_story_text, 11, 1, "R_and_D_Recon_Story", "Militaire"},
        {mission_story_text, 12, 1, "Final_Encounter_Story", "Militaire"},
        {mission_epilogue_text, 12, 3, nullptr, nullptr},
        {mission_story_text, 7, 1, nullptr, nullptr},  // intercepts have none
        {mission_story_text, 0, 1, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " result " << c.result);
        // Restores the old texts before each row, so a message written by the row before cannot
        // pass for this one's.
        set_record(c.type, c.result);
        // The return value says whether the record was written: 1 with both fields replaced, 0
        // with both untouched.
        EXPECT_EQ(c.generate(record), c.message ? 1 : 0);
        EXPECT_EQ(message(), c.message ? c.message : "old message");
        EXPECT_EQ(speaker(), c.speaker ? c.speaker : "old speaker");
    }
}

TEST_F(MissionTexts, MessagesAndSpeakersAreCutToTheirFields)
{
    // The file holds a single template, so the message and the speaker both expand to the same 300
    // characters, more than either field holds.
    write("genstr.dat", ":strname Long \"" + std::string(300, 'x') + "\"\n");  // every name gives the last
    set_record(3, 1);
    EXPECT_EQ(mission_prologue_text(record), 1);
    // One byte of each field goes to the terminator, so a cut text has one character fewer than
    // the field's size.
    EXPECT_EQ(message(), std::string(MR_MESSAGE_SIZE - 1, 'x'));
    EXPECT_EQ(speaker(), std::string(MR_SPEAKER_SIZE - 1, 'x'));
}
}  // namespace

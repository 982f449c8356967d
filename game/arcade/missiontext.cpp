// Mission texts: the prologue, story, epilogue and result templates of a mission record, by its type and result.
#include "game/arcade/missiontext.h"

#include <cstdint>
#include <cstring>

#include "game/texts/genstr.h"
#include "game/utils/campstate.h"

namespace {
// Picks text templates by a mission's type and result and has genstr expand them. The prologue,
// story and epilogue functions look up the type's row in mission_texts and pass one pair of
// templates to expand_into_record, which overwrites the record's message and speaker. The result
// functions use the separate result_names table and leave those two fields alone, handing back a
// name or a newly made text. Records are given as byte offsets into the campaign state.
constexpr int32_t result_failure = 0;
constexpr int32_t result_success = 3;

// A text template and the template of its speaker; none when the name is null.
struct TextTemplates {
    const char* text;
    const char* speaker;
};

// Rows are found by type and not by position, so the gap from 7 to 9 does no harm; those types get
// no text.
struct MissionTexts {
    int16_t type;
    TextTemplates prologue;
    TextTemplates story;
    TextTemplates epilogue_success;
    // Used for every result but success, so a mission that failed and one that was not flown share
    // this epilogue.
    TextTemplates epilogue_otherwise;
};
// A null text makes expand_into_record return 0 before it touches the record. Only the text is
// tested, so a row that has a text must name a speaker too.
constexpr TextTemplates none = {nullptr, nullptr};
constexpr MissionTexts mission_texts[] = {
    {1,
     {"Defend_Mine_Prologue", "Depscan_Alert"},
     {"Defend_Mine_Story", "Depscan_Alert"},
     none,
     {"Defend_Mine_Epilogue", "Militaire"}},
    {2,
     {"Capture_Mine_Prologue", "Tradecom"},
     {"Capture_Mine_Story", "Tradecom"},
     {"Capture_Mine_Epilogue_Success", "Tradecom"},
     {"Capture_Mine_Epilogue_Failure", "Tradecom"}},
    {3,
     {"Attack_Convoy_Prologue", "Depcom"},
     {"Attack_Convoy_Story", "Tradecom"},
     {"Attack_Convoy_Epilogue_Success", "Tradecom"},
     {"Attack_Convoy_Epilogue_Failure", "Tradecom"}},
    {4,
     {"Defend_Convoy_Prologue", "Depcom"},
     {"Defend_Convoy_Story", "Depscan_Alert"},
     none,
     {"Defend_Convoy_Epilogue", "Depcom"}},
    {5, none, {"Attack_Infestation_Story", "Tradecom"}, {"Attack_Infestation_Epilogue", "Militaire"}, none},
    {6,
     {"Attack_Pirate_Base_Prologue", "Depscan_Warning"},
     {"Attack_Pirate_Base_Story", "Militaire"},
     {"Attack_Pirate_Base_Epilogue", "Militaire"},
     none},
    {10, none, {"Recon_Story", "Militaire"}, none, none},
    {11, none, {"R_and_D_Recon_Story", "Militaire"}, none, none},
    {12, none, {"Final_Encounter_Story", "Militaire"}, none, none},
};

struct ResultNames {
    int16_t type;
    const char* failure;
    const char* success;
    const char* otherwise;
};
// Types 11 and 12 repeat one name in all three columns, so their result has no effect on the
// template.
constexpr ResultNames result_names[] = {
    {1, "Defend_Mine_Failure", "Defend_Mine_Success", "Defend_Mine_Not_Flown"},
    {2, "Capture_Mine_Failure", "Capture_Mine_Success", "Capture_Mine_Not_Flown"},
    {3, "Attack_Convoy_Failure", "Attack_Convoy_Success", "Attack_Convoy_Not_Flown"},
    {4, "Defend_Convoy_Failure", "Defend_Convoy_Success", "Defend_Convoy_Not_Flown"},
    {5, "Attack_Infestation_Failure", "Attack_Infestation_Success", "Attack_Infestation_Not_Flown"},
    {6, "Attack_Pirate_Base_Failure", "Attack_Pirate_Base_Success", "Attack_Pirate_Base_Not_Flown"},
    {10, "Recon_Failure", "Recon_Success", "Recon_Not_Flown"},
    {11, "R_And_D_Recon", "R_And_D_Recon", "R_And_D_Recon"},
    {12, "Final_Encounter", "Final_Encounter", "Final_Encounter"},
};
constexpr const char* no_mission = "No_Mission";

const MissionTexts* texts_of(size_t record)
{
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    for (const MissionTexts& entry : mission_texts)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// Copies the text and its end into a field, as a string copy does: the bytes after the end stay.
void put_text(size_t field, const char* text)
{
    // The length is not held to the field's size here. expand_into_record keeps to it by expanding
    // into buffers of the size of the field each text goes to.
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i)
        campaign_write_u8(field + i, static_cast<uint8_t>(text[i]));
    campaign_write_u8(field + length, 0);
}

int expand_into_record(size_t record, const TextTemplates& templates)
{
    if (!templates.text)
        return 0;
    // The substitutions are loaded again for each expansion, ahead of both templates, so the
    // message and the speaker are made from the same set.
    genstr_load_substitutions();
    char message[MR_MESSAGE_SIZE];
    genstr_expand(record, templates.text, message, sizeof message);
    // The message is stored before the speaker is expanded, so the second expansion works on a
    // record that already holds the new message.
    put_text(record + MR_MESSAGE, message);
    char speaker[MR_SPEAKER_SIZE];
    genstr_expand(record, templates.speaker, speaker, sizeof speaker);
    put_text(record + MR_SPEAKER, speaker);
    return 1;
}
}  // namespace

int mission_prologue_text(size_t record)
{
    const MissionTexts* const texts = texts_of(record);
    return texts ? expand_into_record(record, texts->prologue) : 0;
}

int mission_story_text(size_t record)
{
    const MissionTexts* const texts = texts_of(record);
    return texts ? expand_into_record(record, texts->story) : 0;
}

int mission_epilogue_text(size_t record)
{
    const MissionTexts* const texts = texts_of(record);
    if (!texts)
        return 0;
    // Example: type 1 with result 3 has no epilogue and returns 0, while result 0 expands
    // "Defend_Mine_Epilogue". Type 5 is the other way round, with an epilogue for success only.
    const bool success = campaign_read_i32(record + MR_RESULT) == result_success;
    return expand_into_record(record, success ? texts->epilogue_success : texts->epilogue_otherwise);
}

// Any result other than 0 or 3 takes the third name: type 3 with result 1 gives
// "Attack_Convoy_Not_Flown". A type without a row gives "No_Mission", so the return is never null
// and can go straight to genstr_expand.
const char* mission_result_template(size_t record)
{
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    const int32_t result = campaign_read_i32(record + MR_RESULT);
    for (const ResultNames& entry : result_names)
        if (entry.type == type)
            return result == result_failure   ? entry.failure
                   : result == result_success ? entry.success
                                              : entry.otherwise;
    return no_mission;
}

int mission_result_name(size_t record, char** result_text)
{
    // The null buffer of size 0 in the call below asks genstr for a new text instead of filling
    // one, and the caller then owns it.
    genstr_load_substitutions();
    *result_text = genstr_expand(record, mission_result_template(record), nullptr, 0);
    return 1;
}

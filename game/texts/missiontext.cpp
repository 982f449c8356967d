// Mission texts: the prologue, story and epilogue templates of each mission type, generated into a
// mission record's message and speaker texts.
#include "game/texts/missiontext.h"

#include <cstdint>

#include "game/texts/genstr.h"
#include "game/utils/campstate.h"

namespace {
constexpr int32_t success_result = 3;

// A text template and the speaker template that goes with it; none when the text is null.
struct TextTemplates {
    const char* text;
    const char* speaker;
};
// Its null text makes generate return 0 before it touches the record.
constexpr TextTemplates none = {nullptr, nullptr};

// One row per mission type, holding the template pair for each moment at which a text can be asked
// for. The three public functions differ only in which pair they hand to generate.
struct MissionTemplates {
    int16_t type;
    TextTemplates prologue;
    TextTemplates story;
    TextTemplates success_epilogue;
    TextTemplates failure_epilogue;
};

// Types without a row, such as 7 to 9, get no text at any moment. Types 1 and 4 have only a
// failure epilogue, 5 and 6 only a success one, and 10 to 12 only a story. A new row needs a type
// not yet listed, because the search stops at the first match.
constexpr MissionTemplates mission_templates[] = {
    {1, {"Defend_Mine_Prologue", "Depscan_Alert"}, {"Defend_Mine_Story", "Depscan_Alert"}, none,
     {"Defend_Mine_Epilogue", "Militaire"}},
    {2, {"Capture_Mine_Prologue", "Tradecom"}, {"Capture_Mine_Story", "Tradecom"},
     {"Capture_Mine_Epilogue_Success", "Tradecom"}, {"Capture_Mine_Epilogue_Failure", "Tradecom"}},
    {3, {"Attack_Convoy_Prologue", "Depcom"}, {"Attack_Convoy_Story", "Tradecom"},
     {"Attack_Convoy_Epilogue_Success", "Tradecom"}, {"Attack_Convoy_Epilogue_Failure", "Tradecom"}},
    {4, {"Defend_Convoy_Prologue", "Depcom"}, {"Defend_Convoy_Story", "Depscan_Alert"}, none,
     {"Defend_Convoy_Epilogue", "Depcom"}},
    {5, none, {"Attack_Infestation_Story", "Tradecom"}, {"Attack_Infestation_Epilogue", "Militaire"}, none},
    {6, {"Attack_Pirate_Base_Prologue", "Depscan_Warning"}, {"Attack_Pirate_Base_Story", "Militaire"},
     {"Attack_Pirate_Base_Epilogue", "Militaire"}, none},
    {10, none, {"Recon_Story", "Militaire"}, none, none},
    {11, none, {"R_and_D_Recon_Story", "Militaire"}, none, none},
    {12, none, {"Final_Encounter_Story", "Militaire"}, none, none},
};

const MissionTemplates* templates_of(size_t record)
{
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    for (const MissionTemplates& entry : mission_templates)
        if (entry.type == type)
            return &entry;
    return nullptr;
}

// The message first, then the speaker, each expanded and cut to its field.
int generate(size_t record, const TextTemplates& templates)
{
    // The speaker is not tested, so a row that names a text must name a speaker as well.
    if (!templates.text)
        return 0;
    // The buffer is as large as the record's field, so genstr_expand already cuts the text to what
    // the field holds, its terminator included.
    char message[MR_MESSAGE_SIZE];
    genstr_expand(record, templates.text, message, sizeof message);
    campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, message);
    char speaker[MR_SPEAKER_SIZE];
    genstr_expand(record, templates.speaker, speaker, sizeof speaker);
    campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, speaker);
    return 1;
}
}  // namespace

// All three functions write the same two fields, so a call that returns 1 replaces the message and
// speaker of the one before, while a 0 leaves the earlier text standing.
int mission_prologue_text(size_t record)
{
    const MissionTemplates* const entry = templates_of(record);
    return entry ? generate(record, entry->prologue) : 0;
}

int mission_story_text(size_t record)
{
    const MissionTemplates* const entry = templates_of(record);
    return entry ? generate(record, entry->story) : 0;
}

// The result has to be in the record before this call, since any value but 3 counts as failure.
// Type 2 with result 3 expands "Capture_Mine_Epilogue_Success"; type 1 with result 3 has no such
// template and returns 0.
int mission_epilogue_text(size_t record)
{
    const MissionTemplates* const entry = templates_of(record);
    if (!entry)
        return 0;
    const bool success = campaign_read_i32(record + MR_RESULT) == success_result;
    return generate(record, success ? entry->success_epilogue : entry->failure_epilogue);
}

// Mission briefing texts: the brief and objective templates of each mission type, generated for the
// flight's briefing screen.
#include "game/texts/briefing.h"

#include <cstdint>

#include "game/texts/genstr.h"
#include "game/utils/campstate.h"

namespace {
struct BriefTemplates {
    int16_t type;
    const char* brief;
    const char* objective;
};
// Intercepts of a mine and of an infestation share the objectives of defending a mine and attacking one.
constexpr BriefTemplates brief_templates[] = {
    {1, "Defend_Mine_Brief", "Defend_Mine_Obj"},
    {2, "Capture_Mine_Brief", "Capture_Mine_Obj"},
    {3, "Attack_Convoy_Brief", "Attack_Convoy_Obj"},
    {4, "Defend_Convoy_Brief", "Defend_Convoy_Obj"},
    {5, "Attack_Infestation_Brief", "Attack_Infestation_Obj"},
    {6, "Attack_Pirate_Base_Brief", "Attack_Pirate_Base_Obj"},
    {7, "Intercept_Convoy_Brief", "Intercept_Convoy_Obj"},
    {8, "Intercept_Mine_Brief", "Defend_Mine_Obj"},
    {9, "Intercept_Infestation_Brief", "Attack_Infestation_Obj"},
    {10, "Recon_Brief", "Recon_Obj"},
    {11, "R_and_D_Recon_Brief", "R_and_D_Recon_Obj"},
    {12, "Final_Encounter_Brief", "Final_Encounter_Obj"},
};
}  // namespace

int mission_brief_strings(size_t record, char** objective_out, char** brief_out)
{
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    for (const BriefTemplates& entry : brief_templates) {
        if (entry.type != type)
            continue;
        genstr_load_substitutions();
        char* const brief = genstr_expand(record, entry.brief, nullptr, 0);
        char* const objective = genstr_expand(record, entry.objective, nullptr, 0);
        *brief_out = brief;
        *objective_out = objective;
        return 1;
    }
    return 0;
}

// The mission keywords: the words of the mission generator's files, unit kinds first, then the grammar.
#include "sim/mission/keywords.h"

#include "game/utils/textcase.h"

namespace {
// Maps words to keyword numbers and back through one table, in which a word's position is its
// mission_keyword value. A word put in the middle shifts the numbers after it, so the enum,
// UNIT_KIND_COUNT and the alien range from "blob" (18) to "mother" (32) have to move with it.
constexpr const char* keyword_words[MISSION_KEYWORD_COUNT] = {
    "pd_cannon", "pd_laser",  "l_cupola",     "mobile_sam",    "lr_sam",       "atav",
    "sd_mines",  "delta",     "catapult",     "astrofortress", "flat_top",     "assault_transport",
    "freighter", "onedin",    "defense_sat1", "defense_sat2",  "space_turret", "space_station",
    "blob",      "humper",    "maggis",       "burrower",      "gobbler",      "banger",
    "spitter",   "feeder",    "slugger",      "crawler",       "glowball",     "thunderer",
    "slider",    "crystal",   "mother",       "gamma",         "hornisse",     "ishigaki",
    "level",     "end_level", "turn",         "list",          "wave",         "attacker",
    "defender",  "formation", "cost",         "core",          "escort",       "modifiers",
};

}  // namespace

int32_t missgen_keyword_index(const char* word)
{
    if (!word || !*word)
        return -1;
    for (int32_t index = 0; index < MISSION_KEYWORD_COUNT; ++index)
        if (text_same_blind(word, keyword_words[index]))
            return index;
    return -1;
}

const char* missgen_keyword_word(int32_t keyword)
{
    // An index outside the table gives an empty string and not null, so the result can be printed
    // as it is.
    return keyword >= 0 && keyword < MISSION_KEYWORD_COUNT ? keyword_words[keyword] : "";
}

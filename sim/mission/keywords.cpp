// The mission keywords: the words of the mission generator's files, unit kinds first, then the grammar.
#include "sim/mission/keywords.h"

namespace {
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

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool mission_word_is(const char* word, const char* lower_word)
{
    for (; *word && *lower_word; ++word, ++lower_word)
        if (lower(*word) != *lower_word)
            return false;
    return *word == *lower_word;
}

int32_t missgen_keyword_index(const char* word)
{
    if (!word || !*word)
        return -1;
    for (int32_t index = 0; index < MISSION_KEYWORD_COUNT; ++index)
        if (mission_word_is(word, keyword_words[index]))
            return index;
    return -1;
}

const char* missgen_keyword_word(int32_t keyword)
{
    return keyword >= 0 && keyword < MISSION_KEYWORD_COUNT ? keyword_words[keyword] : "";
}

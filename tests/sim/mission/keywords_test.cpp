/*
 * Checks the mission keyword table in both directions: an index gives its word, and that word in
 * any letter case gives the index back. A second test pins chosen words to fixed positions,
 * because the alien and unit checks and other code that uses these numbers depend on the order.
 * The rest covers what fails, with -1 for an unknown word and an empty string for a bad index.
 */
#include "sim/mission/keywords.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {
TEST(MissionKeywords, EveryWordFindsItsOwnIndexInAnyCase)
{
    for (int32_t index = 0; index < MISSION_KEYWORD_COUNT; ++index) {
        const std::string word = missgen_keyword_word(index);
        std::string upper = word;
        // The cast matters because toupper has undefined behaviour for a negative char.
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(missgen_keyword_index(word.c_str()), index) << word;
        EXPECT_EQ(missgen_keyword_index(upper.c_str()), index) << upper;
    }
}

TEST(MissionKeywords, KindsAndGrammarWordsStandWhereThePlacementExpectsThem)
{
    const struct {
        const char* word;
        int32_t index;
    } rows[] = {
        {"pd_cannon", 0}, {"sd_mines", 6},  {"delta", 7},      {"freighter", 12}, {"space_station", 17}, {"blob", 18},
        {"mother", 32},   {"ishigaki", 35}, {"LEVEL", 36},     {"Level", 36},     {"end_level", 37},     {"turn", 38},
        {"list", 39},     {"wave", 40},     {"formation", 43}, {"cost", 44},      {"modifiers", 47},
    };
    for (const auto& row : rows)
        EXPECT_EQ(missgen_keyword_index(row.word), row.index) << row.word;
}

TEST(MissionKeywords, NonKeywordsAnswerMinusOne)
{
    // Near misses on both sides of "level", and "delta " with its trailing space, show that only a
    // whole word matches.
    for (const char* word : {"", "levels", "leve", "primary", "12", "delta ", "#level"})
        EXPECT_EQ(missgen_keyword_index(word), -1) << '"' << word << '"';
    EXPECT_EQ(missgen_keyword_index(nullptr), -1);
    EXPECT_STREQ(missgen_keyword_word(48), "");
    EXPECT_STREQ(missgen_keyword_word(-1), "");
}

TEST(MissionKeywords, OnlyTheFifteenAlienKindsArriveByDate)
{
    int aliens = 0;
    // Starts at -1 and runs one past the last index, so a value outside the table that passed as
    // an alien would spoil the sum.
    for (int32_t kind = -1; kind <= MISSION_KEYWORD_COUNT; ++kind)
        aliens += is_alien_kind(kind);
    EXPECT_EQ(aliens, 15);
    EXPECT_TRUE(is_alien_kind(MK_BLOB) && is_alien_kind(MK_MOTHER));
    EXPECT_FALSE(is_alien_kind(MK_SPACE_STATION) || is_alien_kind(MK_GAMMA));
    EXPECT_TRUE(is_unit_kind(MK_ISHIGAKI));
    EXPECT_FALSE(is_unit_kind(MK_LEVEL));
}
}  // namespace

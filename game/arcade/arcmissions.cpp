// Arcade missions: the ready-made mission records of "missions.dat" that the arcade game flies in turn.
#include "game/arcade/arcmissions.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/arcade/optionset.h"
#include "game/strategy/engine.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"
#include "game/utils/textcase.h"

namespace {
constexpr const char* missions_file = "missions.dat";
constexpr size_t word_size = 32;
constexpr int16_t no_mine_location = 99;
constexpr int16_t offered = 1;
constexpr size_t number_byte = 1;  // the speaker text's second byte keeps the line's number

struct WordValue {
    const char* word;
    int16_t value;
};
constexpr WordValue type_words[] = {
    {"DEFEND_MINE", 1},   {"CAPTURE_MINE", 2},       {"ATTACK_CONVOY", 3},
    {"DEFEND_CONVOY", 4}, {"ATTACK_PIRATE_BASE", 6}, {"INTERCEPT_CONVOY", 7},
};
constexpr WordValue sponsor_words[] = {
    {"MERCURY", SIDE_MERCURY}, {"VENUS", SIDE_VENUS}, {"EARTH", SIDE_EARTH}, {"MARS", SIDE_MARS}, {"UPN", SIDE_UPN},
};
constexpr WordValue attacker_words[] = {
    {"MERCURY", SIDE_MERCURY}, {"VENUS", SIDE_VENUS},     {"EARTH", SIDE_EARTH},
    {"MARS", SIDE_MARS},       {"PIRATES", SIDE_PIRATES}, {"UPN", SIDE_UPN},
};
constexpr WordValue defender_words[] = {
    {"MERCURY", SIDE_MERCURY}, {"VENUS", SIDE_VENUS},     {"EARTH", SIDE_EARTH},
    {"MARS", SIDE_MARS},       {"PIRATES", SIDE_PIRATES},
};

// One line of the file being read: a token that is missing stops the program naming the file and line
// (0: the count before the missions), with what was expected and what stands there on the lines under it.
struct MissionLine : FileTokens<MissionLine> {
    fileio_file* file;
    int line;   // from 1
    int lines;  // the missions the count announced

    [[noreturn]] void fail(long start, TokenKind kind, size_t size) const
    {
        char where[64];
        if (line == 0)
            std::snprintf(where, sizeof where, "its first number, the count of missions");
        else
            std::snprintf(where, sizeof where, "mission %d of %d", line, lines);
        file_reading_token_fault(file, start, where, kind, size);
        stop("%s %d", missions_file, line);
    }
};

// The word's value from a list; a word not in the list leaves the field as it was.
template <size_t N>
void set_from_word(size_t field, const char* word, const WordValue (&list)[N])
{
    for (const WordValue& entry : list)
        if (text_same_blind(word, entry.word)) {
            campaign_write_i16(field, entry.value);
            return;
        }
}

int moon_named(const char* word)
{
    char name[MN_NAME_SIZE];
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        if (name[0] != '\0' && text_same_blind(name, word))
            return moon;
    }
    return -1;
}

// The mine slot of a moon: the moon's own, or a new minor mine of the defender's. A moon that is not
// one, or a mine that cannot be added (the defender is no planet, the pool is full), leaves the mission
// without a mine.
int16_t mine_location(int moon, int defender)
{
    if (moon < 0 || moon >= MOON_COUNT)
        return no_mine_location;
    const int slot = moon_mine_slot(moon);
    if (slot >= 0 && slot < MINE_COUNT)
        return static_cast<int16_t>(slot);
    const int added = mine_add(defender, moon, MINE_MINOR);
    if (added < 0)
        return no_mine_location;
    moon_link_mine(moon, added);
    return static_cast<int16_t>(added);
}

void set_location(size_t record, const char* word)
{
    if (text_same_blind(word, "NULL")) {
        campaign_write_i16(record + MR_LOCATION, no_mine_location);
        return;
    }
    int moon = campaign_read_i16(record + MR_LOCATION);
    if (text_same_blind(word, "RANDOM"))
        moon = random_in_range(0, MOON_COUNT - 1);
    else if (moon_named(word) >= 0)
        moon = moon_named(word);
    campaign_write_i16(record + MR_LOCATION, mine_location(moon, campaign_read_i16(record + MR_DEFENDER)));
}

void read_mission(const MissionLine& line, size_t record)
{
    char word[word_size];
    line.word(word, sizeof word);
    set_from_word(record + MR_TYPE, word, type_words);
    line.word(word, sizeof word);
    set_from_word(record + MR_SPONSOR, word, sponsor_words);
    line.word(word, sizeof word);
    set_from_word(record + MR_ATTACKER, word, attacker_words);
    line.word(word, sizeof word);
    set_from_word(record + MR_DEFENDER, word, defender_words);
    line.word(word, sizeof word);
    set_location(record, word);
    const uint32_t number = line.number();
    campaign_write_u8(record + MR_SPEAKER, 0);
    campaign_write_u8(record + MR_SPEAKER + number_byte, static_cast<uint8_t>(number));
    campaign_write_u8(record + MR_MESSAGE, 0);
    campaign_write_i32(record + MR_RESULT, offered);
}
}  // namespace

ArcadeNewCampaign arcade_new_campaign = strat_new_campaign;

void arcade_new_campaign_reset() { arcade_new_campaign = strat_new_campaign; }

void load_arcade_missions()
{
    arcade_new_campaign();
    MissionLine line{{}, GAME_OPEN_OR_STOP(arcade_folder(), missions_file, "rb"), 0, 0};
    const FileReading reading(missions_file);
    const uint32_t counted = line.number();
    const int count = counted < ARCADE_MISSION_LIMIT ? static_cast<int>(counted) : ARCADE_MISSION_LIMIT;
    line.lines = count;
    campaign_write_i16(CS_ARCADE_MISSION_COUNT, static_cast<int16_t>(count));
    for (int i = 0; i < count; ++i) {
        line.line = i + 1;
        read_mission(line, mission_record_offset(CS_ARCADE_MISSIONS, i));
    }
    sfclose(line.file);
}

int arcade_mission_count()
{
    const int count = campaign_read_i16(CS_ARCADE_MISSION_COUNT);
    return count < 0 ? 0 : count > ARCADE_MISSION_LIMIT ? ARCADE_MISSION_LIMIT : count;
}

int arcade_mission_select(int number)
{
    if (number < 0 || number >= arcade_mission_count())
        return 0;
    std::memmove(campaign_state + CS_SINGLE_MISSION, campaign_state + mission_record_offset(CS_ARCADE_MISSIONS, number),
                 MISSION_RECORD_SIZE);
    return 1;
}

// The difficulty tables of "diflevel.dat" and the choice of the two sides' levels.
#include "sim/mission/diflevel.h"

#include <cstring>

#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "game/strategy/offers.h"
#include "sim/frame/ringlist.h"
#include "sim/mission/missfile.h"

namespace {
// Reads the difficulty tables and turns a mission's type and turn into one level per side. The
// turn picks a row whose range yields a random number, the type's addend is added, and the sum is
// looked up in the thresholds; a friendly side adds its own addend to the same sum.
// missgen_read_diflevel must run first, because both lookups stop when there are no rows. The rows
// belong to the ring lists in the shared state and are freed with them.
constexpr const char* file_name = "diflevel.dat";
constexpr int32_t key_offer_column = 0;
constexpr int32_t other_column = 1;
constexpr int32_t first_turn = 1;
constexpr int32_t second_turn = 2;

struct DiflevelState {
    difficulty_tables tables{};
};
DiflevelState state;

// The types whose other side also gets a table: its level is the friendly level.
bool has_friendly_side(int32_t type)
{
    return type == MISSION_DEFEND_MINE || type == MISSION_CAPTURE_MINE || type == MISSION_DEFEND_CONVOY ||
           type == MISSION_ATTACK_INFESTATION || type == MISSION_INTERCEPT_INFESTATION;
}
// Defend mine and defend convoy: the enemy is the attacker.
bool enemy_attacks(int32_t type) { return type == MISSION_DEFEND_MINE || type == MISSION_DEFEND_CONVOY; }

// Looks one word ahead and puts it back, so that a file ending early is reported with the table's
// name, while missfile_read_number still does the parsing and turns away words that are no
// integer.
int32_t next_number(MissionWords& words, const char* what)
{
    char word[MISSION_WORD_SIZE];
    if (!missfile_next_word(&words, word))
        missfile_bad_data(words.name, "the file ends in the %s", what);
    missfile_push_back(&words, word);
    return missfile_read_number(&words, what);
}

void append_row(RingNode* list, void* row)
{
    ring_push_back(row, list);
    // A row in the ring has a successor, itself when it is alone, so none means that the row was
    // not added.
    if (!ring_next(row, list))
        missfile_out_of_memory(__LINE__);
}

RingNode* new_list()
{
    RingNode* const list = ring_new();
    if (!list)
        missfile_out_of_memory(__LINE__);
    return list;
}

void free_rows(RingNode** list)
{
    if (!*list)
        return;
    while (void* const row = ring_first(*list)) {
        // The row leaves the ring before its block is freed, and the loop then takes the new first
        // row.
        ring_remove_value(row, *list);
        block_free_sized(row);
    }
    ring_free(*list);
    *list = nullptr;
}

void read_turn_rows(MissionWords& words)
{
    for (;;) {
        const int32_t turn = next_number(words, "turn table");
        // The closing negative number stands alone; no minimum and maximum follow it.
        if (turn < 0)
            return;
        turn_row* const row = static_cast<turn_row*>(missfile_alloc(sizeof(turn_row), __LINE__));
        row->turn = turn;
        row->minimum = next_number(words, "turn table");
        row->maximum = next_number(words, "turn table");
        append_row(state.tables.turns, row);
    }
}

void read_threshold_rows(MissionWords& words)
{
    for (;;) {
        const int32_t threshold = next_number(words, "threshold table");
        if (threshold < 0)
            return;
        threshold_row* const row = static_cast<threshold_row*>(missfile_alloc(sizeof(threshold_row), __LINE__));
        row->threshold = threshold;
        row->level = next_number(words, "threshold table");
        append_row(state.tables.thresholds, row);
    }
}

const turn_row& row_for_turn(int32_t turn)
{
    RingNode* const list = state.tables.turns;
    void* const first = list ? ring_first(list) : nullptr;
    for (void* at = first; at; at = ring_next(at, list)) {
        const turn_row* const row = static_cast<const turn_row*>(at);
        // The first row at or above the turn wins, so the rows must ascend: with rows for turns 5
        // and 10, turn 7 uses the row for 10. A turn past the last row stops.
        if (row->turn >= turn)
            return *row;
        // The ring wraps round to its first row, so without this check a turn that no row covers
        // would loop forever.
        if (ring_next(at, list) == first)
            break;
    }
    missfile_bad_data(file_name, "no row of the turn table covers turn %d", turn);
}

int32_t level_for_sum(int64_t sum)
{
    RingNode* const list = state.tables.thresholds;
    void* const first = list ? ring_first(list) : nullptr;
    for (void* at = first; at; at = ring_next(at, list)) {
        const threshold_row* const row = static_cast<const threshold_row*>(at);
        // Stored thresholds are zero or more, because a negative one ends the table, so a negative
        // sum takes the first row.
        if (row->threshold >= sum)
            return row->level;
        if (ring_next(at, list) == first)
            break;
    }
    missfile_bad_data(file_name, "no row of the threshold table covers %lld", static_cast<long long>(sum));
}

// The first two turns are played at the lowest levels.
int32_t cap_for_turn(int32_t level, int32_t turn)
{
    // The -1 of a side without a table must come through unchanged and not become level 1.
    if (level <= 0)
        return level;
    if (turn == first_turn)
        return 1;
    if (turn == second_turn && level > 2)
        return 2;
    return level;
}
}  // namespace

const difficulty_tables& missgen_difficulty() { return state.tables; }

void missgen_read_diflevel(fileio_file* file, const char* name)
{
    missgen_free_difficulty();
    state.tables.turns = new_list();
    state.tables.thresholds = new_list();
    MissionWords words;
    missfile_words_start(&words, file, name);
    read_turn_rows(words);
    for (auto& addends : state.tables.type_addends) {
        addends[key_offer_column] = next_number(words, "type addends");
        addends[other_column] = next_number(words, "type addends");
    }
    state.tables.friendly_addend = next_number(words, "friendly addend");
    read_threshold_rows(words);
}

void missgen_pick_levels(int32_t type, int32_t turn, bool key_offer, int32_t out[2])
{
    if (type < 1 || type > MISSION_TYPE_COUNT)
        missfile_check_failed(__LINE__);
    const turn_row& row = row_for_turn(turn);
    // Drawn once for both sides, and held in 64 bits so that the addends cannot overflow the sum.
    // With c = 40, d = 5 and a friendly addend of -10, the enemy looks up 45 and the friendly side
    // 35.
    const int64_t c = random_in_range(row.minimum, row.maximum);
    const int64_t d = state.tables.type_addends[type - 1][key_offer ? key_offer_column : other_column];
    const int32_t enemy = level_for_sum(c + d);
    const int32_t friendly = has_friendly_side(type) ? level_for_sum(c + d + state.tables.friendly_addend) : -1;
    // An attack on a convoy has no friendly table and no attacking enemy, so it gives -1 in out[0]
    // and the enemy's level in out[1].
    out[0] = cap_for_turn(enemy_attacks(type) ? enemy : friendly, turn);
    out[1] = cap_for_turn(enemy_attacks(type) ? friendly : enemy, turn);
}

void missgen_free_difficulty()
{
    free_rows(&state.tables.turns);
    free_rows(&state.tables.thresholds);
    std::memset(state.tables.type_addends, 0, sizeof state.tables.type_addends);
    state.tables.friendly_addend = 0;
}

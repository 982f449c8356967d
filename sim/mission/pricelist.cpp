// The sides' price lists: formation groups bought with the side's points, and the purchase that gives
// every wave of a force table one group.
#include "sim/mission/pricelist.h"

#include <cstring>

#include "engine/base/list.h"
#include "engine/base/memory.h"
#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "game/utils/gameutil.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/keywords.h"
#include "sim/mission/missfile.h"
#include "sim/mission/missgen.h"
#include "sim/mission/orbat.h"

namespace {
// The planet limits are matched to their column by distance from TEAM_MERCURY, so this count and
// the order of the planet teams must agree with the "level" rows of the price lists.
constexpr int32_t planet_columns = 4;
constexpr int32_t lowest_base = 2;
// This is both the floor for a wave's budget and the lowest cost that find_candidates accepts, so
// a group costing 0 or less cannot be bought.
constexpr int32_t cheapest_cost = 1;
constexpr int32_t budget_draw_high = 4;

// State carried from one keyword to the next while a price list is read. group is the group that
// cost, level and unit lines apply to; while it is null, such lines are still parsed but change
// nothing. name is the caller's buffer, which a redirect overwrites.
struct PriceReader {
    MissionWords words;
    char* name;
    int32_t level;
    int32_t team;
    price_list* prices;
    price_group* group = nullptr;
};

void add_group(PriceReader& reader)
{
    // Only lines is set here. cost, limit and bought start as missfile_alloc delivers them, and
    // drop_unlimited_groups reads limit even when no "level" line matched.
    price_group* const group = static_cast<price_group*>(missfile_alloc(sizeof(price_group), __LINE__));
    group->lines = missfile_list_create(__LINE__);
    missfile_list_append(group, reader.prices->groups, __LINE__);
    reader.group = group;
}

// The limit column of the team: one number for the aliens and the pirates, one of four for the planets.
void read_limit(PriceReader& reader)
{
    const int32_t level = missfile_read_number(&reader.words, "level");
    // Returning here leaves the limit numbers unread, for the keyword scan of
    // missgen_read_price_list to pass over.
    if (level != reader.level || !reader.group || reader.team < TEAM_ALIENS || reader.team > TEAM_MARS)
        return;
    if (reader.team == TEAM_ALIENS || reader.team == TEAM_PIRATES) {
        reader.group->limit = missfile_read_number(&reader.words, "level");
        return;
    }
    // The loop reads the whole row even after its column matched, so the reader ends behind the
    // last number. For the team TEAM_MERCURY + 2 the third number becomes the limit.
    for (int32_t column = 0; column < planet_columns; ++column) {
        const int32_t limit = missfile_read_number(&reader.words, "level");
        if (column == reader.team - TEAM_MERCURY)
            reader.group->limit = limit;
    }
}

void read_unit_line(PriceReader& reader, int32_t kind)
{
    const int32_t count = missfile_read_number(&reader.words, missgen_keyword_word(kind));
    // The count is checked before the group is, so a bad count is reported even on a line that
    // would be ignored. 0 is accepted.
    if (count < 0 || count > ORBAT_UNIT_COUNT_LIMIT)
        missfile_bad_data(reader.words.name, "%d %s: the count is not 0 to %d", count, missgen_keyword_word(kind),
                          ORBAT_UNIT_COUNT_LIMIT);
    if (!reader.group)
        return;
    missgen_defer_unit(kind);
    price_line* const line = static_cast<price_line*>(missfile_alloc(sizeof(price_line), __LINE__));
    line->kind = kind;
    line->count = count;
    missfile_list_append(line, reader.group->lines, __LINE__);
}

// Handles "turn N file": an alien age of N or more continues the reading in the named file. With
// "turn 40", age 39 stays in the current file and age 40 switches. Groups read so far are kept,
// and the current group stays open across the switch.
void read_redirect(PriceReader& reader)
{
    const int32_t turn = missfile_read_number(&reader.words, "turn");
    char name[MISSION_FILE_NAME_SIZE];
    // The name is read before the age is tested, so that it is consumed even when the redirect
    // does not apply.
    if (!missfile_read_file_name(&reader.words, name))
        missfile_bad_data(reader.words.name, "no file name follows \"turn %d\"", turn);
    if (missgen_alien_age() < turn)
        return;
    // Copies the full MISSION_FILE_NAME_SIZE bytes, so the buffer passed to
    // missgen_read_price_list must be at least that large.
    std::memcpy(reader.name, name, MISSION_FILE_NAME_SIZE);
    missfile_redirect(&reader.words, name, __LINE__);
}

void read_keyword(PriceReader& reader, int32_t keyword)
{
    if (keyword == MK_FORMATION) {
        add_group(reader);
    } else if (keyword == MK_COST) {
        const int32_t cost = missfile_read_number(&reader.words, "cost");
        if (reader.group)
            reader.group->cost = cost;
    } else if (keyword == MK_LEVEL) {
        read_limit(reader);
    } else if (is_unit_kind(keyword)) {
        read_unit_line(reader, keyword);
    } else if (keyword == MK_TURN) {
        read_redirect(reader);
    } else {
        // A keyword of another sort closes the group: cost, level and unit lines after it are
        // ignored until the next MK_FORMATION.
        reader.group = nullptr;
    }
}

void free_group(price_group* group)
{
    // The lines go first, because the group holds the pointer to them.
    free_list_payloads(&group->lines);
    block_free_sized(group);
}

// Moves the groups with a positive limit to a new list in their old order and frees the others, so
// each group ends up either owned by the new list or released.
void drop_unlimited_groups(price_list* prices)
{
    ListNode* const kept = missfile_list_create(__LINE__);
    while (void* const item = list_pop_front(prices->groups)) {
        price_group* const group = static_cast<price_group*>(item);
        if (group->limit > 0)
            missfile_list_append(group, kept, __LINE__);
        else
            free_group(group);
    }
    list_destroy(prices->groups);
    prices->groups = kept;
}

// Every wave's budget: an equal share of the points, moved by one either way, with what is left over
// spread over the waves and the rest given to the last. A budget below the cheapest cost is raised to
// it, so that the draws can never leave a wave unable to buy.
void share_points(ListNode* waves, int32_t points)
{
    // The count must not be 0, as it divides the points; missgen_purchase checks this. Example: 10
    // points for 3 waves give base 3 and rest 1. Draws of 3, 2 and 1 make the budgets 4, 4 and 2,
    // with rest going 0, -1, 0.
    const int32_t n = list_count(waves);
    int32_t base = points / n;
    int32_t rest = points % n;
    int32_t j = 1;
    for (void* item = list_next(nullptr, waves); item; item = list_next(item, waves), ++j) {
        orbat_wave* const wave = static_cast<orbat_wave*>(item);
        int32_t budget = base;
        if (random_in_range(1, budget_draw_high) == 1) {
            --budget;
            ++rest;
        } else {
            ++budget;
            --rest;
        }
        if (j < n) {
            if (random_in_range(1, n) < rest)
                ++budget;
        } else {
            budget += rest;
        }
        // rest can be negative when the last wave takes it. With 20 points, 10 waves and no draw
        // of 1, the last budget is 3 - 10 = -7, which becomes 1.
        wave->budget = budget < cheapest_cost ? cheapest_cost : budget;
        // Raised after the first wave's budget is set, so that wave still works from the plain
        // share and the later ones from at least 2.
        if (base < lowest_base)
            base = lowest_base;
    }
}

// The groups of the dearest cost within the budget, in reverse list order.
ListNode* find_candidates(const price_list* prices, int32_t budget)
{
    // 0 means that no group is affordable, and the returned list is then empty. With costs 5, 8, 8
    // and 12 and a budget of 10, dearest is 8 and both groups of that cost are candidates.
    int32_t dearest = 0;
    for (void* item = list_next(nullptr, prices->groups); item; item = list_next(item, prices->groups)) {
        const int32_t cost = static_cast<price_group*>(item)->cost;
        if (cost >= cheapest_cost && cost <= budget && cost > dearest)
            dearest = cost;
    }
    ListNode* const candidates = missfile_list_create(__LINE__);
    for (void* item = list_next(nullptr, prices->groups); item; item = list_next(item, prices->groups))
        if (dearest > 0 && static_cast<price_group*>(item)->cost == dearest && !list_push_front(item, candidates))
            missfile_out_of_memory(__LINE__);
    return candidates;
}

// Turns the group's lines into new formations of the wave. wave->bought must already be a list.
void buy_group(orbat_wave* wave, price_group* group, price_list* prices)
{
    for (void* item = list_next(nullptr, group->lines); item; item = list_next(item, group->lines)) {
        const price_line* const line = static_cast<const price_line*>(item);
        missfile_list_append(orbat_new_formation(0, line->kind, line->count, 0), wave->bought, __LINE__);
    }
    const int32_t before = group->bought++;
    if (before >= group->limit) {
        // This must come after the loop above, since free_group releases the lines it reads. The
        // group leaves the list before it is freed, so that later waves cannot find it.
        list_remove(group, prices->groups);
        free_group(group);
    }
}

// A points table that is cut short or damaged is read as far as it goes; what it lacks is named on the
// error output, as the sides then buy with the points they already hold (a side without a level has
// no force to buy for).
void note_unread_points(const char* name, const int32_t levels[2], const int32_t points[2], const bool found[2],
                        int32_t skipped)
{
    if (skipped > 0)
        file_note(name, "%d word%s outside the \"level\" lines (damaged?): skipped", skipped, skipped == 1 ? "" : "s");
    for (int side = 0; side < 2; ++side) {
        // Two sides on the same level share one table line, so a missing line is reported once for
        // both.
        const bool same_level_noted = side == 1 && levels[0] == levels[1];
        if (!found[side] && !same_level_noted && levels[side] >= 0)
            file_note(name, "no line for level %d (cut short or damaged?): the side keeps %d points", levels[side],
                      points[side]);
    }
}

// Buys exactly one group, picked at random among the dearest affordable ones. Points left in the
// budget are not passed on to another wave.
void buy_for_wave(orbat_wave* wave, price_list* prices)
{
    ListNode* const candidates = find_candidates(prices, wave->budget);
    const int32_t count = list_count(candidates);
    if (count == 0) {
        list_destroy(candidates);
        stop("MISS_GEN - FATAL ERROR - unable to purchase %d point unit (or less)\n", wave->budget);
    }
    const int32_t pick = random_in_range(1, count);
    void* item = list_next(nullptr, candidates);
    for (int32_t position = 1; position < pick && item; ++position)
        item = list_next(item, candidates);
    // The candidates are borrowed from prices->groups, so only the temporary list goes here; the
    // picked group is still needed below.
    list_destroy(candidates);
    buy_group(wave, static_cast<price_group*>(item), prices);
}
}  // namespace

// Replaces the groups of prices but leaves its points alone. prices->groups must be null or a
// valid list on entry, as the old groups are freed first.
void missgen_read_price_list(fileio_file** file, char* name, int32_t level, int32_t team, price_list* prices)
{
    free_orbat_table(prices);
    prices->groups = missfile_list_create(__LINE__);
    PriceReader reader{};
    missfile_words_start(&reader.words, *file, name);
    reader.name = name;
    reader.level = level;
    reader.team = team;
    reader.prices = prices;
    for (int32_t keyword = missfile_next_keyword(&reader.words); keyword >= 0;
         keyword = missfile_next_keyword(&reader.words)) {
        // A redirect may put another file into reader.words, so the caller's handle is updated
        // after each keyword.
        read_keyword(reader, keyword);
        *file = reader.words.file;
    }
    *file = reader.words.file;
    // Limits follow the start of their group, so which groups to drop is known only once reading
    // has ended.
    drop_unlimited_groups(prices);
}

void missgen_read_points(fileio_file* file, const char* name, const int32_t levels[2], int32_t points[2])
{
    MissionWords words;
    missfile_words_start(&words, file, name);
    bool found[2] = {false, false};
    int32_t skipped = 0;
    char word[MISSION_WORD_SIZE];
    while (missfile_next_word(&words, word)) {
        if (missgen_keyword_index(word) != MK_LEVEL) {
            ++skipped;
            continue;
        }
        const int32_t level = missfile_read_number(&words, "level");
        const int32_t value = missfile_read_number(&words, "level");
        // The value is checked for any level, including those neither side has.
        if (value < 0 || value > MISSION_POINTS_LIMIT)
            missfile_bad_data(words.name, "level %d has %d points, not 0 to %d", level, value, MISSION_POINTS_LIMIT);
        for (int side = 0; side < 2; ++side)
            if (levels[side] == level) {
                // Both sides take the value if they share the level, and a later line for the same
                // level replaces an earlier one. A side without a line keeps what the caller
                // passed in.
                points[side] = value;
                found[side] = true;
            }
    }
    note_unread_points(words.name, levels, points, found, skipped);
}

void missgen_purchase(force_table* force, price_list* prices)
{
    if (!force->waves || !prices->groups || list_count(force->waves) == 0)
        return;
    // All budgets are drawn before the first purchase. Changing this order would change which
    // random numbers the purchases get.
    share_points(force->waves, prices->points);
    for (void* item = list_next(nullptr, force->waves); item; item = list_next(item, force->waves))
        buy_for_wave(static_cast<orbat_wave*>(item), prices);
}

void free_orbat_table(price_list* prices)
{
    if (!prices->groups)
        return;
    while (void* const item = list_pop_front(prices->groups))
        free_group(static_cast<price_group*>(item));
    list_destroy(prices->groups);
    // The null pointer makes a second call harmless and lets missgen_read_price_list start by
    // calling this.
    prices->groups = nullptr;
}

// Planets, moons and mines: the inner planets' stability, strength and secession, the outer planets' moons,
// the pool of mines on them, and the chart tables that move stability.
#include "game/strategy/planets.h"

#include <cstdio>
#include <cstring>

#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/strategy/news.h"
#include "game/strategy/stratfile.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/setpaths.h"
#include "game/utils/textcase.h"

// Both tables stay zero until charts_read and contrib_read fill them and go back to zero in
// planets_tidyup. planets_read draws thresholds from charts, so charts_read has to come first.
int16_t charts[CHART_ROWS][CHART_COLUMNS] = {};
int16_t contrib[CONTRIB_SIZE][CONTRIB_SIZE] = {};

namespace {
constexpr const char* planets_file = "planets.dat";
constexpr const char* charts_file = "charts.dat";
constexpr const char* contrib_file = "contrib.dat";
constexpr const char* strategy_folder_name = "strategy";
// allocate_mines looks both names up through moon_find, which has no "not found" result, so every
// language's "planets.dat" must name these two moons in a spelling that text_same_blind accepts.
constexpr const char* mars_minor_moon = "Mimas";
constexpr const char* mars_major_moon = "Dione";

// The size counts the closing zero, hence 151 for 150 characters.
constexpr size_t description_size = 151;  // at most 150 characters
constexpr int16_t initial_stability = 10;
constexpr int stability_margin = 3;  // a new planet starts at least this far above its threshold
constexpr int danger_margin = 2;     // at most this far above the threshold is the danger zone
constexpr int warning_margin = 5;
constexpr int caution_margin = 7;
constexpr int earth_content_stability = 12;
constexpr int major_overrun_count = 4;  // overrun when the count passes it
constexpr int minor_overrun_count = 2;
// Marks a turn with no recorded value. As a recorded stability it compares as very low, so it
// counts as being in the danger zone already.
constexpr int16_t unset_history = -1;

// News of each inner planet, by planet index (Mercury, Venus, Earth, Mars).
constexpr int news_recovered[INNER_PLANET_COUNT] = {65, 64, 62, 63};
constexpr int news_entered_danger[INNER_PLANET_COUNT] = {8, 7, 5, 6};
constexpr int news_in_danger[INNER_PLANET_COUNT] = {37, 36, 34, 35};
constexpr int news_within_warning[INNER_PLANET_COUNT] = {44, 42, 43, 45};
constexpr int news_within_caution[INNER_PLANET_COUNT] = {40, 131, 39, 41};
constexpr int news_seceded[INNER_PLANET_COUNT] = {4, 3, 1, 2};
constexpr int news_earth_content = 38;

// What is kept outside the campaign block: the strategy folder's path and the description texts,
// owned here until planets_tidyup frees them. Everything else about planets, moons and mines is
// read from and written to the campaign block through offsets.
struct PlanetsState {
    fileio_path* strategy_path = nullptr;
    char* inner_text[INNER_PLANET_COUNT] = {};
    char* outer_text[OUTER_PLANET_COUNT] = {};
    char* moon_text[MOON_COUNT] = {};
};
PlanetsState state;

bool is_planet(int planet) { return planet >= 0 && planet < INNER_PLANET_COUNT; }
bool is_mine(int mine) { return mine >= 0 && mine < MINE_COUNT; }
bool is_moon(int moon) { return moon >= 0 && moon < MOON_COUNT; }
bool is_outer_planet(int planet) { return planet >= 0 && planet < OUTER_PLANET_COUNT; }

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The field accessors for planets, mines and moons do no range check and would turn a bad index
// into a wrong offset. Callers test the index first with is_planet, is_mine or is_moon, or loop
// inside the counts.
int16_t planet_field(int planet, size_t field) { return campaign_read_i16(planet_offset(planet) + field); }
void set_planet_field(int planet, size_t field, int value)
{
    // Values are narrowed to 16 bits without a check, so callers keep them in that range.
    campaign_write_i16(planet_offset(planet) + field, static_cast<int16_t>(value));
}
// Tests the index before the field is read, so functions guarded by it accept any number. A
// seceded planet is treated like one that doesn't exist.
bool is_live_planet(int planet) { return is_planet(planet) && planet_field(planet, PL_SECEDED) == 0; }

size_t list_entry(size_t list, int index) { return list + 2 * static_cast<size_t>(index); }

int16_t mine_field(int mine, size_t field) { return campaign_read_i16(mine_offset(mine) + field); }
void set_mine_field(int mine, size_t field, int value)
{
    campaign_write_i16(mine_offset(mine) + field, static_cast<int16_t>(value));
}
// A mine slot is in use exactly when its owner isn't NO_OWNER. Moon, size and infestation of a
// free slot are leftovers, so the getters test this before giving them out.
bool is_owned_mine(int mine) { return is_mine(mine) && mine_field(mine, MI_OWNER) != NO_OWNER; }

int16_t moon_field(int moon, size_t field) { return campaign_read_i16(moon_offset(moon) + field); }
void set_moon_field(int moon, size_t field, int value)
{
    campaign_write_i16(moon_offset(moon) + field, static_cast<int16_t>(value));
}

// The history index of the current turn, kept inside the 30 turns the histories hold.
int history_index() { return clamp(campaign_read_i16(CS_CAMPAIGN_TURN) - 1, 0, PLANET_HISTORY_TURNS - 1); }
int recorded_stability(int planet)
{
    return planet_field(planet, PL_STABILITY_HISTORY + 2 * static_cast<size_t>(history_index()));
}

// Posts at most one event, for the narrowest band the stability falls in. With a threshold of 6,
// stability up to 8 is danger, 9 to 11 warning, 12 and 13 caution, and 14 or more posts nothing.
void post_level_news(int planet)
{
    const int threshold = planet_field(planet, PL_THRESHOLD);
    const int stability = planet_field(planet, PL_STABILITY);
    if (stability <= threshold + danger_margin) {
        // The danger news depends on the stability that planet_record_history stored for this
        // turn: above the zone then and inside it now means just entered. Without a recorded value
        // the planet counts as having been in danger already.
        const bool just_entered = recorded_stability(planet) > threshold + danger_margin;
        news_queue_event(just_entered ? news_entered_danger[planet] : news_in_danger[planet]);
    } else if (stability <= threshold + warning_margin) {
        news_queue_event(news_within_warning[planet]);
    } else if (stability <= threshold + caution_margin) {
        news_queue_event(news_within_caution[planet]);
    }
}

// Keeps a description unless one is kept already.
void keep_description(char*& kept, const char* text)
{
    // The first text wins: reading "planets.dat" again leaves earlier descriptions in place until
    // planets_tidyup has run, which also keeps a second read from losing the memory of the first
    // copy.
    if (!kept)
        kept = STRATEGY_COPY_TEXT(text);
}

// Fills a table as one flat run of count numbers, row after row, so the file lists all columns of
// row 0 before row 1.
void read_numbers(const char* name, int16_t* values, int count)
{
    StrategyFile reader{GAME_OPEN_OR_STOP(strategy_folder(), name, "rb"), name, 0};
    const FileReading reading(name);
    for (int i = 0; i < count; ++i) {
        // The item number is set before each read so that a failure can name the number at fault,
        // counted from 1.
        reader.item = i + 1;
        values[i] = static_cast<int16_t>(reader.number());
    }
    sfclose(reader.file);
}

// The reads follow the field order of the file: name, description, major count, minor count, chart
// modifier. Changing their order shifts every later value.
void read_inner_planet(StrategyFile& reader, int planet)
{
    reader.item = planet + 1;
    char name[PL_NAME_SIZE];
    char description[description_size];
    reader.word(name, sizeof name);
    reader.text(description, sizeof description);
    const int32_t major = reader.count(PLANET_MINE_LIST_LENGTH);
    const int32_t minor = reader.count(PLANET_MINE_LIST_LENGTH);
    const int32_t modifier = reader.number();

    campaign_write_text(planet_offset(planet) + PL_NAME, PL_NAME_SIZE, name);
    keep_description(state.inner_text[planet], description);
    // The counts stored here are targets, not mines that exist yet. allocate_mines reads them to
    // know how many to deal.
    set_planet_field(planet, PL_MAJOR_MINES, major);
    set_planet_field(planet, PL_MINOR_MINES, minor);
    set_planet_field(planet, PL_CHART_MODIFIER, modifier);
    // The threshold is one random entry of the threshold row, so it differs between campaigns. It
    // relies on charts being loaded.
    const int threshold = charts[CHART_THRESHOLDS][random_in_range(0, CHART_COLUMNS - 1)];
    int stability = initial_stability;
    // Raises the start value only where the threshold is too close: threshold 7 leaves 10, while
    // threshold 9 gives 12, one above the danger zone that ends at 11.
    while (stability - threshold < stability_margin)
        ++stability;
    set_planet_field(planet, PL_STABILITY, stability);
    set_planet_field(planet, PL_THRESHOLD, threshold);
    set_planet_field(planet, PL_SECEDED, 0);
    set_planet_field(planet, PL_STRENGTH_BONUS, 0);
    set_planet_field(planet, PL_RESERVED, 0);
    for (int turn = 0; turn < PLANET_HISTORY_TURNS; ++turn) {
        set_planet_field(planet, PL_STRENGTH_HISTORY + 2 * static_cast<size_t>(turn), unset_history);
        set_planet_field(planet, PL_STABILITY_HISTORY + 2 * static_cast<size_t>(turn), unset_history);
    }
}

void read_moon(StrategyFile& reader, int moon, int outer_planet, int16_t site_kind)
{
    char name[MN_NAME_SIZE];
    char description[description_size];
    reader.word(name, sizeof name);
    reader.text(description, sizeof description);
    campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
    keep_description(state.moon_text[moon], description);
    set_moon_field(moon, MN_OUTER_PLANET, outer_planet);
    // No mine yet; mine_add links one later when a mine matching the site kind is placed here.
    set_moon_field(moon, MN_MINE_SLOT, MOON_NO_MINE);
    set_moon_field(moon, MN_SITE_KIND, site_kind);
}

// Reads one outer planet and its moons from moon number first_moon on; gives the next moon number. More
// moons than the block holds stop the program, naming the file and the outer planet.
int read_outer_planet(StrategyFile& reader, int planet, int first_moon)
{
    // Items count on after the inner planets, so with four of those the first outer planet is item
    // 5.
    reader.item = INNER_PLANET_COUNT + planet + 1;
    char name[OP_NAME_SIZE];
    char description[description_size];
    reader.word(name, sizeof name);
    reader.text(description, sizeof description);
    const int32_t major_sites = reader.count(OUTER_PLANET_MOON_LIMIT);
    const int32_t minor_sites = reader.count(OUTER_PLANET_MOON_LIMIT);
    const int sites = major_sites + minor_sites;
    // Both checks come before anything is stored, because the sum can pass the limit although each
    // count alone is within it, and the rows of the moon table are shared by all outer planets.
    if (sites > OUTER_PLANET_MOON_LIMIT)
        reader.fail("%d moons, more than the %d a planet holds", sites, static_cast<int>(OUTER_PLANET_MOON_LIMIT));
    if (first_moon + sites > MOON_COUNT)
        reader.fail("its moons reach past the %d rows of the moon table", static_cast<int>(MOON_COUNT));

    const size_t record = outer_planet_offset(planet);
    campaign_write_text(record + OP_NAME, OP_NAME_SIZE, name);
    keep_description(state.outer_text[planet], description);
    for (int i = 0; i < OUTER_PLANET_MOON_LIMIT; ++i) {
        // List entries past the planet's last moon get NO_OWNER, which outer_planet_activity later
        // counts as no activity.
        const int moon = i < sites ? first_moon + i : NO_OWNER;
        campaign_write_i16(list_entry(record + OP_MOON_LIST, i), static_cast<int16_t>(moon));
    }
    // The file lists the major sites first. With first_moon 6, two major and three minor sites,
    // moons 6 and 7 become major, 8 to 10 minor, and the function gives 11 for the next planet.
    for (int i = 0; i < sites; ++i)
        read_moon(reader, first_moon + i, planet, i < major_sites ? MINE_MAJOR : MINE_MINOR);
    return first_moon + sites;
}

// Moons past the file's last one name nothing and offer no site.
void clear_moon(int moon)
{
    campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, "");
    set_moon_field(moon, MN_OUTER_PLANET, NO_OWNER);
    set_moon_field(moon, MN_MINE_SLOT, MOON_NO_MINE);
    // Kind 0 matches neither size, so allocate_mines never puts such a row on a site list.
    set_moon_field(moon, MN_SITE_KIND, 0);
}

// Deals count mines of one size to a planet from the sites left in the list (moon numbers, the first
// entry counted as 1); each site dealt leaves the list.
void deal_mines(int planet, int count, int16_t size, int* sites, int& site_count, const char* message)
{
    for (int i = 0; i < count; ++i) {
        if (site_count == 0)
            stop("%s", message);
        const int pick = random_in_range(1, site_count) - 1;
        const int moon = sites[pick];
        // Closes the gap while keeping the order of the rest: from 9, 7, 4 a draw of 2 takes moon
        // 7, moves one entry and leaves 9, 4. The order matters because it decides which moon a
        // later draw names.
        std::memmove(sites + pick, sites + pick + 1, sizeof(int) * static_cast<size_t>(site_count - pick - 1));
        --site_count;
        mine_add(planet, moon, size);
    }
}

bool mine_list_has_room(int planet)
{
    for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
        if (campaign_read_i16(list_entry(planet_offset(planet) + PL_MINE_LIST, i)) == NO_OWNER)
            return true;
    return false;
}

void report_full_mine_list(int planet, int mine)
{
    std::fprintf(stderr, "planet %d: mine list full, mine %d dropped\n", planet, mine);
}

// 1 when a record of a list of offers, read to its first empty record, is located at a mine of the moon.
bool offers_at_moon(size_t list, int moon)
{
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = mission_record_offset(list, i);
        // Offers are filled from the front, so the first empty record ends the list.
        if (campaign_read_i16(record + MR_TYPE) == 0)
            break;
        const int location = campaign_read_i16(record + MR_LOCATION);
        // Locations such as deep space, the asteroid belt or 100 plus a mine slot are no mine
        // slots and fail is_mine, so an intercept aimed at a mine doesn't count as being at its
        // moon.
        if (is_mine(location) && mine_moon(location) == moon)
            return true;
    }
    return false;
}

bool moon_name_is(int moon, const char* name)
{
    char moon_name[MN_NAME_SIZE];
    campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, moon_name);
    return text_same_blind(moon_name, name);
}
}  // namespace

fileio_path* strategy_folder()
{
    // Defined on first use from data_root, which must be set up by then, and kept until
    // planets_tidyup.
    if (!state.strategy_path)
        state.strategy_path = fileio_define_path(strategy_folder_name, data_root);
    return state.strategy_path;
}

void charts_read() { read_numbers(charts_file, &charts[0][0], CHART_ROWS * CHART_COLUMNS); }

void contrib_read() { read_numbers(contrib_file, &contrib[0][0], CONTRIB_SIZE * CONTRIB_SIZE); }

// Reads the inner planets, then the outer ones with one running moon number, so a moon's index is
// its position in the file. It must run after charts_read and before allocate_mines.
void planets_read()
{
    StrategyFile reader{GAME_OPEN_OR_STOP(language_path, planets_file, "rb"), planets_file, 0};
    const FileReading reading(planets_file);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        read_inner_planet(reader, planet);
    int moons = 0;
    for (int planet = 0; planet < OUTER_PLANET_COUNT; ++planet)
        moons = read_outer_planet(reader, planet, moons);
    // Overwrites the unused rows so that moons from an earlier campaign can't turn up as sites or
    // be found by name.
    for (int moon = moons; moon < MOON_COUNT; ++moon)
        clear_moon(moon);
    sfclose(reader.file);
}

// Has to run before planets_read, since it also empties the outer planets' moon lists that the
// read fills, and before allocate_mines, since mine_add takes only slots without an owner.
void planets_clear_lists()
{
    for (int planet = 0; planet < OUTER_PLANET_COUNT; ++planet)
        for (int i = 0; i < OUTER_PLANET_MOON_LIMIT; ++i)
            campaign_write_i16(list_entry(outer_planet_offset(planet) + OP_MOON_LIST, i), NO_OWNER);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
            campaign_write_i16(list_entry(planet_offset(planet) + PL_MINE_LIST, i), NO_OWNER);
    for (int mine = 0; mine < MINE_COUNT; ++mine)
        set_mine_field(mine, MI_OWNER, NO_OWNER);
}

void allocate_mines()
{
    int major_counts[INNER_PLANET_COUNT];
    int minor_counts[INNER_PLANET_COUNT];
    // The targets are copied first because each mine_add raises the same count fields through
    // planet_add_mine.
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        major_counts[planet] = planet_field(planet, PL_MAJOR_MINES);
        minor_counts[planet] = planet_field(planet, PL_MINOR_MINES);
    }
    // Mars always holds these two; the file's counts include them.
    const int mimas = moon_find(mars_minor_moon);
    const int dione = moon_find(mars_major_moon);
    mine_add(PLANET_MARS, mimas, MINE_MINOR);
    mine_add(PLANET_MARS, dione, MINE_MAJOR);

    // Each site list in descending moon order, as if every moon found were put in front.
    int major_sites[MOON_COUNT];
    int minor_sites[MOON_COUNT];
    int major_count = 0;
    int minor_count = 0;
    for (int moon = MOON_COUNT - 1; moon >= 0; --moon) {
        // These two sites are already taken; leaving them in would let a second mine be dealt to
        // the same moon.
        if (moon == mimas || moon == dione)
            continue;
        const int kind = moon_field(moon, MN_SITE_KIND);
        if (kind == MINE_MAJOR)
            major_sites[major_count++] = moon;
        else if (kind == MINE_MINOR)
            minor_sites[minor_count++] = moon;
    }
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        // Mars received one mine of each size above, so a file count of 3 majors leaves 2 to deal.
        const int already = planet == PLANET_MARS ? 1 : 0;
        deal_mines(planet, major_counts[planet] - already, MINE_MAJOR, major_sites, major_count,
                   "allocate_mines - Oh bugger ! - run out of major mines");
        deal_mines(planet, minor_counts[planet] - already, MINE_MINOR, minor_sites, minor_count,
                   "allocate_mines - Oh bugger ! - run out of minor mines");
        // Puts the target back: a planet with 3 majors starts at 3 and reaches 6 while its mines
        // are added, so the count has to return to 3.
        set_planet_field(planet, PL_MAJOR_MINES, major_counts[planet]);
        set_planet_field(planet, PL_MINOR_MINES, minor_counts[planet]);
    }
}

// The three description getters give an empty text for a bad index or an unread description, never
// null. The pointers are invalid after planets_tidyup.
const char* planet_description(int planet)
{
    return is_planet(planet) && state.inner_text[planet] ? state.inner_text[planet] : "";
}

const char* outer_planet_description(int planet)
{
    return is_outer_planet(planet) && state.outer_text[planet] ? state.outer_text[planet] : "";
}

const char* moon_description(int moon) { return is_moon(moon) && state.moon_text[moon] ? state.moon_text[moon] : ""; }

int planet_stability(int planet) { return is_live_planet(planet) ? planet_field(planet, PL_STABILITY) : 0; }

int planet_threshold(int planet) { return is_live_planet(planet) ? planet_field(planet, PL_THRESHOLD) : 0; }

// Sums the working sizes of the listed mines. An infested mine weighs 0, so infestation lowers the
// strength without touching the planet's mine counts.
int planet_mine_strength(int planet)
{
    if (!is_live_planet(planet))
        return 0;
    int strength = 0;
    for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
        strength += mine_working_size(campaign_read_i16(list_entry(planet_offset(planet) + PL_MINE_LIST, i)));
    return strength;
}

int planet_strength(int planet)
{
    return is_live_planet(planet) ? planet_mine_strength(planet) + planet_field(planet, PL_STRENGTH_BONUS) : 0;
}

int planet_contribution(int planet)
{
    if (!is_live_planet(planet))
        return 0;
    // Strength and stability count from 1 and the table from 0. Strength 0 shares row 0 with
    // strength 1, and values beyond the table use its last row or column.
    const int row = clamp(planet_strength(planet) - 1, 0, CONTRIB_SIZE - 1);
    const int column = clamp(planet_stability(planet) - 1, 0, CONTRIB_SIZE - 1);
    return contrib[row][column];
}

int strat_total_contribution()
{
    int total = 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        if (planet_stability(planet) - planet_threshold(planet) > danger_margin)
            total += planet_contribution(planet);
    return total;
}

// Draws a column at random, shifts it by the planet's modifier and applies the chart's change. It
// gives the chart value itself, even if the limit then cuts the stability, and 0 for a seceded
// planet or a bad row. It doesn't test for secession; planet_check_secession does that.
int planet_change_stability(int planet, int row)
{
    if (!is_live_planet(planet) || row < 0 || row >= CHART_ROWS)
        return 0;
    // The clamp piles shifted draws up at the edge: with modifier 2, the last three draws all land
    // in the last column.
    const int column =
        clamp(random_in_range(0, CHART_COLUMNS - 1) + planet_field(planet, PL_CHART_MODIFIER), 0, CHART_COLUMNS - 1);
    const int change = charts[row][column];
    const int threshold = planet_field(planet, PL_THRESHOLD);
    const int stability = planet_field(planet, PL_STABILITY) + change;
    set_planet_field(planet, PL_STABILITY, stability);

    // Recovered means out of the danger zone now but inside it at this turn's recorded stability.
    // The news is posted only for the two success rows, so a recovery through another row passes
    // without it.
    const bool recovered =
        stability > threshold + danger_margin && !(recorded_stability(planet) > threshold + danger_margin);
    if (recovered && (row == CHART_PRIORITY_SUCCEEDED || row == CHART_MISSION_SUCCEEDED))
        news_queue_event(news_recovered[planet]);

    // Exactly one branch runs: a capped planet posts no level news, and a content Earth posts its
    // own event instead of a warning or caution.
    if (stability > PLANET_STABILITY_LIMIT)
        set_planet_field(planet, PL_STABILITY, PLANET_STABILITY_LIMIT);
    else if (stability > earth_content_stability && planet == PLANET_EARTH)
        news_queue_event(news_earth_content);
    else
        post_level_news(planet);
    return change;
}

// Stores the value as given, without the upper limit or the recovery news of
// planet_change_stability, but still posts the level news.
void planet_set_stability(int planet, int value)
{
    if (!is_live_planet(planet))
        return;
    set_planet_field(planet, PL_STABILITY, value);
    post_level_news(planet);
}

void planet_set_threshold(int planet, int value)
{
    if (is_live_planet(planet))
        set_planet_field(planet, PL_THRESHOLD, value);
}

void planet_set_modifier(int planet, int value)
{
    if (is_live_planet(planet))
        set_planet_field(planet, PL_CHART_MODIFIER, value);
}

void planet_set_bonus(int planet, int value)
{
    if (is_live_planet(planet))
        set_planet_field(planet, PL_STRENGTH_BONUS, value);
}

// Gives 1 for a planet that secedes now and also for one already gone or a bad index. Stability
// equal to the threshold is enough to secede.
int planet_check_secession(int planet)
{
    if (!is_live_planet(planet))
        return 1;
    if (planet_field(planet, PL_STABILITY) > planet_field(planet, PL_THRESHOLD))
        return 0;
    // Marked before the others are shaken. Their stability may fall to their own thresholds here,
    // but they secede only when this function is called for them, so one call never sets off a
    // chain.
    set_planet_field(planet, PL_SECEDED, 1);
    news_queue_event(news_seceded[planet]);
    for (int other = 0; other < INNER_PLANET_COUNT; ++other)
        if (other != planet)
            planet_change_stability(other, CHART_PLANET_SECEDED);
    return 1;
}

void planet_record_history(int planet)
{
    if (!is_live_planet(planet))
        return;
    // The bonus lasts until this point and is cleared before the strength is stored, so the
    // history holds the strength of the mines alone.
    set_planet_field(planet, PL_STRENGTH_BONUS, 0);
    set_planet_field(planet, PL_RESERVED, 0);
    const int index = campaign_read_i16(CS_CAMPAIGN_TURN) - 1;
    // Unlike history_index, this doesn't clamp: past turn 30 nothing is written, so the last entry
    // keeps the value of turn 30. The bonus is cleared all the same.
    if (index < 0 || index >= PLANET_HISTORY_TURNS)
        return;
    set_planet_field(planet, PL_STABILITY_HISTORY + 2 * static_cast<size_t>(index), planet_field(planet, PL_STABILITY));
    set_planet_field(planet, PL_STRENGTH_HISTORY + 2 * static_cast<size_t>(index), planet_strength(planet));
}

// Takes the first free entry and raises the count for the mine's size. The mine needs its owner
// and size set beforehand, because mine_size gives 0 for an unowned slot and it would be counted
// as minor.
int planet_add_mine(int planet, int mine)
{
    if (!is_planet(planet))
        return 0;
    for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i) {
        const size_t entry = list_entry(planet_offset(planet) + PL_MINE_LIST, i);
        if (campaign_read_i16(entry) != NO_OWNER)
            continue;
        campaign_write_i16(entry, static_cast<int16_t>(mine));
        const size_t count = mine_size(mine) == MINE_MAJOR ? PL_MAJOR_MINES : PL_MINOR_MINES;
        set_planet_field(planet, count, planet_field(planet, count) + 1);
        return 1;
    }
    report_full_mine_list(planet, mine);
    return 0;
}

// Leaves a hole that planet_add_mine fills again. Call it while the mine still has an owner, or
// mine_size gives 0 and the minor count is lowered for a major mine. A mine not on the list
// changes nothing.
void planet_remove_mine(int planet, int mine)
{
    if (!is_planet(planet))
        return;
    for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i) {
        const size_t entry = list_entry(planet_offset(planet) + PL_MINE_LIST, i);
        if (campaign_read_i16(entry) != mine)
            continue;
        campaign_write_i16(entry, NO_OWNER);
        const size_t count = mine_size(mine) == MINE_MAJOR ? PL_MAJOR_MINES : PL_MINOR_MINES;
        set_planet_field(planet, count, planet_field(planet, count) - 1);
        return;
    }
}

// Claims the lowest free mine slot and gives its index, or -1 for a bad owner or moon, a full pool
// or a full planet list.
int mine_add(int owner, int moon, int size)
{
    if (!is_planet(owner) || !is_moon(moon))
        return -1;
    int mine = 0;
    while (mine < MINE_COUNT && mine_field(mine, MI_OWNER) != NO_OWNER)
        ++mine;
    if (mine == MINE_COUNT)
        return -1;
    // Checked before the slot is written, so a refusal leaves no mine that has an owner but stands
    // on no planet's list.
    if (!mine_list_has_room(owner)) {
        report_full_mine_list(owner, mine);
        return -1;
    }
    set_mine_field(mine, MI_OWNER, owner);
    set_mine_field(mine, MI_MOON, moon);
    set_mine_field(mine, MI_SIZE, size);
    campaign_write_u16(mine_offset(mine) + MI_INFESTATION, 0);
    // The moon points back to the mine only when the size fits the site; otherwise the mine knows
    // its moon but moon_mine_slot doesn't show it.
    if (moon_field(moon, MN_SITE_KIND) == size)
        moon_link_mine(moon, mine);
    // Comes last because it reads the size through the owner set above.
    planet_add_mine(owner, mine);
    return mine;
}

int mine_owner(int mine) { return is_owned_mine(mine) ? mine_field(mine, MI_OWNER) : -1; }

int mine_moon(int mine) { return is_owned_mine(mine) ? mine_field(mine, MI_MOON) : -1; }

int mine_size(int mine) { return is_owned_mine(mine) ? mine_field(mine, MI_SIZE) : 0; }

int mine_working_size(int mine) { return is_owned_mine(mine) && !mine_is_infested(mine) ? mine_size(mine) : 0; }

int mine_is_infested(int mine)
{
    return is_owned_mine(mine) && campaign_read_u16(mine_offset(mine) + MI_INFESTATION) != 0;
}

// Adds one infestation and gives 1 once the mine is overrun: a major mine at the fifth, a minor
// one at the third. The first one already stops it from working. Acting on the result is left to
// the caller.
int mine_infest(int mine)
{
    if (!is_owned_mine(mine))
        return 0;
    const int count = campaign_read_u16(mine_offset(mine) + MI_INFESTATION) + 1;
    campaign_write_u16(mine_offset(mine) + MI_INFESTATION, static_cast<uint16_t>(count));
    return count > (mine_size(mine) == MINE_MAJOR ? major_overrun_count : minor_overrun_count);
}

void mine_clear_infestation(int mine)
{
    if (is_owned_mine(mine))
        campaign_write_u16(mine_offset(mine) + MI_INFESTATION, 0);
}

// Changes the owner field only. The planets' lists and counts don't follow; planet_remove_mine and
// planet_add_mine handle those.
void mine_set_owner(int mine, int owner)
{
    if (is_owned_mine(mine))
        set_mine_field(mine, MI_OWNER, owner);
}

// Gives the size of the destroyed mine, or 0 when the slot was free. A seceded owner loses the
// mine too, but its stability no longer moves.
int mine_destroy(int mine)
{
    if (!is_owned_mine(mine))
        return 0;
    const int owner = mine_owner(mine);
    const int size = mine_size(mine);
    planet_remove_mine(owner, mine);
    planet_change_stability(owner, CHART_MINE_DESTROYED);
    moon_mark_destroyed(mine_moon(mine));
    // The owner is cleared last: the size, the moon and the count in planet_remove_mine are all
    // read through it. From here on mine_add can reuse the slot.
    set_mine_field(mine, MI_OWNER, NO_OWNER);
    return size;
}

int moon_find(const char* name)
{
    for (int moon = 0; moon < MOON_COUNT; ++moon)
        if (moon_name_is(moon, name ? name : ""))
            return moon;
    // An unknown name is treated as a broken rule rather than a result, unlike outer_planet_find,
    // which gives -1.
    GAME_CHECK_FAILED();
}

int moon_site_kind(int moon) { return is_moon(moon) ? moon_field(moon, MN_SITE_KIND) : 0; }

int moon_mine_slot(int moon) { return is_moon(moon) ? moon_field(moon, MN_MINE_SLOT) : -1; }

int moon_outer_planet(int moon) { return is_moon(moon) ? moon_field(moon, MN_OUTER_PLANET) : -1; }

void moon_link_mine(int moon, int mine)
{
    if (is_moon(moon))
        set_moon_field(moon, MN_MINE_SLOT, mine);
}

void moon_mark_destroyed(int moon)
{
    // Stores a mark of its own instead of MOON_NO_MINE, so a moon whose mine was lost can be told
    // from one that never had any.
    if (is_moon(moon))
        set_moon_field(moon, MN_MINE_SLOT, MOON_MINE_DESTROYED);
}

// Gives 2 for an offer in the current list, 1 for one only in the next list and 0 for none. The
// current list is tested first so that it wins when both name the moon.
int moon_mission_state(int moon)
{
    if (!is_moon(moon))
        return 0;
    if (offers_at_moon(CS_CURRENT_OFFERS, moon))
        return 2;
    return offers_at_moon(CS_NEXT_OFFERS, moon) ? 1 : 0;
}

// The highest state among the planet's moons, so a single current mission gives 2 whatever the
// others show.
int outer_planet_activity(int planet)
{
    if (!is_outer_planet(planet))
        return 0;
    int activity = 0;
    for (int i = 0; i < OUTER_PLANET_MOON_LIMIT; ++i) {
        const int moon = campaign_read_i16(list_entry(outer_planet_offset(planet) + OP_MOON_LIST, i));
        const int moon_state = moon_mission_state(moon);
        if (moon_state > activity)
            activity = moon_state;
    }
    return activity;
}

int outer_planet_find(const char* name)
{
    char planet_name[OP_NAME_SIZE];
    for (int planet = 0; planet < OUTER_PLANET_COUNT; ++planet) {
        campaign_read_text(outer_planet_offset(planet) + OP_NAME, OP_NAME_SIZE, planet_name);
        if (text_same_blind(planet_name, name ? name : ""))
            return planet;
    }
    return -1;
}

void planets_tidyup()
{
    for (char*& text : state.inner_text)
        strategy_free_text(text);
    for (char*& text : state.outer_text)
        strategy_free_text(text);
    for (char*& text : state.moon_text)
        strategy_free_text(text);
    if (state.strategy_path)
        fileio_free_path(state.strategy_path);
    // Drops the freed pointers, so the next use defines the path again and keep_description
    // accepts new texts.
    state = PlanetsState{};
    std::memset(charts, 0, sizeof charts);
    std::memset(contrib, 0, sizeof contrib);
}

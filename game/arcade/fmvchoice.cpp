// Movie choice: the Smacker movie that shows a mission's situation or its outcome, by sponsor, type and sides.
#include "game/arcade/fmvchoice.h"

#include <cstdint>
#include <cstdio>

#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"

namespace {
// Turns a mission record into the file name of a movie. choose_fmv finds the slot's record in the
// campaign state, takes the table row of its sponsor's team and lets situation_movie or
// outcome_movie pick a number and a form, which write_movie makes into a name. The two pickers
// share the tables, so a situation and its outcome differ in the letter and not in the number when
// the variant is the same. The tables are constant and the campaign state is only read through its
// accessors, so it must be filled before a call.
constexpr int slot_count = 19;
constexpr int single_slot = 18;
constexpr int team_count = 8;
constexpr int type_count = 12;

// Mission types.
constexpr int16_t defend_mine = 1;
constexpr int16_t capture_mine = 2;
constexpr int16_t attack_convoy = 3;
constexpr int16_t defend_convoy = 4;
constexpr int16_t attack_infestation = 5;
constexpr int16_t attack_pirate_base = 6;
constexpr int16_t recon = 10;
constexpr int16_t rd_recon = 11;
constexpr int16_t final_encounter = 12;

// Movie numbers that do not come from the tables.
constexpr int upn_infestation_movie[INNER_PLANET_COUNT] = {139, 141, 138, 140};  // by the mine's owner
constexpr int pirate_base_movie = 142;
constexpr int final_encounter_movie = 143;
constexpr int rd_recon_movies[] = {144, 145, 146};
constexpr int rd_recon_early = 9;
constexpr int rd_recon_middle = 15;
constexpr int recon_movie = 147;
constexpr int recon_variant_movie = 148;

// What is added unless the variant is given.
constexpr int defend_step = 5;
constexpr int capture_step = 3;
// Two and not one, because base + 1 is already the movie for a mine working at minor size.
constexpr int infestation_step = 2;

enum class Form { a, b, plain, bad };

// The movie tables by sponsor team: defend mine, capture mine, attack convoy, defend convoy (columns by
// team 0 to 7), attack infestation.
struct MovieRow {
    // row_of searches for this value, so the order of the rows does not matter; the order of the
    // columns does, since the team number indexes them directly.
    int16_t sponsor_team;
    int dm[team_count];
    int cm[team_count];
    int ac[team_count];
    int dc[team_count];
    // First of four numbers in a row: 126 gives 126 and 127 with a variant, 128 and 129 without.
    // The UPN row's value is not used, as infestation_movie picks by the mine's owner there.
    int inf;
    const char* bad_movie;  // the planet's bad-outcome movie; none for the UPN
};
// Example: sponsor TEAM_MARS, capture mine, defender team 4, variant 0. cm[4] is 78, capture_step
// makes it 81, and the situation is "fmv81a.smk"; with a variant it is "fmv78a.smk".
constexpr MovieRow movie_rows[] = {
    {TEAM_UPN,
     {5, 0, 2, 0, 0, 0, 3, 0},
     {101, 0, 102, 100, 4, 0, 2, 3},
     {20, 21, 18, 19, 0, 17, 86, 87},
     {68, 69, 67, 0, 0, 46, 45, 44},
     85,
     nullptr},
    {TEAM_MERCURY,
     {0, 0, 37, 0, 0, 36, 35, 34},
     {68, 69, 67, 0, 0, 46, 45, 44},
     {60, 126, 27, 93, 0, 66, 65, 64},
     {77, 0, 53, 54, 0, 52, 51, 50},
     60,
     "merbad.smk"},
    {TEAM_VENUS,
     {35, 34, 103, 0, 101, 0, 102, 100},
     {0, 46, 45, 44, 111, 0, 112, 110},
     {0, 66, 65, 64, 131, 0, 132, 130},
     {51, 50, 119, 120, 117, 0, 118, 116},
     126,
     "vebad.smk"},
    {TEAM_EARTH,
     {102, 100, 4, 0, 2, 3, 0, 1},
     {111, 0, 112, 110, 12, 13, 0, 11},
     {131, 0, 132, 130, 32, 33, 0, 31},
     {118, 116, 20, 21, 18, 19, 0, 17},
     27,
     "earbad.smk"},
    {TEAM_MARS,
     {0, 1, 70, 0, 68, 69, 67, 0},
     {12, 13, 0, 11, 78, 79, 77, 0},
     {32, 33, 0, 31, 98, 99, 97, 0},
     {0, 17, 86, 87, 84, 85, 83, 0},
     93,
     "marbad.smk"},
};

// A chosen movie: a number in a form, or the sponsor's bad-outcome movie; none when number is 0 and
// the form is not bad.
struct Movie {
    int number;
    Form form;
};
constexpr Movie no_movie = {0, Form::plain};

// Slots run through three lists of equal length and then the single record. With lists of 6, slot
// 8 is entry 2 of last turn's offers and slot 14 entry 2 of next turn's. The range is not checked
// here: choose_fmv has done so, and any higher slot would land on the single record.
size_t slot_record(int slot)
{
    constexpr int list_length = OFFER_LIST_LENGTH;
    if (slot < list_length)
        return mission_record_offset(CS_CURRENT_OFFERS, slot);
    if (slot < 2 * list_length)
        return mission_record_offset(CS_LAST_OFFERS, slot - list_length);
    if (slot < single_slot)
        return mission_record_offset(CS_NEXT_OFFERS, slot - 2 * list_length);
    return CS_SINGLE_MISSION;
}

const MovieRow* row_of(int sponsor_team)
{
    for (const MovieRow& row : movie_rows)
        if (row.sponsor_team == sponsor_team)
            return &row;
    return nullptr;
}

bool is_team(int team) { return team >= 0 && team < team_count; }

// A table entry for a team, plus step unless the variant is given; nothing for a team outside the table.
Movie table_movie(const int (&table)[team_count], int team, int step, int variant, Form form)
{
    // The team comes from a record's side and may lie outside the eight columns, so it is tested
    // before it indexes the table.
    if (!is_team(team))
        return no_movie;
    return {table[team] + (variant ? 0 : step), form};
}

bool mine_works_at_minor_size(size_t record)
{
    return mine_working_size(campaign_read_i16(record + MR_LOCATION)) == MINE_MINOR;
}

Movie infestation_movie(const MovieRow& row, size_t record, int variant)
{
    if (row.sponsor_team == TEAM_UPN) {
        // The owner indexes a table of the inner planets, so any other owner gives no movie.
        const int owner = mine_owner(campaign_read_i16(record + MR_LOCATION));
        return owner >= 0 && owner < INNER_PLANET_COUNT ? Movie{upn_infestation_movie[owner], Form::plain} : no_movie;
    }
    const int number = row.inf + (mine_works_at_minor_size(record) ? 1 : 0) + (variant ? 0 : infestation_step);
    return {number, Form::plain};
}

Movie situation_movie(const MovieRow& row, size_t record, int16_t type, int variant)
{
    const int attacker = side_to_team(campaign_read_i16(record + MR_ATTACKER));
    const int defender = side_to_team(campaign_read_i16(record + MR_DEFENDER));
    switch (type) {
    case defend_mine: {
        if (!is_team(attacker))
            return no_movie;
        const bool aliens = attacker == TEAM_ALIENS;
        // Only an alien attack has a separate movie for a minor-size mine, the number after the
        // table's. It adds to the variant step: with neither variant nor full size, the entry
        // grows by 1 + 5 = 6.
        const int extra = aliens && mine_works_at_minor_size(record) ? 1 : 0;
        return {row.dm[attacker] + extra + (variant ? 0 : defend_step), aliens ? Form::plain : Form::a};
    }
    case capture_mine: return table_movie(row.cm, defender, capture_step, variant, Form::a);
    // Step 0 with a fixed variant of 1 uses the table number as it stands, so the caller's variant
    // has no effect on this type.
    case attack_convoy: return table_movie(row.ac, defender, 0, 1, Form::plain);
    case defend_convoy:
        // Attackers numbered below TEAM_MERCURY have a movie without a letter, matching
        // outcome_movie, which gives them the bad-outcome movie instead of a "b" form.
        return table_movie(row.dc, attacker, defend_step, variant, attacker < TEAM_MERCURY ? Form::plain : Form::a);
    case attack_infestation: return infestation_movie(row, record, variant);
    case attack_pirate_base: return {pirate_base_movie, Form::plain};
    case recon: return {variant ? recon_variant_movie : recon_movie, Form::plain};
    case rd_recon: {
        const int since = campaign_read_i16(CS_CAMPAIGN_TURN) - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN);
        // Turns since the aliens arrived choose the stage: up to 8 gives movie 144, 9 to 14 gives
        // 145, and 15 or more gives 146. A turn before the arrival makes a negative count and also
        // gives 144.
        const int stage = since < rd_recon_early ? 0 : since < rd_recon_middle ? 1 : 2;
        return {rd_recon_movies[stage], Form::plain};
    }
    case final_encounter: return {final_encounter_movie, Form::plain};
    // Types 7, 8 and 9 pass the range check in choose_fmv but have no movie, so they end here.
    default: return no_movie;
    }
}

// Uses the same tables and steps as situation_movie but form b, so a change to a step or column
// there must be made here too. Types without a case have no outcome movie.
Movie outcome_movie(const MovieRow& row, size_t record, int16_t type, int variant)
{
    const int attacker = side_to_team(campaign_read_i16(record + MR_ATTACKER));
    const int defender = side_to_team(campaign_read_i16(record + MR_DEFENDER));
    constexpr Movie bad = {0, Form::bad};
    switch (type) {
    case defend_mine:
        return attacker == TEAM_ALIENS ? bad : table_movie(row.dm, attacker, defend_step, variant, Form::b);
    case capture_mine: return table_movie(row.cm, defender, capture_step, variant, Form::b);
    case attack_convoy: return bad;
    case defend_convoy:
        return attacker < TEAM_MERCURY ? bad : table_movie(row.dc, attacker, defend_step, variant, Form::b);
    default: return no_movie;
    }
}

int write_movie(const Movie& movie, const MovieRow* row, char* name, size_t size)
{
    if (size == 0)
        return 0;
    if (movie.form == Form::bad) {
        // The UPN row has no bad-outcome movie, so a bad outcome there returns 0 and leaves name
        // untouched.
        if (!row || !row->bad_movie)
            return 0;
        std::snprintf(name, size, "%s", row->bad_movie);
        return 1;
    }
    if (movie.number == 0)
        return 0;
    const char* const format = movie.form == Form::a   ? "fmv%da.smk"
                               : movie.form == Form::b ? "fmv%db.smk"
                                                       : "fmv%d.smk";
    std::snprintf(name, size, format, movie.number);
    return 1;
}
}  // namespace

int choose_fmv(int slot, int variant, int kind, char* name, size_t size)
{
    // No record is read for a slot outside the range: slot -1 with kind 139 gives "fmv139.smk",
    // and kind 0 gives nothing. The row can be null because only the bad form looks at it.
    if (slot < 0 || slot >= slot_count)
        return write_movie({kind, Form::plain}, nullptr, name, size);
    const size_t record = slot_record(slot);
    const int16_t type = campaign_read_i16(record + MR_TYPE);
    const MovieRow* const row = row_of(side_to_team(campaign_read_i16(record + MR_SPONSOR)));
    if (!row || type < 1 || type > type_count)
        return 0;
    if (kind == FMV_KIND_SITUATION)
        return write_movie(situation_movie(*row, record, type, variant), row, name, size);
    if (kind == FMV_KIND_OUTCOME)
        return write_movie(outcome_movie(*row, record, type, variant), row, name, size);
    return 0;
}

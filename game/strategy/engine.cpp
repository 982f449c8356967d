// The campaign turn engine: new campaigns, the reset a load runs, and one turn in its fixed order after each debrief.
#include "game/strategy/engine.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/base/random.h"
#include "engine/base/stop.h"
#include "game/strategy/events.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/strategy/research.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/loadout.h"
#include "game/utils/readdata.h"
#include "game/utils/simresult.h"

namespace {
// Plays the campaign turn by turn on the values in campaign_state, taking the last flight's crew
// status and score from the simulation result. update_strat is the entry: it sets up a campaign or
// marks a turn pending, runs research and news around strat_next_turn, and autosaves a turn that
// ran to its end. Inside a turn the order matters: mission results change stability and mines
// before secession and the campaign's end are judged, and the crew recovers last. Once the end
// state is no longer END_RUNNING, no further turn is played.
constexpr int pirate_turn = 6;
constexpr int arrival_first_turn = 12;
constexpr int arrival_last_turn = 14;
constexpr int title_size = 64;  // room for the whole title; the save cuts it to 31 characters

// News numbers.
constexpr int news_pirates = 21;
constexpr int news_low_stability = 32;
constexpr int news_secession_warning = 33;
// The three crew news numbers are bases to which the crew index is added: an injury to index 2
// queues 54.
constexpr int news_crew_injured = 52;
constexpr int news_crew_recovering = 57;
constexpr int news_victory = 66;
constexpr int news_sacked = 74;
constexpr int news_no_crew = 73;
constexpr int news_aliens_win = 75;
constexpr int news_crew_killed = 94;

// Stability limits of the end check.
constexpr int sacked_stability = 6;
constexpr int low_stability = 9;
constexpr int warning_margin = 2;

constexpr int16_t no_wingman = -1;

struct EngineState {
    bool autosave_unwritten = false;  // the last turn's autosave failed and the player was not told yet
};
EngineState state;

int16_t turn() { return campaign_read_i16(CS_CAMPAIGN_TURN); }
void set_i16(size_t offset, int value) { campaign_write_i16(offset, static_cast<int16_t>(value)); }
void set_i32(size_t offset, int32_t value) { campaign_write_i32(offset, value); }
int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The index of the turn just flown into the 30-turn tables, held to 0..29.
int flown_turn_index() { return clamp(turn() - 1, 0, CAMPAIGN_TURNS - 1); }

// 0 is fit, a positive value counts the turns still to sit out, and -1 marks a death, which
// recovery passes over.
int16_t injury(int crew) { return wso_table[crew].injury; }
bool wingman_flies() { return campaign_read_i32(CS_WINGMAN_FLAG) == 1; }
int wso_index() { return clamp(campaign_read_i16(CS_WSO_INDEX), 0, WSO_COUNT - 1); }
// Not clamped like the WSO index, since -1 stands for no wingman; check it with is_crew before
// indexing wso_table.
int wingman_index() { return campaign_read_i16(CS_WINGMAN_INDEX); }
bool is_crew(int index) { return index >= 0 && index < WSO_COUNT; }

// The number of records of a list up to its first empty one (at most six).
int list_length(size_t list)
{
    // Lists must stay packed: a record behind an empty one is not counted, so code that removes an
    // offer has to close the gap.
    int count = 0;
    while (count < OFFER_LIST_LENGTH && campaign_read_i16(mission_record_offset(list, count) + MR_TYPE) != 0)
        ++count;
    return count;
}

// 1 when a current or next offer (each list read to its first empty record) is located at the mine.
bool offer_at_location(int mine)
{
    for (const size_t list : {CS_CURRENT_OFFERS, CS_NEXT_OFFERS})
        for (int i = 0; i < list_length(list); ++i)
            if (campaign_read_i16(mission_record_offset(list, i) + MR_LOCATION) == mine)
                return true;
    return false;
}

bool is_planet(int side) { return side >= PLANET_MERCURY && side <= PLANET_MARS; }

void clear_campaign_values()
{
    set_i16(CS_CAMPAIGN_TURN, 0);
    set_i32(CS_ALIEN_STATE, ALIENS_NONE);
    set_i16(CS_ALIEN_ATTACKS, 0);
    set_i16(CS_MINES_LOST, 0);
    set_i16(CS_ALIEN_ARRIVAL_TURN, 0);
    set_i16(CS_PIRATE_LEVEL, -1);
    set_i16(CS_RECON_SUCCESSES, 0);
    set_i16(CS_RESERVED_WORD, 0);
    set_i16(CS_RD_RECON_TURN, 0);
    set_i16(CS_EVENT_DRAWN, 0);
    set_i32(CS_TURN_PENDING, 0);
    set_i32(CS_END_STATE, END_RUNNING);
    set_i32(CS_SCORE_TOTAL, 0);
    set_i16(CS_WSO_INDEX, 0);
    set_i32(CS_WINGMAN_FLAG, 0);
    set_i16(CS_WINGMAN_INDEX, no_wingman);
}

void heal_crew()
{
    for (wso_record& crew : wso_table)
        crew.injury = 0;
}

// The pre-empted offer leaves the next list: the records behind it move forward, the last place empties.
void drop_preempted(int index)
{
    // With six places, dropping index 2 copies 3, 4 and 5 to 2, 3 and 4 and clears 5. Going
    // upwards reads each record before it is overwritten.
    for (int i = index; i + 1 < OFFER_LIST_LENGTH; ++i)
        std::memcpy(campaign_state + mission_record_offset(CS_NEXT_OFFERS, i),
                    campaign_state + mission_record_offset(CS_NEXT_OFFERS, i + 1), MISSION_RECORD_SIZE);
    mission_record_clear(mission_record_offset(CS_NEXT_OFFERS, OFFER_LIST_LENGTH - 1));
}

// A mine changes hands: added to the new owner (counts and list), removed from the old one. A new owner
// whose list is full keeps nothing, and the mine stays where it was.
void transfer_mine(int mine, int from, int to)
{
    // The add comes before the removal, so a refusal leaves the old owner's entry untouched.
    if (mine_owner(mine) < 0 || !planet_add_mine(to, mine))
        return;
    planet_remove_mine(from, mine);
    mine_set_owner(mine, to);
}

void apply_by_type(size_t record, bool success)
{
    const int attacker = campaign_read_i16(record + MR_ATTACKER);
    const int defender = campaign_read_i16(record + MR_DEFENDER);
    const int sponsor = campaign_read_i16(record + MR_SPONSOR);
    const int location = campaign_read_i16(record + MR_LOCATION);
    switch (campaign_read_i16(record + MR_TYPE)) {
    case MISSION_EMPTY: stop("apply_mission_results - have mission with null type");
    case MISSION_DEFEND_MINE:
        if (success)
            break;
        // A mine lost to the aliens is infested, not transferred, and no attacker gains stability.
        if (attacker == SIDE_ALIENS) {
            mine_infest(location);
            break;
        }
        planet_change_stability(attacker, CHART_MINE_GAINED);
        transfer_mine(location, defender, attacker);
        break;
    case MISSION_CAPTURE_MINE:
        if (!success)
            break;
        planet_change_stability(sponsor, CHART_MINE_GAINED);
        transfer_mine(location, defender, sponsor);
        break;
    // Attacking a convoy successfully and failing to defend one have the same effect: the
    // defender's bonus is set to -4.
    case MISSION_ATTACK_CONVOY:
        if (success)
            planet_set_bonus(defender, -4);
        break;
    case MISSION_DEFEND_CONVOY:
        if (!success)
            planet_set_bonus(defender, -4);
        break;
    case MISSION_ATTACK_INFESTATION:
    case MISSION_INTERCEPT_INFESTATION:
        if (success)
            mine_clear_infestation(location);
        break;
    case MISSION_ATTACK_PIRATE_BASE:
        // The level's rise for this turn has already run in strat_next_turn, so the 1 stands until
        // the next turn makes it 2.
        if (!success)
            set_i16(CS_PIRATE_LEVEL, 1);
        break;
    case MISSION_RECON:
        if (success)
            set_i16(CS_RECON_SUCCESSES, campaign_read_i16(CS_RECON_SUCCESSES) + 1);
        break;
    case MISSION_R_AND_D_RECON: {
        // Results are applied after the turn counter has moved on. With an arrival on turn 12, a
        // flight of turn 14 is judged on turn 15, three turns after: success stores 23, failure
        // 16. A failure at other distances than 3, 9 or 15 leaves the stored turn alone.
        const int since_arrival = turn() - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN);
        if (success) {
            set_i16(CS_RECON_SUCCESSES, campaign_read_i16(CS_RECON_SUCCESSES) + 1);
            if (since_arrival >= 3)
                set_i16(CS_RD_RECON_TURN, turn() + 8);
        } else if (since_arrival == 3 || since_arrival == 9 || since_arrival == 15) {
            set_i16(CS_RD_RECON_TURN, turn() + 1);
        }
        break;
    }
    default: break;
    }
}

// The news naming the pair of seceded planets.
int secession_pair_news()
{
    const auto seceded = [](int planet) { return campaign_read_i16(planet_offset(planet) + PL_SECEDED) != 0; };
    struct Pair {
        int a, b, news;
    };
    constexpr Pair pairs[] = {
        {PLANET_EARTH, PLANET_MARS, 68},   {PLANET_EARTH, PLANET_VENUS, 69}, {PLANET_EARTH, PLANET_MERCURY, 67},
        {PLANET_MARS, PLANET_MERCURY, 70}, {PLANET_MARS, PLANET_VENUS, 71},  {PLANET_MERCURY, PLANET_VENUS, 72},
    };
    // The first matching pair wins, so with Earth, Mars and Venus all seceded the news is 68. -1
    // needs fewer than two secessions, which strat_check_end rules out before calling.
    for (const Pair& pair : pairs)
        if (seceded(pair.a) && seceded(pair.b))
            return pair.news;
    return -1;
}

bool final_encounter_judged()
{
    const int count = list_length(CS_CURRENT_OFFERS);
    for (int i = 0; i < count; ++i) {
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, i);
        if (campaign_read_i16(record + MR_TYPE) != MISSION_FINAL_ENCOUNTER)
            continue;
        // Any result other than success counts as the aliens' victory.
        const bool won = campaign_read_i32(record + MR_RESULT) == RESULT_SUCCESS;
        set_i32(CS_END_STATE, won ? END_VICTORY : END_ALIENS);
        news_queue_event(won ? news_victory : news_aliens_win);
        return true;
    }
    return false;
}

// The crew member of a status: its counter takes the status, and an injury or death is news.
void take_status(int crew, int16_t status)
{
    if (!is_crew(crew))
        return;
    wso_table[crew].injury = status;
    if (status == -1)
        news_queue_event(news_crew_killed + crew);
    else if (status != 0)
        news_queue_event(news_crew_injured + crew);
}

void save_autosave()
{
    char name[CS_PLAYER_NAME_SIZE];
    campaign_read_text(CS_PLAYER_NAME, CS_PLAYER_NAME_SIZE, name);
    char title[title_size];
    std::snprintf(title, sizeof title, "Auto %s T%d", name, turn());
    // Any return but 1 is a failure, remembered until strat_take_autosave_failure collects it or a
    // later autosave succeeds.
    state.autosave_unwritten = campaign_state_save(AUTOSAVE_FILE, title) != 1;
}

}  // namespace

void strat_reset()
{
    state.autosave_unwritten = false;
    strategy_folder();
    clear_campaign_values();
    charts_read();
    contrib_read();
    planets_read();
    gamedata_read_all();
    event_deck_reset();
    planets_clear_lists();
    heal_crew();
}

bool strat_take_autosave_failure()
{
    const bool unwritten = state.autosave_unwritten;
    state.autosave_unwritten = false;
    return unwritten;
}

void strat_new_campaign()
{
    strat_reset();
    planets_read();
    // Emptying the type is enough to empty a list, because its readers stop at the first record of
    // type 0.
    for (int slot = 0; slot < SLOT_SINGLE; ++slot)
        campaign_write_i16(mission_slot_record(slot) + MR_TYPE, MISSION_EMPTY);
    // An arcade game played before leaves its mission in slot 18 and selected; the first turn must not
    // apply it to the new campaign.
    mission_record_clear(CS_SINGLE_MISSION);
    set_i16(CS_SELECTED_MISSION_SLOT, -1);
    set_i16(CS_PREEMPTED_SLOT, -1);
    loadout_reset_defaults();
    rd_update_progress(1, 0);
    allocate_mines();
    heal_crew();
}

void apply_mission_results(int slot, size_t record)
{
    const bool success = campaign_read_i32(record + MR_RESULT) == RESULT_SUCCESS;
    const int sponsor = campaign_read_i16(record + MR_SPONSOR);
    // A planet sponsor's stability moves by one of four chart rows, picked by success and by
    // whether this slot is the priority one; the value returned is kept in the record. Other
    // sponsors skip this, but the effects of the mission type still apply.
    if (is_planet(sponsor)) {
        const bool priority = slot == campaign_read_i16(CS_PRIORITY_SLOT);
        const int row = success ? (priority ? CHART_PRIORITY_SUCCEEDED : CHART_MISSION_SUCCEEDED)
                                : (priority ? CHART_PRIORITY_FAILED : CHART_MISSION_FAILED);
        set_i16(record + MR_STABILITY_EFFECT, planet_change_stability(sponsor, row));
    }
    apply_by_type(record, success);
}

void strat_apply_results()
{
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = mission_record_offset(CS_CURRENT_OFFERS, i);
        if (campaign_read_i16(record + MR_TYPE) == MISSION_EMPTY)
            break;
        apply_mission_results(i, record);
    }
    if (campaign_read_i16(CS_SELECTED_MISSION_SLOT) != SLOT_SINGLE)
        return;
    apply_mission_results(SLOT_SINGLE, CS_SINGLE_MISSION);
    // Slots from SLOT_NEXT_FIRST up to SLOT_SINGLE - 1 map to places in the next list. Other
    // values, such as the -1 of a new campaign, drop nothing.
    const int preempted = campaign_read_i16(CS_PREEMPTED_SLOT);
    if (preempted >= SLOT_NEXT_FIRST && preempted < SLOT_SINGLE)
        drop_preempted(preempted - SLOT_NEXT_FIRST);
}

void aliens_check_arrival()
{
    // One draw of 1 to 12 gives a 3 in 12 chance on turn 12 and 8 in 12 on turn 13; from turn 14
    // arrival is certain. A draw of 5 fails on turn 12 but succeeds on turn 13.
    const int r = random_in_range(1, 12);
    const int t = turn();
    const bool arrives =
        (t == arrival_first_turn && r <= 3) || (t == arrival_first_turn + 1 && r <= 8) || t >= arrival_last_turn;
    if (!arrives)
        return;
    set_i32(CS_ALIEN_STATE, ALIENS_ARRIVED);
    for (const char* const name : {"MIMAS", "DIONE"}) {
        const int moon = moon_find(name);
        if (moon < 0)
            stop("aliens_check_arrival - no moon %s", name);
        mine_infest(moon_mine_slot(moon));
    }
    set_i16(CS_ALIEN_ATTACKS, 0);
    set_i16(CS_ALIEN_ARRIVAL_TURN, t);
    set_i16(CS_RD_RECON_TURN, t + 2);
}

void aliens_plan_attacks()
{
    int infested = 0;
    for (int mine = 0; mine < MINE_COUNT; ++mine)
        if (mine_owner(mine) >= 0 && mine_is_infested(mine))
            ++infested;
    int column = random_in_range(0, 9);
    // With at most one infested mine the column moves right: a draw of 4 becomes 6 with none and 7
    // with one. The clamp keeps a high draw inside the chart row.
    if (infested <= 1)
        column += infested + 2;
    column = clamp(column, 0, CHART_COLUMNS - 1);
    set_i16(CS_ALIEN_ATTACKS, charts[CHART_ALIEN_ATTACKS][column]);
}

void aliens_spread()
{
    if (campaign_read_i32(CS_ALIEN_STATE) == ALIENS_NONE)
        return;
    // The percentage chance that an infestation is cleared: a contribution of 60 gives 25, 40 or
    // less gives 5, and 85 or more gives 50.
    const int defence = clamp(strat_total_contribution() - 35, 5, 50);
    int collected[MINE_COUNT];
    int count = 0;
    for (int mine = 0; mine < MINE_COUNT; ++mine) {
        // A mine that is the site of an offer is left alone here, so its fate is not settled by
        // chance while the mission is open.
        if (mine_owner(mine) < 0 || !mine_is_infested(mine) || offer_at_location(mine))
            continue;
        if (random_in_range(1, 100) <= defence)
            mine_clear_infestation(mine);
        else if (mine_infest(mine))
            collected[count++] = mine;
    }
    // Destruction waits until the scan is over, so losing one mine cannot change which others are
    // examined.
    for (int i = 0; i < count; ++i)
        set_i16(CS_MINES_LOST, campaign_read_i16(CS_MINES_LOST) + mine_destroy(collected[i]));
    const int lost = campaign_read_i16(CS_MINES_LOST);
    // Tested from the highest limit down, so one item at most is queued: 7 to 11 lost gives 49, 12
    // to 17 gives 50, and 18 or more gives 51.
    if (lost > 17)
        news_queue_event(51);
    else if (lost > 11)
        news_queue_event(50);
    else if (lost > 6)
        news_queue_event(49);
    struct SinceArrival {
        int turns, news;
    };
    constexpr SinceArrival since_news[] = {{1, 100}, {2, 101},  {3, 102},  {4, 46},
                                           {5, 103}, {10, 104}, {11, 105}, {12, 47}};
    // Arrival is decided later in a turn than this step, so the first distance seen after it is 1.
    // Distances missing from the table queue nothing.
    const int since = turn() - campaign_read_i16(CS_ALIEN_ARRIVAL_TURN);
    for (const SinceArrival& entry : since_news)
        if (entry.turns == since)
            news_queue_event(entry.news);
}

int strat_count_seceded()
{
    int seceded = 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        seceded += planet_check_secession(planet) ? 1 : 0;
    return seceded;
}

// The first end that applies wins: final encounter, two secessions, all planets at the sacking
// limit, then no fit crew. Low stability and a looming secession only queue news. The seceded
// flags are read without testing again, so strat_count_seceded has to run first.
void strat_check_end()
{
    if (final_encounter_judged())
        return;
    int seceded = 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        seceded += campaign_read_i16(planet_offset(planet) + PL_SECEDED) != 0 ? 1 : 0;
    if (seceded >= 2) {
        set_i32(CS_END_STATE, END_SECESSION);
        news_queue_event(secession_pair_news());
        return;
    }
    bool all_sacked = true, all_low = true;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        const int stability = planet_stability(planet);
        all_sacked = all_sacked && stability <= sacked_stability;
        all_low = all_low && stability <= low_stability;
    }
    if (all_sacked) {
        set_i32(CS_END_STATE, END_SACKED);
        news_queue_event(news_sacked);
        return;
    }
    if (all_low)
        news_queue_event(news_low_stability);
    // With one planet gone, the others are watched: a threshold of 5 gives the warning at a
    // stability of 7 or less. The break keeps it to one item however many planets are close.
    if (seceded == 1)
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            if (campaign_read_i16(planet_offset(planet) + PL_SECEDED) == 0 &&
                planet_stability(planet) <= planet_threshold(planet) + warning_margin) {
                news_queue_event(news_secession_warning);
                break;
            }
    bool anyone_fit = false;
    for (int crew = 0; crew < WSO_COUNT; ++crew)
        anyone_fit = anyone_fit || injury(crew) == 0;
    set_i32(CS_END_STATE, anyone_fit ? END_RUNNING : END_NO_CREW);
    if (!anyone_fit)
        news_queue_event(news_no_crew);
}

void crew_recover()
{
    const int wso = wso_index();
    const bool flies = wingman_flies() && is_crew(wingman_index());
    // -1 when nobody flies along, so the comparisons with crew indices below match no one.
    const int wingman = flies ? wingman_index() : -1;
    take_status(wso, sim_result_read_i16(SR_WSO_STATUS));
    if (flies)
        take_status(wingman, sim_result_read_i16(SR_WINGMAN_STATUS));
    for (int crew = 0; crew < WSO_COUNT; ++crew) {
        // Those who just flew are passed over, or a fresh injury would be shortened on the turn it
        // happened. For the rest, 2 becomes 1 with recovery news, and 1 becomes 0 without any.
        if (crew == wso || crew == wingman || injury(crew) <= 0)
            continue;
        wso_table[crew].injury = static_cast<int16_t>(injury(crew) - 1);
        if (injury(crew) > 0)
            news_queue_event(news_crew_recovering + crew);
    }
    const bool wingman_stays = flies && injury(wingman) == 0;
    // An unfit WSO is replaced by the fit member with the lowest index. A wingman who stays is
    // excluded, so that one person does not hold both seats.
    if (injury(wso) != 0)
        for (int crew = 0; crew < WSO_COUNT; ++crew)
            if (injury(crew) == 0 && !(wingman_stays && crew == wingman)) {
                set_i16(CS_WSO_INDEX, crew);
                break;
            }
    if (flies && !wingman_stays) {
        set_i32(CS_WINGMAN_FLAG, 0);
        set_i16(CS_WINGMAN_INDEX, no_wingman);
    }
}

void offers_drop_seceded(size_t list)
{
    int count = list_length(list);
    int i = 0;
    while (i < count) {
        const size_t record = mission_record_offset(list, i);
        const int sponsor = campaign_read_i16(record + MR_SPONSOR);
        if (!is_planet(sponsor) || !planet_check_secession(sponsor)) {
            ++i;
            continue;
        }
        --count;
        // The last record fills the hole and i stays put, so the moved record is tested too.
        // Dropping index 1 of four moves 3 to 1, clears 3 and looks at 1 again. The list stays
        // packed but its order can change.
        if (i != count)
            std::memcpy(campaign_state + record, campaign_state + mission_record_offset(list, count),
                        MISSION_RECORD_SIZE);
        mission_record_clear(mission_record_offset(list, count));
    }
}

bool strat_next_turn()
{
    if (campaign_read_i32(CS_END_STATE) != END_RUNNING) {
        set_i32(CS_TURN_PENDING, 0);
        return false;
    }
    set_i16(CS_CAMPAIGN_TURN, turn() + 1);
    set_i32(CS_TURN_PENDING, 0);
    // Past turn 30 the history, pirates, events and alien spread stop, yet the results of the last
    // flight are still applied and judged below.
    if (turn() <= CAMPAIGN_TURNS) {
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            planet_record_history(planet);
        // The level starts at 1 on turn 6 and rises by one each turn after; the initial -1 is not
        // above 0 and so stays put.
        if (turn() == pirate_turn) {
            news_queue_event(news_pirates);
            set_i16(CS_PIRATE_LEVEL, 1);
        } else if (campaign_read_i16(CS_PIRATE_LEVEL) > 0) {
            set_i16(CS_PIRATE_LEVEL, campaign_read_i16(CS_PIRATE_LEVEL) + 1);
        }
        set_i16(CS_EVENT_DRAWN, 0);
        if (random_in_range(1, 3) == 2)
            strat_random_event();
        aliens_spread();
    }
    // Results come before the seceded sponsors' offers are dropped, so a mission flown for a
    // planet that now leaves still counts.
    strat_apply_results();
    offers_drop_seceded(CS_CURRENT_OFFERS);
    offers_drop_seceded(CS_NEXT_OFFERS);
    const int seceded = strat_count_seceded();
    strat_check_end();
    if (seceded >= 2)
        return false;
    // Read before the arrival check: aliens landing this turn keep the zero attacks set on
    // arrival, and planning starts on the next turn.
    const int alien_state = campaign_read_i32(CS_ALIEN_STATE);
    if (turn() >= arrival_first_turn && turn() <= arrival_last_turn && alien_state == ALIENS_NONE)
        aliens_check_arrival();
    else if (alien_state != ALIENS_NONE && turn() < CAMPAIGN_TURNS)
        aliens_plan_attacks();
    else
        set_i16(CS_ALIEN_ATTACKS, 0);
    // The first turn follows no flight, so it adds no score.
    if (turn() == 1) {
        mission_generate_offers();
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            planet_record_history(planet);
    } else {
        set_i32(CS_SCORE_TOTAL, campaign_read_i32(CS_SCORE_TOTAL) + sim_result_read_i32(SR_MISSION_SCORE));
    }
    mission_generate_offers();
    crew_recover();
    return true;
}

void update_strat(int kind)
{
    if (kind == UPDATE_NEXT_TURN)
        set_i32(CS_TURN_PENDING, 1);
    if (kind == UPDATE_NEW_CAMPAIGN) {
        strat_new_campaign();
        set_i32(CS_TURN_PENDING, 1);
        hud_read_layouts();
    }
    // Kinds other than the two named ones get past this only when a turn was already marked
    // pending.
    if (campaign_read_i32(CS_TURN_PENDING) == 0)
        return;
    if (campaign_read_i32(CS_END_STATE) != END_RUNNING) {
        set_i32(CS_TURN_PENDING, 0);
        return;
    }
    if (kind == UPDATE_NEW_CAMPAIGN) {
        rd_update_progress(1, 0);
        news_queue_reset();
    } else {
        news_queue_flush(1);
        // Taken before strat_next_turn raises the counter, so turn() is still the turn flown: turn
        // 7 gives index 6.
        rd_update_progress(0, flown_turn_index());
    }
    const bool finished = strat_next_turn();
    news_queue_flush(0);
    set_i32(CS_TURN_PENDING, 0);
    // Two secessions make the turn return false, so the earlier autosave is not overwritten by
    // that ending.
    if (finished)
        save_autosave();
}

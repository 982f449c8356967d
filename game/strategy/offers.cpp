// Mission offers and mission records: the three lists of six offers and the slot-18 record, the slots
// that name them, pre-emption, and the end-of-turn generation of next turn's offers from "missions.dat".
#include "game/strategy/offers.h"

#include <cstring>

#include "engine/base/random.h"
#include "engine/files/filenote.h"
#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "game/arcade/missiontext.h"
#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/strategy/stratfile.h"
#include "game/utils/campstate.h"
#include "game/utils/gamecheck.h"
#include "game/utils/gameutil.h"

// Builds next turn's mission offers at the end of a turn. mission_generate_offers first shifts the
// lists, next to current and current to last, then fills the emptied next list: rule-made offers
// come first (final encounter, alien attacks, special recon, pirate raid), then weighted random
// draws, and last the priority slot is drawn. The records live in the campaign state and are
// addressed by byte offset, while offer_working holds the weights and used planets of a single
// generation. Separately, mission_preempt turns a threat from the next list into an interception
// in the single-mission record.
int32_t mission_weights[MISSION_WEIGHT_COUNT] = {};
offer_working_state offer_working = {};
// Set by plan_offers and lowered by offer_draw when its tries run out; draw_next_priority uses it
// as the upper end of its draw.
int16_t offers_planned = 0;
// Counts the tries of one draw. offer_draw does not reset it, so the caller must set it to 0
// before each call.
int16_t offer_tries = 0;
// May be replaced, or set to null to make no texts at all; offers_tidyup puts the default back.
OfferTextRequest offer_text_request = offer_generate_text;

namespace {
constexpr const char* missions_file = "missions.dat";
constexpr const char* mars_minor_moon = "Mimas";
constexpr const char* mars_major_moon = "Dione";

// A draw tries at most this many types; a picker tries at most this many candidates, so that a draw
// whose candidates are all used or excluded ends instead of looping for ever.
constexpr int16_t offer_try_limit = 21;
constexpr int picker_tries = 64;
// The working weights never sum to more than this, whatever the pirates' bonus (random_in_range takes
// ranges of at most 65,536 values).
constexpr int32_t weight_total_limit = 60000;

constexpr int16_t no_side = -1;
constexpr int16_t no_slot = -1;
constexpr int no_pick = -1;

// Types the rules make; "missions.dat" must give them weight 0.
constexpr bool rule_only_type(int index)
{
    // draw_by_type has no rule for these types, so a weight above 0 would spend draws that end
    // without an offer.
    return index == MISSION_INTERCEPT_CONVOY || index == MISSION_INTERCEPT_MINE ||
           index == MISSION_INTERCEPT_INFESTATION || index == MISSION_R_AND_D_RECON || index == MISSION_FINAL_ENCOUNTER;
}

// Campaign values that end the campaign with the final encounter.
constexpr int final_mines_lost = 20;
constexpr int final_turn = 29;
// Four successes add the final encounter beside the usual offers; only the mines lost or the turn
// stop the other offers.
constexpr int final_recon_successes = 4;
constexpr int pirate_raid_turn = 6;
constexpr int pirate_bonus_step = 5;
constexpr int pirate_base_level = 2;
constexpr int least_offers = 2;
constexpr int most_offers = 5;
constexpr int priority_draw_limit = 6;  // a priority draw of 6 or more names no record

constexpr int news_aliens_arrived = 0;
constexpr int news_aliens_arrived_second = 99;
constexpr int news_final_encounter = 48;

constexpr int32_t alien_state_none = 0;
constexpr int32_t alien_state_present = 1;
// Lasts for one generation: offer_alien_attacks posts the arrival news and lowers it to present.
// aliens_present is true for both values.
constexpr int32_t alien_state_arrived = 2;

// Tells whether mission_weights holds the file's weights; while false, the next generation reads
// them.
struct OffersState {
    bool weights_read = false;
};
OffersState state;

// One offer as drawn: type, sponsor, attacker, defender, location.
struct Offer {
    // The same order as the parameters of mission_add_offer; the draw rules fill it by position.
    int type, sponsor, attacker, defender, location;
};

// What a type's rule made of one try.
enum class Drawn { offered, ended, try_again };

int16_t read_i16(size_t offset) { return campaign_read_i16(offset); }
void write_i16(size_t offset, int value) { campaign_write_i16(offset, static_cast<int16_t>(value)); }

bool aliens_present() { return campaign_read_i32(CS_ALIEN_STATE) != alien_state_none; }
int campaign_turn() { return read_i16(CS_CAMPAIGN_TURN); }
int pirate_level() { return read_i16(CS_PIRATE_LEVEL); }

// The type alone decides whether a record is free, whatever its other fields hold.
bool record_empty(size_t record) { return read_i16(record + MR_TYPE) == MISSION_EMPTY; }
size_t list_record(size_t list, int index) { return mission_record_offset(list, index); }

void request_text(size_t record, OfferText text)
{
    if (offer_text_request)
        offer_text_request(record, text);
}

// Every live test is the planets' secession test, which may itself secede a planet.
bool planet_live(int planet) { return planet_check_secession(planet) == 0; }
bool planet_used(int planet) { return offer_working.planet_used[planet] != 0; }

// Each test may secede a planet, so the count can fall from one call to the next.
int live_planet_count()
{
    int count = 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        if (planet_live(planet))
            ++count;
    return count;
}

// Flags and count are cleared together because add_drawn_offer compares the count with the live
// planets.
void clear_used_planets()
{
    for (int16_t& used : offer_working.planet_used)
        used = 0;
    offer_working.used_count = 0;
}

// 1 when a list, read to its first empty record, has a record at the location.
bool list_has_location(size_t list, int location)
{
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = list_record(list, i);
        // mission_add_offer fills the first free record, so a list has no gaps and the first empty
        // record ends it.
        if (record_empty(record))
            return false;
        if (read_i16(record + MR_LOCATION) == location)
            return true;
    }
    return false;
}

// Keeps the pickers off a mine that an offer of the current or next turn already names. The last
// turn's list is not searched, so its mines are free again.
bool offer_location(int mine)
{
    return list_has_location(CS_CURRENT_OFFERS, mine) || list_has_location(CS_NEXT_OFFERS, mine);
}

// A uniform pick from the mines that pass the test, the set ordered by descending mine slot (each mine
// found put in front); -1 without a draw when none passes.
template <typename Test>
int pick_mine(Test passes)
{
    int mines[MINE_COUNT];
    int count = 0;
    for (int mine = MINE_COUNT - 1; mine >= 0; --mine)
        if (passes(mine))
            mines[count++] = mine;
    if (count == 0)
        return no_pick;
    // If mines 2, 5 and 9 pass, the array is 9, 5, 2: a draw of 1 gives mine 9, a draw of 3 gives
    // mine 2.
    return mines[random_in_range(1, count) - 1];
}

// A working mine of the planet that no offer is located at; while no aliens are present the mines on
// Mimas and Dione are left out.
int pick_mine_of(int planet)
{
    int excluded[2] = {no_pick, no_pick};
    if (!aliens_present()) {
        excluded[0] = moon_find(mars_minor_moon);
        excluded[1] = moon_find(mars_major_moon);
    }
    // The offer test sees offers added earlier in the same generation, so two draws do not settle
    // on one mine.
    return pick_mine([&](int mine) {
        if (mine_owner(mine) != planet || mine_is_infested(mine) || offer_location(mine))
            return false;
        const int moon = mine_moon(mine);
        return moon != excluded[0] && moon != excluded[1];
    });
}

// Planets weighted from their strengths: by strength (strength - least live strength + 1) or by weakness
// (greatest live strength - strength + 1); a planet without strength weighs nothing.
int pick_weighted(bool by_strength)
{
    int strength[INNER_PLANET_COUNT];
    // All strengths are read before the live tests below, which may secede a planet, so bound and
    // weights rest on the same figures.
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        strength[planet] = planet_strength(planet);
    int bound = by_strength ? 100 : 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        if (!planet_live(planet))
            continue;
        if (by_strength ? strength[planet] < bound : strength[planet] > bound)
            bound = strength[planet];
    }
    int weight[INNER_PLANET_COUNT];
    int sum = 0;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        weight[planet] = 0;
        // For strengths 40, 70, 0, 55 with the third planet seceded, the bound by strength is 40
        // and the weights are 1, 31, 0, 16. By weakness the bound is 70 and the weights are 31, 1,
        // 0, 16. The + 1 leaves the planet at the bound a small chance.
        if (strength[planet] > 0)
            weight[planet] = by_strength ? strength[planet] - bound + 1 : bound - strength[planet] + 1;
        sum += weight[planet];
    }
    // With weights 1, 31, 0, 16 the sum is 48. A draw of 33 becomes 32 after the first planet and
    // 1 after the second, passes the weight of 0, and picks the fourth.
    int r = random_in_range(1, sum);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        if (weight[planet] >= r)
            return planet;
        r -= weight[planet];
    }
    return PLANET_MARS;
}

// Draws with the picker until the planet is not used; -1 when the picker gives none or every try is used.
template <typename Picker>
int pick_unused(Picker pick)
{
    for (int i = 0; i < picker_tries; ++i) {
        const int planet = pick();
        if (planet < 0)
            return no_pick;
        if (!planet_used(planet))
            return planet;
    }
    return no_pick;
}

// Draws with the picker until the planet differs from other; -1 as above.
template <typename Picker>
int pick_other_than(int other, Picker pick)
{
    for (int i = 0; i < picker_tries; ++i) {
        const int planet = pick();
        if (planet < 0)
            return no_pick;
        if (planet != other)
            return planet;
    }
    return no_pick;
}

// Makes another offer of the kind less likely this turn. Whole division ends at 0: 25, 12, 6, 3,
// 1, 0. Only the working copy changes, so the next generation starts from the full weight.
void halve_weight(int index) { offer_working.weights[index] /= 2; }

// The sponsor defends its own mine against another live planet. A missing planet or mine ends the
// draw instead of trying another type.
Drawn draw_defend_mine(Offer& offer)
{
    const int sponsor = pick_unused(pick_live_planet);
    if (sponsor < 0)
        return Drawn::ended;
    const int mine = pick_mine_of(sponsor);
    if (mine < 0)
        return Drawn::ended;
    const int attacker = pick_other_than(sponsor, pick_live_planet);
    if (attacker < 0)
        return Drawn::ended;
    offer = {MISSION_DEFEND_MINE, sponsor, attacker, sponsor, mine};
    offer_working.weights[MISSION_DEFEND_MINE] = 0;  // at most one per turn
    return Drawn::offered;
}

// The sponsor is also the attacker. Both planets are first drawn evenly among the live ones; only
// redraws are weighted, towards weak sponsors and strong defenders.
Drawn draw_capture_mine(Offer& offer)
{
    int sponsor = pick_live_planet();
    // Allows 64 redraws; after that no_pick makes the loop condition fail and the draw ends.
    for (int i = 0; sponsor >= 0 && planet_used(sponsor); ++i)
        sponsor = i < picker_tries ? pick_weakness_weighted() : no_pick;
    if (sponsor < 0)
        return Drawn::ended;
    int defender = pick_live_planet();
    for (int i = 0; defender >= 0 && defender == sponsor; ++i)
        defender = i < picker_tries ? pick_strength_weighted() : no_pick;
    if (defender < 0)
        return Drawn::ended;
    const int mine = pick_mine_of(defender);
    if (mine < 0)
        return Drawn::ended;
    offer = {MISSION_CAPTURE_MINE, sponsor, sponsor, defender, mine};
    halve_weight(MISSION_CAPTURE_MINE);
    return Drawn::offered;
}

// The planet only sponsors this one; the attacker is SIDE_UPN. Weak planets are favoured as
// sponsors and strong ones as victims.
Drawn draw_attack_convoy(Offer& offer)
{
    const int sponsor = pick_unused(pick_weakness_weighted);
    if (sponsor < 0)
        return Drawn::ended;
    const int defender = pick_other_than(sponsor, pick_strength_weighted);
    if (defender < 0)
        return Drawn::ended;
    offer = {MISSION_ATTACK_CONVOY, sponsor, SIDE_UPN, defender, LOCATION_ASTEROID_BELT};
    halve_weight(MISSION_ATTACK_CONVOY);
    return Drawn::offered;
}

// The attacker of a Defend_Convoy: a live planet other than the sponsor, or, while the aliens are
// present, the aliens on a draw of 4 or 5.
int pick_convoy_attacker(int sponsor)
{
    // Drawn planets that are the sponsor or not live are drawn again, which raises the aliens'
    // share: with four live planets, 2 of 6 per draw becomes about 2 in 5 overall.
    const int highest = aliens_present() ? 5 : INNER_PLANET_COUNT - 1;
    for (int i = 0; i < picker_tries; ++i) {
        const int drawn = random_in_range(0, highest);
        if (drawn >= INNER_PLANET_COUNT)
            return SIDE_ALIENS;
        if (planet_live(drawn) && drawn != sponsor)
            return drawn;
    }
    return no_pick;
}

Drawn draw_defend_convoy(Offer& offer)
{
    const int sponsor = pick_unused(pick_strength_weighted);
    if (sponsor < 0)
        return Drawn::ended;
    const int attacker = pick_convoy_attacker(sponsor);
    if (attacker < 0)
        return Drawn::ended;
    offer = {MISSION_DEFEND_CONVOY, sponsor, attacker, sponsor, LOCATION_ASTEROID_BELT};
    halve_weight(MISSION_DEFEND_CONVOY);
    return Drawn::offered;
}

// Having no aliens or no suitable mine costs one try, and offer_draw then draws a type again. The
// weight stays, so the same type may come up once more.
Drawn draw_attack_infestation(Offer& offer)
{
    if (!aliens_present())
        return Drawn::try_again;
    const int mine = pick_infested_mine();
    if (mine < 0)
        return Drawn::try_again;
    // pick_infested_mine accepts mines of seceded planets, so the owner is tested here before it
    // becomes the sponsor.
    const int owner = mine_owner(mine);
    if (!planet_live(owner))
        return Drawn::try_again;
    offer = {MISSION_ATTACK_INFESTATION, owner, owner, SIDE_ALIENS, mine};
    halve_weight(MISSION_ATTACK_INFESTATION);
    return Drawn::offered;
}

Drawn draw_attack_pirate_base(Offer& offer)
{
    if (pirate_level() < 0)
        return Drawn::try_again;
    offer = {MISSION_ATTACK_PIRATE_BASE, SIDE_UPN, SIDE_UPN, SIDE_PIRATES, LOCATION_ASTEROID_BELT};
    offer_working.weights[MISSION_ATTACK_PIRATE_BASE] = 0;
    // Offering the attack already sets the level to 0. The next generation then gives pirate
    // convoys and base attacks no weight unless the level has risen; this turn's convoy weight is
    // already set and stays.
    write_i16(CS_PIRATE_LEVEL, 0);
    return Drawn::offered;
}

Drawn draw_recon(Offer& offer)
{
    if (!aliens_present() || !offer_working.recon_available)
        return Drawn::try_again;
    offer = {MISSION_RECON, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE};
    // start_turn_values sets the flag again for each generation, so at most one offer of this type
    // is drawn per turn.
    offer_working.recon_available = 0;
    offer_working.weights[MISSION_RECON] = 0;
    return Drawn::offered;
}

// WEIGHT_PIRATE_CONVOY is an entry of the weight table, not a mission type: the record is an
// ordinary MISSION_DEFEND_CONVOY with the pirates as attacker, and only the pirates' own entry is
// halved.
Drawn draw_pirate_convoy(Offer& offer)
{
    const int sponsor = pick_unused(pick_strength_weighted);
    if (sponsor < 0)
        return Drawn::ended;
    offer = {MISSION_DEFEND_CONVOY, sponsor, SIDE_PIRATES, sponsor, LOCATION_ASTEROID_BELT};
    halve_weight(WEIGHT_PIRATE_CONVOY);
    return Drawn::offered;
}

Drawn draw_by_type(int type, Offer& offer)
{
    switch (type) {
    case MISSION_DEFEND_MINE: return draw_defend_mine(offer);
    case MISSION_CAPTURE_MINE: return draw_capture_mine(offer);
    case MISSION_ATTACK_CONVOY: return draw_attack_convoy(offer);
    case MISSION_DEFEND_CONVOY: return draw_defend_convoy(offer);
    case MISSION_ATTACK_INFESTATION: return draw_attack_infestation(offer);
    case MISSION_ATTACK_PIRATE_BASE: return draw_attack_pirate_base(offer);
    case MISSION_RECON: return draw_recon(offer);
    case WEIGHT_PIRATE_CONVOY: return draw_pirate_convoy(offer);
    default: return Drawn::ended;  // types that carry weight 0, and no type at all
    }
}

// A type from the working weights: the first index whose weight is at least the remaining draw; 14 (no
// type) when every weight is 0.
int draw_type()
{
    int sum = 0;
    for (const int32_t weight : offer_working.weights)
        sum += weight;
    // Weights 3, 0, 5 at indices 1 to 3 sum to 8. A draw of 4 becomes 1 after index 1, passes the
    // 0 at index 2 and stops at index 3. As the draw starts at 1, an entry of weight 0 is not
    // chosen.
    int r = random_in_range(1, sum);
    for (int index = 0; index < MISSION_WEIGHT_COUNT; ++index) {
        if (offer_working.weights[index] >= r)
            return index;
        r -= offer_working.weights[index];
    }
    return MISSION_WEIGHT_COUNT;
}

// Adds a drawn offer and marks its planet sponsor used; once every live planet is used, all are free again.
void add_drawn_offer(const Offer& offer)
{
    mission_add_offer(offer.type, offer.sponsor, offer.attacker, offer.defender, offer.location);
    // Only planets take turns as sponsors; offers sponsored by SIDE_UPN leave the marks alone.
    if (offer.sponsor < 0 || offer.sponsor >= INNER_PLANET_COUNT)
        return;
    offer_working.planet_used[offer.sponsor] = 1;
    ++offer_working.used_count;
    // Compares with >= because a planet may secede after others were marked, which lowers the live
    // count below the used one.
    if (offer_working.used_count >= live_planet_count())
        clear_used_planets();
}

// The copies must run from the oldest list on: moving next into current first would overwrite the
// offers that belong in last.
void rotate_lists()
{
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
        mission_record_clear(list_record(CS_LAST_OFFERS, i));
    constexpr size_t list_size = OFFER_LIST_LENGTH * MISSION_RECORD_SIZE;
    std::memcpy(campaign_state + CS_LAST_OFFERS, campaign_state + CS_CURRENT_OFFERS, list_size);
    // These offers have just left the current list, so their closing text is due; those that
    // become current get their story below.
    for (int i = 0; i < OFFER_LIST_LENGTH && !record_empty(list_record(CS_LAST_OFFERS, i)); ++i)
        request_text(list_record(CS_LAST_OFFERS, i), OFFER_TEXT_EPILOGUE);
    std::memcpy(campaign_state + CS_CURRENT_OFFERS, campaign_state + CS_NEXT_OFFERS, list_size);
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
        if (!record_empty(list_record(CS_CURRENT_OFFERS, i)))
            request_text(list_record(CS_CURRENT_OFFERS, i), OFFER_TEXT_STORY);
    // mission_add_offer looks for empty records, so without this the offers just moved would fill
    // the list for next turn too.
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
        mission_record_clear(list_record(CS_NEXT_OFFERS, i));
}

// Runs after rotate_lists: the next list has become the current one with its order unchanged, so
// the slot drawn for it last time still names the same record.
void start_turn_values()
{
    write_i16(CS_PRIORITY_SLOT, read_i16(CS_NEXT_PRIORITY_SLOT));
    mission_record_clear(CS_SINGLE_MISSION);
    write_i16(CS_SELECTED_MISSION_SLOT, no_slot);
    write_i16(CS_PREEMPTED_SLOT, no_slot);
    offer_working.recon_available = 1;
    // The news comes when the final encounter reaches the current list, one generation after it
    // was offered.
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
        if (read_i16(list_record(CS_CURRENT_OFFERS, i) + MR_TYPE) == MISSION_FINAL_ENCOUNTER)
            news_queue_event(news_final_encounter);
}

// Offers the final encounter when it is due; true when the campaign has come to it and nothing else is
// offered.
bool offer_final_encounter()
{
    // On turn 20 with 19 mines lost and 3 recon successes nothing is offered; a fourth success
    // adds the encounter and generation goes on; a twentieth lost mine adds it and ends
    // generation.
    const bool ended = read_i16(CS_MINES_LOST) >= final_mines_lost || campaign_turn() >= final_turn;
    if (!ended && read_i16(CS_RECON_SUCCESSES) < final_recon_successes)
        return false;
    mission_add_offer(MISSION_FINAL_ENCOUNTER, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE);
    if (!ended)
        return false;
    write_i16(CS_ALIEN_ATTACKS, 0);
    return true;
}

void offer_alien_attacks()
{
    const int32_t alien_state = campaign_read_i32(CS_ALIEN_STATE);
    // In the generation of their arrival the aliens only make news; their attacks can be offered
    // from the next one on.
    if (alien_state == alien_state_arrived) {
        news_queue_event(news_aliens_arrived);
        news_queue_event(news_aliens_arrived_second);
        campaign_write_i32(CS_ALIEN_STATE, alien_state_present);
        return;
    }
    if (alien_state != alien_state_present)
        return;
    const int attacks = read_i16(CS_ALIEN_ATTACKS);
    for (int i = 0; i < attacks; ++i) {
        const int mine = pick_attack_mine();
        // An attack without a suitable mine is dropped, with no other offer in its place.
        if (mine < 0)
            continue;
        const int owner = mine_owner(mine);
        // Keeps pick_unused from choosing a planet already under alien attack as sponsor of a
        // drawn mission.
        offer_working.planet_used[owner] = 1;
        mission_add_offer(MISSION_DEFEND_MINE, owner, SIDE_ALIENS, owner, mine);
    }
}

// The number of offers planned for next turn, with the R_and_D_Recon when it is due.
int plan_offers()
{
    // A chart value of 3 with one alien attack and no aliens present gives 3 + 1 + 1 = 5.
    int planned = charts[CHART_OFFERS][random_in_range(0, CHART_COLUMNS - 1)] + read_i16(CS_ALIEN_ATTACKS);
    if (!aliens_present())
        ++planned;
    // The limits apply before the special recon is added, so 5 can still become 6, which is as
    // many as the list holds.
    planned = planned < least_offers ? least_offers : planned > most_offers ? most_offers : planned;
    if (aliens_present() && read_i16(CS_RD_RECON_TURN) == campaign_turn()) {
        mission_add_offer(MISSION_R_AND_D_RECON, SIDE_UPN, SIDE_UPN, SIDE_ALIENS, LOCATION_DEEP_SPACE);
        ++planned;
    }
    offers_planned = static_cast<int16_t>(planned);
    return planned;
}

// Starts from the file's weights each time, which undoes the halving and zeroing of the previous
// generation.
void set_working_weights()
{
    int32_t sum = 0;
    for (int index = 0; index < MISSION_WEIGHT_COUNT; ++index) {
        offer_working.weights[index] = mission_weights[index];
        sum += mission_weights[index];
    }
    int32_t* const weights = offer_working.weights;
    const int level = pirate_level();
    if (level <= 0) {
        sum -= weights[WEIGHT_PIRATE_CONVOY];
        weights[WEIGHT_PIRATE_CONVOY] = 0;
    } else {
        const int32_t bonus = pirate_bonus_step * level;
        const int32_t room = weight_total_limit - sum;
        // Level 3 adds 15. Near the limit only the room left is added: a sum of 59,990 takes 10 of
        // those 15, which keeps the total within what draw_type may pass to random_in_range.
        weights[WEIGHT_PIRATE_CONVOY] += bonus < room ? bonus : room;
    }
    // A base attack needs level 2 or more, while pirate convoys can be drawn from level 1.
    if (level < pirate_base_level)
        weights[MISSION_ATTACK_PIRATE_BASE] = 0;
    if (!aliens_present()) {
        weights[MISSION_ATTACK_INFESTATION] = 0;
        weights[MISSION_RECON] = 0;
    }
}

// Takes the place of one random draw. Its planet is not marked as used, so a later draw may choose
// it as sponsor again.
void offer_pirate_raid()
{
    const int planet = pick_strength_weighted();
    mission_add_offer(MISSION_DEFEND_CONVOY, planet, SIDE_PIRATES, planet, LOCATION_ASTEROID_BELT);
    halve_weight(WEIGHT_PIRATE_CONVOY);
}

void draw_next_priority()
{
    write_i16(CS_NEXT_PRIORITY_SLOT, no_slot);
    if (offers_planned <= 0)
        return;
    // The number drawn is used directly as an index into the next list. With 3 planned it is 1, 2
    // or 3, and when that record is empty there is no priority mission.
    const int r = random_in_range(1, offers_planned);
    if (r >= priority_draw_limit)
        return;
    const size_t record = list_record(CS_NEXT_OFFERS, r);
    // Missions sponsored by SIDE_UPN and attacks on convoys do not become the priority mission;
    // the draw is not repeated for them.
    if (record_empty(record) || read_i16(record + MR_SPONSOR) == SIDE_UPN ||
        read_i16(record + MR_TYPE) == MISSION_ATTACK_CONVOY)
        return;
    write_i16(CS_NEXT_PRIORITY_SLOT, r);
}
}  // namespace

// A slot outside the three list ranges gives the single-mission record, even if it is no valid
// slot, so callers for whom that matters must test the range first, as mission_preempt does.
size_t mission_slot_record(int slot)
{
    if (slot >= SLOT_CURRENT_FIRST && slot < SLOT_LAST_FIRST)
        return list_record(CS_CURRENT_OFFERS, slot - SLOT_CURRENT_FIRST);
    if (slot >= SLOT_LAST_FIRST && slot < SLOT_NEXT_FIRST)
        return list_record(CS_LAST_OFFERS, slot - SLOT_LAST_FIRST);
    if (slot >= SLOT_NEXT_FIRST && slot < SLOT_SINGLE)
        return list_record(CS_NEXT_OFFERS, slot - SLOT_NEXT_FIRST);
    return CS_SINGLE_MISSION;
}

// MISSION_EMPTY is what frees the record; the other fields are reset so that nothing of the old
// mission shows in the next one written here.
void mission_record_clear(size_t record)
{
    write_i16(record + MR_TYPE, MISSION_EMPTY);
    write_i16(record + MR_ATTACKER, no_side);
    write_i16(record + MR_DEFENDER, no_side);
    write_i16(record + MR_SPONSOR, no_side);
    write_i16(record + MR_LOCATION, no_side);
    campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "");
    campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "");
    campaign_write_i32(record + MR_RESULT, RESULT_OFFERED);
    write_i16(record + MR_STABILITY_EFFECT, 0);
}

// Gives the index in the next list, or -1 for a type out of range or a full list, and then nothing
// is written. It does not check whether a mine is already named elsewhere; the pickers do that.
int mission_add_offer(int type, int sponsor, int attacker, int defender, int location)
{
    if (type < MISSION_EMPTY || type > MISSION_TYPE_LAST)
        return -1;
    for (int index = 0; index < OFFER_LIST_LENGTH; ++index) {
        const size_t record = list_record(CS_NEXT_OFFERS, index);
        if (!record_empty(record))
            continue;
        mission_record_clear(record);
        write_i16(record + MR_TYPE, type);
        write_i16(record + MR_SPONSOR, sponsor);
        write_i16(record + MR_ATTACKER, attacker);
        write_i16(record + MR_DEFENDER, defender);
        write_i16(record + MR_LOCATION, location);
        // Comes after all fields are written, because the text maker receives only the record's
        // offset and the kind of text.
        request_text(record, OFFER_TEXT_PROLOGUE);
        return index;
    }
    return -1;
}

// The order matters: the lists shift before anything is added, the rule-made offers take their
// records before the draws, and the priority slot is drawn once the list is complete.
void mission_generate_offers()
{
    if (!state.weights_read)
        mission_weights_read();
    clear_used_planets();
    rotate_lists();
    start_turn_values();
    if (offer_final_encounter()) {
        // Nothing else is offered, so no next-turn record can be the priority mission.
        write_i16(CS_NEXT_PRIORITY_SLOT, no_slot);
        return;
    }
    offer_alien_attacks();
    const int planned = plan_offers();
    // The planned number includes the attacks and the special recon: 6 planned with 2 attacks and
    // the recon leaves 3 draws. A result below 0 simply means no draws.
    int draws = planned - read_i16(CS_ALIEN_ATTACKS);
    if (read_i16(CS_RD_RECON_TURN) == campaign_turn())
        --draws;
    // Must come before the raid, whose halving of the pirate convoy weight would otherwise be
    // overwritten.
    set_working_weights();
    if (campaign_turn() == pirate_raid_turn) {
        offer_pirate_raid();
        --draws;
    }
    for (int i = 0; i < draws; ++i) {
        offer_tries = 0;
        offer_draw();
    }
    draw_next_priority();
}

void offer_draw()
{
    // Only try_again repeats with a newly drawn type. An ended draw returns without an offer and
    // leaves offers_planned as it was; 21 failed tries lower it by one.
    while (offer_tries < offer_try_limit) {
        ++offer_tries;
        Offer offer{};
        const Drawn drawn = draw_by_type(draw_type(), offer);
        if (drawn == Drawn::try_again)
            continue;
        if (drawn == Drawn::offered)
            add_drawn_offer(offer);
        return;
    }
    --offers_planned;
}

// Accepts only next-turn offers that defend a mine or a convoy. On refusal it gives 0 and leaves
// an earlier single-mission record as it was.
int mission_preempt(int slot)
{
    if (slot < SLOT_NEXT_FIRST || slot >= SLOT_SINGLE)
        return 0;
    const size_t threat = mission_slot_record(slot);
    const int type = read_i16(threat + MR_TYPE);
    int intercept = MISSION_EMPTY;
    int location = LOCATION_ASTEROID_BELT;
    if (type == MISSION_DEFEND_MINE) {
        intercept = MISSION_INTERCEPT_MINE;
        // The mine's number is shifted by a fixed amount, so the location still tells which mine
        // it is but differs from the mine's own.
        location = read_i16(threat + MR_LOCATION) + LOCATION_INTERCEPT;
    } else if (type == MISSION_DEFEND_CONVOY) {
        intercept = MISSION_INTERCEPT_CONVOY;
    } else {
        return 0;
    }
    const int attacker = read_i16(threat + MR_ATTACKER);
    mission_record_clear(CS_SINGLE_MISSION);
    write_i16(CS_SINGLE_MISSION + MR_TYPE, intercept);
    write_i16(CS_SINGLE_MISSION + MR_SPONSOR, SIDE_UPN);
    write_i16(CS_SINGLE_MISSION + MR_ATTACKER, SIDE_UPN);
    // The roles turn round: whoever would have attacked now defends against SIDE_UPN.
    write_i16(CS_SINGLE_MISSION + MR_DEFENDER, attacker);
    write_i16(CS_SINGLE_MISSION + MR_LOCATION, location);
    // The threat stays in the next list; this slot records which offer the interception answers.
    write_i16(CS_PREEMPTED_SLOT, slot);
    return 1;
}

void mission_weights_read()
{
    StrategyFile reader{GAME_OPEN_OR_STOP(strategy_folder(), missions_file, "rb"), missions_file, 0};
    const FileReading reading(missions_file);
    // Index 0 is not in the file and keeps weight 0. The weights are collected here first, so a
    // reading that breaks off leaves mission_weights unchanged.
    int32_t weights[MISSION_WEIGHT_COUNT] = {};
    int32_t sum = 0;
    for (int index = 1; index < MISSION_WEIGHT_COUNT; ++index) {
        reader.item = index;
        const int32_t weight = reader.number();
        if (weight < 0)
            reader.fail("the weight %d is below 0", static_cast<int>(weight));
        if (rule_only_type(index) && weight != 0)
            reader.fail("the weight %d of a type only the rules offer is not 0", static_cast<int>(weight));
        // Compares by subtraction because sum + weight could overflow 32 bits for a huge weight;
        // the message adds in 64 bits for the same reason.
        if (weight > MISSION_WEIGHT_SUM_LIMIT - sum)
            reader.fail("the weights reach %lld, over their limit %d", static_cast<long long>(sum) + weight,
                        static_cast<int>(MISSION_WEIGHT_SUM_LIMIT));
        weights[index] = weight;
        sum += weight;
    }
    sfclose(reader.file);
    std::memcpy(mission_weights, weights, sizeof mission_weights);
    state.weights_read = true;
}

// Draws evenly and repeats for seceded planets. With one live planet of four, 64 misses in a row
// have a chance of about 1 in 100 million; with none live the result is -1.
int pick_live_planet()
{
    for (int i = 0; i < picker_tries; ++i) {
        const int planet = random_in_range(0, INNER_PLANET_COUNT - 1);
        if (planet_live(planet))
            return planet;
    }
    return no_pick;
}

// Unlike pick_live_planet, the weighted picks do not return -1: when no weight matches,
// pick_weighted falls back to Mars.
int pick_strength_weighted() { return pick_weighted(true); }

int pick_weakness_weighted() { return pick_weighted(false); }

int pick_attack_mine()
{
    return pick_mine([](int mine) {
        const int owner = mine_owner(mine);
        // The owner test comes first because planet_live needs a planet index, and planet_live
        // comes last because it may secede the planet, so it runs only for mines that pass
        // everything else.
        return owner >= 0 && !mine_is_infested(mine) && !offer_location(mine) && planet_live(owner);
    });
}

int pick_infested_mine()
{
    return pick_mine([](int mine) { return mine_owner(mine) >= 0 && mine_is_infested(mine) && !offer_location(mine); });
}

void offers_tidyup()
{
    // Clears weights_read as well, so the next generation reads the file again instead of drawing
    // from the zeroed table.
    state = OffersState{};
    std::memset(mission_weights, 0, sizeof mission_weights);
    offer_working = {};
    offers_planned = 0;
    offer_tries = 0;
    offer_text_request = offer_generate_text;
}

// The default for offer_text_request: new offers get a prologue, offers that become current a
// story, and offers that leave the current list an epilogue.
void offer_generate_text(size_t record, OfferText text)
{
    switch (text) {
    case OFFER_TEXT_PROLOGUE: mission_prologue_text(record); break;
    case OFFER_TEXT_STORY: mission_story_text(record); break;
    case OFFER_TEXT_EPILOGUE: mission_epilogue_text(record); break;
    }
}

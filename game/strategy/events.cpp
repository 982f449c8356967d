// Strategic events: the deck of 19 cards from which a turn may draw a new mine or a political change.
#include "game/strategy/events.h"

#include "engine/base/random.h"
#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"

event_deck_state event_deck = {};

namespace {
// What a card does besides its stability rule.
enum CardKind : int {
    CARD_NEW_MINE,         // a new mine of the card's size
    CARD_NOTHING,          // no effect; the card stays in the deck
    CARD_STABILITY,        // the stability rule alone
    CARD_SET_MODIFIER,     // the rule, then the chart modifier := the card's value
    CARD_SHIFT_THRESHOLD,  // the threshold one up or down at random, then the rule
    CARD_RAISE_IF_ALIENS,  // only while the aliens are present: stability + the card's value
    CARD_RULE_IF_ALIENS,   // only while the aliens are present: the rule
    CARD_SET_BONUS,        // the rule, then the strength bonus for the turn := the card's value
};

// The stability rule: above high the stability is set to s - high_drop, else above low to s - low_drop;
// no rule when high_drop is 0.
struct StabilityRule {
    int high, high_drop, low, low_drop;
};
constexpr StabilityRule no_rule = {0, 0, 0, 0};
constexpr StabilityRule usual_rule = {14, 4, 10, 2};

struct EventCard {
    int planet;  // -1 none
    CardKind kind;
    int value;  // the mine's size, the modifier, the raise or the bonus
    StabilityRule rule;
    int news;  // -1 none
};

constexpr EventCard cards[EVENT_CARD_COUNT] = {
    {PLANET_EARTH, CARD_NEW_MINE, MINE_MINOR, no_rule, 13},
    {PLANET_MARS, CARD_NEW_MINE, MINE_MINOR, no_rule, 14},
    {PLANET_VENUS, CARD_NEW_MINE, MINE_MINOR, no_rule, 15},
    {PLANET_MERCURY, CARD_NEW_MINE, MINE_MINOR, no_rule, 16},
    {PLANET_EARTH, CARD_NEW_MINE, MINE_MAJOR, no_rule, 17},
    {PLANET_MARS, CARD_NEW_MINE, MINE_MAJOR, no_rule, 18},
    {PLANET_VENUS, CARD_NEW_MINE, MINE_MAJOR, no_rule, 19},
    {PLANET_MERCURY, CARD_NEW_MINE, MINE_MAJOR, no_rule, 20},
    {-1, CARD_NOTHING, 0, no_rule, -1},
    {PLANET_MARS, CARD_SET_MODIFIER, -2, {14, 3, 10, 2}, 22},
    {PLANET_MARS, CARD_SET_MODIFIER, 1, {14, 3, 10, 1}, 23},
    {PLANET_MERCURY, CARD_SHIFT_THRESHOLD, 0, {14, 4, 10, 1}, 24},
    {PLANET_VENUS, CARD_STABILITY, 0, {8, 2, 6, 1}, 25},
    {PLANET_VENUS, CARD_RAISE_IF_ALIENS, 2, no_rule, 26},
    {PLANET_MERCURY, CARD_SET_BONUS, -2, {9, 1, 9, 0}, 27},
    {PLANET_MERCURY, CARD_STABILITY, 0, usual_rule, 28},
    {PLANET_EARTH, CARD_RULE_IF_ALIENS, 0, usual_rule, 29},
    {PLANET_VENUS, CARD_STABILITY, 0, usual_rule, 30},
    {PLANET_MARS, CARD_STABILITY, 0, usual_rule, 31},
};

bool aliens_present() { return campaign_read_i32(CS_ALIEN_STATE) != 0; }

void no_effect() { campaign_write_i16(CS_EVENT_DRAWN, 0); }

void apply_rule(int planet, const StabilityRule& rule)
{
    const int stability = planet_stability(planet);
    if (rule.high_drop && stability > rule.high)
        planet_set_stability(planet, stability - rule.high_drop);
    else if (rule.low_drop && stability > rule.low)
        planet_set_stability(planet, stability - rule.low_drop);
}

// Applies a card to its planet, which has not seceded; 1 when it took effect.
bool apply_card(const EventCard& card)
{
    switch (card.kind) {
    case CARD_NEW_MINE: return event_new_mine(card.planet, card.value) != 0;
    case CARD_NOTHING: return true;
    case CARD_STABILITY: apply_rule(card.planet, card.rule); return true;
    case CARD_SET_MODIFIER:
        apply_rule(card.planet, card.rule);
        planet_set_modifier(card.planet, card.value);
        return true;
    case CARD_SHIFT_THRESHOLD: {
        const int raise = random_in_range(0, 1);
        planet_set_threshold(card.planet, planet_threshold(card.planet) + (raise ? 1 : -1));
        apply_rule(card.planet, card.rule);
        return true;
    }
    case CARD_RAISE_IF_ALIENS:
        if (!aliens_present())
            return false;
        planet_set_stability(card.planet, planet_stability(card.planet) + card.value);
        return true;
    case CARD_RULE_IF_ALIENS:
        if (!aliens_present())
            return false;
        apply_rule(card.planet, card.rule);
        return true;
    case CARD_SET_BONUS:
        apply_rule(card.planet, card.rule);
        planet_set_bonus(card.planet, card.value);
        return true;
    }
    return false;
}
}  // namespace

void event_deck_reset()
{
    for (int i = 0; i < EVENT_CARD_COUNT; ++i)
        event_deck.cards[i] = static_cast<int16_t>(i);
    event_deck.last = EVENT_CARD_COUNT - 1;
    event_deck.drawn = 0;
}

void strat_random_event()
{
    event_deck.drawn = static_cast<int16_t>(random_in_range(1, event_deck.last + 1) - 1);
    const int number = event_deck.cards[event_deck.drawn];
    campaign_write_i16(CS_EVENT_DRAWN, static_cast<int16_t>(number + 1));
    const EventCard& card = cards[number];
    if (card.planet >= 0 && planet_check_secession(card.planet))
        no_effect();
    else if (!apply_card(card))
        no_effect();
    else if (card.news >= 0)
        news_queue_event(card.news);
    if (number != EVENT_CARD_NOTHING)
        event_deck_discard();
}

void event_deck_discard()
{
    const int16_t drawn = event_deck.cards[event_deck.drawn];
    event_deck.cards[event_deck.drawn] = event_deck.cards[event_deck.last];
    event_deck.cards[event_deck.last] = drawn;
    if (event_deck.last > 0)
        --event_deck.last;
}

int event_new_mine(int planet, int size)
{
    // The free sites in descending moon order, as if every moon found were put in front.
    int sites[MOON_COUNT];
    int count = 0;
    for (int moon = MOON_COUNT - 1; moon >= 0; --moon)
        if (moon_mine_slot(moon) == MOON_NO_MINE && moon_site_kind(moon) == size)
            sites[count++] = moon;
    if (count == 0)
        return 0;
    const int moon = sites[random_in_range(1, count) - 1];
    return mine_add(planet, moon, size) >= 0;
}

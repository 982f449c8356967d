// Strategic events: the deck's draws and discards and the cards' effects on the planets and the news.
#include <gtest/gtest.h>

#include <vector>

#include "game/strategy/events.h"
#include "game/strategy/news.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "scripted_random.h"
#include "strategy_world.h"

namespace {
// Each test starts from the full deck of 19 cards in order, quiet planets and four mine sites. It
// scripts the draws, plays cards through strat_random_event(), then reads the deck, the planets'
// fields and the queued news.
class Events : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_game_state();
        clear_news();
        set_quiet_planets();
        // Moons 0 to 3: major, minor, major, minor sites, none with a mine; the rest offer no site.
        for (int moon = 0; moon < MOON_COUNT; ++moon) {
            campaign_write_i16(moon_offset(moon) + MN_SITE_KIND, moon < 4 ? (moon % 2 ? MINE_MINOR : MINE_MAJOR) : 0);
            campaign_write_i16(moon_offset(moon) + MN_MINE_SLOT, MOON_NO_MINE);
        }
        event_deck_reset();
    }
    void TearDown() override { reset_game_state(); }

    // Draws the card at deck index (0 to last).
    static ScriptedRandom::Draw card_at(int index)
    {
        // The range is built from event_deck.last at the time of the call, so it fits only the
        // next draw. With last 18, index 12 becomes 13 from 1 to 19; once that card has left, the
        // range ends at 18 and the test writes it out.
        return ScriptedRandom::in_range(1, event_deck.last + 1, index + 1);
    }
    // Holds the card's number plus 1, so card 8 reads as 9, and 0 after a card that could not act.
    static int16_t event_drawn() { return campaign_read_i16(CS_EVENT_DRAWN); }
    static int16_t field(int planet, size_t offset) { return campaign_read_i16(planet_offset(planet) + offset); }
};

TEST_F(Events, TheDoNothingCardStaysInTheDeck)
{
    ScriptedRandom random({card_at(8), card_at(8)});
    strat_random_event();
    EXPECT_EQ(event_drawn(), 9);
    EXPECT_EQ(event_deck.last, 18);
    strat_random_event();
    EXPECT_EQ(event_deck.last, 18);
    for (int i = 0; i < EVENT_CARD_COUNT; ++i)
        EXPECT_EQ(event_deck.cards[i], i);
    EXPECT_TRUE(queued_news().empty());
}

TEST_F(Events, ADrawnCardIsSwappedWithTheLastOneAndLeaves)
{
    ScriptedRandom random({card_at(12), ScriptedRandom::in_range(1, 18, 13)});
    strat_random_event();  // card 12: Venus at 15 falls to 13
    EXPECT_EQ(event_deck.last, 17);
    // The discard swaps index 12 with index 18 and lowers last to 17. The discarded card stays in
    // the array beyond last, out of the draw's reach.
    EXPECT_EQ(event_deck.cards[12], 18);
    EXPECT_EQ(event_deck.cards[18], 12);
    EXPECT_EQ(field(PLANET_VENUS, PL_STABILITY), 13);
    strat_random_event();  // card 18 now at index 12: Mars at 15 falls to 11
    EXPECT_EQ(event_drawn(), 19);
    EXPECT_EQ(event_deck.cards[12], 17);
    EXPECT_EQ(event_deck.last, 16);
    EXPECT_EQ(field(PLANET_MARS, PL_STABILITY), 11);
    // A planet's stability news comes before the card's own: 41 for Mars, then 31 for card 18.
    EXPECT_EQ(queued_news(), (Numbers{25, 41, 31}));  // Mars at 11: at most seven above its threshold
}

TEST_F(Events, ANewMineCardPicksAFreeSiteInDescendingMoonOrder)
{
    ScriptedRandom random({card_at(0), ScriptedRandom::in_range(1, 2, 2)});
    strat_random_event();  // Earth, minor: sites 3 and 1, the second is moon 1
    EXPECT_EQ(event_drawn(), 1);
    EXPECT_EQ(mine_owner(moon_mine_slot(1)), PLANET_EARTH);
    EXPECT_EQ(field(PLANET_EARTH, PL_MINOR_MINES), 1);
    EXPECT_EQ(queued_news(), (Numbers{13}));
}

TEST_F(Events, ANewMineCardWithoutAFreeSiteDoesNothingAndLeaves)
{
    // Only MOON_NO_MINE marks a free site, so a destroyed mine and a slot number both rule a moon
    // out. Without a candidate there is no site draw: the script holds the card's draw alone.
    campaign_write_i16(moon_offset(1) + MN_MINE_SLOT, MOON_MINE_DESTROYED);
    campaign_write_i16(moon_offset(3) + MN_MINE_SLOT, 7);
    ScriptedRandom random({card_at(0)});
    strat_random_event();
    EXPECT_EQ(event_drawn(), 0);
    EXPECT_EQ(event_deck.last, 17);
    EXPECT_EQ(event_deck.cards[18], 0);
    EXPECT_TRUE(queued_news().empty());
}

TEST_F(Events, TheAliensCardsActOnlyWhileTheAliensArePresent)
{
    {
        // Index 13 now holds card 18, but index 16 is untouched, so 17 from 1 to 18 still finds
        // card 16. The braces end this script before the next one is set up.
        ScriptedRandom random({card_at(13), ScriptedRandom::in_range(1, 18, 17)});
        strat_random_event();
        EXPECT_EQ(event_drawn(), 0);
        strat_random_event();  // card 16 now at index 16
        EXPECT_EQ(event_drawn(), 0);
    }
    EXPECT_EQ(event_deck.last, 16);
    EXPECT_TRUE(queued_news().empty());
    EXPECT_EQ(field(PLANET_VENUS, PL_STABILITY), 15);

    event_deck_reset();
    campaign_write_i32(CS_ALIEN_STATE, 1);
    ScriptedRandom random({card_at(13), ScriptedRandom::in_range(1, 18, 17)});
    strat_random_event();
    EXPECT_EQ(field(PLANET_VENUS, PL_STABILITY), 17);
    strat_random_event();
    EXPECT_EQ(field(PLANET_EARTH, PL_STABILITY), 11);
    // Earth at 11 stands at most seven above its threshold of 5.
    EXPECT_EQ(queued_news(), (Numbers{26, 39, 29}));
}

TEST_F(Events, TheThresholdCardRaisesMercurysThresholdBeforeItsStabilityFalls)
{
    set_planet(PLANET_MERCURY, 12, 8);
    ScriptedRandom random({card_at(11), ScriptedRandom::in_range(0, 1, 1)});
    strat_random_event();
    EXPECT_EQ(field(PLANET_MERCURY, PL_THRESHOLD), 9);
    // Against the old threshold of 8, stability 11 would stand three above, so news 37 depends on
    // the raised one.
    EXPECT_EQ(field(PLANET_MERCURY, PL_STABILITY), 11);
    // 11 is at most two above the new threshold 9: Mercury enters the danger zone.
    EXPECT_EQ(queued_news(), (Numbers{37, 24}));
}

TEST_F(Events, CardsThatSetTheModifierOrTheBonus)
{
    struct Case {
        int card, planet, stability, after;
        size_t field;
        int value;
        int news;
    };
    const Case cases[] = {
        {9, PLANET_MARS, 15, 12, PL_CHART_MODIFIER, -2, 22},    {9, PLANET_MARS, 12, 10, PL_CHART_MODIFIER, -2, 22},
        {10, PLANET_MARS, 12, 11, PL_CHART_MODIFIER, 1, 23},    {10, PLANET_MARS, 10, 10, PL_CHART_MODIFIER, 1, 23},
        {14, PLANET_MERCURY, 10, 9, PL_STRENGTH_BONUS, -2, 27}, {14, PLANET_MERCURY, 9, 9, PL_STRENGTH_BONUS, -2, 27},
        {15, PLANET_MERCURY, 15, 11, PL_CHART_MODIFIER, 0, 28}, {17, PLANET_VENUS, 11, 9, PL_CHART_MODIFIER, 0, 30},
    };
    for (const Case& c : cases) {
        // Starts each row from a fresh deck, because a played card leaves and card_at() can take a
        // card number for an index only in the first order. Threshold 0 keeps the planets more
        // than seven above it, so no warning joins the card's news.
        SetUp();
        set_planet(c.planet, c.stability, 0);
        ScriptedRandom random({card_at(c.card)});
        strat_random_event();
        EXPECT_EQ(field(c.planet, PL_STABILITY), c.after) << c.card << " at " << c.stability;
        EXPECT_EQ(field(c.planet, c.field), c.value) << c.card;
        EXPECT_EQ(queued_news(), (Numbers{c.news})) << c.card;
        EXPECT_EQ(event_drawn(), c.card + 1);
    }
}

TEST_F(Events, ACardOfASecedingPlanetHasNoEffect)
{
    set_flat_charts({0, 0, 0, 0, 0, 0, -1});
    set_planet(PLANET_MARS, 5, 5);
    // One draw for the card, then one for each of the three planets left, read from chart row 6,
    // whose -1 takes Earth from 15 to 14.
    ScriptedRandom random({card_at(9), ScriptedRandom::in_range(0, 9, 0), ScriptedRandom::in_range(0, 9, 0),
                           ScriptedRandom::in_range(0, 9, 0)});
    strat_random_event();
    EXPECT_EQ(event_drawn(), 0);
    EXPECT_EQ(field(PLANET_MARS, PL_SECEDED), 1);
    EXPECT_EQ(field(PLANET_MARS, PL_CHART_MODIFIER), 0);
    EXPECT_EQ(event_deck.last, 17);
    // Mars's secession lowers Earth to 14, above Earth's content level.
    EXPECT_EQ(queued_news(), (Numbers{2, 38}));
}

TEST_F(Events, AfterEighteenDiscardsOnlyTheDoNothingCardIsLeft)
{
    for (int round = 0; round < EVENT_CARD_COUNT - 1; ++round) {
        // Discards the last card until card 8 is itself last, after ten rounds; then index 0 goes
        // instead, which swaps card 8 to index 0. Seven more rounds bring last from 7 to 0.
        event_deck.drawn = event_deck.cards[event_deck.last] == EVENT_CARD_NOTHING ? 0 : event_deck.last;
        event_deck_discard();
    }
    EXPECT_EQ(event_deck.last, 0);
    EXPECT_EQ(event_deck.cards[0], EVENT_CARD_NOTHING);
    ScriptedRandom random({ScriptedRandom::in_range(1, 1, 1)});
    strat_random_event();
    EXPECT_EQ(event_drawn(), 9);
    EXPECT_EQ(event_deck.last, 0);
}
}  // namespace

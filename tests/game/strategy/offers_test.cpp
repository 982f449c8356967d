// Mission offers: the pickers and draws as exact draw sequences, the bounded loops, the weights file and
// its checks, the turn's generation with its rotation, final encounter and priority, and pre-emption.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "scripted_random.h"
#include "strategy_world.h"

namespace {
using Draw = ScriptedRandom::Draw;
using Draws = std::vector<Draw>;

// How often a picker draws before it gives up. Scripts for a draw that can't succeed repeat the
// refused draw exactly this many times.
constexpr int picker_tries = 64;
// Moon numbers to which prepare() gives these names. Mines there are left out of Defend_Mine while
// no aliens are present.
constexpr int mimas = 0;
constexpr int dione = 1;

Draw in(int a, int b, int value) { return ScriptedRandom::in_range(a, b, value); }
// n draws of the same range and value.
Draws repeated(int n, Draw draw) { return Draws(static_cast<size_t>(n), draw); }
// Joins parts of a script in the order the code makes its draws, so a test can put a chart draw
// before a shared run of offers and a priority draw after it.
Draws joined(std::initializer_list<Draws> parts)
{
    Draws all;
    for (const Draws& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The texts asked for, in order: (slot-like record offset, kind).
std::vector<std::pair<size_t, int>> text_requests;
// Stands in for the text maker through the offer_text_request hook: it only notes which record was
// asked for and which kind, so tests can check the order of requests without any text.
void record_text_request(size_t record, OfferText text) { text_requests.emplace_back(record, text); }

// The five numbers that make up an offer, compared as a whole. Sides above the planets are 100 for
// the UPN, 101 for the aliens and 102 for the pirates. A location is a mine slot, or 99 for
// convoys and the pirate base and 98 for recon and the final encounter.
struct Fields {
    int type, sponsor, attacker, defender, location;
    bool operator==(const Fields&) const = default;
};
// Lets a failed comparison print the offers as numbers.
std::ostream& operator<<(std::ostream& out, const Fields& f)
{
    return out << "{" << f.type << ", " << f.sponsor << ", " << f.attacker << ", " << f.defender << ", " << f.location
               << "}";
}
Fields offer_fields_of(size_t record)
{
    return {campaign_read_i16(record + MR_TYPE), campaign_read_i16(record + MR_SPONSOR),
            campaign_read_i16(record + MR_ATTACKER), campaign_read_i16(record + MR_DEFENDER),
            campaign_read_i16(record + MR_LOCATION)};
}
// The next list read to its first empty record.
std::vector<Fields> next_offers()
{
    std::vector<Fields> offers;
    for (int i = 0; i < OFFER_LIST_LENGTH; ++i) {
        const size_t record = mission_slot_record(SLOT_NEXT_FIRST + i);
        // Type 0 marks an empty record and ends the list, so an offer behind a gap would not be
        // returned.
        if (campaign_read_i16(record + MR_TYPE) == 0)
            break;
        offers.push_back(offer_fields_of(record));
    }
    return offers;
}

// Sets up a campaign by hand and calls the pickers and offer_draw() directly, with the weights set
// in offer_working rather than read from a file. Each script gives the exact ranges and values in
// draw order, so one draw more, less or in another place changes the result. OfferTurns builds on
// it for whole turns.
class Offers : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset_game_state();
        prepare();
    }
    // Planets live and without mines, moons named (Mimas and Dione among them), every list empty, the
    // texts asked for recorded.
    static void prepare()
    {
        // Kept apart from SetUp() so that OfferTurns can run the same preparation after it has
        // made its sample world.
        clear_news();
        set_quiet_planets();
        for (int moon = 0; moon < MOON_COUNT; ++moon)
            campaign_write_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, ("Moon" + std::to_string(moon)).c_str());
        campaign_write_text(moon_offset(mimas) + MN_NAME, MN_NAME_SIZE, "Mimas");
        campaign_write_text(moon_offset(dione) + MN_NAME, MN_NAME_SIZE, "Dione");
        for (int i = 0; i < OFFER_LIST_LENGTH; ++i)
            for (const int16_t first : {SLOT_CURRENT_FIRST, SLOT_LAST_FIRST, SLOT_NEXT_FIRST})
                mission_record_clear(mission_slot_record(first + i));
        text_requests.clear();
        offer_text_request = record_text_request;
    }
    void TearDown() override
    {
        reset_game_state();
        text_requests.clear();
    }

    // Gives a planet mines on the moons from first_moon on: majors first, then minors; gives the first slot.
    static int give_mines(int planet, int first_moon, int majors, int minors)
    {
        // Mines go on consecutive moons. The result stays -1 when no mine is asked for. A major
        // mine adds 2 to its planet's strength and a minor one 1.
        int first = -1;
        for (int i = 0; i < majors + minors; ++i) {
            const int mine = mine_add(planet, first_moon + i, i < majors ? MINE_MAJOR : MINE_MINOR);
            if (first < 0)
                first = mine;
        }
        return first;
    }
    // Only the given weights are nonzero; the working state is otherwise fresh.
    static void set_weights(std::initializer_list<std::pair<int, int>> weights)
    {
        // Starts offer_working afresh, so planet_used and used_count must be set after this call,
        // not before it. Recon starts available, and offer_tries is cleared here because
        // offer_draw() keeps counting across calls.
        offer_working = {};
        offer_working.recon_available = 1;
        for (const auto& [index, weight] : weights)
            offer_working.weights[index] = weight;
        offer_tries = 0;
    }
    static void secede(int planet) { campaign_write_i16(planet_offset(planet) + PL_SECEDED, 1); }
    static void set_aliens(int32_t alien_state) { campaign_write_i32(CS_ALIEN_STATE, alien_state); }
    static void put_current_offer(int index, Fields f)
    {
        const size_t record = mission_slot_record(SLOT_CURRENT_FIRST + index);
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(f.type));
        campaign_write_i16(record + MR_SPONSOR, static_cast<int16_t>(f.sponsor));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(f.attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(f.defender));
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(f.location));
    }
    // Strengths Mercury 1, Venus 2, Earth 3, Mars 4 (mines on moons 10 on).
    static void rising_strengths()
    {
        // The slots follow the order of adding: 0 is Mercury's, 1 is Venus's, 2 and 3 are Earth's,
        // 4 and 5 are Mars's. Tests that name a mine by slot rely on this order.
        give_mines(PLANET_MERCURY, 10, 0, 1);
        give_mines(PLANET_VENUS, 11, 1, 0);
        give_mines(PLANET_EARTH, 12, 1, 1);
        give_mines(PLANET_MARS, 14, 2, 0);
    }
};

TEST_F(Offers, SlotsNameTheListsAndEveryOtherValueTheSingleRecord)
{
    EXPECT_EQ(mission_slot_record(0), static_cast<size_t>(CS_CURRENT_OFFERS));
    EXPECT_EQ(mission_slot_record(5), mission_record_offset(CS_CURRENT_OFFERS, 5));
    EXPECT_EQ(mission_slot_record(6), static_cast<size_t>(CS_LAST_OFFERS));
    EXPECT_EQ(mission_slot_record(11), mission_record_offset(CS_LAST_OFFERS, 5));
    EXPECT_EQ(mission_slot_record(12), static_cast<size_t>(CS_NEXT_OFFERS));
    EXPECT_EQ(mission_slot_record(17), mission_record_offset(CS_NEXT_OFFERS, 5));
    // Slots 0 to 17 cover three lists of six. Numbers outside them, negative ones too, give the
    // single mission's record rather than an error.
    for (const int slot : {18, -1, 19, 400})
        EXPECT_EQ(mission_slot_record(slot), static_cast<size_t>(CS_SINGLE_MISSION));
}

TEST_F(Offers, AddingFillsTheFirstEmptyNextRecordAndAsksForItsPrologue)
{
    EXPECT_EQ(mission_add_offer(3, 1, 100, 2, 99), 0);
    // A result of 0 doesn't make the record empty again: the next offer still goes to index 1,
    // since the type decides.
    campaign_write_i32(mission_slot_record(12) + MR_RESULT, 0);
    EXPECT_EQ(mission_add_offer(12, 100, 100, 101, 98), 1);
    // Types -1 and 13 are refused although four records are still empty, and no text is asked for
    // them. Type 12 above is the highest one accepted here.
    EXPECT_EQ(mission_add_offer(13, 1, 1, 1, 1), -1);
    EXPECT_EQ(mission_add_offer(-1, 1, 1, 1, 1), -1);
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{3, 1, 100, 2, 99}, {12, 100, 100, 101, 98}}));
    EXPECT_EQ(campaign_read_i32(mission_slot_record(13) + MR_RESULT), 1);
    EXPECT_EQ(campaign_read_i16(mission_slot_record(13) + MR_STABILITY_EFFECT), 0);
    EXPECT_EQ(text_requests, (std::vector<std::pair<size_t, int>>{{mission_slot_record(12), OFFER_TEXT_PROLOGUE},
                                                                  {mission_slot_record(13), OFFER_TEXT_PROLOGUE}}));
    for (int i = 2; i < OFFER_LIST_LENGTH; ++i)
        EXPECT_EQ(mission_add_offer(4, 0, 1, 0, 99), i);
    EXPECT_EQ(mission_add_offer(4, 0, 1, 0, 99), -1);  // the list is full: dropped
}

TEST_F(Offers, StrengthAndWeaknessWeightsCountFromTheWeakestAndStrongestLivePlanet)
{
    // A planet's strength weight is its strength less the least, plus 1; its weakness weight is
    // the greatest less its strength, plus 1. The draw from 1 to the sum takes the first planet
    // whose running total reaches it. By strength the totals are 1, 3, 6, 10, so 6 is Earth; by
    // weakness they are 4, 7, 9, 10, so 5 is Venus.
    rising_strengths();
    // Strength: least live strength 1, weights 1 2 3 4. Weakness: greatest 4, weights 4 3 2 1.
    ScriptedRandom random(
        {in(1, 10, 1), in(1, 10, 2), in(1, 10, 6), in(1, 10, 10), in(1, 10, 4), in(1, 10, 5), in(1, 10, 10)});
    EXPECT_EQ(pick_strength_weighted(), PLANET_MERCURY);
    EXPECT_EQ(pick_strength_weighted(), PLANET_VENUS);
    EXPECT_EQ(pick_strength_weighted(), PLANET_EARTH);
    EXPECT_EQ(pick_strength_weighted(), PLANET_MARS);
    EXPECT_EQ(pick_weakness_weighted(), PLANET_MERCURY);
    EXPECT_EQ(pick_weakness_weighted(), PLANET_VENUS);
    EXPECT_EQ(pick_weakness_weighted(), PLANET_MARS);
}

TEST_F(Offers, APlanetWithoutStrengthWeighsNothingYetSetsTheLeast)
{
    // Mercury's 0 is the least, so Venus weighs 2 - 0 + 1 = 3 and Earth 5 - 0 + 1 = 6, while
    // Mercury itself can't be drawn. Of 9, a draw of 4 is already past Venus. With the lists
    // cleared the sum is 0, and the draw is still made, from 1 to 0.
    give_mines(PLANET_VENUS, 10, 1, 0);  // 2
    give_mines(PLANET_EARTH, 11, 2, 1);  // 5
    secede(PLANET_MARS);
    // Mercury is live at 0: weights 0, 3, 6, 0 by strength; greatest 5: 0, 4, 1, 0 by weakness.
    ScriptedRandom random({in(1, 9, 4), in(1, 5, 5), in(1, 0, 1)});
    EXPECT_EQ(pick_strength_weighted(), PLANET_EARTH);
    EXPECT_EQ(pick_weakness_weighted(), PLANET_EARTH);
    planets_clear_lists();
    EXPECT_EQ(pick_strength_weighted(), PLANET_MARS);  // nothing weighs: Mars, seceded or not
}

TEST_F(Offers, ALivePlanetIsDrawnAgainUntilNotSecededAndGivesUpAfterTheTries)
{
    secede(PLANET_MERCURY);
    secede(PLANET_EARTH);
    {
        ScriptedRandom random({in(0, 3, 0), in(0, 3, 2), in(0, 3, 3)});
        EXPECT_EQ(pick_live_planet(), PLANET_MARS);
    }
    secede(PLANET_VENUS);
    secede(PLANET_MARS);
    // With no live planet left the picker ends after 64 draws and gives -1, which its callers must
    // expect; the bound keeps it from looping forever.
    ScriptedRandom random(repeated(picker_tries, in(0, 3, 1)));
    EXPECT_EQ(pick_live_planet(), -1);
}

TEST_F(Offers, AttackConvoyTakesAWeakSponsorNotUsedAndAStrongDefenderOtherThanIt)
{
    rising_strengths();
    set_weights({{MISSION_ATTACK_CONVOY, 10}});
    offers_planned = 3;
    // The flag and the count belong together: used_count has to match the number of flags set,
    // since it decides when they are cleared.
    offer_working.planet_used[PLANET_MERCURY] = 1;
    offer_working.used_count = 1;
    // Type 3; weakness 1: Mercury (used), 5: Venus; strength 3: Venus (the sponsor), 10: Mars.
    ScriptedRandom random({in(1, 10, 5), in(1, 10, 1), in(1, 10, 5), in(1, 10, 3), in(1, 10, 10)});
    offer_draw();
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_ATTACK_CONVOY, PLANET_VENUS, SIDE_UPN, PLANET_MARS, 99}}));
    // An offer made halves its type's weight, 10 to 5, so the same type becomes less likely within
    // the turn. The plan is left alone because the offer was made.
    EXPECT_EQ(offer_working.weights[MISSION_ATTACK_CONVOY], 5);
    EXPECT_EQ(offer_working.planet_used[PLANET_VENUS], 1);
    EXPECT_EQ(offer_working.used_count, 2);
    EXPECT_EQ(offers_planned, 3);
}

TEST_F(Offers, DefendMineTakesAFreeWorkingMineOfTheSponsorAndAnotherPlanetAsAttacker)
{
    // Mercury's mines: slot 0 on moon 4, 1 on moon 5 (infested), 2 on moon 6 (a current offer's
    // location), 3 on moon 7, 4 on Mimas (left out while no aliens are present).
    give_mines(PLANET_MERCURY, 4, 1, 3);
    const int mimas_mine = mine_add(PLANET_MERCURY, mimas, MINE_MINOR);
    EXPECT_EQ(mimas_mine, 4);
    mine_infest(1);
    // Location 2 takes slot 2 out of the choice, although this offer stands in the current list
    // and not in the next one.
    put_current_offer(0, {MISSION_CAPTURE_MINE, PLANET_EARTH, PLANET_EARTH, PLANET_MERCURY, 2});
    set_weights({{MISSION_DEFEND_MINE, 7}, {MISSION_ATTACK_CONVOY, 3}});
    offer_working.planet_used[PLANET_VENUS] = 1;
    // Type 1; planet 1 (used), 0; mines {3, 0} without Mimas's: the 2nd is 0; attacker 0 (the sponsor), 3.
    ScriptedRandom random({in(1, 10, 7), in(0, 3, 1), in(0, 3, 0), in(1, 2, 2), in(0, 3, 0), in(0, 3, 3)});
    offer_draw();
    EXPECT_EQ(next_offers(),
              (std::vector<Fields>{{MISSION_DEFEND_MINE, PLANET_MERCURY, PLANET_MARS, PLANET_MERCURY, 0}}));
    // Defend_Mine drops straight to 0 instead of being halved, 7 to 3, so the weighted draw can't
    // choose it again this turn.
    EXPECT_EQ(offer_working.weights[MISSION_DEFEND_MINE], 0);
}

TEST_F(Offers, WithTheAliensPresentTheMinesOnMimasAndDioneMayBeDefended)
{
    set_aliens(1);
    const int mimas_mine = mine_add(PLANET_MARS, mimas, MINE_MINOR);
    const int dione_mine = mine_add(PLANET_MARS, dione, MINE_MAJOR);
    set_weights({{MISSION_DEFEND_MINE, 1}});
    // Both mines count now, listed from the higher slot down, so a draw of 1 gives the higher of
    // the two slots.
    ScriptedRandom random({in(1, 1, 1), in(0, 3, 3), in(1, 2, 1), in(0, 3, 2)});
    offer_draw();
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_DEFEND_MINE, PLANET_MARS, PLANET_EARTH, PLANET_MARS,
                                                   std::max(mimas_mine, dione_mine)}}));
}

TEST_F(Offers, ADefendMineDrawWithoutAFreeMineEndsWithoutAnOffer)
{
    mine_add(PLANET_MARS, mimas, MINE_MINOR);
    mine_add(PLANET_MARS, dione, MINE_MAJOR);
    set_weights({{MISSION_DEFEND_MINE, 1}});
    offers_planned = 4;
    ScriptedRandom random({in(1, 1, 1), in(0, 3, 3)});
    offer_draw();
    EXPECT_TRUE(next_offers().empty());
    // A draw that finds no mine leaves everything as it was: plan, weight and used flag. Only the
    // draws for the type and the planet have been spent.
    EXPECT_EQ(offers_planned, 4);
    EXPECT_EQ(offer_working.weights[MISSION_DEFEND_MINE], 1);
    EXPECT_EQ(offer_working.planet_used[PLANET_MARS], 0);
}

TEST_F(Offers, CaptureMineRedrawsAUsedSponsorByWeaknessAndTheDefenderByStrength)
{
    rising_strengths();
    offer_working.planet_used[PLANET_EARTH] = 1;
    set_weights({{MISSION_CAPTURE_MINE, 8}});
    offer_working.planet_used[PLANET_EARTH] = 1;
    // Type 2; sponsor 2 (used), by weakness 10: Mars; defender 3 (the sponsor), by strength 1: Mercury;
    // Mercury's one mine (slot 0).
    ScriptedRandom random({in(1, 8, 8), in(0, 3, 2), in(1, 10, 10), in(0, 3, 3), in(1, 10, 1), in(1, 1, 1)});
    offer_draw();
    EXPECT_EQ(next_offers(),
              (std::vector<Fields>{{MISSION_CAPTURE_MINE, PLANET_MARS, PLANET_MARS, PLANET_MERCURY, 0}}));
    EXPECT_EQ(offer_working.weights[MISSION_CAPTURE_MINE], 4);
}

TEST_F(Offers, DefendConvoyAttackersIncludeTheAliensOnlyWhileTheyArePresent)
{
    rising_strengths();
    set_weights({{MISSION_DEFEND_CONVOY, 2}});
    {
        // Type 4; strength 10: Mars; attacker 3 (the sponsor), 1: Venus.
        ScriptedRandom random({in(1, 2, 2), in(1, 10, 10), in(0, 3, 3), in(0, 3, 1)});
        offer_draw();
    }
    set_aliens(1);
    // offer_draw() doesn't clear the counter itself, so a test that calls it again must start the
    // count anew.
    offer_tries = 0;
    {
        // Type 4; strength 1: Mercury; attacker drawn from 0 to 5: 4 is the aliens.
        ScriptedRandom random({in(1, 1, 1), in(1, 10, 1), in(0, 5, 4)});
        offer_draw();
    }
    EXPECT_EQ(next_offers(),
              (std::vector<Fields>{{MISSION_DEFEND_CONVOY, PLANET_MARS, PLANET_VENUS, PLANET_MARS, 99},
                                   {MISSION_DEFEND_CONVOY, PLANET_MERCURY, SIDE_ALIENS, PLANET_MERCURY, 99}}));
    EXPECT_EQ(offer_working.weights[MISSION_DEFEND_CONVOY], 0);
}

TEST_F(Offers, PirateBaseReconAndPirateConvoyOffers)
{
    rising_strengths();
    set_aliens(1);
    campaign_write_i16(CS_PIRATE_LEVEL, 3);
    set_weights({{MISSION_ATTACK_PIRATE_BASE, 1}, {MISSION_RECON, 1}, {WEIGHT_PIRATE_CONVOY, 4}});
    // The sums shrink as weights are spent: 1 + 1 + 4 = 6, then 5, then 4, and a draw of 1 takes
    // the first weight that isn't 0. The last draw, 3 of 10 by strength, is Venus as the convoy's
    // owner.
    ScriptedRandom random({in(1, 6, 1), in(1, 5, 1), in(1, 4, 1), in(1, 10, 3)});
    offer_draw();
    offer_tries = 0;
    offer_draw();
    offer_tries = 0;
    offer_draw();
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_ATTACK_PIRATE_BASE, 100, 100, 102, 99},
                                                  {MISSION_RECON, 100, 100, 101, 98},
                                                  {MISSION_DEFEND_CONVOY, PLANET_VENUS, 102, PLANET_VENUS, 99}}));
    // Offering the attack on the pirate base sets the pirates' level from 3 back to 0.
    EXPECT_EQ(campaign_read_i16(CS_PIRATE_LEVEL), 0);
    EXPECT_EQ(offer_working.recon_available, 0);
    EXPECT_EQ(offer_working.weights[MISSION_ATTACK_PIRATE_BASE], 0);
    EXPECT_EQ(offer_working.weights[MISSION_RECON], 0);
    EXPECT_EQ(offer_working.weights[WEIGHT_PIRATE_CONVOY], 2);
    // The counter rises only for a planet as sponsor, here Venus.
    EXPECT_EQ(offer_working.used_count, 1);  // the sponsors of 100 are no planets
}

TEST_F(Offers, AttackInfestationNeedsTheAliensAndAnInfestedMineOfALivePlanet)
{
    give_mines(PLANET_EARTH, 10, 1, 1);  // slots 0, 1
    mine_infest(1);
    set_weights({{MISSION_ATTACK_INFESTATION, 3}});
    offers_planned = 2;
    {
        // No aliens: every one of the 21 tries draws the type and tries again; the plan loses one offer.
        ScriptedRandom random(repeated(21, in(1, 3, 2)));
        offer_draw();
    }
    EXPECT_EQ(offers_planned, 1);
    EXPECT_EQ(offer_tries, 21);
    set_aliens(1);
    offer_tries = 0;
    {
        // Slot 1 is the only infested mine, so it is drawn from 1 to 1. The weight is halved as a
        // whole number: 3 becomes 1.
        ScriptedRandom random({in(1, 3, 3), in(1, 1, 1)});
        offer_draw();
    }
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_ATTACK_INFESTATION, PLANET_EARTH, PLANET_EARTH, 101, 1}}));
    EXPECT_EQ(offer_working.weights[MISSION_ATTACK_INFESTATION], 1);
}

TEST_F(Offers, WithEveryWeightZeroADrawEndsWithoutAnOffer)
{
    set_weights({});
    offers_planned = 2;
    // The sum of the weights is 0, so the type is drawn from 1 to 0 and no type is reached. Unlike
    // the 21 failed tries above, this leaves the plan at 2.
    ScriptedRandom random({in(1, 0, 1)});
    offer_draw();
    EXPECT_TRUE(next_offers().empty());
    EXPECT_EQ(offers_planned, 2);
}

TEST_F(Offers, WhenEveryPlanetWithStrengthIsUsedTheDrawEndsWithoutAnOffer)
{
    // Late in a campaign only Earth holds working mines (Mars's one is infested), and Earth has had its
    // offer: by strength Earth weighs 5 of 5, by weakness 1 of 1.
    give_mines(PLANET_EARTH, 10, 2, 0);
    give_mines(PLANET_MARS, 12, 1, 0);
    // Slot 2 is Mars's only mine, and an infested mine adds no strength. Earth's two majors give
    // 4, so it weighs 4 - 0 + 1 = 5 by strength and 4 - 4 + 1 = 1 by weakness, and no other planet
    // weighs anything.
    mine_infest(2);
    struct Case {
        int index;
        Draws draws;
    };
    const Case cases[] = {
        // Defend_Convoy and the pirates' raid: a strong planet not yet used is always Earth.
        {MISSION_DEFEND_CONVOY, joined({{in(1, 5, 5)}, repeated(picker_tries, in(1, 5, 3))})},
        {WEIGHT_PIRATE_CONVOY, joined({{in(1, 5, 5)}, repeated(picker_tries, in(1, 5, 3))})},
        // Attack_Convoy: a weak planet not yet used is always Earth.
        {MISSION_ATTACK_CONVOY, joined({{in(1, 5, 5)}, repeated(picker_tries, in(1, 1, 1))})},
        // Capture_Mine: the sponsor drawn is Earth, and redrawn by weakness is Earth again.
        {MISSION_CAPTURE_MINE, joined({{in(1, 5, 5), in(0, 3, 2)}, repeated(picker_tries, in(1, 1, 1))})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        set_weights({{c.index, 5}});
        // One planet used out of four live ones is too few to clear the flags, so Earth stays
        // barred for the whole draw.
        offer_working.planet_used[PLANET_EARTH] = 1;
        offer_working.used_count = 1;
        offers_planned = 3;
        ScriptedRandom random(c.draws);
        offer_draw();
        EXPECT_TRUE(next_offers().empty());
        EXPECT_EQ(offers_planned, 3);
    }
}

TEST_F(Offers, AnAttackConvoyWhoseOnlyStrongPlanetIsItsSponsorEndsWithoutAnOffer)
{
    give_mines(PLANET_EARTH, 10, 2, 0);
    set_weights({{MISSION_ATTACK_CONVOY, 5}});
    // Earth is the weakest planet with strength and also the only strong one. Each of the 64
    // defender draws gives the sponsor again, and the draw ends without an offer.
    ScriptedRandom random(joined({{in(1, 5, 1), in(1, 1, 1)}, repeated(picker_tries, in(1, 5, 2))}));
    offer_draw();
    EXPECT_TRUE(next_offers().empty());
}

TEST_F(Offers, OnceEveryLivePlanetIsUsedTheFlagsClear)
{
    give_mines(PLANET_MERCURY, 10, 0, 1);
    give_mines(PLANET_VENUS, 11, 0, 1);
    secede(PLANET_EARTH);
    secede(PLANET_MARS);
    set_weights({{WEIGHT_PIRATE_CONVOY, 8}});
    // Strength weights 1 1 0 0: Mercury; then Mercury (used) and Venus, after which both are free again;
    // then Mercury once more.
    ScriptedRandom random({in(1, 8, 1), in(1, 2, 1), in(1, 4, 4), in(1, 2, 1), in(1, 2, 2), in(1, 2, 2), in(1, 2, 1)});
    offer_draw();
    EXPECT_EQ(offer_working.used_count, 1);
    offer_tries = 0;
    offer_draw();
    EXPECT_EQ(offer_working.used_count, 0);
    for (const int16_t used : offer_working.planet_used)
        EXPECT_EQ(used, 0);
    offer_tries = 0;
    offer_draw();
    const std::vector<Fields> offers = next_offers();
    ASSERT_EQ(offers.size(), 3u);
    EXPECT_EQ(offers[0].sponsor, PLANET_MERCURY);
    EXPECT_EQ(offers[1].sponsor, PLANET_VENUS);
    EXPECT_EQ(offers[2].sponsor, PLANET_MERCURY);
}

TEST_F(Offers, AttackMinesAreWorkingMinesOfLivePlanetsThatNoOfferIsLocatedAt)
{
    give_mines(PLANET_MERCURY, 10, 1, 1);  // slots 0, 1
    give_mines(PLANET_VENUS, 12, 1, 1);    // slots 2, 3
    give_mines(PLANET_EARTH, 14, 1, 0);    // slot 4
    mine_infest(1);
    secede(PLANET_EARTH);
    put_current_offer(0, {MISSION_DEFEND_CONVOY, 0, 1, 0, 99});
    put_current_offer(1, {MISSION_CAPTURE_MINE, 1, 1, 0, 0});
    mission_add_offer(MISSION_DEFEND_MINE, 1, 101, 1, 3);
    put_current_offer(3, {MISSION_CAPTURE_MINE, 1, 1, 0, 2});  // after an empty record: not read
    // Slot 0 is a current offer's location, 1 is infested, 3 is a next offer's location and 4
    // belongs to a seceded planet. Slot 2 is left: the offer that names it stands behind an empty
    // record, where the search has stopped.
    ScriptedRandom random({in(1, 1, 1), in(1, 1, 1)});
    EXPECT_EQ(pick_attack_mine(), 2);
    EXPECT_EQ(pick_infested_mine(), 1);
    mission_add_offer(MISSION_ATTACK_INFESTATION, 0, 0, 101, 1);
    EXPECT_EQ(pick_infested_mine(), -1);  // no draw without a candidate
}
TEST_F(Offers, PreemptionTurnsANextTurnThreatIntoTheSingleIntercept)
{
    mission_add_offer(MISSION_ATTACK_CONVOY, 1, 100, 2, 99);
    mission_add_offer(MISSION_DEFEND_MINE, 2, 101, 2, 7);
    mission_add_offer(MISSION_DEFEND_CONVOY, 0, 102, 0, 99);
    campaign_write_text(CS_SINGLE_MISSION + MR_MESSAGE, MR_MESSAGE_SIZE, "old");
    campaign_write_i32(CS_SINGLE_MISSION + MR_RESULT, 3);
    EXPECT_EQ(mission_preempt(13), 1);
    // The intercept is the UPN's own mission against the former attacker. A mine's location
    // becomes 100 plus its slot, 7 to 107, while a convoy keeps 99. The old message and result are
    // replaced, so nothing from the previous single mission shows through.
    EXPECT_EQ(offer_fields_of(CS_SINGLE_MISSION), (Fields{MISSION_INTERCEPT_MINE, 100, 100, 101, 107}));
    EXPECT_EQ(campaign_read_i32(CS_SINGLE_MISSION + MR_RESULT), 1);
    EXPECT_EQ(campaign_read_u8(CS_SINGLE_MISSION + MR_MESSAGE), 0);
    EXPECT_EQ(campaign_read_i16(CS_PREEMPTED_SLOT), 13);
    EXPECT_EQ(mission_preempt(14), 1);
    EXPECT_EQ(offer_fields_of(CS_SINGLE_MISSION), (Fields{MISSION_INTERCEPT_CONVOY, 100, 100, 102, 99}));
    EXPECT_EQ(campaign_read_i16(CS_PREEMPTED_SLOT), 14);
    // Refused are an Attack_Convoy in slot 12, an empty record in 15, a slot of the current list
    // and one outside the lists. A refusal leaves the slot noted earlier in place.
    for (const int slot : {12, 15, 2, 18})
        EXPECT_EQ(mission_preempt(slot), 0);
    EXPECT_EQ(campaign_read_i16(CS_PREEMPTED_SLOT), 14);
}

// The turn's generation, with "missions.dat" from the sample tree or written by the test.
class OfferTurns : public Offers {
protected:
    void SetUp() override
    {
        // The sample world comes first and prepare() then fills the campaign; Offers::SetUp()
        // isn't called.
        world_ = std::make_unique<SampleWorld>();
        prepare();
        // Flat charts give the same value in each column, so the chart draw from 0 to 9 has to be
        // scripted but its value doesn't matter. Row 8, here 1, is the base of the offers planned.
        set_flat_charts({0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0});
        rising_strengths();
        campaign_write_i16(CS_CAMPAIGN_TURN, 2);
        // Slots left over from an earlier turn, set so that tests can see the generation move or
        // clear them.
        campaign_write_i16(CS_NEXT_PRIORITY_SLOT, 4);
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, 2);
        campaign_write_i16(CS_PREEMPTED_SLOT, 15);
    }
    void TearDown() override
    {
        Offers::TearDown();
        world_.reset();
    }
    void write_weights(const std::string& text) const { world_->write("data/strategy/missions.dat", text); }
    void remove_weights() const { std::filesystem::remove(world_->folders().work() / "data/strategy/missions.dat"); }

    // Attack_Convoy and Defend_Convoy weigh 10 each.
    void convoy_weights() const { write_weights("0 0 10 10 0 0 0 0 0 0 0 0 0\n"); }
    // The draws of two offers on rising strengths with those weights, then the priority draw of 1 from 1 to
    // planned: an Attack_Convoy of Mercury on Mars, then a Defend_Convoy of Mars against Earth.
    // The Defend_Convoy's attacker is drawn from 0 to 5 while the aliens are present.
    static Draws convoy_draws(int attacker_high = 3)
    {
        // Type 3 of 20 is Attack_Convoy, whose weight then falls from 10 to 5. Type 6 of 15 is
        // therefore just past it, in Defend_Convoy. There the strength draw of 1 gives Mercury,
        // already used, and 10 gives Mars; attacker 3 is Mars itself and is drawn again.
        return {in(1, 20, 3), in(1, 10, 1),  in(1, 10, 10),           in(1, 15, 6),
                in(1, 10, 1), in(1, 10, 10), in(0, attacker_high, 3), in(0, attacker_high, 2)};
    }
    static Draws two_convoys(int planned, int attacker_high = 3)
    {
        // The priority's range follows the number planned, which can be greater than the number of
        // offers drawn.
        return joined({convoy_draws(attacker_high), {in(1, planned, 1)}});
    }
    static const std::vector<Fields>& convoy_offers()
    {
        static const std::vector<Fields> offers = {{MISSION_ATTACK_CONVOY, 0, 100, 3, 99},
                                                   {MISSION_DEFEND_CONVOY, 3, 2, 3, 99}};
        return offers;
    }

private:
    std::unique_ptr<SampleWorld> world_;
};

TEST_F(OfferTurns, TheSampleWeightsAreReadAndChecked)
{
    mission_weights_read();
    // The file's thirteen numbers fill indices 1 to 13, so an item's number in an error message is
    // also its index. Index 0 stays 0.
    EXPECT_EQ(std::vector<int32_t>(mission_weights, mission_weights + MISSION_WEIGHT_COUNT),
              (std::vector<int32_t>{0, 20, 15, 25, 25, 20, 10, 0, 0, 0, 15, 0, 0, 10}));
}

TEST_F(OfferTurns, BadWeightsStopNamingTheFileAndTheWeight)
{
    struct Case {
        const char* text;
        const char* message;
    };
    // The sum is checked as each weight is added: 20000 + 9000 + 1000 is exactly the limit and
    // passes, and the fourth item is the one named for going over.
    const Case cases[] = {
        {"1 2 -3 4 5 6 0 0 0 7 0 0 8", "missions.dat 3\nmissions.dat: item 3: the weight -3 is below 0"},
        // An intercept is made only by the rules, and so is the final encounter.
        {"1 2 3 4 5 6 1 0 0 7 0 0 8",
         "missions.dat 7\nmissions.dat: item 7: the weight 1 of a type only the rules offer is not 0"},
        {"1 2 3 4 5 6 0 0 0 7 0 2 8",
         "missions.dat 12\nmissions.dat: item 12: the weight 2 of a type only the rules offer is not 0"},
        // The sum passes the limit.
        {"20000 9000 1000 1 0 0 0 0 0 0 0 0 0",
         "missions.dat 4\nmissions.dat: item 4: the weights reach 30001, over their limit 30000"},
        // One weight short.
        {"1 2 3 4 5 6 0 0 0 7 0 0",
         "missions.dat 13\nmissions.dat: item 13: cut short: a number was expected, and the file ends there"},
        {"1 2 x", "missions.dat 3\nmissions.dat: item 3: a number was expected, and \"x\" stands there"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_weights(c.text);
        EXPECT_EQ(expect_game_stop([] { mission_weights_read(); }), c.message);
    }
    write_weights("# all the weight on one type\n0 0 30000 0 0 0 0 0 0 0 0 0 0 # the limit\n");
    mission_weights_read();
    EXPECT_EQ(mission_weights[MISSION_ATTACK_CONVOY], 30000);
}

TEST_F(OfferTurns, AMissingWeightsFileStops)
{
    remove_weights();
    const std::string message = expect_game_stop([] { mission_generate_offers(); });
    // Only the start of the message is compared, because what follows the "at" isn't fixed by this
    // test.
    EXPECT_EQ(message.rfind("Can't open file missions.dat in strategy\\offers at ", 0), 0u) << message;
}

TEST_F(OfferTurns, ATurnRotatesTheListsAsksForTheirTextsAndDrawsTheOffersAndThePriority)
{
    convoy_weights();
    put_current_offer(0, {MISSION_DEFEND_MINE, 1, 2, 1, 5});
    put_current_offer(1, {MISSION_ATTACK_CONVOY, 2, 100, 1, 99});
    mission_add_offer(MISSION_DEFEND_CONVOY, 0, 3, 0, 99);
    mission_add_offer(MISSION_FINAL_ENCOUNTER, 100, 100, 101, 98);
    mission_add_offer(MISSION_RECON, 100, 100, 101, 98);
    // The last list is overwritten by the rotation, not shifted further, so this record must not
    // appear anywhere afterwards.
    campaign_write_i16(mission_slot_record(6) + MR_TYPE, MISSION_RECON);  // last turn's: dropped
    campaign_write_i16(CS_SINGLE_MISSION + MR_TYPE, MISSION_INTERCEPT_MINE);
    // mission_add_offer() has already asked for prologues while the lists were being filled; only
    // the turn's own requests should count.
    text_requests.clear();
    // Planned: chart row 8 gives 1, + 1 without aliens: 2 draws.
    ScriptedRandom random(joined({{in(0, 9, 4)}, two_convoys(2)}));
    mission_generate_offers();

    EXPECT_EQ(offer_fields_of(mission_slot_record(6)), (Fields{MISSION_DEFEND_MINE, 1, 2, 1, 5}));
    EXPECT_EQ(offer_fields_of(mission_slot_record(7)), (Fields{MISSION_ATTACK_CONVOY, 2, 100, 1, 99}));
    EXPECT_EQ(campaign_read_i16(mission_slot_record(8) + MR_TYPE), 0);
    EXPECT_EQ(offer_fields_of(mission_slot_record(0)), (Fields{MISSION_DEFEND_CONVOY, 0, 3, 0, 99}));
    EXPECT_EQ(offer_fields_of(mission_slot_record(1)), (Fields{MISSION_FINAL_ENCOUNTER, 100, 100, 101, 98}));
    EXPECT_EQ(offer_fields_of(mission_slot_record(2)), (Fields{MISSION_RECON, 100, 100, 101, 98}));
    EXPECT_EQ(next_offers(), convoy_offers());
    EXPECT_EQ(offer_fields_of(CS_SINGLE_MISSION), (Fields{0, -1, -1, -1, -1}));
    // The priority chosen last turn for the next list moves along with that list and becomes the
    // current one, 4 here.
    EXPECT_EQ(campaign_read_i16(CS_PRIORITY_SLOT), 4);
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), -1);
    EXPECT_EQ(campaign_read_i16(CS_PREEMPTED_SLOT), -1);
    // An index within the next list, not a slot number: record 1 is slot 13.
    EXPECT_EQ(campaign_read_i16(CS_NEXT_PRIORITY_SLOT), 1);  // the Defend_Convoy of Mars
    EXPECT_EQ(offers_planned, 2);
    EXPECT_EQ(queued_news(), (Numbers{48}));
    // The requests come after the rotation, so each kind goes to the list's new place: epilogues
    // for last turn's offers, stories for the current ones, then a prologue as each new offer is
    // added.
    const std::vector<std::pair<size_t, int>> texts = {
        {mission_slot_record(6), OFFER_TEXT_EPILOGUE}, {mission_slot_record(7), OFFER_TEXT_EPILOGUE},
        {mission_slot_record(0), OFFER_TEXT_STORY},    {mission_slot_record(1), OFFER_TEXT_STORY},
        {mission_slot_record(2), OFFER_TEXT_STORY},    {mission_slot_record(12), OFFER_TEXT_PROLOGUE},
        {mission_slot_record(13), OFFER_TEXT_PROLOGUE}};
    EXPECT_EQ(text_requests, texts);
}

TEST_F(OfferTurns, TheFirstTurnRotatesTwiceAndStartsWithOffersInBothLists)
{
    convoy_weights();
    campaign_write_i16(CS_CAMPAIGN_TURN, 1);
    // The second call starts again from the full weights of 10 and 10, so both turns have the same
    // draws. Its rotation brings the first call's offers and their priority of 1 into the current
    // turn.
    ScriptedRandom random(joined({{in(0, 9, 0)}, two_convoys(2), {in(0, 9, 0)}, two_convoys(2)}));
    mission_generate_offers();
    mission_generate_offers();
    EXPECT_EQ(offer_fields_of(mission_slot_record(0)), convoy_offers()[0]);
    EXPECT_EQ(offer_fields_of(mission_slot_record(1)), convoy_offers()[1]);
    EXPECT_EQ(next_offers(), convoy_offers());
    EXPECT_EQ(campaign_read_i16(CS_PRIORITY_SLOT), 1);
}

TEST_F(OfferTurns, ThePriorityIsDrawnFromOneAndNeverNamesAnAttackConvoyOrAnEmptyRecord)
{
    convoy_weights();
    // The two convoys in the other order: a Defend_Convoy of Mars against Earth, then an Attack_Convoy
    // of Mercury (Mars, the weakest, is used) on Mars.
    const Draws reversed = {in(0, 9, 0),  in(1, 20, 11), in(1, 10, 10), in(0, 3, 2),
                            in(1, 15, 1), in(1, 10, 10), in(1, 10, 1),  in(1, 10, 10)};
    struct Case {
        Draws offers;
        int draw;
        int priority;
    };
    const Case cases[] = {
        {joined({{in(0, 9, 0)}, convoy_draws()}), 1, 1},   // the Defend_Convoy of Mars
        {joined({{in(0, 9, 0)}, convoy_draws()}), 2, -1},  // record 2 is empty
        {reversed, 1, -1},                                 // the Attack_Convoy
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        ScriptedRandom random(joined({c.offers, {in(1, 2, c.draw)}}));
        mission_generate_offers();
        EXPECT_EQ(campaign_read_i16(CS_NEXT_PRIORITY_SLOT), c.priority);
    }
}

TEST_F(OfferTurns, AliensArrivingPostTheirNewsAndPresentAliensAttackMines)
{
    convoy_weights();
    set_aliens(2);
    campaign_write_i16(CS_ALIEN_ATTACKS, 1);
    {
        // Aliens present: no extra planned offer; chart 1 + 1 attack = 2; draws 2 - 1 = 1; priority.
        ScriptedRandom random({in(0, 9, 0), in(1, 20, 3), in(1, 10, 1), in(1, 10, 10), in(1, 2, 2)});
        mission_generate_offers();
    }
    // State 2 means arriving and is turned into 1, present, so the arrival is handled once.
    EXPECT_EQ(campaign_read_i32(CS_ALIEN_STATE), 1);
    EXPECT_EQ(queued_news(), (Numbers{0, 99}));
    EXPECT_EQ(next_offers(), (std::vector<Fields>{convoy_offers()[0]}));
    {
        // Working mines of live planets, not an offer's location: slots 5 (Mars) down to 0; the 3rd is 3,
        // Earth's. Then the one draw is an Attack_Convoy of Mercury on Mars.
        ScriptedRandom random({in(1, 6, 3), in(0, 9, 0), in(1, 20, 3), in(1, 10, 1), in(1, 10, 10), in(1, 2, 1)});
        mission_generate_offers();
    }
    EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_DEFEND_MINE, 2, 101, 2, 3}, convoy_offers()[0]}));
}

TEST_F(OfferTurns, TheRdReconTurnAddsItsOfferAndOneToThePlan)
{
    convoy_weights();
    set_aliens(1);
    campaign_write_i16(CS_RD_RECON_TURN, 2);
    // Planned 1 from the chart, raised to 2, + 1 for the R_and_D_Recon: 3, of which 2 are drawn.
    ScriptedRandom random(joined({{in(0, 9, 0)}, two_convoys(3, 5)}));
    mission_generate_offers();
    std::vector<Fields> offers = {{MISSION_R_AND_D_RECON, 100, 100, 101, 98}};
    offers.insert(offers.end(), convoy_offers().begin(), convoy_offers().end());
    EXPECT_EQ(next_offers(), offers);
    EXPECT_EQ(offers_planned, 3);
}

TEST_F(OfferTurns, WithoutAliensTheirMissionsWeighNothingAndPiratesWeighByTheirLevel)
{
    write_weights("1 2 3 4 5 6 0 0 0 7 0 0 8\n");
    campaign_write_i16(CS_PIRATE_LEVEL, 1);
    // The chart's -9, plus 1 without aliens, is far below the least number planned, and the plan
    // is raised to 2.
    set_flat_charts({0, 0, 0, 0, 0, 0, 0, 0, -9, 0, 0});  // 2 planned
    // Sum 1 + 2 + 3 + 4 + 13 = 23 (Infestation, Pirate_Base and Recon at 0): the first draw takes index 13
    // with the last value (Earth by strength), the second Defend_Mine (Mercury's one mine, Venus attacking).
    ScriptedRandom random(
        {in(0, 9, 0), in(1, 23, 23), in(1, 10, 6), in(1, 16, 1), in(0, 3, 0), in(1, 1, 1), in(0, 3, 1), in(1, 2, 2)});
    mission_generate_offers();
    // The weights read from the file keep their values; raising and halving happen in the working
    // copy, which each turn starts anew.
    EXPECT_EQ(mission_weights[WEIGHT_PIRATE_CONVOY], 8);
    EXPECT_EQ(offer_working.weights[MISSION_ATTACK_INFESTATION], 0);
    EXPECT_EQ(offer_working.weights[MISSION_ATTACK_PIRATE_BASE], 0);
    EXPECT_EQ(offer_working.weights[MISSION_RECON], 0);
    EXPECT_EQ(offer_working.weights[WEIGHT_PIRATE_CONVOY], 6);  // (8 + 5) halved
    EXPECT_EQ(next_offers(),
              (std::vector<Fields>{{MISSION_DEFEND_CONVOY, PLANET_EARTH, 102, PLANET_EARTH, 99},
                                   {MISSION_DEFEND_MINE, PLANET_MERCURY, PLANET_VENUS, PLANET_MERCURY, 0}}));
    EXPECT_EQ(offer_working.weights[MISSION_DEFEND_MINE], 0);
}

TEST_F(OfferTurns, OnTurnSixThePiratesRaidAStrongPlanet)
{
    convoy_weights();
    campaign_write_i16(CS_CAMPAIGN_TURN, 6);
    campaign_write_i16(CS_PIRATE_LEVEL, 2);
    // Planned 2; the raid on Venus (strength draw 3) takes one; one weighted draw of sum 10 + 10 + 10 / 2.
    ScriptedRandom random({in(0, 9, 0), in(1, 10, 3), in(1, 25, 1), in(1, 10, 1), in(1, 10, 10), in(1, 2, 1)});
    mission_generate_offers();
    EXPECT_EQ(next_offers(),
              (std::vector<Fields>{{MISSION_DEFEND_CONVOY, PLANET_VENUS, 102, PLANET_VENUS, 99}, convoy_offers()[0]}));
    EXPECT_EQ(campaign_read_i16(CS_NEXT_PRIORITY_SLOT), -1);
}

TEST_F(OfferTurns, LostMinesOrTheLastTurnsLeaveTheFinalEncounterAsTheOnlyOffer)
{
    convoy_weights();
    // Either condition is enough alone: 20 mines lost on turn 10, or turn 29 with none lost.
    for (const auto& [turn, lost] : {std::pair{10, 20}, std::pair{29, 0}}) {
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn));
        campaign_write_i16(CS_MINES_LOST, static_cast<int16_t>(lost));
        campaign_write_i16(CS_ALIEN_ATTACKS, 3);
        set_aliens(1);
        // An empty script: on this path not even the chart or the priority is drawn. The pending
        // alien attacks are dropped to 0 as well.
        ScriptedRandom random(Draws{});
        mission_generate_offers();
        EXPECT_EQ(next_offers(), (std::vector<Fields>{{MISSION_FINAL_ENCOUNTER, 100, 100, 101, 98}}));
        EXPECT_EQ(campaign_read_i16(CS_ALIEN_ATTACKS), 0);
        EXPECT_EQ(campaign_read_i16(CS_NEXT_PRIORITY_SLOT), -1);
    }
}

TEST_F(OfferTurns, FourReconSuccessesOfferTheFinalEncounterWithTheOrdinaryOffers)
{
    convoy_weights();
    campaign_write_i16(CS_CAMPAIGN_TURN, 10);
    campaign_write_i16(CS_RECON_SUCCESSES, 4);
    // The final encounter is added on top of the plan: two offers are still drawn after it, and
    // the priority range still ends at 2. It takes record 0 and moves the others up by one.
    ScriptedRandom random(joined({{in(0, 9, 0)}, two_convoys(2)}));
    mission_generate_offers();
    std::vector<Fields> offers = {{MISSION_FINAL_ENCOUNTER, 100, 100, 101, 98}};
    offers.insert(offers.end(), convoy_offers().begin(), convoy_offers().end());
    EXPECT_EQ(next_offers(), offers);
    EXPECT_EQ(campaign_read_i16(CS_NEXT_PRIORITY_SLOT), -1);  // record 1 is the Attack_Convoy
}

}  // namespace

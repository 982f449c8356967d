/*
 * Checks the wave controller, the link between a team and its formations. A formation sends its
 * wave "request_orders", and the wave answers from its own type, its own orders and the type of
 * the formation asking, which the tests read back from the formation. Two lists steer those
 * answers: protected formations, which are escorted and picked first as targets, and fighting
 * ones. "child_dies" takes a formation off its list, and "update" lets the wave ask its team for
 * orders, drop a dead target, announce its arrival or end itself. Both teams exist before a test
 * begins.
 */
#include "simclass/control/wave.h"

#include <gtest/gtest.h>

#include "engine/base/list.h"
#include "kit/simclock.h"
#include "sim/text/simtext.h"
#include "chain_fixture.h"

namespace {
class Wave : public ChainTest {
protected:
    void SetUp() override
    {
        ChainTest::SetUp();
        // The own team defends, so a core wave without orders that asks for some is told to hold.
        make_teams(ORDER_DEFEND);
    }

    static void ask(int32_t wave, int32_t formation) { send(wave, "request_orders", formation); }
    // A frame in which the controller does not recompute its centre.
    static void skip_centre(int32_t id) { kit_set_frame_count(17 - static_cast<uint32_t>(id) % 16); }
    // The list pointer is null until something creates it, which counts as no messages.
    static int message_count() { return message_list ? list_count(message_list) : 0; }
};

TEST_F(Wave, FilesFormationsByType)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 2);
    std::vector<int32_t> protected_ids;
    std::vector<int32_t> fighting_ids;
    // Ids are collected in the order of creation, so the comparison also checks that both lists
    // keep that order. Types 3, 4, 5 and 8 are protected, 2 and 7 are fighting, and a type outside
    // these is expected in neither list.
    for (uint16_t type = FORMATION_COMBAT; type <= FORMATION_TROOPS; ++type) {
        const int32_t f = new_formation(wave, type);
        if (type == 3 || type == 4 || type == 5 || type == 8)
            protected_ids.push_back(f);
        if (type == 2 || type == 7)
            fighting_ids.push_back(f);
    }
    EXPECT_EQ(ids(wave_record(wave)->protected_formations), protected_ids);
    EXPECT_EQ(ids(wave_record(wave)->fighting_formations), fighting_ids);
    EXPECT_EQ(wave_record(wave)->child_value_sum, 1) << "the installations' value";
    EXPECT_EQ(send(wave, "get_team"), 1);
    EXPECT_EQ(send(wave, "get_enemy"), enemy_team);
    EXPECT_EQ(ids(team_record(own_team)->core_waves), std::vector<int32_t>{wave});
}

TEST_F(Wave, CombatWaveEscortsOrPromotesItsCombatGroups)
{
    const int32_t wave = new_wave(own_team, WAVE_COMBAT, 1);
    const int32_t fighters = group(wave, FORMATION_COMBAT);
    const int32_t guarded = group(wave, FORMATION_ATTACKERS, 0, 0, 40960);
    ask(wave, fighters);
    EXPECT_EQ(orders_of(fighters), std::make_pair(ORDER_ESCORT, intptr_t{guarded}));
    // Only takes the attackers off the wave's list, which leaves the fighters nothing to escort.
    send(wave, "child_dies", guarded);
    send(fighters, "new_orders", 0, 0);
    ask(wave, fighters);
    // The same object becomes a hunter and moves up to the team: its id stays valid, but its type,
    // its parent and the list that holds it all change.
    EXPECT_EQ(send(fighters, "get_type"), FORMATION_HUNTER);
    EXPECT_EQ(send(fighters, "get_parent"), own_team);
    EXPECT_EQ(ids(team_record(own_team)->hunters), std::vector<int32_t>{fighters});
    EXPECT_EQ(ids(wave_record(wave)->fighting_formations), std::vector<int32_t>{});
}

TEST_F(Wave, CombatWaveSendsAttackersAtItsTarget)
{
    const int32_t wave = new_wave(own_team, WAVE_COMBAT, 1);
    const int32_t attackers = group(wave, FORMATION_ATTACKERS);
    const int32_t defenders = group(wave, FORMATION_DEFENDERS);
    const int32_t target_wave = new_wave(enemy_team, WAVE_CORE, 1);
    const int32_t escort = group(target_wave, FORMATION_COMBAT);
    const int32_t convoy = group(target_wave, FORMATION_CONVOY);
    // A hunter directly under the enemy team lets the wave's order name a formation instead of a
    // wave.
    const int32_t lone = group(enemy_team, FORMATION_HUNTER);

    send(wave, "new_orders", ORDER_ENG, lone);
    ask(wave, attackers);
    EXPECT_EQ(orders_of(attackers), std::make_pair(ORDER_ENG, intptr_t{lone})) << "a formation: itself";
    send(wave, "new_orders", ORDER_ENG, target_wave);
    ask(wave, attackers);
    EXPECT_EQ(orders_of(attackers), std::make_pair(ORDER_ENG, intptr_t{convoy})) << "a wave: its protected first";
    // The convoy itself is not killed. Leaving its wave's list is enough to make the next request
    // pass on to the fighting formation.
    send(target_wave, "child_dies", convoy);
    ask(wave, attackers);
    EXPECT_EQ(orders_of(attackers), std::make_pair(ORDER_ENG, intptr_t{escort})) << "then its fighting";
    send(target_wave, "child_dies", escort);
    ask(wave, attackers);
    // The attackers still had the escort as their target, so the wave must overwrite that order
    // with 0 and not just leave it standing.
    EXPECT_EQ(orders_of(attackers), std::make_pair(0, intptr_t{0})) << "then nothing";
    ask(wave, defenders);
    EXPECT_EQ(orders_of(defenders).first, 0) << "defenders get nothing from a wave target";
}

TEST_F(Wave, CoreWaveOrdersByFormationType)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    send(wave, "new_orders", ORDER_HOLD, 0);
    // Four formation types ask the same holding wave. A hunter gets nothing, installations and
    // defenders copy the hold, and combat formations escort the protected installations.
    const int32_t hunters = group(wave, FORMATION_HUNTER);
    const int32_t base = group(wave, FORMATION_INSTALLATIONS);
    const int32_t defenders = group(wave, FORMATION_DEFENDERS);
    const int32_t fighters = group(wave, FORMATION_COMBAT);
    for (const int32_t f : {hunters, base, defenders, fighters})
        ask(wave, f);
    EXPECT_EQ(orders_of(hunters).first, 0);
    EXPECT_EQ(orders_of(base).first, ORDER_HOLD);
    EXPECT_EQ(orders_of(defenders).first, ORDER_HOLD);
    EXPECT_EQ(orders_of(fighters), std::make_pair(ORDER_ESCORT, intptr_t{base}));
    // With no protected formation a core wave tells its fighters to hold, whereas a combat wave in
    // the same position turns them into hunters.
    const int32_t alone = new_wave(own_team, WAVE_CORE, 2);
    send(alone, "new_orders", ORDER_HOLD, 0);
    const int32_t idle = group(alone, FORMATION_COMBAT);
    ask(alone, idle);
    EXPECT_EQ(orders_of(idle).first, ORDER_HOLD) << "nothing to escort";
}

TEST_F(Wave, CoreWaveMovesAndCapturesItsOtherFormations)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    const int32_t convoy = group(wave, FORMATION_CONVOY, 0, 0, 0);
    group(wave, FORMATION_CONVOY, 0, 0, 8192);
    // Sets the wave's centre to z 4096, halfway between the convoys at 0 and 8192. The move order
    // below is worked out from that centre, so this must come first.
    send(wave, "position_update");
    send(wave, "new_orders", ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(1000, 2000, 3000)));
    ask(wave, convoy);
    // Formations keep their place around the centre while the wave moves. This convoy is 4096
    // behind it, so its goal is 3000 - 4096 = -1096 in z.
    EXPECT_EQ(move_point(convoy), (std::vector<int32_t>{1000, 2000, 3000 - 4096}));

    const int32_t target = new_wave(enemy_team, WAVE_CORE, 1);
    // The far convoy is made first, so picking the one at 409600 shows a choice by distance and
    // not by list order.
    group(target, FORMATION_CONVOY, 0, 0, 4096000);
    const int32_t near = group(target, FORMATION_CONVOY, 0, 0, 409600);
    send(wave, "new_orders", ORDER_CAPT, target);
    ask(wave, convoy);
    EXPECT_EQ(orders_of(convoy), std::make_pair(ORDER_CAPT, intptr_t{near}));
    EXPECT_EQ(formation_attacker_count(near), 1);
    // Once the target wave is gone, the capture order has nothing to point at and the convoy is
    // told to hold.
    send(target, "kill");
    flush();
    ask(wave, convoy);
    EXPECT_EQ(orders_of(convoy).first, ORDER_HOLD);
}

TEST_F(Wave, WithoutProtectedFormationsItReleasesItsFightersAndEnds)
{
    const int32_t wave = new_wave(own_team, WAVE_COMBAT, 1);
    const int32_t first = group(wave, FORMATION_COMBAT);
    const int32_t second = group(wave, FORMATION_DEFENDERS);
    // Both formations are of fighting types, so the wave has nothing to protect. One update hands
    // them to the team as hunters, in their old order, and then ends the wave.
    send(wave, "update");
    flush();
    EXPECT_EQ(wave_record(wave), nullptr);
    EXPECT_EQ(ids(team_record(own_team)->combat_waves), std::vector<int32_t>{});
    EXPECT_EQ(ids(team_record(own_team)->hunters), (std::vector<int32_t>{first, second}));
    for (const int32_t f : {first, second}) {
        EXPECT_EQ(send(f, "get_type"), FORMATION_HUNTER);
        EXPECT_EQ(send(f, "get_parent"), own_team);
    }
}

TEST_F(Wave, UpdateAsksForOrdersAndDropsDeadTargets)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    const int32_t convoy = group(wave, FORMATION_CONVOY);
    send(wave, "update");
    EXPECT_EQ(orders_of(wave).first, ORDER_HOLD) << "the defending team holds";
    // An id with no live object behind it stands for a dead target. The update that drops it
    // leaves the orders at 0 and does not ask the team again at once.
    send(wave, "new_orders", ORDER_ENG, convoy + 1000);
    send(wave, "update");
    EXPECT_EQ(orders_of(wave).first, 0);
    EXPECT_EQ(mobile_of(wave)->speed, 0);
    mobile_of(convoy)->speed = 9;
    send(wave, "update");
    EXPECT_EQ(mobile_of(wave)->speed, 9) << "the first protected formation's speed";
}

TEST_F(Wave, ArrivalIsAnnouncedOnceWhenLessThan960MsAway)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 3);
    group(wave, FORMATION_CONVOY);
    mobile_of(wave)->speed = 2;
    world_set_position(base_of(wave), {0, 0, 0});
    // Distance is compared in coarse steps of 128 units, here 1920, against the speed times 960,
    // which is 2 x 960 = 1920. The comparison is strict, so the wave is still too far; 128 units
    // nearer gives 1919 and the message appears.
    send(wave, "new_orders", ORDER_MOVE, reinterpret_cast<intptr_t>(active_new_position(0, 0, 1920 * 128)));
    // On a recomputing frame the update would replace the position set by hand with the convoy's
    // centre and spoil the distance.
    skip_centre(wave);
    send(wave, "update");
    EXPECT_EQ(message_count(), 0) << "coarse 1920 is not less than 960 x 2";
    world_set_position(base_of(wave), {0, 0, 128});
    send(wave, "update");
    ASSERT_EQ(message_count(), 1);
    const auto* const message = static_cast<const TimedMessage*>(list_first(message_list));
    // The wave was made with number 3, and the text has to contain that digit.
    EXPECT_NE(std::string(message->text).find('3'), std::string::npos) << message->text;
    EXPECT_EQ(message->remaining, 5000);
    EXPECT_EQ(message->blink, 0);
    EXPECT_EQ(message->colour[0], 255);
    EXPECT_EQ(message->colour[1], 255);
    EXPECT_EQ(message->colour[2], 0);
    send(wave, "update");
    EXPECT_EQ(message_count(), 1) << "once";
}

TEST_F(Wave, CentreOfAllItsFormationsAndTheOriginWhenEmpty)
{
    const int32_t wave = new_wave(own_team, WAVE_CORE, 1);
    const int32_t a = group(wave, FORMATION_CONVOY, 4096 * 4, 0, 0);
    const int32_t b = group(wave, FORMATION_COMBAT, 4096 * 8, 0, 0);
    send(wave, "position_update");
    // Protected and fighting formations count alike: (4 + 8) / 2 = 6, in steps of 4096.
    EXPECT_EQ(base_of(wave)->position.x, 4096 * 6);
    send(wave, "child_dies", a);
    send(wave, "child_dies", b);
    send(wave, "position_update");
    // With no formations left the wave goes back to the origin; it neither keeps its last centre
    // nor divides by zero.
    EXPECT_EQ(base_of(wave)->position.x, 0);
}
}  // namespace

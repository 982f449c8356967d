// The "nearest enemy" pick in convoy flights from the sample data: the player's ship takes the team of
// the side it joins (the convoy's defenders when it defends a convoy, the attackers when it attacks one),
// and the pick takes the nearest ship of another team, never one of the player's side however near it
// flies, and nothing while only the player's side is in sight.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/objects/object.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/simselectors.h"
#include "sim/hud/hudtarget.h"
#include "simclass/missions/sample_flight.h"
#include "test_support.h"

namespace enemy_pick {
namespace {
constexpr uint32_t frame_ms = 20;
constexpr int flown_seconds = 12;
constexpr int16_t slot = 2;
constexpr uint32_t seed = 2024;
constexpr size_t class_name_size = 64;

struct Row {
    const char* name;
    int16_t type;
    int16_t attacker;
    int16_t player_side;    // the side whose team the player's ship takes
    bool friends_in_sight;  // ships of the player's side fly within sensor range (checked when set)
};
// A first-turn convoy in the asteroid belt for the Mercury convoy.
const Row rows[] = {
    {"DefendConvoy", MISSION_DEFEND_CONVOY, SIDE_VENUS, SIDE_MERCURY, true},
    {"DefendConvoyFromPirates", MISSION_DEFEND_CONVOY, SIDE_PIRATES, SIDE_MERCURY, true},
    {"AttackConvoy", MISSION_ATTACK_CONVOY, SIDE_VENUS, SIDE_VENUS, false},
};

int32_t send0(int32_t id, SimSelector selector) { return send_message0(id, sim_selector(selector)); }
int32_t team_of(int32_t id) { return send0(id, SEL_GET_TEAM); }

// The detected contacts that are not missiles: how many fly with the player's side and with others,
// the nearest of the others, and a line per contact for the failure messages.
struct Seen {
    int friends = 0;
    int enemies = 0;
    int32_t nearest_enemy_m = INT32_MAX;
    std::string listed;
};

Seen seen_contacts(int32_t own_team)
{
    Seen seen;
    if (!contact_list)
        return seen;
    for (const ListNode* node = contact_list->next; node != contact_list; node = node->next) {
        const auto* const c = static_cast<const hud_contact*>(node->item);
        if (!c->detected || send0(c->id, SEL_IS_MISSILE))
            continue;
        const int32_t team = team_of(c->id);
        if (team == own_team) {
            ++seen.friends;
        } else {
            ++seen.enemies;
            seen.nearest_enemy_m = std::min(seen.nearest_enemy_m, c->distance_m);
        }
        char name[class_name_size] = "";
        send_message1(c->id, sim_selector(SEL_GET_CLASS_NAME), reinterpret_cast<intptr_t>(name));
        name[class_name_size - 1] = '\0';
        seen.listed +=
            std::string(" ") + name + " (team " + std::to_string(team) + ", " + std::to_string(c->distance_m) + " m)";
    }
    return seen;
}

class EnemyPick : public SampleFlightTest, public ::testing::WithParamInterface<Row> {
protected:
    void start(const Row& row) { start_belt_flight(slot, row.type, row.attacker, row.player_side, seed); }
    void fly_second() { SampleFlightTest::fly_second(frame_ms); }
};

std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

TEST_P(EnemyPick, TakesTheNearestShipOfAnotherTeamAndNeverOneOfThePlayersSide)
{
    const Row& row = GetParam();
    start(row);
    const int32_t own_team = side_to_team(row.player_side);
    ASSERT_NE(player_ship_id, 0);
    EXPECT_EQ(team_of(player_ship_id), own_team) << "the player's ship flies with the side it joined";
    int friends_seen = 0;
    int picks = 0;
    for (int second = 0; second < flown_seconds && sim_screen_state != SIM_STATE_MISSION_OVER; ++second) {
        fly_second();
        const Seen seen = seen_contacts(own_team);
        friends_seen += seen.friends;
        player_target_id = 0;
        target_contact = nullptr;
        hud_pick_target(PICK_ENEMY);
        if (seen.enemies == 0) {
            EXPECT_EQ(player_target_id, 0)
                << "second " << second << ", only the player's side in sight:" << seen.listed;
            continue;
        }
        ASSERT_NE(target_contact, nullptr) << "second " << second << ", enemies in sight:" << seen.listed;
        EXPECT_NE(team_of(player_target_id), own_team) << "second " << second << ":" << seen.listed;
        EXPECT_EQ(target_contact->distance_m, seen.nearest_enemy_m) << "second " << second << ":" << seen.listed;
        ++picks;
    }
    if (row.friends_in_sight) {
        EXPECT_GT(friends_seen, 0) << "the player's side in sight";
    }
    EXPECT_GT(picks, 0) << "an enemy came in sight";
}

INSTANTIATE_TEST_SUITE_P(SampleConvoys, EnemyPick, ::testing::ValuesIn(rows), row_name);
}  // namespace
}  // namespace enemy_pick

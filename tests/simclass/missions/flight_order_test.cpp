// Flights flown one after another in one test: a flight flown after another one goes exactly as when
// it is flown first (the same draws of the random generator, the same objects at the same places, the
// same radio lines of the officer and the same hits in his history), in the asteroid belt and over a
// moon without clouds after one with them, so that what one flight leaves behind cannot change the
// next; the test kits' tidy-up between flights puts back all that a new program run starts with.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/world/world.h"
#include "game/shell/flightlink.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"
#include "sim/control/backchat.h"
#include "sim/control/wsoassist.h"
#include "sim/frame/simframe.h"
#include "simclass/base/classtable.h"
#include "simclass/missions/sample_flight.h"

namespace flight_order {
namespace {
constexpr int16_t slot = 2;
constexpr uint32_t frame_ms = 20;
// Four seconds: past the officer's announcement of the enemy (two seconds in) and his first call of
// where the enemy lies.
constexpr int flown_frames = 200;
constexpr int32_t wso = 0;

// Over a moon the mission defends mine 0, which the test puts on the moon of the name.
constexpr int16_t mine = 0;
constexpr int mine_moon = 7;

struct Mission {
    int16_t type;
    int16_t attacker;
    int16_t defender;
    uint32_t seed;
    const char* moon;  // none: in the asteroid belt
};

// A first-turn mission compared, and another flown in between: in the asteroid belt, and over moons
// (a moon without clouds after one with clouds).
struct Row {
    const char* name;
    Mission compared;
    Mission between;
};
const Row rows[] = {
    {"InTheAsteroidBelt",
     {MISSION_DEFEND_CONVOY, SIDE_PIRATES, SIDE_MERCURY, 2024, nullptr},
     {MISSION_ATTACK_CONVOY, SIDE_UPN, SIDE_EARTH, 5, nullptr}},
    {"OverMoons",
     {MISSION_DEFEND_MINE, SIDE_MARS, SIDE_EARTH, 77, "Callisto"},
     {MISSION_DEFEND_MINE, SIDE_VENUS, SIDE_EARTH, 78, "Io"}},
};

// One frame of a flight as far as the test tells flights apart.
struct FrameState {
    uint32_t random = 0;   // the generator's state after the frame
    int32_t wso_line = 0;  // the officer's radio line playing
    int32_t wso_hits = 0;  // the hits on the shields the officer remembers
    int32_t objects = 0;   // objects in the world
    uint64_t places = 0;   // their ids and positions, folded
    bool operator==(const FrameState&) const = default;
};

uint64_t fold(uint64_t hash, int64_t value) { return (hash ^ static_cast<uint64_t>(value)) * 1099511628211ull; }

FrameState frame_state()
{
    FrameState state{random_state(), backchat_playing_line(wso), wso_hit_count(), 0, 14695981039346656037ull};
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const auto id = static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item));
        ++state.objects;
        state.places = fold(state.places, id);
        if (const base_instance* const object = base_of(id))
            for (const int32_t axis : {object->position.x, object->position.y, object->position.z})
                state.places = fold(state.places, axis);
    }
    return state;
}

class FlightOrder : public SampleFlightTest, public ::testing::WithParamInterface<Row> {
protected:
    // The mission's offer, generated, placed and flown untouched for the frames.
    std::vector<FrameState> fly(const Mission& mission)
    {
        if (mission.moon)
            put_mine_on(mission.moon);
        random_seed(mission.seed);
        set_mission(slot, mission.type, mission.moon ? mine : LOCATION_ASTEROID_BELT);
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_ATTACKER, mission.attacker);
        campaign_write_i16(record + MR_DEFENDER, mission.defender);
        campaign_write_i16(record + MR_SPONSOR, mission.defender < SIDE_UPN ? mission.defender : mission.attacker);
        campaign_write_i16(CS_CAMPAIGN_TURN, 1);
        start_flight(slot);
        std::vector<FrameState> frames;
        for (int frame = 0; frame < flown_frames && sim_screen_state != SIM_STATE_MISSION_OVER; ++frame) {
            kit_set_clock(frame_ms, frame_ms / 10, 0);
            sim_frame();
            frames.push_back(frame_state());
        }
        return frames;
    }
    static void put_mine_on(const std::string& moon)
    {
        campaign_state[mine_offset(mine) + MI_MOON] = static_cast<uint8_t>(mine_moon);
        campaign_state[mine_offset(mine) + MI_MOON + 1] = 0;
        for (size_t i = 0; i < MN_NAME_SIZE; ++i)
            campaign_state[moon_offset(mine_moon) + MN_NAME + i] =
                i < moon.size() ? static_cast<uint8_t>(moon[i]) : uint8_t{0};
    }
    // The next flight of the run: the kit's tear-down and set-up between flights.
    void next_flight()
    {
        TearDown();
        SetUp();
    }
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

TEST_P(FlightOrder, AFlightFlownAfterAnotherGoesAsWhenFlownFirst)
{
    const std::vector<FrameState> first = fly(GetParam().compared);
    ASSERT_EQ(first.size(), static_cast<size_t>(flown_frames)) << "the flight ended early";
    int lines = 0;
    for (const FrameState& frame : first)
        lines += frame.wso_line != 0;
    EXPECT_GT(lines, 0) << "the officer said nothing";
    next_flight();
    fly(GetParam().between);
    // Shots reached every quarter of the ship's shields as that flight ended.
    for (int32_t quarter = 0; quarter < SHIELD_QUARTER_COUNT; ++quarter)
        wso_note_hit(quarter);
    next_flight();
    const std::vector<FrameState> again = fly(GetParam().compared);
    ASSERT_EQ(again.size(), first.size());
    for (size_t frame = 0; frame < first.size(); ++frame)
        if (!(again[frame] == first[frame])) {
            ADD_FAILURE() << "frame " << frame << " differs: random " << first[frame].random << " / "
                          << again[frame].random << ", the officer's line " << first[frame].wso_line << " / "
                          << again[frame].wso_line << ", the officer's hits " << first[frame].wso_hits << " / "
                          << again[frame].wso_hits << ", objects " << first[frame].objects << " / "
                          << again[frame].objects << (first[frame].places == again[frame].places ? "" : ", places");
            break;
        }
}
INSTANTIATE_TEST_SUITE_P(SampleFlights, FlightOrder, ::testing::ValuesIn(rows), row_name);
}  // namespace
}  // namespace flight_order

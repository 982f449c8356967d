// The HUD's "convoy arrives in" countdown of a defend-convoy flight, from the sample data, flown by the
// game's own code with nobody at the controls: once a minute of flight it must have counted down with
// the flight's clock, a second a second, without a jump, while the convoy's transports all fly on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/random.h"
#include "engine/files/fileio.h"
#include "engine/objects/objtable.h"
#include "engine/world/world.h"
#include "game/game_folders.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/base/classtable.h"
#include "simclass/control/formation.h"
#include "simclass/control/gamecon.h"
#include "simclass/mission_world.h"
#include "simclass/sample_tables.h"
#include "simclass/missions/sample_flight.h"
#include "test_support.h"

namespace convoy_countdown {
namespace {
constexpr uint32_t frame_ms = 20;
constexpr int flown_seconds = 60;
constexpr int16_t slot = 2;
constexpr uint32_t seed = 2024;
// A second of flight takes at most two seconds off the countdown and adds none; over the minute the
// countdown falls by the seconds flown within this many.
constexpr int64_t step_most = 2;
constexpr int64_t minute_slack = 3;
// The steps that must be checked: most of the minute (a formation or a transport lost spoils the step
// it is lost in).
constexpr int checked_steps_least = 45;

struct Row {
    const char* name;
    int16_t attacker;
};
const Row rows[] = {{"AgainstAPlanet", SIDE_VENUS}, {"AgainstPirates", SIDE_PIRATES}};

const gamecon_instance* controller()
{
    const object_handle* const handle = object_handle_of(gamecon_id);
    return handle ? static_cast<const gamecon_instance*>(handle->instance) : nullptr;
}

// The convoy (the formations that offer the countdown): its live formations and their transports. The
// countdown follows a formation's centre, which moves at a jump when a transport leaves it (captured,
// it flies off on its new side).
struct Convoy {
    int formations = 0;
    int transports = 0;
    bool operator==(const Convoy&) const = default;
};

Convoy convoy()
{
    Convoy convoy;
    for (const ListNode* node = world_list->next; node != world_list; node = node->next) {
        const formation_instance* const f =
            formation_record(static_cast<int32_t>(reinterpret_cast<intptr_t>(node->item)));
        if (!f || f->type != FORMATION_CONVOY || list_count(f->members) == 0)
            continue;
        ++convoy.formations;
        convoy.transports += list_count(f->members);
    }
    return convoy;
}

// One second of the countdown: its value after the second and the convoy then.
struct Sample {
    uint32_t progress = 0;
    Convoy convoy;
};

class ConvoyCountdown : public SampleFlightTest, public ::testing::WithParamInterface<Row> {
protected:
    // A first-turn defend convoy in the asteroid belt for the Mercury convoy against the row's attacker.
    void start(const Row& row) { start_belt_flight(slot, MISSION_DEFEND_CONVOY, row.attacker, SIDE_MERCURY, seed); }
    void fly_second() { SampleFlightTest::fly_second(frame_ms); }
};

std::string row_name(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

TEST_P(ConvoyCountdown, FallsASecondEachSecondOfFlightWithoutAJump)
{
    start(GetParam());
    ASSERT_NE(controller(), nullptr);
    fly_second();
    std::vector<Sample> samples;
    for (int second = 0; second <= flown_seconds && sim_screen_state != SIM_STATE_MISSION_OVER; ++second) {
        samples.push_back({controller()->progress_time, convoy()});
        fly_second();
    }
    ASSERT_EQ(samples.size(), static_cast<size_t>(flown_seconds + 1)) << "the flight ended early";
    ASSERT_LT(samples.front().progress, PROGRESS_NONE) << "the convoy offers its arrival time";
    EXPECT_GT(samples.front().progress, static_cast<uint32_t>(flown_seconds)) << "the convoy is still far off";
    int checked = 0;
    int64_t fallen = 0;
    std::string trace;
    for (size_t k = 1; k < samples.size(); ++k) {
        const Sample& before = samples[k - 1];
        const Sample& after = samples[k];
        trace += " " + std::to_string(after.progress);
        if (!(after.convoy == before.convoy))
            continue;
        const int64_t fall = int64_t{before.progress} - int64_t{after.progress};
        EXPECT_GE(fall, 0) << "second " << k << ": the countdown rose from " << before.progress;
        EXPECT_LE(fall, step_most) << "second " << k << ": the countdown fell from " << before.progress;
        fallen += fall;
        ++checked;
    }
    ASSERT_GE(checked, checked_steps_least) << "the convoy's transports were lost:" << trace;
    EXPECT_LE(std::abs(fallen - checked), minute_slack)
        << "the countdown fell by " << fallen << " s in " << checked << " s of flight:" << trace;
}

INSTANTIATE_TEST_SUITE_P(SampleDefendConvoy, ConvoyCountdown, ::testing::ValuesIn(rows), row_name);
}  // namespace
}  // namespace convoy_countdown

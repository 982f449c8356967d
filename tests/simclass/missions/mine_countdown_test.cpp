// The HUD's "attack expected in" countdown of a defend-mine flight, from the sample data, flown by the
// game's own code with nobody at the controls: it counts down with the flight's clock to the raid's
// landing and never stands still on the way, then says that the raid has landed, and the mission is
// failed once the landed troops have taken a third of the mine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "game/strategy/offers.h"
#include "game/utils/campstate.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "simclass/control/gamecon.h"
#include "simclass/missions/sample_flight.h"

namespace mine_countdown {
namespace {
constexpr uint32_t frame_ms = 20;
constexpr int16_t slot = 2;
constexpr uint32_t seed = 2024;
constexpr int16_t first_mine = 0;
// The raid lands within six minutes and takes the mine within four more.
constexpr int landing_seconds_most = 360;
constexpr int taking_seconds_most = 240;
// While the raid is on its way a second of flight takes at most four seconds off the countdown and adds
// at most four (a new measure of its pace), and the countdown stands still for no more than two seconds
// running; its first value is the time the raid then took to land, within a tenth.
constexpr int64_t step_most = 4;
constexpr int standing_most = 2;
constexpr size_t first_error_tenths = 1;

// The HUD's progress line.
std::string progress_line()
{
    char line[GAMECON_TEXT_SIZE] = "";
    send_message1(gamecon_id, getsym("get_progress"), reinterpret_cast<intptr_t>(line));
    return line;
}

class MineCountdown : public SampleFlightTest {
protected:
    // A first-turn defend mine at mine 0, which lies on Callisto, for Earth against Mars.
    void start()
    {
        place_mine_on_callisto(first_mine);
        start_first_turn_flight(slot, MISSION_DEFEND_MINE, first_mine, {SIDE_MARS, SIDE_EARTH, SIDE_EARTH}, seed);
    }
    bool flying() const { return sim_screen_state != SIM_STATE_MISSION_OVER && flight_controller(); }
};

TEST_F(MineCountdown, CountsToTheLandingThenSaysSoAndTheTakenMineFailsTheMission)
{
    start();
    ASSERT_NE(flight_controller(), nullptr);
    fly_second(frame_ms);
    std::vector<uint32_t> counted;
    std::string trace;
    int second = 0;
    for (; second < landing_seconds_most && flying(); ++second) {
        if (progress_line() == "The raid has landed")
            break;
        const uint32_t left = flight_controller()->progress_time;
        if (left < PROGRESS_NONE) {
            counted.push_back(left);
            trace += " " + std::to_string(left);
        }
        fly_second(frame_ms);
    }
    ASSERT_TRUE(flying()) << "the flight ended early";
    ASSERT_EQ(progress_line(), "The raid has landed") << "after " << second << " s:" << trace;
    ASSERT_GE(counted.size(), 60u) << "the raid's arrival was counted down:" << trace;
    int standing = 0;
    for (size_t k = 1; k < counted.size(); ++k) {
        const int64_t fall = int64_t{counted[k - 1]} - int64_t{counted[k]};
        EXPECT_LE(fall, step_most) << "second " << k << ":" << trace;
        EXPECT_GE(fall, -step_most) << "second " << k << ":" << trace;
        standing = fall == 0 ? standing + 1 : 0;
        EXPECT_LE(standing, standing_most)
            << "second " << k << ": the countdown stands at " << counted[k] << ":" << trace;
    }
    EXPECT_LE(counted.back(), 3u) << "it counted down to the landing:" << trace;
    EXPECT_NEAR(counted.front(), counted.size(), counted.size() * first_error_tenths / 10)
        << "its first value against the seconds to the landing:" << trace;

    int taken = 0;
    for (; taken < taking_seconds_most && flying() && flight_controller()->status != MISSION_FAILED; ++taken)
        fly_second(frame_ms);
    ASSERT_TRUE(flying());
    EXPECT_EQ(flight_controller()->status, MISSION_FAILED) << "the troops took the mine";
    const gamecon_instance* const c = flight_controller();
    EXPECT_GE(pct(c->primaries_destroyed, c->primaries) + pct(c->primaries_captured, c->primaries), 34);
}
}  // namespace
}  // namespace mine_countdown

// The arcade game's missions as the sample data ships them: each mission of "arcade/missions.dat" is read
// as a new arcade game reads it, made the flown mission of its turn (slot 18) and flown by the game's own
// code twice, each time in a flight world of its own: once by a player who touches nothing, who must not
// win it, and once by a plain pilot (the HUD's choice of the nearest enemy, the arrow keys, the gun fired
// while the target sits near the sight, out through a gate once the mission is won), who must win it and
// leave alive. The table of what each flight came to is printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/shell/flightlink.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "kit/simkit.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "simclass/control/gamecon.h"
#include "simclass/missions/sample_flight.h"
#include "simclass/pilot.h"
#include "simclass/player/upnship.h"
#include "test_support.h"

namespace arcade_flights {
namespace {

constexpr uint32_t flight_frame_ms = 20;
constexpr uint32_t seed = 20261217;
// The player who does nothing is given a minute; the pilot four minutes of attack (the pirate base of the
// last mission is guarded by fighters, which the pilot takes on first), and the end of the flight after
// the jump out (a gate passage, a two-second countdown).
constexpr int idle_frames = 3000;
constexpr int attack_frames = 12000;
constexpr int surface_attack_frames = 12000;
constexpr int end_frames = 500;

bool flying() { return sim_screen_state != SIM_STATE_MISSION_OVER; }

const char* type_name(int16_t type)
{
    static const char* const names[] = {"none",           "defend mine",        "capture mine", "attack convoy",
                                        "defend convoy",  "attack infestation", "attack base",  "intercept convoy",
                                        "intercept mine", "intercept inf.",     "recon",        "research recon",
                                        "final encounter"};
    return type >= 0 && type <= 12 ? names[type] : "?";
}

// How one flight of an arcade mission ended.
struct Outcome {
    bool over = false;        // the mission ended within the frames given
    bool won = false;         // it succeeded
    bool left_alive = false;  // the ship went out through the gate alive
    int seconds = 0;
    int32_t score = 0;
};

class ArcadeFlights : public SampleFlightTest {
protected:
    // A new arcade game's missions, the one of the turn made the flown mission, as the briefing does.
    static void take_mission(int turn)
    {
        arcade_set_mode(OPTION_SET_ARCADE);
        load_arcade_missions();
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn));
        arcade_mission_select(turn);
        random_seed(seed);
    }

    void fly_frame()
    {
        ++frames;
        kit_set_clock(flight_frame_ms, flight_frame_ms / 10, frames * (flight_frame_ms / 10));
        kit_set_frame_count(frames);
        sim_frame();
    }

    Outcome fly(int turn, bool attack)
    {
        take_mission(turn);
        frames = 0;
        start_flight(SLOT_SINGLE);
        Outcome outcome;
        const int limit = !attack ? idle_frames : surface_mission ? surface_attack_frames : attack_frames;
        int flown = 0;
        for (; flown < limit && flying(); ++flown) {
            if (attack)
                pilot_attack(flown);
            fly_frame();
            const upnship_instance* const ship = upnship_of(player_ship_id);
            if (!ship || ship->dead || ship->gated_out)
                break;
        }
        pilot_release();
        const upnship_instance* const ship = upnship_of(player_ship_id);
        const bool out_alive = ship && !ship->dead && ship->gated_out;
        for (int settling = 0; settling < end_frames && flying(); ++settling)
            fly_frame();
        const gamecon_instance* const c = flight_controller();
        outcome.over = !flying();
        outcome.won = c && c->status == MISSION_SUCCEEDED;
        outcome.left_alive = out_alive && !flying();
        outcome.seconds = flown / 50;
        outcome.score = send_message0(gamecon_id, getsym("get_score"));
        return outcome;
    }
};

std::string describe(const Outcome& o)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s%s%s after %d s, score %d", o.over ? "" : "still flying, ",
                  o.won ? "won" : "not won", o.left_alive ? " alive" : "", o.seconds, o.score);
    return text;
}

TEST_F(ArcadeFlights, EachMissionIsWonAliveByAPlainPilotAndNotByAPlayerWhoDoesNothing)
{
    take_mission(0);
    const int count = arcade_mission_count();
    ASSERT_GE(count, 1) << "the sample ships arcade missions";
    std::vector<int16_t> types;
    for (int turn = 0; turn < count; ++turn)
        types.push_back(campaign_read_i16(mission_record_offset(CS_ARCADE_MISSIONS, turn) + MR_TYPE));
    std::string table;
    std::vector<std::pair<Outcome, Outcome>> flights;
    for (int turn = 0; turn < count; ++turn) {
        SCOPED_TRACE("arcade mission " + std::to_string(turn + 1) + ": " + type_name(types[turn]));
        TearDown();
        SetUp();
        const Outcome idle = fly(turn, false);
        TearDown();
        SetUp();
        const Outcome attacked = fly(turn, true);
        flights.emplace_back(idle, attacked);
        table += "mission " + std::to_string(turn + 1) + " " + type_name(types[turn]) + ": untouched " +
                 describe(idle) + "; attacked " + describe(attacked) + "\n";
    }
    std::printf("%s", table.c_str());
    if (built_with_sanitizers())
        return;
    for (int turn = 0; turn < count; ++turn) {
        EXPECT_FALSE(flights[turn].first.won) << "mission " << turn + 1 << " is won by doing nothing\n" << table;
        EXPECT_TRUE(flights[turn].second.won && flights[turn].second.left_alive)
            << "mission " << turn + 1 << " is not won alive by the plain pilot\n"
            << table;
    }
}
}  // namespace
}  // namespace arcade_flights

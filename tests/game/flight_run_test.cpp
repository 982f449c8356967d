// The game program flies a mission from the campaign and comes back to the debrief: a headless run
// on a copy of the sample tree with a person's input, checked from its screen grabs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The start screen's "new campaign"; then every icon of the situation screen is chosen in turn and
// accepted (an icon without an offer leaves "accept" disabled, and "back" returns to the hub), so the
// last offer of the turn is the chosen mission whatever the turn's random offers are. "Launch mission"
// starts the flight on its loading screen; Enter leaves it (as Space does), and Ctrl+E pressed twice
// ejects, which ends the flight a second later in the debrief. F12 grabs the hub, the flight and the debrief; the debrief's
// "continue" plays the next turn, whose autosave keeps the flight's results.
Script flight_road()
{
    Script s;
    s.key(140, "F12");
    s.click(150, new_campaign_x, new_campaign_y);
    const int f = choose_last_offer(s, 190);
    s.key(f, "F12");
    s.click(f + 10, hub_launch_x, hub_launch_y);
    s.key(f + 50, "Enter");
    s.key(f + 70, "F12");
    s.lines.push_back(std::to_string(f + 78) + " key Control down");
    s.key(f + 80, "E");
    s.key(f + 90, "E");
    s.lines.push_back(std::to_string(f + 94) + " key Control up");
    s.key(f + 180, "F12");
    s.click(f + 200, debrief_continue_x, debrief_continue_y);
    s.frame = f + 300;
    return s;
}

TEST(GameFlightRun, AMissionIsFlownFromTheCampaignAndEndsInTheDebrief)
{
    const fs::path folder = run_game(flight_road());
    if (HasFailure())
        return;
    const fs::path screens = folder / "save" / "screens";
    // The GUI's grabs and the flight's share one counter: the start screen, the hub with the mission
    // chosen, the flight, and the debrief.
    const std::string start = read_file(screens / "gui00000.pcx");
    const std::string hub = read_file(screens / "gui00001.pcx");
    const std::string flight = read_file(screens / "grab0002.pcx");
    const std::string debrief = read_file(screens / "gui00003.pcx");
    ASSERT_FALSE(start.empty());
    ASSERT_FALSE(hub.empty()) << "no hub grab before the launch";
    ASSERT_FALSE(flight.empty()) << "the launch did not start a flight";
    ASSERT_FALSE(debrief.empty()) << "the flight did not end in a GUI screen";
    EXPECT_NE(debrief, hub) << "the flight came back to the hub, not to the debrief";
    EXPECT_NE(debrief, flight);
    EXPECT_FALSE(fs::exists(screens / "gui00004.pcx"));
    // The mission controller's results reached the campaign: the ejection wounded the WSO, the flight
    // took time, and the mission failed: its opposing forces were still alive when the pilot ejected.
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    std::memcpy(sim_result, saved.data() + CS_SIM_RESULT, SIM_RESULT_SIZE);
    EXPECT_EQ(sim_result_read_i16(SR_WSO_STATUS), 2);
    EXPECT_GT(sim_result_read_i32(0), 0) << "mission time";
    EXPECT_NE(sim_result_read_i16(SR_OUTCOME), 3);
    std::memset(sim_result, 0, SIM_RESULT_SIZE);
    fs::remove_all(folder);
}
#endif
}  // namespace

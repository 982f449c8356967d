// The game program's ships fly a mission among themselves: a headless run launches the campaign's
// chosen mission, lets the flight run while the pilot only watches, ejects, and reads the mission
// controller's counts from the campaign's autosave.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The situation screen's row of the asteroid belt, whose missions are flown in space.
constexpr int asteroid_belt_row = 0;
// Frames the flight runs before the pilot ejects: twelve minutes, since the forces start far enough apart
// that nothing is lost in the first seconds and the first turns' weapons strike lightly, and the sample
// campaign's first mission there, a defend convoy, sees what is left of its convoy reach the edge of the
// battle area and jump out some eight and a half minutes out.
constexpr int watched_frames = 36000;
// The controller's counts in the flight's result: units counted on each side, those left (alive or
// gone through a jump: neither is lost), and the mission's primary objects that got away.
constexpr size_t sr_friendly_counted = 92;
constexpr size_t sr_opposing_counted = 94;
constexpr size_t sr_friendly_left = 96;
constexpr size_t sr_opposing_left = 98;
constexpr size_t sr_primaries_escaped = 104;
// The closing text the debrief shows.
constexpr size_t sr_closing_text = 110;

// A new campaign's chosen mission is launched and its loading screen left; the pilot touches nothing
// for a while, then ejects (Ctrl+E twice), and the debrief's "continue" plays the next turn, whose
// autosave keeps the flight's results.
Script watching_road()
{
    Script s;
    const int f = launch_last_offer(s, {asteroid_belt_row});
    const int g = f + 50 + watched_frames;
    s.lines.push_back(std::to_string(g + 8) + " key Control down");
    s.key(g + 10, "E");
    s.key(g + 20, "E");
    s.lines.push_back(std::to_string(g + 24) + " key Control up");
    s.click(g + 200, debrief_continue_x, debrief_continue_y);
    s.frame = g + 300;
    return s;
}

TEST(GameEngagementRun, ShipsAreLostOrGetAwayWhileThePilotOnlyWatches)
{
    const fs::path folder = run_game(watching_road());
    if (HasFailure())
        return;
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);
    std::memcpy(sim_result, saved.data() + CS_SIM_RESULT, SIM_RESULT_SIZE);
    const int32_t flown_ms = sim_result_read_i32(0);
    const int friendly = sim_result_read_i16(sr_friendly_counted);
    const int opposing = sim_result_read_i16(sr_opposing_counted);
    const int friendly_lost = friendly - sim_result_read_i16(sr_friendly_left);
    const int opposing_lost = opposing - sim_result_read_i16(sr_opposing_left);
    const int got_away = sim_result_read_i16(sr_primaries_escaped);
    const std::string closing(reinterpret_cast<const char*>(sim_result) + sr_closing_text);
    std::memset(sim_result, 0, SIM_RESULT_SIZE);
    EXPECT_GT(flown_ms, 0) << "the flight's result reached the campaign";
    // Both sides flew, and ships were lost in space or got through though the player's ship fired
    // nothing.
    EXPECT_GT(friendly, 0);
    EXPECT_GT(opposing, 0);
    EXPECT_GT(friendly_lost + opposing_lost + got_away, 0)
        << friendly << " " << opposing << " " << got_away << " [" << closing << "]";
    fs::remove_all(folder);
}
#endif
}  // namespace

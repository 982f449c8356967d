// A jump out from a moon's surface through the game program itself, headless: a new campaign's cheat
// screen builds a mine's defence on Mimas against the pirates, which is launched; the pilot slows to a
// third of his speed and dives until the ship strikes the ground and comes to rest on it, its nose down
// ("STOPPED" on the HUD), then jumps out. The jump carries the ship along the ground to its gate: the
// flight the campaign keeps (in the save of the next turn) ends in the jump, not in the pilot's death,
// and the weapons officer is fit for duty.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "game/game_road.h"
#include "game/utils/campstate.h"
#include "game/utils/simresult.h"
#include "test_support.h"

namespace {
#ifdef DROV_GAME_PROGRAM
namespace fs = std::filesystem;
using namespace game_road;

// The cheat screen's places: the mission type "defend mine"; the attacker "pirates", the defender and
// the sponsor "Earth"; the location's "next" (the first moon with a mine, Mimas); "build mission".
constexpr int defend_mine_x = 97, defend_mine_y = 92;
constexpr int attacker_pirates_x = 71, attacker_pirates_y = 334;
constexpr int defender_earth_x = 205, defender_earth_y = 234;
constexpr int sponsor_earth_x = 339, sponsor_earth_y = 234;
constexpr int next_location_x = 320, next_location_y = 376;
constexpr int build_mission_x = 509, build_mission_y = 441;
// The closing text's place in the flight's result.
constexpr size_t sr_closing_text = 110;

Script landed_jump_road()
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(220, hub_cheats_x, hub_cheats_y);
    s.click(260, defend_mine_x, defend_mine_y);
    s.click(275, attacker_pirates_x, attacker_pirates_y);
    s.click(290, defender_earth_x, defender_earth_y);
    s.click(305, sponsor_earth_x, sponsor_earth_y);
    s.click(320, next_location_x, next_location_y);
    s.click(360, build_mission_x, build_mission_y);
    s.click(420, hub_launch_x, hub_launch_y);
    s.key(480, "Space");
    // A third of the speed; eight seconds in, a second of the nose pushed down: the ship strikes the
    // ground about thirty seconds in and rests on it.
    const int f = 482;
    s.key(f + 20, "LSquare");
    s.hold(f + 400, "Up", true);
    s.hold(f + 450, "Up", false);
    // A minute in, landed, the jump out; the debrief, the political debrief skipped and left.
    s.key(f + 3000, "J");
    s.click(f + 3300, debrief_continue_x, debrief_continue_y);
    s.click(f + 3360, politics_skip_x, politics_skip_y);
    s.click(f + 3420, politics_continue_x, politics_continue_y);
    s.frame = f + 3600;
    return s;
}

int16_t image_i16(const std::string& image, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8);
}

TEST(LandedJumpRun, AJumpOutFromTheGroundEndsInTheJumpNotInDeath)
{
    const fs::path folder = run_game(landed_jump_road(), "-arp", "DROV_GAME_CLOCK=1000003457");
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    const std::string log = read_file(folder / "run.log");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE) << "the next turn was saved\n" << log;
    const std::string closing(saved.c_str() + CS_SIM_RESULT + sr_closing_text);
    EXPECT_EQ(closing, "Jumped out - mission failed");
    EXPECT_EQ(image_i16(saved, CS_SIM_RESULT + SR_WSO_STATUS), 0) << "the weapons officer is fit for duty";
}
#endif
}  // namespace

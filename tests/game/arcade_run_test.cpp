// The arcade game carried through the game program, headless. One run starts it from the start screen,
// loses its first mission (the pilot ejects), flies it again and wins it (the gun fired straight at the
// pirate base ahead, then out through a gate), passes the debrief to the hub, opens the next mission's
// briefing and goes back, and saves. The sample's missions are won by fighting, which a script cannot
// do: the runs fly the sample's list with a raid on the pirate base in place of its first and last.
// Another run starts a campaign, loads that save with its turn set to the last arcade mission (a save of
// the arcade game loads into it from the campaign's LOAD), wins that mission and leaves its debrief for
// the win screen. The effects are read from the files the runs leave:
// the saved game, the hall of fame, and the last screen grab.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/arcade/optionset.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// Screen places: the start screen's "arcade"; the arcade hub's "next mission", "save" and "load"; the
// briefing's "launch" and "back"; the campaign hub's "load".
constexpr int arcade_x = 320, arcade_y = 300;
constexpr int next_mission_x = 320, next_mission_y = 278;
constexpr int arcade_save_x = 87, arcade_save_y = 186;
constexpr int launch_x = 510, launch_y = 442;
constexpr int arcade_missions = 6;
constexpr int16_t attack_convoy_type = 3;

// The runs' first and last arcade missions are raids on the pirate base, which stands ahead of the
// ship as the flight begins: from the hub at frame f the briefing, the launch and the loading screen
// left, the gun fired for fifteen seconds (the base of the last mission, a stronger one, falls after
// about twelve), then J jumps out. Answers the frame the debrief is up by.
int win_pirate_base(Script& s, int f)
{
    s.click(f, next_mission_x, next_mission_y);
    s.click(f + 40, launch_x, launch_y);
    s.key(f + 100, "Space");
    s.hold(f + 140, "Space", true);
    s.hold(f + 890, "Space", false);
    s.key(f + 900, "J");
    return f + 1500;
}

// The sample's arcade missions with a raid on the pirate base (the ship type of the mission given) in
// place of the first and the last, written over the run folder's.
void write_pirate_base_ends(const fs::path& folder)
{
    std::istringstream sample(read_file(source_path("data/game/data/arcade/missions.dat")));
    std::vector<std::string> lines;
    for (std::string line; std::getline(sample, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u + arcade_missions) << "the count, the heading and the missions";
    lines[2] = "ATTACK_PIRATE_BASE UPN UPN PIRATES NULL 0";
    lines.back() = "ATTACK_PIRATE_BASE UPN UPN PIRATES NULL 1";
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    std::ofstream(folder / "data" / "arcade" / "missions.dat", std::ios::binary) << text;
}

// The sample tree and the program in a new folder, with a named pilot and the missions above. Answers
// the folder.
fs::path arcade_folder()
{
    const fs::path folder = game_folder();
    write_pirate_base_ends(folder);
    return folder;
}

// A new arcade folder with the road run in it. Answers the folder.
fs::path run_arcade(const Script& road)
{
    const fs::path folder = arcade_folder();
    play_game(folder, road);
    return folder;
}

// The image of a saved game read into the campaign state; the state is cleared again by the guard.
struct Cleared {
    ~Cleared() { std::memset(campaign_state, 0, CAMPAIGN_STATE_SIZE); }
};

// Start screen, arcade game; the first mission lost (ejecting), then won; the debrief left each time;
// the next mission's briefing opened and left; the game saved in slot 1.
Script first_mission_road()
{
    Script s;
    s.click(150, arcade_x, arcade_y);
    s.click(200, next_mission_x, next_mission_y);
    s.click(240, launch_x, launch_y);
    s.key(300, "Space");
    eject(s, 400);
    s.click(600, debrief_continue_x, debrief_continue_y);
    const int f = win_pirate_base(s, 650);
    s.click(f, debrief_continue_x, debrief_continue_y);
    s.click(f + 40, next_mission_x, next_mission_y);
    s.click(f + 80, back_x, back_y);
    s.click(f + 120, arcade_save_x, arcade_save_y);
    s.click(f + 160, save_slot_x, save_slot_y);
    s.click(f + 200, save_result_ok_x, save_result_ok_y);
    s.frame = f + 240;
    return s;
}

TEST(GameArcadeRun, TheFirstMissionLostIsFlownAgainAndWonLeadsToTheNextMission)
{
    const fs::path folder = run_arcade(first_mission_road());
    if (HasFailure())
        return;
    const std::string saved = read_file(folder / "save" / "Drov000.sav");
    const std::string fame = read_file(folder / "save" / "drov.hof");
    const std::string log = read_file(folder / "run.log");
    fs::remove_all(folder);
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE) << log;
    Cleared cleared;
    std::memcpy(campaign_state, saved.data(), CAMPAIGN_STATE_SIZE);

    // The save is the arcade game's, at its second mission: the lost flight kept the turn, the won one
    // moved it on; the briefing opened after it made the second mission the one to fly.
    EXPECT_EQ(campaign_read_i16(CS_SAVED_OPTION_SET), OPTION_SET_ARCADE);
    EXPECT_EQ(campaign_read_i16(CS_ARCADE_MISSION_COUNT), arcade_missions);
    EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 1);
    EXPECT_EQ(campaign_read_i16(CS_SINGLE_MISSION + MR_TYPE), attack_convoy_type);
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), SLOT_SINGLE);

    // The won flight's score, counted ten times over in the arcade game, stands in the hall of fame with
    // the turn it was flown on, and in the game's total.
    const FameEntry first = first_fame_entry(fame);
    EXPECT_EQ(first.name, "Tester") << fame;
    EXPECT_GT(first.score, 0) << fame;
    EXPECT_EQ(first.score % 10, 0) << fame;
    EXPECT_EQ(first.turn, 0) << fame;
    EXPECT_EQ(campaign_read_i32(CS_SCORE_TOTAL), first.score);
}

// A new campaign; its hub's LOAD and the first slot, which holds the arcade game at its last mission;
// that mission won; its debrief left; a grab of the screen it leads to.
Script last_mission_road()
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(220, hub_load_x, hub_load_y);
    s.click(260, load_slot_x, load_slot_y);
    const int f = win_pirate_base(s, 320);
    s.click(f, debrief_continue_x, debrief_continue_y);
    s.key(f + 60, "F12");
    s.frame = f + 80;
    return s;
}

TEST(GameArcadeRun, TheLastMissionWonLeadsToTheWinScreen)
{
    // The game of the first run at its second mission, saved by the game itself.
    const fs::path first = run_arcade(first_mission_road());
    if (HasFailure())
        return;
    std::string saved = read_file(first / "save" / "Drov000.sav");
    fs::remove_all(first);
    ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE);

    // Moved on to the last mission, with the checksum made again.
    {
        Cleared cleared;
        std::memcpy(campaign_state, saved.data(), CAMPAIGN_STATE_SIZE);
        campaign_write_i16(CS_CAMPAIGN_TURN, arcade_missions - 1);
        campaign_write_i32(CS_CHECKSUM, campaign_checksum(campaign_state));
        saved.assign(reinterpret_cast<const char*>(campaign_state), CAMPAIGN_STATE_SIZE);
    }
    const fs::path folder = arcade_folder();
    std::ofstream(folder / "save" / "Drov000.sav", std::ios::binary) << saved;
    play_game(folder, last_mission_road());
    const std::string fame = read_file(folder / "save" / "drov.hof");
    const Picture grab = decode_pcx(read_file(folder / "save" / "screens" / "gui00000.pcx"));
    const std::string log = read_file(folder / "run.log");
    fs::remove_all(folder);

    // The campaign's LOAD took up the arcade game: its last mission, the pirate base, was flown and won
    // on its turn.
    const FameEntry entry = first_fame_entry(fame);
    EXPECT_EQ(entry.turn, arcade_missions - 1) << fame << log;
    EXPECT_GT(entry.score, 0) << fame;

    // Leaving the debrief after the last mission shows the win screen: no strategy screen's heading bar
    // across its top (the hub's, the debrief's and the briefing's all have one), but the end backdrop's
    // dark sky.
    ASSERT_EQ(grab.width, 640) << log;
    ASSERT_EQ(grab.height, 480);
    const auto pixel = [&grab](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * grab.width + x) * 3;
        return grab.rgb[at] + grab.rgb[at + 1] + grab.rgb[at + 2];
    };
    EXPECT_LT(pixel(4, 24), 3 * 30) << "the top left of the screen is dark sky, not a heading bar";
}
#endif
}  // namespace

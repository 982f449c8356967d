// Headless runs of the cheat screen's missions: each mission type built between sides of every team,
// launched, left by ejecting and debriefed; the campaign saved after each has gone on a turn. A mission
// built with the sides the screen opens with meets an enemy.
#include "game_road.h"

#ifdef DROV_GAME_PROGRAM
#include <cstdint>
#include <string>
#include <vector>

#include "game/utils/campstate.h"
#include "game/utils/simresult.h"

namespace {
using namespace game_road;

// The cheat screen's choices (640 by 480): the twelve mission types in two columns of six, the three
// side lists (earth, mars, venus, UPN, aliens, pirates from the top) and "build mission".
constexpr int type_x = 72, type_step_x = 106, type_y = 91, type_step_y = 20;
constexpr int side_x = 72, side_step_x = 134, side_y = 235, side_step_y = 20;
constexpr int build_x = 509, build_y = 441;
// The OK of the notice that tells why no mission was built.
constexpr int cheat_notice_ok_x = 320, cheat_notice_ok_y = 290;
constexpr int attacker_list = 0, defender_list = 1, sponsor_list = 2;
enum Side { earth, mars, venus, upn, aliens, pirates };
constexpr int mission_types = 12;
constexpr int attack_infestation = 5;  // offered only at an infested mine, which a new campaign has none of
// The frames one mission takes from the hub back to the hub.
constexpr int mission_frames = 1000;

// The sides of the four teams (the inner planets by turns, so that each planet is flown).
Side side_of_team(int team, int turn)
{
    constexpr Side inner[] = {earth, mars, venus};
    constexpr Side others[] = {upn, aliens, pirates};
    return team == 0 ? inner[turn % 3] : others[team - 1];
}

// From the hub at frame f: the cheat screen, the type, the sides and the sponsor, "build mission", then
// the launch, the loading screen left, an eject and the debriefs back to the hub.
void fly_cheat_mission(Script& s, int f, int type, Side attacker, Side defender)
{
    s.click(f, hub_cheats_x, hub_cheats_y);
    s.click(f + 40, type_x + type_step_x * ((type - 1) / 6), type_y + type_step_y * ((type - 1) % 6));
    s.click(f + 55, side_x + side_step_x * attacker_list, side_y + side_step_y * attacker);
    s.click(f + 70, side_x + side_step_x * defender_list, side_y + side_step_y * defender);
    s.click(f + 85, side_x + side_step_x * sponsor_list, side_y + side_step_y * earth);
    s.click(f + 110, build_x, build_y);
    if (type == attack_infestation) {
        // No location for it: the notice says so and the player stays; OK, then back to the hub.
        s.click(f + 130, cheat_notice_ok_x, cheat_notice_ok_y);
        s.click(f + 150, back_x, back_y);
    }
    s.click(f + 180, hub_launch_x, hub_launch_y);
    s.key(f + 260, "Space");
    eject(s, f + 500);
    s.click(f + 760, debrief_continue_x, debrief_continue_y);
    s.click(f + 860, politics_skip_x, politics_skip_y);
    s.click(f + 920, politics_continue_x, politics_continue_y);
}

// From the hub at frame f: the campaign saved in a slot, the pop-up that tells so closed. Answers the frame
// after it.
int save_in_slot(Script& s, int f, int slot)
{
    s.click(f, hub_save_x, hub_save_y);
    s.click(f + 30, save_slot_x, save_slot_y + slot_step_y * slot);
    s.click(f + 50, save_result_ok_x, save_result_ok_y);
    return f + 80;
}

// The campaign turn a saved campaign holds (-1 when there is no save).
int saved_turn(const std::string& save)
{
    if (save.size() < CS_CAMPAIGN_TURN + 2)
        return -1;
    return static_cast<uint8_t>(save[CS_CAMPAIGN_TURN]) | static_cast<uint8_t>(save[CS_CAMPAIGN_TURN + 1]) << 8;
}

// One type flown between the four teams, each team once attacker and once defender (the defender's
// team steps on by the type, so that the types together fly every pair of teams). Each mission starts
// from the same new campaign, saved on its first turn in the first slot and loaded again, so that
// failed missions never add up to a campaign lost before the last one is flown; after each the campaign
// is saved in the next slot. Answers the campaign turn each of those saves holds.
std::vector<int> fly_type(int type)
{
    constexpr int teams = 4;
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    int f = save_in_slot(s, 200, 0);
    for (int team = 0; team < teams; ++team) {
        s.click(f, hub_load_x, hub_load_y);
        s.click(f + 40, load_slot_x, load_slot_y);
        const int turn = 1 + team;
        fly_cheat_mission(s, f + 80, type, side_of_team(team, turn),
                          side_of_team((team + type % teams) % teams, turn + 1));
        f = save_in_slot(s, f + 80 + mission_frames, 1 + team);
    }
    s.frame = f + 20;
    const fs::path folder = run_game(s);
    const std::string log = read_file(folder / "run.log");
    EXPECT_EQ(log.find("Fatal"), std::string::npos) << log;
    std::vector<int> turns;
    for (int team = 0; team < teams; ++team)
        turns.push_back(saved_turn(read_file(folder / "save" / ("Drov00" + std::to_string(1 + team) + ".sav"))));
    fs::remove_all(folder);
    return turns;
}

class CheatMissions : public ::testing::TestWithParam<int> {};

// Each mission flown ends its turn: every save after one holds the second turn. Attack infestation
// finds no infested mine to build at, so nothing is launched and the turn stays.
TEST_P(CheatMissions, EveryTypeFliesBetweenEveryTeamAndComesBackToTheHub)
{
    const int type = GetParam();
    const int turn = type == attack_infestation ? 1 : 2;
    EXPECT_EQ(fly_type(type), std::vector<int>(4, turn)) << "type " << type;
}

INSTANTIATE_TEST_SUITE_P(Types, CheatMissions, ::testing::Range(1, mission_types + 1));

int32_t saved_i32(const std::string& save, size_t offset)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4 && offset + i < save.size(); ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(save[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

// The cheat screen opens with two sides chosen that fight each other: a mission built with only its type
// chosen meets an enemy, so an eject loses it and earns nothing (one side against itself left nobody to
// fight, and an eject won it with full points).
TEST(GameCheatScreenRun, AMissionBuiltWithOnlyItsTypeChosenIsNotWonByEjecting)
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    const int f = 200;
    s.click(f, hub_cheats_x, hub_cheats_y);
    s.click(f + 40, type_x, type_y);  // defend mine, the first type
    s.click(f + 110, build_x, build_y);
    s.click(f + 180, hub_launch_x, hub_launch_y);
    s.key(f + 260, "Space");
    eject(s, f + 500);
    s.click(f + 760, debrief_continue_x, debrief_continue_y);
    s.click(f + 860, politics_skip_x, politics_skip_y);
    s.click(f + 920, politics_continue_x, politics_continue_y);
    s.frame = save_in_slot(s, f + 1000, 0) + 20;
    const fs::path folder = run_game(s);
    const std::string save = read_file(folder / "save" / "Drov000.sav");
    ASSERT_EQ(save.size(), CAMPAIGN_STATE_SIZE) << read_file(folder / "run.log");
    EXPECT_EQ(saved_turn(save), 2) << "the mission was flown and its turn ended";
    EXPECT_NE(static_cast<int16_t>(saved_i32(save, CS_SIM_RESULT + SR_OUTCOME)), 3) << "an eject won the mission";
    EXPECT_LE(saved_i32(save, CS_SCORE_TOTAL), 0) << "an eject earned points";
    fs::remove_all(folder);
}
}  // namespace
#endif

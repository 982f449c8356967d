// The arcade game's missions as the sample data ships them, flown by a plain pilot (the HUD's choice of the
// nearest enemy, the arrow keys, the gun fired while the target sits near the sight, out through a gate once
// the mission is won), who must win each alive, the last costing him more time and hull than the first. Each
// mission of "arcade/missions.dat" is read as a new arcade game reads it, made the flown mission of its turn
// (slot 18) and flown by the game's own code in a flight world of its own, set up as the game program flies
// it: its 640 x 480 screen at the default detail (the software starfield twinkles by the game's one random
// generator, a draw for every star in view, so a smaller screen or a lower detail flies another battle), the
// HUD layouts an arcade game reads, and the frame clock of the program's scripted runs (a pass sleeps 20 ms
// and the stage profile's clock reads move the virtual clock on by a microsecond each, so that every 55th
// frame or so is 21 ms, and the frame rate the sensors' sweep is timed by is the measured one). What differs
// is the seed, which the program takes from the clock and the screens before the flight: each mission is
// flown from several. The table of what each flight came to, and the level its enemy was drawn at, is
// printed.
//
// How a player who touches nothing and a blind input (the gun held for fifteen seconds, then a jump out) fare
// is checked through the game program itself, headless: a new arcade game started from a clock of its own and
// saved from its hub, loaded at the mission's turn, the mission launched and flown by the input script, its
// debrief left and the game saved again. Neither wins a mission; the player who touches nothing loses each,
// killed or the mission failed (an attack on a convoy fails once the convoy has got away, a defence once the
// raid has had its way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/random.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "game/arcade/arcmissions.h"
#include "game/arcade/optionset.h"
#include "game/game_road.h"
#include "game/program/runscript.h"
#include "game/shell/flightlink.h"
#include "game/shell/gfxconfig.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/simresult.h"
#include "kit/simkit.h"
#include "platform/core/clock.h"
#include "sim/frame/simframe.h"
#include "sim/frame/simglobals.h"
#include "sim/frame/stageprof.h"
#include "engine/input/vbutton.h"
#include "math/fixmath.h"
#include "sim/control/fltcont.h"
#include "sim/hud/hudtarget.h"
#include "sim/mission/missgen.h"
#include "simclass/control/gamecon.h"
#include "simclass/missions/sample_flight.h"
#include "simclass/pilot.h"
#include "simclass/player/upnship.h"
#include "test_support.h"

namespace arcade_flights {
namespace {

constexpr uint32_t seeds[] = {20261217, 1659548250, 3978992886};
// The pilot is given five minutes of attack, and the end of the flight after the jump out (a gate
// passage, a two-second countdown).
constexpr int attack_frames = 15000;
constexpr int end_frames = 500;
constexpr int frames_per_second = 1000 / RUN_FRAME_MS;
constexpr DWORD flight_clock_start_ms = 1000;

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
    bool won = false;         // it succeeded
    bool failed = false;      // it could no longer succeed
    bool left_alive = false;  // the ship went out through the gate alive and the flight ended
    int seconds = 0;
    int hull_percent = 0;  // the hull left when the ship went out
    int level = -1;        // the level the enemy's forces were drawn at
};

// The level of the side the player fights: the attacker of a defence, else the defender.
int enemy_level(int16_t type)
{
    const bool defence = type == MISSION_DEFEND_MINE || type == MISSION_DEFEND_CONVOY;
    return missgen_levels()[defence ? 0 : 1];
}

// The plain pilot, kept near the battle: out of sight of every enemy in space he would fly on for ever
// (the convoy's escort out of the sensors' reach, the ship far out), so once further than this from where
// he started with no target he turns back toward it.
constexpr int64_t return_reach = 8000 * 1024;

struct Homing {
    Vector3 start{};
};
Homing homing;

void arcade_pilot(int frame)
{
    const upnship_instance* const ship = upnship_of(player_ship_id);
    if (ship && frame == 0)
        homing.start = ship->position;
    pilot_attack(frame);
    if (!ship || ship->death_timer || ship->exit_gate || base_of(player_target_id))
        return;
    const double away =
        std::hypot(std::hypot(double(ship->position.x) - homing.start.x, double(ship->position.y) - homing.start.y),
                   double(ship->position.z) - homing.start.z);
    if (away > double(return_reach))
        pilot_steer_toward(ship, homing.start);
}

class ArcadeFlights : public SampleFlightTest {
protected:
    void SetUp() override
    {
        SampleFlightTest::SetUp();
        ASSERT_TRUE(reopen_screen(640, 480));
        space_detail = moon_detail = DETAIL_LEVEL_DEFAULT;
        // The stage profile reads the platform's clock, as in the program.
        stageprof_reset();
    }

    // A new arcade game's missions, the one of the turn made the flown mission, as the briefing does.
    static void take_mission(int turn, uint32_t seed)
    {
        arcade_set_mode(OPTION_SET_ARCADE);
        load_arcade_missions();
        hud_read_layouts();
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn));
        arcade_mission_select(turn);
        random_seed(seed);
    }

    // One pass of the program's main loop in a scripted run: the pass sleeps its 20 ms, the frame clock
    // measures the pass, the flight runs a frame.
    static void fly_frame()
    {
        Sleep(RUN_FRAME_MS);
        tick_frame_clock();
        sim_frame();
    }

    Outcome fly(int turn, uint32_t seed)
    {
        take_mission(turn, seed);
        // The clock's microseconds decide which frames take 21 ms, so each flight starts from the same.
        headless_clock_set_ms(flight_clock_start_ms);
        reset_frame_clock();
        frames = 0;
        start_flight(SLOT_SINGLE);
        Outcome outcome;
        outcome.level = enemy_level(campaign_read_i16(mission_slot_record(SLOT_SINGLE) + MR_TYPE));
        int flown = 0;
        int32_t hull = 0;
        for (; flown < attack_frames && flying(); ++flown) {
            arcade_pilot(flown);
            fly_frame();
            const upnship_instance* const ship = upnship_of(player_ship_id);
            if (!ship || ship->dead || ship->gated_out)
                break;
            hull = ship->value > 0 ? static_cast<int32_t>(100LL * ship->strength / ship->value) : 0;
        }
        pilot_release();
        const upnship_instance* const ship = upnship_of(player_ship_id);
        const bool out_alive = ship && !ship->dead && ship->gated_out;
        for (int settling = 0; settling < end_frames && flying(); ++settling)
            fly_frame();
        const gamecon_instance* const c = flight_controller();
        outcome.won = c && c->status == MISSION_SUCCEEDED;
        outcome.failed = c && c->status == MISSION_FAILED;
        outcome.left_alive = out_alive && !flying();
        outcome.seconds = flown / frames_per_second;
        outcome.hull_percent = hull;
        return outcome;
    }
};

std::string describe(const Outcome& o)
{
    char text[112];
    std::snprintf(text, sizeof text, "%s%s after %d s, hull %d%%, level %d",
                  o.won      ? "won"
                  : o.failed ? "failed"
                             : "not won",
                  o.left_alive ? " alive" : "", o.seconds, o.hull_percent, o.level);
    return text;
}

TEST_F(ArcadeFlights, EachMissionIsWonAliveByAPlainPilot)
{
    take_mission(0, seeds[0]);
    const int count = arcade_mission_count();
    ASSERT_GE(count, 1) << "the sample ships arcade missions";
    std::vector<int16_t> types;
    for (int turn = 0; turn < count; ++turn)
        types.push_back(campaign_read_i16(mission_record_offset(CS_ARCADE_MISSIONS, turn) + MR_TYPE));
    // The sanitizers look at every mission's flight from the first seed; the verdicts over the three are
    // the normal build's.
    const size_t seed_count = built_with_sanitizers() ? 1 : std::size(seeds);
    std::string table;
    std::vector<std::vector<Outcome>> flights(count);
    for (int turn = 0; turn < count; ++turn) {
        table += "mission " + std::to_string(turn + 1) + " " + type_name(types[turn]) + ":";
        for (size_t k = 0; k < seed_count; ++k) {
            TearDown();
            SetUp();
            flights[turn].push_back(fly(turn, seeds[k]));
            table += " " + describe(flights[turn].back()) + ";";
        }
        table += "\n";
    }
    std::printf("%s", table.c_str());
    if (built_with_sanitizers())
        return;
    for (int turn = 0; turn < count; ++turn)
        for (size_t k = 0; k < std::size(seeds); ++k)
            EXPECT_TRUE(flights[turn][k].won && flights[turn][k].left_alive)
                << "mission " << turn + 1 << " is not won alive by the plain pilot from seed " << seeds[k] << "\n"
                << table;
    // The missions rise: the last costs the plain pilot more than the first, in time and in hull.
    const auto mean = [&](int turn, int Outcome::*field) {
        double sum = 0;
        for (const Outcome& o : flights[turn])
            sum += o.*field;
        return sum / static_cast<double>(flights[turn].size());
    };
    const int last = count - 1;
    EXPECT_GT(mean(last, &Outcome::seconds), mean(0, &Outcome::seconds))
        << "the last mission is won no slower than the first\n"
        << table;
    EXPECT_LT(mean(last, &Outcome::hull_percent), mean(0, &Outcome::hull_percent))
        << "the last mission leaves no less hull than the first\n"
        << table;
}
#ifdef DROV_GAME_PROGRAM
namespace fs = std::filesystem;
using namespace game_road;

// Screen places of the arcade screens: the start screen's "arcade"; the hub's "next mission" and "save";
// the briefing's "launch".
constexpr int arcade_x = 320, arcade_y = 300;
constexpr int next_mission_x = 320, next_mission_y = 278;
constexpr int arcade_save_x = 87, arcade_save_y = 186;
constexpr int launch_x = 510, launch_y = 442;
// The frame the flight begins by (the loading screen left with Space) on the road below.
constexpr int flight_frame = 422;
// The player who touches nothing is given ten minutes: a convoy gets away in about eight and a half.
constexpr int idle_seconds = 600;
// The blind input: the gun held from two seconds into the flight for fifteen, then J; the script runs on
// to thirty seconds.
constexpr int blind_seconds = 30;
// The clock starts of the program's runs, one for each mission.
constexpr int64_t clock_starts[] = {1000003457, 1111111111, 1234567891, 1300001234, 1400007777, 1500000001};
constexpr const char* killed_line = "You have been killed";
// The closing text's place in the flight's result.
constexpr size_t sr_closing_text_offset = 110;

// A new arcade game of the program from a clock start, saved from its hub at once: the save holds the
// arcade missions and the seed the game goes on with.
std::string new_arcade_game(int64_t clock)
{
    Script s;
    s.click(150, arcade_x, arcade_y);
    s.click(200, arcade_save_x, arcade_save_y);
    s.click(240, save_slot_x, save_slot_y);
    s.click(280, save_result_ok_x, save_result_ok_y);
    s.frame = 320;
    const fs::path folder = run_game(s, "-arp", "DROV_GAME_CLOCK=" + std::to_string(clock));
    const std::string saved = read_file(folder / "save" / "Drov000.sav");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return saved;
}

int16_t image_i16(const std::string& image, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8);
}

// The saved game moved on to a turn, its checksum made again.
std::string at_turn(std::string image, int turn)
{
    image[CS_CAMPAIGN_TURN] = static_cast<char>(turn & 0xff);
    image[CS_CAMPAIGN_TURN + 1] = static_cast<char>((turn >> 8) & 0xff);
    const uint8_t sum = campaign_checksum(reinterpret_cast<const uint8_t*>(image.data()));
    image[CS_CHECKSUM] = static_cast<char>(sum);
    image[CS_CHECKSUM + 1] = image[CS_CHECKSUM + 2] = image[CS_CHECKSUM + 3] = 0;
    return image;
}

enum class Hands { idle, blind };

// How a mission flown by the program ended, from the game it saved after the debrief.
struct ProgramOutcome {
    bool saved = false;  // the debrief led back to the hub, where the game was saved
    int16_t turn = -1;   // the arcade game's turn after the debrief: one on when the mission was won
    int16_t status = -1;
    std::string closing;
    int seconds = 0;
};

// The road of a flight: the game saved at the mission's turn is loaded from a new campaign's hub (the
// save takes up the arcade game), the mission launched and flown by the hands for the seconds given, then
// J, the debrief left and the game saved in the second slot.
Script flight_road(Hands hands, int seconds)
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(220, hub_load_x, hub_load_y);
    s.click(260, load_slot_x, load_slot_y);
    s.click(320, next_mission_x, next_mission_y);
    s.click(360, launch_x, launch_y);
    s.key(flight_frame - 2, "Space");
    if (hands == Hands::blind) {
        s.hold(flight_frame + 100, "Space", true);
        s.hold(flight_frame + 850, "Space", false);
        s.key(flight_frame + 860, "J");
    }
    const int end = flight_frame + seconds * frames_per_second;
    s.key(end, "J");
    s.click(end + 300, debrief_continue_x, debrief_continue_y);
    s.click(end + 360, arcade_save_x, arcade_save_y);
    s.click(end + 400, save_slot_x, save_slot_y + slot_step_y);
    s.click(end + 440, save_result_ok_x, save_result_ok_y);
    s.frame = end + 480;
    return s;
}

// A run folder of the program holding the game saved at the turn and the road; answers the command that
// runs it headless.
std::string prepare_run(const fs::path& folder, const std::string& saved, int turn, const Script& road)
{
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    name_pilot(folder);
    std::ofstream(folder / "save" / "Drov000.sav", std::ios::binary) << at_turn(saved, turn);
    std::ofstream(folder / "road.txt") << road.text();
    return "cd '" + folder.string() +
           "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=" + std::to_string(road.frame) +
           " ./drovsw -arp > run.log 2>&1";
}

// What the run in the folder came to, read from the game it saved after the debrief.
ProgramOutcome read_outcome(const fs::path& folder)
{
    ProgramOutcome outcome;
    const std::string after = read_file(folder / "save" / "Drov001.sav");
    if (after.size() != CAMPAIGN_STATE_SIZE)
        return outcome;
    outcome.saved = true;
    outcome.turn = image_i16(after, CS_CAMPAIGN_TURN);
    outcome.status = image_i16(after, CS_SIM_RESULT + SR_OUTCOME);
    outcome.closing = std::string(after.c_str() + CS_SIM_RESULT + sr_closing_text_offset);
    uint32_t ms = 0;
    for (int k = 3; k >= 0; --k)
        ms = ms << 8 | static_cast<uint8_t>(after[CS_SIM_RESULT + k]);
    outcome.seconds = static_cast<int>(ms / 1000);
    return outcome;
}

// Runs the commands, a few side by side (the folders are made before any runs, so that no program is
// started while another is still being copied).
void run_side_by_side(const std::vector<std::string>& commands, const fs::path& list)
{
    std::string text;
    for (const std::string& command : commands)
        text += command + "\n";
    std::ofstream(list) << text;
    const std::string command = "xargs -P 3 -d '\\n' -I '{}' sh -c '{}' < '" + list.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

std::string describe(const ProgramOutcome& o, int turn)
{
    if (!o.saved)
        return "no save after the debrief";
    char text[128];
    std::snprintf(text, sizeof text, "%s, status %d, \"%s\" at %d s", o.turn == turn + 1 ? "won" : "not won", o.status,
                  o.closing.c_str(), o.seconds);
    return text;
}

TEST_F(ArcadeFlights, TheProgramsMissionsAreLostByAPlayerWhoDoesNothingAndNotWonBlind)
{
    // A verdict over the program's runs, which are long (an idle flight lasts until its convoy has got
    // away): the normal build's. Under the sanitizers the program's arcade flights are the game's own
    // arcade runs and this fixture's pilot.
    if (built_with_sanitizers())
        GTEST_SKIP() << "the program's idle and blind runs are flown in the normal build";
    take_mission(0, seeds[0]);
    const int count = arcade_mission_count();
    ASSERT_GE(count, 1);
    ASSERT_LE(count, static_cast<int>(std::size(clock_starts)));
    struct Flights {
        ProgramOutcome idle, blind;
    };
    // A game of its own for each mission, each flown twice.
    const fs::path work = make_temp_dir();
    std::vector<std::string> commands;
    for (int turn = 0; turn < count; ++turn) {
        const std::string saved = new_arcade_game(clock_starts[turn]);
        ASSERT_EQ(saved.size(), CAMPAIGN_STATE_SIZE) << "the program saved a new arcade game";
        for (const Hands hands : {Hands::idle, Hands::blind}) {
            const fs::path folder =
                work / ("mission" + std::to_string(turn) + (hands == Hands::idle ? "_idle" : "_blind"));
            commands.push_back(prepare_run(folder, saved, turn,
                                           flight_road(hands, hands == Hands::idle ? idle_seconds : blind_seconds)));
        }
    }
    run_side_by_side(commands, work / "runs.txt");
    std::vector<Flights> flights;
    for (int turn = 0; turn < count; ++turn)
        flights.push_back({read_outcome(work / ("mission" + std::to_string(turn) + "_idle")),
                           read_outcome(work / ("mission" + std::to_string(turn) + "_blind"))});
    std::error_code ignored;
    fs::remove_all(work, ignored);
    std::string table;
    for (int turn = 0; turn < count; ++turn) {
        table += "mission " + std::to_string(turn + 1) + ": untouched " + describe(flights[turn].idle, turn) +
                 "; blind " + describe(flights[turn].blind, turn) + "\n";
    }
    std::printf("%s", table.c_str());
    for (int turn = 0; turn < count; ++turn) {
        const Flights& f = flights[turn];
        ASSERT_TRUE(f.idle.saved && f.blind.saved) << "mission " << turn + 1 << ": the debrief did not lead back "
                                                   << "to the hub (won at the last, or the run failed)\n"
                                                   << table;
        EXPECT_EQ(f.idle.turn, turn) << "mission " << turn + 1 << " is won by doing nothing\n" << table;
        EXPECT_TRUE(f.idle.closing == killed_line || f.idle.status == MISSION_FAILED)
            << "mission " << turn + 1 << " is not lost by doing nothing\n"
            << table;
        EXPECT_EQ(f.blind.turn, turn) << "mission " << turn + 1 << " is won blind\n" << table;
    }
}
#endif
}  // namespace
}  // namespace arcade_flights

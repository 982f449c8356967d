// The campaigns the campaign flights fly, dealt by the game program and its strategy engine (see
// dealt_campaigns.h), and the test that deals them.
#include "simclass/missions/dealt_campaigns.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "game/arcade/optionset.h"
#include "game/game_folders.h"
#include "game/game_road.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/utils/campsave.h"
#include "game/utils/campstate.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "test_support.h"

namespace dealt_campaigns {
namespace {
namespace fs = std::filesystem;

// The campaigns: the headless clock of each starts a little over three hours after the one before,
// from 2000-01-01 (whole days apart, two campaigns came out alike).
constexpr int campaign_count = dealt_campaigns_at_most;
constexpr int64_t first_clock_start = 946684800;
constexpr int64_t clock_start_step = 12347;
constexpr const char* done_marker = "dealt";

std::string read_bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_bytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    const fs::path part = file.string() + ".part";
    std::ofstream(part, std::ios::binary) << bytes;
    fs::rename(part, file);
}

fs::path campaign_file(const fs::path& folder, int campaign, int turn)
{
    return folder / ("campaign" + std::to_string(campaign) + "_turn" + std::to_string(turn) + ".sav");
}

#ifdef DROV_GAME_PROGRAM
// A new campaign of the game program, headless, from a clock start: its first save holds the first
// turn's offers and the random sequence it goes on with.
std::string new_campaign(int64_t clock_start)
{
    using namespace game_road;
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.frame = 220;
    const fs::path folder = run_game(s, "-arp", "DROV_GAME_CLOCK=" + std::to_string(clock_start));
    const std::string saved = read_file(folder / "save" / "autosave.sav");
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return saved;
}
#endif

// The slot a player flies: the turn's priority offer, else the first offer.
int16_t flown_slot()
{
    const int16_t priority = campaign_read_i16(CS_PRIORITY_SLOT);
    if (priority >= 0 && priority < OFFER_LIST_LENGTH &&
        campaign_read_i16(mission_slot_record(priority) + MR_TYPE) != MISSION_EMPTY)
        return priority;
    for (int16_t slot = 0; slot < OFFER_LIST_LENGTH; ++slot)
        if (campaign_read_i16(mission_slot_record(slot) + MR_TYPE) != MISSION_EMPTY)
            return slot;
    return -1;
}

// The saved campaign's next turn, as the game plays it after its flown offer was won: the campaign
// loaded, the offer's result and the flight's record as the debrief leaves them, then the strategy
// engine's turn and its autosave. Empty when the campaign ended.
std::string next_turn(const fs::path& save_folder, const std::string& campaign)
{
    write_bytes(save_folder / AUTOSAVE_FILE, campaign);
    if (campaign_state_load(AUTOSAVE_FILE) != 1)
        return "";
    arcade_restore_mode();
    const int16_t slot = flown_slot();
    if (slot < 0)
        return "";
    campaign_write_i16(CS_SELECTED_MISSION_SLOT, slot);
    campaign_write_i32(mission_slot_record(slot) + MR_RESULT, RESULT_SUCCESS);
    std::memset(sim_result, 0, sizeof sim_result);
    sim_result_write_i32(SR_MISSION_SCORE, 1000);
    sim_result_write_i16(SR_OUTCOME, 3);
    update_strat(UPDATE_NEXT_TURN);
    if (campaign_read_i32(CS_END_STATE) != END_RUNNING)
        return "";
    return read_bytes(save_folder / AUTOSAVE_FILE);
}

const char* shared_folder() { return std::getenv("DROV_FLIGHT_CAMPAIGNS"); }
}  // namespace
}  // namespace dealt_campaigns

int dealt_campaign_count() { return built_with_sanitizers() ? 1 : dealt_campaigns::campaign_count; }

void deal_campaigns(const std::filesystem::path& folder)
{
    using namespace dealt_campaigns;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder);
#ifdef DROV_GAME_PROGRAM
    for (int k = 0; k < dealt_campaign_count(); ++k)
        write_bytes(campaign_file(folder, k, 1), new_campaign(first_clock_start + clock_start_step * k));
#endif
    // The later turns: the strategy engine on the sample tree, as the game program runs it.
    GameFolders world;
    fs::copy(source_path("data/game"), world.work(), fs::copy_options::recursive);
    setpaths_read_ini();
    for (int k = 0; k < dealt_campaign_count(); ++k) {
        std::string campaign = read_bytes(campaign_file(folder, k, 1));
        for (int turn = 2; turn <= dealt_turn_count && campaign.size() == CAMPAIGN_STATE_SIZE; ++turn) {
            campaign = next_turn(world.work() / "save", campaign);
            if (campaign.size() == CAMPAIGN_STATE_SIZE)
                write_bytes(campaign_file(folder, k, turn), campaign);
        }
    }
    write_bytes(folder / done_marker, "");
}

bool dealt_campaigns_shared() { return dealt_campaigns::shared_folder() != nullptr; }

std::filesystem::path dealt_campaigns_folder()
{
    using namespace dealt_campaigns;
    static fs::path folder;
    if (!folder.empty())
        return folder;
    if (const char* shared = shared_folder()) {
        folder = shared;
        return folder;
    }
    // Dealt by the test program's own dealing test in a process of its own, so that the strategy
    // engine's world never meets the flight's. The shell runs the program by its real path: run as
    // "/proc/self/exe" the link names the shell itself.
    folder = fs::path(make_temp_dir()) / "campaigns";
    std::error_code unreadable;
    const fs::path program = fs::read_symlink("/proc/self/exe", unreadable);
    EXPECT_FALSE(unreadable) << "the test program's own path: " << unreadable.message();
    const std::string command = "DROV_FLIGHT_CAMPAIGNS='" + folder.string() + "' '" + program.string() +
                                "' --gtest_filter=DealtCampaigns.AreNewCampaignsAndTheirNextTurns > '" +
                                folder.parent_path().string() + "/deal.log' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_bytes(folder.parent_path() / "deal.log");
    return folder;
}

std::string dealt_campaign(int campaign, int turn)
{
    using namespace dealt_campaigns;
    const fs::path folder = dealt_campaigns_folder();
    EXPECT_TRUE(fs::exists(folder / done_marker)) << "the campaigns were dealt into " << folder;
    const fs::path file = campaign_file(folder, campaign, turn);
    return fs::exists(file) ? read_bytes(file) : "";
}

namespace dealt_campaigns {
namespace {
// Deals the campaigns into DROV_FLIGHT_CAMPAIGNS (else into a folder of its own): every campaign is its
// own, starts at turn 1, and each turn it reaches is the next with offers to fly.
TEST(DealtCampaigns, AreNewCampaignsAndTheirNextTurns)
{
    const fs::path folder = shared_folder() ? fs::path(shared_folder()) : fs::path(make_temp_dir()) / "campaigns";
    deal_campaigns(folder);
#ifdef DROV_GAME_PROGRAM
    std::set<int32_t> seeds;
    for (int k = 0; k < dealt_campaign_count(); ++k) {
        for (int turn = 1; turn <= dealt_turn_count; ++turn) {
            const fs::path file = campaign_file(folder, k, turn);
            if (!fs::exists(file)) {
                EXPECT_GT(turn, 1) << "campaign " << k << " was saved";
                continue;
            }
            const std::string campaign = read_bytes(file);
            ASSERT_EQ(campaign.size(), CAMPAIGN_STATE_SIZE) << file;
            std::memcpy(campaign_state, campaign.data(), CAMPAIGN_STATE_SIZE);
            EXPECT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), turn) << file;
            EXPECT_NE(flown_slot(), -1) << file << " offers missions";
            if (turn == 1)
                seeds.insert(campaign_read_i32(CS_SEED));
        }
    }
    EXPECT_EQ(seeds.size(), static_cast<size_t>(dealt_campaign_count())) << "the campaigns differ";
    std::memset(campaign_state, 0, CAMPAIGN_STATE_SIZE);
#endif
}
}  // namespace
}  // namespace dealt_campaigns

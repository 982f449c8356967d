// A whole campaign played headless through the screens, with the real GUI manager, the game's classes and
// screen controller and the sample tree: the start screen's NEW CAMPAIGN, then every turn from the hub the
// mission a player who knows the priority flies is flown with its result forced won, as the flight's
// debrief leaves it, the debrief's CONTINUE plays the next turn and the political debrief leads back to
// the hub, until the campaign ends on the victory screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "engine/base/random.h"
#include "game/shell/gamehooks.h"
#include "game/strategy/engine.h"
#include "game/strategy/offers.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game/utils/simresult.h"
#include "game_folders.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"
#include "gui/widgets/video.h"
#include "platform/core/vfs.h"
#include "sample_gui_fixture.h"

namespace {
namespace fs = std::filesystem;

class VictoryRun : public SampleGuiTest {
protected:
    void SetUp() override { open_sample_game(); }
    void TearDown() override
    {
        reset_game_state();
        SampleGuiTest::TearDown();
        vfs_set_program_file(nullptr);
    }

    static int current_offers()
    {
        int count = 0;
        while (count < OFFER_LIST_LENGTH &&
               campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, count) + MR_TYPE) != MISSION_EMPTY)
            ++count;
        return count;
    }
    // The offer a player who knows the priority flies: the final encounter when it is offered, else the
    // priority, else the first offer; -1 when nothing is offered.
    static int chosen_offer()
    {
        const int count = current_offers();
        for (int i = 0; i < count; ++i)
            if (campaign_read_i16(mission_record_offset(CS_CURRENT_OFFERS, i) + MR_TYPE) == MISSION_FINAL_ENCOUNTER)
                return i;
        const int priority = campaign_read_i16(CS_PRIORITY_SLOT);
        return priority >= 0 && priority < count ? priority : count > 0 ? 0 : -1;
    }
    // The flight's end as the controller's debrief leaves it: the flown record won, the crew unhurt.
    static void fly_and_win(int slot)
    {
        campaign_write_i16(CS_SELECTED_MISSION_SLOT, static_cast<int16_t>(slot));
        std::memset(sim_result, 0, sizeof sim_result);
        sim_result_write_i16(SR_OUTCOME, static_cast<int16_t>(RESULT_SUCCESS));
        sim_result_write_i32(SR_MISSION_SCORE, 1000);
        if (slot >= 0)
            campaign_write_i32(mission_record_offset(CS_CURRENT_OFFERS, slot) + MR_RESULT, RESULT_SUCCESS);
    }
};

TEST_F(VictoryRun, WinningThePrioritiesLeadsFromANewCampaignToTheVictoryScreen)
{
    load_as_the_game_does();
    random_seed(7);
    show("start");
    click("sim_game", true);  // shown once a pilot is named
    ASSERT_EQ(current_screen(), named("in_game_start"));
    ASSERT_EQ(campaign_read_i16(CS_CAMPAIGN_TURN), 1);
    constexpr int turn_limit = 40;
    int flown = 0;
    while (campaign_read_i32(CS_END_STATE) == END_RUNNING && flown < turn_limit) {
        ASSERT_EQ(current_screen(), named("in_game_start")) << "turn " << campaign_read_i16(CS_CAMPAIGN_TURN);
        fly_and_win(chosen_offer());
        show("debrief_screen");
        click("debrief_continue");
        ++flown;
        if (campaign_read_i32(CS_END_STATE) != END_RUNNING)
            break;
        // The aliens' arrival movie plays to its end; the political debrief's NEWS leads to the hub.
        if (current_screen() == named("aliens_video_screen")) {
            ASSERT_EQ(region_run_event(named("aliens_video_screen"), 16), 1);
            frame();
        }
        ASSERT_EQ(current_screen(), named("political_debrief_screen"))
            << "turn " << campaign_read_i16(CS_CAMPAIGN_TURN);
        click("politdeb_news_button", true);
    }
    EXPECT_EQ(campaign_read_i32(CS_END_STATE), END_VICTORY) << "after " << flown << " turns flown";
    EXPECT_EQ(current_screen(), named("victory_screen"));
    EXPECT_GT(flown, 1);
    EXPECT_GT(campaign_read_i32(CS_SCORE_TOTAL), 0);
}
}  // namespace

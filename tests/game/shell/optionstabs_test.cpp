// Options screen tabs: switching pages, the save-changes prompts of the key page and the graphics tab, and leaving.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config_fixture.h"
#include "fake_guiport.h"
#include "game/shell/gfxconfig.h"
#include "game/shell/optionstabs.h"

namespace {

// A key page that only keeps its flags.
struct FakeKeyPage {
    // Plain function pointers carry no object, so this state is static and outlives a test; the
    // fixture's constructor has to zero it each time. Tests raise changed_flag by hand to stand
    // for unsaved key edits.
    static int changed_flag;
    static int leave_pending;
    static int closes;
    static int changed() { return changed_flag; }
    static void forget_changes() { changed_flag = 0; }
    static void set_leave_pending(int on) { leave_pending = on; }
    static void close() { ++closes; }
};
int FakeKeyPage::changed_flag = 0;
int FakeKeyPage::leave_pending = 0;
int FakeKeyPage::closes = 0;
// The entries are matched by position. forget_changes and close have the same signature, so
// swapping them would still compile and only show up as wrong flags and counts.
const OptionsKeyPage fake_key_page = {FakeKeyPage::changed, FakeKeyPage::forget_changes, FakeKeyPage::set_leave_pending,
                                      FakeKeyPage::close};

// Each test starts from zeroed key page flags and the fake key page. The members are built in
// declaration order before the constructor's body runs, so the port already exists when the names
// are added to it.
class OptionsTabsTest : public testing::Test, public ConfigFolders {
protected:
    OptionsTabsTest() : list({software_spec()})
    {
        FakeKeyPage::changed_flag = FakeKeyPage::leave_pending = FakeKeyPage::closes = 0;
        options_use_key_page(&fake_key_page);
        add_options_names(port);
        renderer_id = 6;
        ScreenConfig framework;
        config_screen_hook(&framework);
    }
    // Hands over the calls recorded since the last take, so that a comparison covers just the
    // steps in between. The clear is needed because a moved-from vector is not guaranteed to be
    // empty.
    std::vector<FakeGuiCall> take_calls()
    {
        std::vector<FakeGuiCall> calls = std::move(port.calls);
        port.calls.clear();
        return calls;
    }
    // Puts the screen on the graphics tab with an edit made there.
    void edit_graphics()
    {
        options_select_tab(OPTIONS_TAB_GRAPHICS);
        gfxcfg_command(1);
        gfxcfg_command(9);
        // A failed ASSERT returns from this helper only and the calling test goes on. The check is
        // here because without a real difference no prompt would be asked and the tests using the
        // helper would fail for another reason.
        ASSERT_EQ(gfxcfg_edits_differ(), 1);
        take_calls();
    }

    FakeRendererList list;
    FakeGuiPort port;
};

// The exact list pins the order: the old tab's group is disabled and its button released before
// the new tab's are set. The old tab is sound, which is where a test begins.
TEST_F(OptionsTabsTest, SwitchingLeavesTheCurrentTabAndEntersTheRequestedOne)
{
    options_select_tab(OPTIONS_TAB_CONTROLS);
    const std::vector<FakeGuiCall> expected = {
        {"send", "sound_tab_group", "GUI_disable", 0},
        {"send2", "sound_tab", "GUI_grayed", 0},
        {"send", "controls_tab_group", "GUI_enable", 0},
        {"send2", "controls_tab", "GUI_grayed", 1},
    };
    EXPECT_EQ(take_calls(), expected);
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_CONTROLS);
    EXPECT_EQ(options_requested_tab, OPTIONS_TAB_CONTROLS);
    // Entering a key tab does not close the key page; closing belongs to leaving.
    EXPECT_EQ(FakeKeyPage::closes, 0);
}

// Going from the controls tab to the advanced one counts one close, and going on from the advanced
// tab adds none. With no unsaved keys, neither step is held up by a question.
TEST_F(OptionsTabsTest, LeavingTheKeyPagesTidiesThem)
{
    options_select_tab(OPTIONS_TAB_CONTROLS);
    options_select_tab(OPTIONS_TAB_ADVANCED_CONTROLS);
    EXPECT_EQ(FakeKeyPage::closes, 1);
    options_select_tab(OPTIONS_TAB_GAME);
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GAME);
    EXPECT_EQ(FakeKeyPage::closes, 1);
}

// While the question is open the requested tab is already the new one and the current tab is still
// the old one; that state counts as a pending change. options_switch_tab then completes it without
// asking again, although changed_flag is still 1 at that moment.
TEST_F(OptionsTabsTest, UnsavedKeysOnTheAdvancedPageAskFirst)
{
    options_select_tab(OPTIONS_TAB_ADVANCED_CONTROLS);
    FakeKeyPage::changed_flag = 1;
    take_calls();
    options_select_tab(OPTIONS_TAB_SOUND);
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send", "keycfg_save_changes", "GUI_enter", 0}}));
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_ADVANCED_CONTROLS);
    EXPECT_EQ(options_requested_tab, OPTIONS_TAB_SOUND);
    EXPECT_EQ(options_tab_change_pending(), 1);
    // The key page carries the change out once the question is answered; leaving forgets the mark.
    options_switch_tab();
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_SOUND);
    EXPECT_EQ(options_tab_change_pending(), 0);
    EXPECT_EQ(FakeKeyPage::changed_flag, 0);
}

TEST_F(OptionsTabsTest, TheGraphicsTabIsEnteredAndLeftWithItsButtons)
{
    options_select_tab(OPTIONS_TAB_GRAPHICS);
    std::vector<FakeGuiCall> calls = take_calls();
    // The indexes below reach calls[4], so a shorter list has to stop the test here. Calls 0 and 1
    // belong to leaving the sound tab and are not compared.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(calls[2], (FakeGuiCall{"send", "graphics_tab_group", "GUI_enable", 0}));
    EXPECT_EQ(calls[3], (FakeGuiCall{"send2", "graphics_tab", "GUI_grayed", 1}));
    EXPECT_EQ(calls[4].name, "driver_label");
    EXPECT_EQ(gfxcfg_visited, 1);

    options_select_tab(OPTIONS_TAB_GAME);
    calls = take_calls();
    const std::vector<FakeGuiCall> leaving = {
        {"send", "res640x480", "GUI_off", 0},
        {"send", "res800x600", "GUI_off", 0},
        {"send", "graphics_tab_group", "GUI_disable", 0},
        {"send2", "graphics_tab", "GUI_grayed", 0},
    };
    ASSERT_GE(calls.size(), leaving.size());
    // Only the first four calls are compared, as the calls for entering the game tab follow them.
    // The size check above keeps begin() + 4 within the vector.
    EXPECT_EQ(std::vector<FakeGuiCall>(calls.begin(), calls.begin() + 4), leaving);
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GAME);
}

// The prompt is the only call sent, so the graphics tab has not been left yet. Command 18 answers
// it and carries out the switch itself, with no second options_select_tab.
TEST_F(OptionsTabsTest, GraphicsEditsAskBeforeAnotherTabAndTheAnswerSwitches)
{
    edit_graphics();
    options_select_tab(OPTIONS_TAB_SOUND);
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send", "gfxcfg_save_changes", "GUI_enter", 0}}));
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GRAPHICS);
    gfxcfg_command(18);
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_SOUND);
    EXPECT_TRUE(port.was_sent("sound_tab_group", "GUI_enable"));
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_SPACE].width, 640u);
}

// With nothing to save the exit message goes out within options_leave, so neither pending flag may
// stay set. The visit to the graphics tab is forgotten as well.
TEST_F(OptionsTabsTest, LeavingWithoutChangesExitsAtOnce)
{
    options_select_tab(OPTIONS_TAB_GRAPHICS);
    take_calls();
    options_leave();
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send2", "Quelm_wars_controller", "exit_screen", 6}}));
    EXPECT_EQ(options_exit_pending, 0);
    EXPECT_EQ(FakeKeyPage::leave_pending, 0);
    EXPECT_EQ(gfxcfg_visited, 0);
}

// No key tab is opened here, so unsaved keys are asked about whichever tab is showing. The waiting
// exit is handed over through set_leave_pending, and options_exit_pending stays 0.
TEST_F(OptionsTabsTest, LeavingWithUnsavedKeysLeavesTheExitToTheKeyPage)
{
    FakeKeyPage::changed_flag = 1;
    options_leave();
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send", "keycfg_save_changes", "GUI_enter", 0}}));
    EXPECT_EQ(options_exit_pending, 0);
    EXPECT_EQ(FakeKeyPage::leave_pending, 1);
}

// The counterpart of the key page's case: here options_exit_pending holds the waiting exit and the
// key page is not told. Answering with command 16 sends exit_screen, clears the flag and leaves no
// differing edits behind.
TEST_F(OptionsTabsTest, LeavingWithGraphicsEditsAsksAndTheAnswerExits)
{
    edit_graphics();
    options_leave();
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send", "gfxcfg_save_changes", "GUI_enter", 0}}));
    EXPECT_EQ(options_exit_pending, 1);
    EXPECT_EQ(FakeKeyPage::leave_pending, 0);
    gfxcfg_command(16);
    EXPECT_EQ(take_calls(), (std::vector<FakeGuiCall>{{"send2", "Quelm_wars_controller", "exit_screen", 6}}));
    EXPECT_EQ(options_exit_pending, 0);
    EXPECT_EQ(gfxcfg_visited, 0);
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
}

// 5 and -1 are no tabs, so they neither send a call nor move the current tab. The reset sets the
// current and the requested tab together; if they differed, a change would look pending.
TEST_F(OptionsTabsTest, ResettingPutsBothTabsBackAndUnknownTabsAreIgnored)
{
    options_select_tab(OPTIONS_TAB_GAME);
    take_calls();
    options_select_tab(5);
    options_select_tab(-1);
    EXPECT_TRUE(take_calls().empty());
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GAME);
    options_reset_tabs();
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_SOUND);
    EXPECT_EQ(options_requested_tab, OPTIONS_TAB_SOUND);
}

// The route passes both key tabs and then leaves, the steps that otherwise call close and ask for
// changes, so each of them has to cope with a null table. The next test's constructor installs the
// fake again.
TEST_F(OptionsTabsTest, WithoutAKeyPageTheTabsStillWork)
{
    options_use_key_page(nullptr);
    options_select_tab(OPTIONS_TAB_CONTROLS);
    options_select_tab(OPTIONS_TAB_ADVANCED_CONTROLS);
    options_select_tab(OPTIONS_TAB_SOUND);
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_SOUND);
    options_leave();
    EXPECT_TRUE(port.was_sent("Quelm_wars_controller", "exit_screen"));
}
}  // namespace

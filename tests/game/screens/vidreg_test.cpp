// The movie region of the mission screens with real Smacker movies below a video and an auxiliary
// video folder: the movie of the shared slot, once or looping by its name, the arcade companion,
// movies that cannot be opened; and the alien display switch by the aliens' progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/fileio.h"
#include "game/arcade/fmvchoice.h"
#include "game/arcade/optionset.h"
#include "game/utils/gameutil.h"
#include "game/utils/setpaths.h"
#include "graphics/movie/smack.h"
#include "gui/manager/guiinit.h"
#include "gui/widgets/group.h"
#include "gui/widgets/video.h"
#include "recorder_bench.h"
#include "test_support.h"

namespace {
// The two values of option_set that these tests use. The fixture starts each test with the
// campaign's, and the companion test changes over to the arcade's.
constexpr int16_t CAMPAIGN_SET = 1;
constexpr int16_t ARCADE_SET = 0;

// Drives a movie region whose files come from two temporary folders. It sets globals that outlive
// a test, the video roots and option_set, so TearDown has to put them back.
class VidRegTest : public RecorderScreenTest {
protected:
    void SetUp() override
    {
        RecorderScreenTest::SetUp();
        // Both folders are made before the roots are defined on them. A null root is a fatal
        // failure here, which keeps the test body from running.
        std::filesystem::create_directories(temp / "video");
        std::filesystem::create_directories(temp / "aux");
        video_root = fileio_define_root("video", current_root);
        aux_video_root = fileio_define_root("aux", current_root);
        ASSERT_NE(video_root, nullptr);
        ASSERT_NE(aux_video_root, nullptr);
        gui_video_root = video_root;
        gui_video_set_aux_root(aux_video_root);
        saved_option_set = option_set;
        option_set = CAMPAIGN_SET;
        // The arcade companions are recorders: they keep the messages they receive, and calls_of
        // reads them back by name.
        make_recs({"arcade_upn_video_obj0", "arcade_upn_video_obj1"});
    }
    void TearDown() override
    {
        // Not every test makes these objects, so a name that gives 0 is skipped. They are deleted
        // while the video roots are still set, and the movie sound is released only afterwards.
        for (const char* const name : {"vr", "vv"})
            if (const int32_t id = named(name))
                delete_object(id);
        option_set = saved_option_set;
        gui_video_set_aux_root(nullptr);
        gui_video_root = nullptr;
        video_root = aux_video_root = nullptr;
        movie_release_sound();
        RecorderScreenTest::TearDown();
    }

    // Makes a real two-frame movie by running the Python tool. A failed ASSERT leaves only this
    // helper and not the test that called it, so later failures in the same test may follow from
    // this one.
    void write_movie(const std::string& folder, const std::string& name)
    {
        const std::string command = "/usr/bin/python3 " + source_path("tools/make_smk.py") + " " +
                                    (temp / folder / name).string() + " --frames 2";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    void region(int dummy)
    {
        // The video object is nested as the region's graphic and starts with none.smk, a name for
        // which no test writes a movie. If file() still gives that name after GUI_enter, the
        // region has not put a movie in its place.
        load("vid_reg vr ( :area 0 0 32 16 :dummy " + std::to_string(dummy) +
             " :graphic GUI_video vv ( :area 0 0 32 16 :file none.smk :no_sound ) )");
    }
    static const gui_video_instance* video() { return gui_video_of(named("vv")); }
    static std::string file() { return video()->file ? video()->file : "none"; }

    int16_t saved_option_set = 0;
};

// With the slot at -1 and dummy 1 the name is fmv1.smk. The movie is written to the auxiliary
// folder only, so an open movie proves that this folder is searched too.
TEST_F(VidRegTest, UnsetSlotPlaysTheKindsPlainMovieOnce)
{
    write_movie("aux", "fmv1.smk");
    region(1);
    EXPECT_EQ(vid_reg_movie_slot(), -1);
    send("vr", "GUI_enter");
    EXPECT_TRUE(is_enabled("vr"));
    EXPECT_EQ(file(), "fmv1.smk");
    EXPECT_EQ(video()->loop, 0);
    EXPECT_NE(video()->movie, nullptr) << "found in the auxiliary folder";
}

TEST_F(VidRegTest, MovieThatCannotBeOpenedDisablesTheRegion)
{
    // The set-up is that of the test above without the movie file, so the failed open alone
    // accounts for the disabled region.
    region(1);
    send("vr", "GUI_enter");
    EXPECT_FALSE(is_enabled("vr"));
    EXPECT_EQ(file(), "none.smk") << "the script's file stays";
}

TEST_F(VidRegTest, NoMovieDisablesTheRegion)
{
    region(0);
    send("vr", "GUI_enter");
    EXPECT_FALSE(is_enabled("vr"));
}

TEST_F(VidRegTest, PlanetsBadOutcomeLoops)
{
    // The offer has to be in place before choose_fmv is asked, since the name depends on it. The
    // third argument matches the region's dummy, 1 here and 0 in the arcade test, so the region
    // must arrive at the same name.
    put(CS_CURRENT_OFFERS, 0, {.type = 3, .attacker = 100, .defender = 1, .sponsor = 0, .location = 99});
    char name[64] = {};
    ASSERT_EQ(choose_fmv(0, 0, 1, name, sizeof name), 1);
    ASSERT_EQ(std::string(name), "merbad.smk");
    write_movie("video", name);
    region(1);
    send("vr", "mission_pointer", 0);
    EXPECT_EQ(vid_reg_movie_slot(), 0);
    send("vr", "GUI_enter");
    EXPECT_TRUE(is_enabled("vr"));
    EXPECT_EQ(file(), "merbad.smk");
    // fmv1.smk plays once with the same dummy; the loop here comes with the other name.
    EXPECT_EQ(video()->loop, 1);
}

TEST_F(VidRegTest, ArcadeCompanionShowsWhileThereIsNoMovie)
{
    option_set = ARCADE_SET;
    put(CS_SINGLE_MISSION, {.type = 6, .attacker = 100, .defender = 102, .sponsor = 100, .location = 99});
    char name[64] = {};
    ASSERT_EQ(choose_fmv(18, 0, 0, name, sizeof name), 1);
    region(0);
    send("vr", "mission_pointer", 18);
    send("vr", "GUI_enter");
    EXPECT_FALSE(is_enabled("vr")) << name << " is not there";
    // A movie that was chosen but cannot be opened sends the companion nothing at all, neither an
    // enable nor a disable. Only an opened movie hides it, and only a mission without a movie
    // shows it.
    EXPECT_TRUE(calls_of("arcade_upn_video_obj0").empty());
    // The choice is made on entering, so the region is left and entered again after each change.
    // The slot, 18, is set once and survives the exits.
    send("vr", "GUI_exit");
    write_movie("video", name);
    send("vr", "GUI_enter");
    EXPECT_TRUE(is_enabled("vr"));
    EXPECT_EQ(calls_of("arcade_upn_video_obj0"), std::vector<std::string>{"GUI_disable"});
    send("vr", "GUI_exit");
    put(CS_SINGLE_MISSION, {.type = 6, .attacker = 100, .defender = 102, .sponsor = 101, .location = 99});
    // Drops the GUI_disable recorded above, so that the comparison sees only what the next entry
    // sends.
    calls().clear();
    send("vr", "GUI_enter");
    EXPECT_FALSE(is_enabled("vr"));
    EXPECT_EQ(calls_of("arcade_upn_video_obj0"), std::vector<std::string>{"GUI_enable"}) << "no movie for the aliens";
}

TEST_F(VidRegTest, TheMovieSlotIsSharedAndStartsUnset)
{
    // The fixture declared the class afresh, which unsets the slot.
    load("vid_reg a ( :area 0 0 4 4 ) vid_reg b ( :area 0 0 4 4 )");
    EXPECT_EQ(vid_reg_movie_slot(), -1);
    // The slot is read through a function that takes no object: what one region is told replaces
    // what the other was told before.
    send("a", "mission_pointer", 7);
    EXPECT_EQ(vid_reg_movie_slot(), 7);
    send("b", "mission_pointer", 3);
    EXPECT_EQ(vid_reg_movie_slot(), 3);
}

class AliShowTest : public RecorderTest {
protected:
    void SetUp() override
    {
        RecorderTest::SetUp();
        // The script below names these four as pictures, so they are made first.
        for (const char* name : {"lo", "no", "fu", "goff"})
            make_probe(name);
        // With the arrival at turn 10, the turn given to enter_at minus 10 is the number of turns
        // since then.
        campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 10);
        load(
            "Group grp ( :area 0 0 64 48 ) ali_show a ( :area 0 0 5 5 :active_area :parent grp :dummy 3 :low lo "
            ":normal no :full fu :off goff )");
    }
    static const ali_show_instance* button() { return ali_show_of(named("a")); }
    // The turn is stored before the group is entered, as the button takes up its stage on that
    // entry. The message goes to the group, which passes it on to its member.
    static void enter_at(int turn)
    {
        campaign_write_i16(CS_CAMPAIGN_TURN, static_cast<int16_t>(turn));
        send("grp", "GUI_enter");
    }
};

// Walks through the stages by turns since the arrival: 3 leave the button hidden, 6 show the
// normal picture with detail 1, and 12 show the full one with detail 2.
TEST_F(AliShowTest, HiddenUntilTheFirstStageThenShownByDetail)
{
    EXPECT_FALSE(is_enabled("a"));
    enter_at(13);  // 3 turns after the arrival: stage 0 for index 3
    EXPECT_FALSE(is_enabled("a"));
    EXPECT_FALSE(is_on("a"));
    send("grp", "GUI_exit");
    enter_at(16);  // stage 2
    EXPECT_TRUE(is_enabled("a"));
    EXPECT_TRUE(is_on("a"));
    EXPECT_EQ(gui_ref_id(button()->on_graphic), named("no"));
    EXPECT_EQ(send("a", "get_detail_state"), 1);
    send("grp", "GUI_exit");
    // Switched off by hand, so the last entry can show that a later stage changes the picture but
    // does not switch the button on again.
    send("a", "GUI_off");
    enter_at(22);  // stage 4: no further GUI_on
    EXPECT_FALSE(is_on("a"));
    EXPECT_EQ(gui_ref_id(button()->on_graphic), named("fu"));
    EXPECT_EQ(send("a", "get_detail_state"), 2);
}

TEST_F(AliShowTest, FirstStageShowsTheLowPicture)
{
    // 4 turns after the arrival, one more than the 3 that still hide the button in the test above,
    // so this is the first turn at which it appears.
    enter_at(14);
    EXPECT_TRUE(is_on("a"));
    EXPECT_EQ(gui_ref_id(button()->on_graphic), named("lo"));
    EXPECT_EQ(send("a", "get_detail_state"), 0);
}

TEST_F(AliShowTest, LeavesItsGroupsListsWhenRead)
{
    // Checked straight after the script is read, with no entry: the group is the button's parent,
    // yet neither of its lists may hold the button.
    const group_instance* const g = group_of(named("grp"));
    EXPECT_EQ(gui_ref_list_contains(g->on_list, named("a")), 0);
    EXPECT_EQ(gui_ref_list_contains(g->off_list, named("a")), 0);
}
}  // namespace

// The news screen: the turn's headlines stepped through with wrap-around, the archive list, and the
// clip player's sequence for pictures, looping, solid and full-screen videos with and without a
// spoken sound, with real Smacker movies and ADPCM sounds on the recording mixer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/sound/sstage.h"
#include "engine/sound/wave_fixture.h"
#include "game/strategy/news.h"
#include "game/utils/setpaths.h"
#include "graphics/movie/smack.h"
#include "gui/manager/guiinit.h"
#include "gui/widgets/listbox.h"
#include "gui/widgets/video.h"
#include "platform/audio/audio.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "recorder_bench.h"
#include "test_support.h"

namespace {
constexpr uint32_t FRAME_MS = 100;  // make_smk.py's default frame time
// The tick clock's share of one movie frame. step() moves it together with the millisecond clock,
// so the two must describe the same span: 10 ticks beside 100 ms.
constexpr uint32_t FRAME_TICKS = 10;

// News numbers of the test's "news.dat".
enum : int {
    PICTURE = 0,
    SOLID = 1,
    FULL = 2,
    FULL_SPOKEN = 3,
    PICTURE_SPOKEN = 4,
    NO_CLIP = 5,
    LOOP = 6,
};

// Builds the text of "news.dat", one record per line. The hand-written records follow the order of
// the enum above, so a record's index equals its news number. The digit after the clip's file name
// chooses how the clip is shown: the player tests get a picture from 1, a solid video from 4, a
// full-screen one from 5 and no clip from 0.
std::string news_file()
{
    const char* const first[] = {
        "0 1 \"Io pictured\" 0 \"\" \"pic.sur\" 1 \"c\" 0",
        "1 1 \"Solid news\" 0 \"\" \"clip.smk\" 4 \"c\" 0",
        "2 1 \"Full news\" 0 \"\" \"clip.smk\" 5 \"c\" 0",
        "3 1 \"Spoken full news\" 0 \"say.wav\" \"clip.smk\" 5 \"c\" 0",
        "4 1 \"Spoken picture\" 0 \"say.wav\" \"pic.sur\" 1 \"c\" 0",
        "5 1 \"No clip\" 0 \"\" \"\" 0 \"c\" 0",
        "6 1 \"Looping news\" 0 \"\" \"loop.smk\" 2 \"c\" 0",
    };
    std::string text;
    for (const char* record : first)
        text += std::string(record) + "\n";
    // Plain records fill the table up to NEWS_COUNT, starting after the seven special ones. The
    // first is number 7 with the text "Headline 7", so a test can tell from a headline which item
    // it is looking at.
    for (int number = static_cast<int>(std::size(first)); number < NEWS_COUNT; ++number)
        text += std::to_string(number) + " 1 \"Headline " + std::to_string(number) + "\" 0 \"\" \"\" 3 \"c\" 0\n";
    return text;
}

// Items go to the back, so the turn's headlines come up in the order the numbers are given.
void queue(std::initializer_list<int> numbers)
{
    for (const int number : numbers)
        list_push_back(news_item_of(number), news_queue_list());
}

void archive(std::initializer_list<int> numbers)
{
    for (const int number : numbers)
        list_push_back(news_item_of(number), news_archive_list());
}

// Gives each test its own "news.dat" and recorders for the objects the news screen talks to, so a
// test can check which messages they were sent.
class NewsTest : public RecorderScreenTest {
protected:
    void SetUp() override
    {
        RecorderScreenTest::SetUp();
        // The news lists and texts are global and outlive a fixture, so they are tidied before a
        // test as well as after it.
        news_tidyup();
        // The paths are set before anything is loaded, so that files are looked up in this test's
        // folder, where "news.dat" is written. TearDown sets them back to null, so a later test
        // cannot go on using this folder.
        language_path = current_path;
        gui_root = current_root;
        gui_video_root = current_root;
        write_file("news.dat", news_file());
        make_recs({"archive_button", "larrow_select_news", "rarrow_select_news", "News_clip_player_current",
                   "News_clip_player_history", "title", "pic", "loopv"});
        // Receives the player's Finished message, which finished_reports() counts.
        make_probe("watch");
    }
    void TearDown() override
    {
        // The player goes before the video region it uses. A test that made neither gets 0 from
        // named() and skips the deletion.
        for (const char* const name : {"player", "vs"})
            if (const int32_t id = named(name))
                delete_object(id);
        news_tidyup();
        language_path = nullptr;
        gui_root = nullptr;
        gui_video_root = nullptr;
        RecorderScreenTest::TearDown();
    }

    void news_list() { load("News_list nl ( :area 0 0 60 10 )", "list.scr"); }
    // A region without text reads as "none", because a std::string must not be made from a null
    // pointer.
    static std::string headline() { return region_get_text(named("nl")) ? region_get_text(named("nl")) : "none"; }
    static int position() { return news_list_of(named("nl"))->position; }
};

// Each row enters the list afresh, walks to its start, takes one step and checks the position, the
// headline and the messages that step sent.
TEST_F(NewsTest, HeadlinesStepRoundTheTurnsItems)
{
    struct Row {
        std::vector<int> items;
        int start;
        int step;
        int position;
        const char* headline;
        bool changed;
    };
    // Positions wrap in both directions and by more than one round. With three items, 2 + 1 gives
    // 0, 0 + 4 gives 1, and 0 - 4 gives 2. A single item steps onto itself, which counts as no
    // change, and an empty list stays at 0.
    const Row rows[] = {
        {{10, 11, 12}, 2, 1, 0, "Headline 10", true},  {{10, 11, 12}, 0, -1, 2, "Headline 12", true},
        {{10, 11, 12}, 1, 1, 2, "Headline 12", true},  {{10, 11, 12}, 0, 4, 1, "Headline 11", true},
        {{10, 11, 12}, 0, -4, 2, "Headline 12", true}, {{10}, 0, 1, 0, "Headline 10", false},
        {{10}, 0, -1, 0, "Headline 10", false},        {{}, 0, 1, 0, "NO NEWS TODAY", false},
    };
    news_list();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.items.size()) + " items from " + std::to_string(row.start) + " by " +
                     std::to_string(row.step));
        list_clear(news_queue_list());
        for (const int number : row.items)
            queue({number});
        // Entering puts the list back at its first item, and the walk to row.start counts from
        // there.
        send("nl", "GUI_enter");
        for (int i = 0; i < row.start; ++i)
            send("nl", "next_news", 1);
        // Drops the messages from entering and from the walk, so the checks below see those of the
        // measured step alone.
        calls().clear();
        send("nl", "next_news", row.step);
        EXPECT_EQ(position(), row.position);
        EXPECT_EQ(headline(), row.headline);
        const bool greyed = row.items.empty();
        // There are three outcomes for the arrow: an empty list greys it, a changed headline
        // ungreys it, and a step that lands on the same item sends it nothing.
        EXPECT_EQ(calls_of("larrow_select_news"),
                  greyed || row.changed ? std::vector<std::string>{greyed ? "GUI_grayed 1" : "GUI_grayed 0"}
                                        : std::vector<std::string>{});
        // A new headline disables the clip player, so the clip of the item before does not stay up
        // beside it. An unchanged headline leaves the player alone.
        EXPECT_EQ(calls_of("News_clip_player_current"),
                  row.changed ? std::vector<std::string>{"GUI_disable"} : std::vector<std::string>{});
        send("nl", "GUI_exit");
    }
    EXPECT_EQ(news_use_count, 0) << "leaving frees the texts";
}

TEST_F(NewsTest, ListShowsTheFirstHeadlineAndGreysAnEmptyArchive)
{
    news_list();
    send("nl", "GUI_enter");
    EXPECT_EQ(headline(), "NO NEWS TODAY");
    EXPECT_EQ(calls_of("archive_button"), std::vector<std::string>{"GUI_grayed 1"});
    send("nl", "GUI_exit");
    // The lists are filled while the screen is closed, so the headline and the ungreyed button
    // below come from the next GUI_enter.
    queue({20, 21});
    archive({30});
    calls().clear();
    send("nl", "GUI_enter");
    EXPECT_EQ(headline(), "Headline 20");
    EXPECT_EQ(calls_of("archive_button"), std::vector<std::string>{"GUI_grayed 0"});
    // Moves off the first item, so that play_news has to pass on the current one. The 0 sent with
    // it is not the news number: the player receives 21.
    send("nl", "next_news", 1);
    calls().clear();
    send("nl", "play_news", 0);
    EXPECT_EQ(calls_of("News_clip_player_current"), std::vector<std::string>{"play_news 21"});
    send("nl", "GUI_exit");
}

TEST_F(NewsTest, ArchiveListsEarlierHeadlinesAndPlaysTheSelectedOne)
{
    make_probe("hi");
    archive({40, 41, 42});
    load("Hist_list hl ( :area 0 0 100 100 :item_height 10 :selected_graphic hi )", "hist.scr");
    // Entering fills the list box from the archive, oldest addition first.
    send("hl", "GUI_enter");
    const listbox_instance* const l = listbox_of(named("hl"));
    std::vector<std::string> items;
    for (void* item = list_first(l->items); item; item = list_next(item, l->items))
        items.push_back(static_cast<listbox_item*>(item)->text);
    EXPECT_EQ(items, (std::vector<std::string>{"Headline 40", "Headline 41", "Headline 42"}));
    // An index of -1 means no row is selected, and play_news then sends the player nothing.
    listbox_of(named("hl"))->selected = -1;
    send("hl", "play_news", 0);
    EXPECT_TRUE(calls_of("News_clip_player_history").empty()) << "nothing is selected";
    // The selection is an index into the rows, not a news number: row 1 of 40, 41, 42 is news 41.
    listbox_of(named("hl"))->selected = 1;
    send("hl", "play_news", 0);
    EXPECT_EQ(calls_of("News_clip_player_history"), std::vector<std::string>{"play_news 41"});
    send("hl", "GUI_exit");
    // After leaving, the item list may be null or empty, and both count as 0.
    EXPECT_EQ(listbox_of(named("hl"))->items ? list_count(listbox_of(named("hl"))->items) : 0, 0);
}

// Adds a News_player with a real movie and a real sound. The sound plays on the recording mixer,
// where it ends when end_sound() says so and not by the passing of time.
class NewsPlayerTest : public NewsTest {
protected:
    void SetUp() override
    {
        NewsTest::SetUp();
        // The recording backend is chosen before the sound stage starts, so the stage's channels
        // are the recorded ones that end_sound() can finish.
        qmix_select_backend(QMixBackend::recording);
        qmix_record_reset();
        sstage_reset_for_tests();
        ASSERT_EQ(sstage_init(), 1);
        ASSERT_EQ(sstage_activate(), 1);
        std::filesystem::create_directories(temp / "sound" / "news");
        const std::vector<uint8_t> wave = make_wave({.total = 5}, adpcm_block(0, 0, {1, 2, 3, 4}));
        // The stream is a temporary that closes at the end of the statement, so the sound is
        // completely on disk before the player asks for it.
        std::ofstream(temp / "sound" / "news" / "say.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
        const std::string command =
            "/usr/bin/python3 " + source_path("tools/make_smk.py") + " " + (temp / "clip.smk").string() + " --frames 3";
        // A movie that could not be made stops the set-up here, with the command in the message,
        // instead of failing later as a missing video.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        // Each kind of clip gets a different area, so area() tells which one the player chose. The
        // objects named here, such as title, pic, loopv and watch, were made by NewsTest::SetUp.
        load(
            "News_player player ( :area 0 0 10 10 :video_loop loopv :video_solid GUI_video vs ( :area 0 0 32 16 "
            ":no_sound ) :bitmap pic :news_title title :news_bitmap_area 1 2 30 20 :news_video_loop_area 3 4 31 21 "
            ":news_video_solid_area 5 6 32 16 :news_video_full_area 7 8 33 17 :Finished 1 0 note0 watch )",
            "player.scr");
        // Reads the news records written by the base set-up. TearDown frees their texts again.
        news_reload();
        send("player", "GUI_enter");
        calls().clear();
    }
    void TearDown() override
    {
        // The player leaves while the sound stage still runs, since it may hold a sound. The base
        // then deletes the objects, and the movie sound, the stage and the record are released
        // last.
        send("player", "GUI_exit");
        news_free_texts();
        NewsTest::TearDown();
        movie_release_sound();
        sstage_reset_for_tests();
        qmix_record_reset();
    }

    // One GUI frame of the player.
    static void step()
    {
        // Both clocks move before the update, so the update finds that one whole movie frame has
        // passed.
        advance_ticks(FRAME_TICKS);
        headless_clock_advance_ms(FRAME_MS);
        send_message0(named("player"), gui_sel.update);
    }
    static std::string area()
    {
        const gui_rect a = region_of(named("player"))->area;
        return std::to_string(a.x) + "," + std::to_string(a.y) + " " + std::to_string(a.w) + "x" + std::to_string(a.h);
    }
    static const news_player_instance* player() { return news_player_of(named("player")); }
    static size_t finished_reports()
    {
        size_t count = 0;
        for (const ProbeCall& call : probe_log())
            count += call.name == "watch" && call.selector == "note0" ? 1 : 0;
        return count;
    }
    // The sound instance plays to its end.
    static void end_sound()
    {
        const sound_inst* const record = sstage_inst_record(player()->instance);
        ASSERT_NE(record, nullptr);
        ASSERT_GE(record->channel, 0);
        qmix_record_finish(record->channel);
        sstage_update_replay();
    }
    static bool clip_finished(int number) { return (news_events[number].flags & NEWS_CLIP_FINISHED) != 0; }
};

TEST_F(NewsPlayerTest, PictureWithoutSoundStaysShown)
{
    EXPECT_FALSE(is_enabled("player"));
    send("player", "play_news", PICTURE);
    EXPECT_TRUE(is_enabled("player"));
    EXPECT_EQ(area(), "1,2 30x20");
    EXPECT_EQ(calls_of("pic"), std::vector<std::string>{"GUI_graphic_reload_file \"pic.sur\""});
    // A silent picture has nothing to wait for, so it is marked finished at once, yet the player
    // stays enabled and no Finished message is sent.
    EXPECT_TRUE(clip_finished(PICTURE));
    for (int frame = 0; frame < 5; ++frame)
        step();
    EXPECT_TRUE(is_enabled("player"));
    EXPECT_TRUE(calls_of("title").empty());
    EXPECT_EQ(finished_reports(), 0u);
}

TEST_F(NewsPlayerTest, NewsWithoutClipDisablesThePlayer)
{
    // The player starts disabled, so a picture enables it first. Otherwise the check below would
    // hold even if NO_CLIP did nothing.
    send("player", "play_news", PICTURE);
    send("player", "play_news", NO_CLIP);
    EXPECT_FALSE(is_enabled("player"));
}

TEST_F(NewsPlayerTest, SolidVideoEndsTheClipWhenItsMovieEnds)
{
    send("player", "play_news", SOLID);
    EXPECT_EQ(area(), "5,6 32x16");
    const gui_video_instance* const video = gui_video_of(named("vs"));
    ASSERT_NE(video->movie, nullptr) << "the video is loaded for the region";
    int frames = 0;
    // The limit of 20 turns a clip that never ends into a failed check instead of an endless loop.
    while (is_enabled("player") && frames < 20) {
        step();
        ++frames;
    }
    EXPECT_FALSE(is_enabled("player"));
    // The movie has three frames, and the clip must not end before the fourth update, so each
    // frame gets its time on screen.
    EXPECT_GE(frames, 4);
    EXPECT_EQ(finished_reports(), 1u);
    EXPECT_EQ(calls_of("title"), std::vector<std::string>{"GUI_enable"});
}

TEST_F(NewsPlayerTest, FullScreenVideoWithoutSoundPlaysAtOnce)
{
    send("player", "play_news", FULL);
    // A full-screen clip covers 640x480 from the corner, not the 33x17 area given in the player's
    // record.
    EXPECT_EQ(area(), "0,0 640x480");
    EXPECT_EQ(calls_of("title"), std::vector<std::string>{"GUI_disable"});
    ASSERT_NE(gui_video_of(named("vs"))->movie, nullptr);
    int frames = 0;
    while (is_enabled("player") && frames < 20) {
        step();
        ++frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(finished_reports(), 1u);
    EXPECT_EQ(calls_of("title"), (std::vector<std::string>{"GUI_disable", "GUI_enable"}));
}

TEST_F(NewsPlayerTest, SpokenFullScreenClipShowsItsVideoAfterTheSound)
{
    send("player", "play_news", FULL_SPOKEN);
    // While the sound plays the region has no size and the video is not loaded, so nothing is
    // shown yet.
    EXPECT_EQ(area(), "0,0 0x0");
    ASSERT_NE(player()->instance, 0);
    EXPECT_FALSE(clip_finished(FULL_SPOKEN));
    EXPECT_EQ(gui_video_of(named("vs"))->loaded, 0);
    // Time alone must not bring up the video: after two frames with the sound still playing, the
    // area and the title are unchanged.
    step();
    step();
    EXPECT_EQ(area(), "0,0 0x0");
    EXPECT_TRUE(calls_of("title").empty());
    end_sound();
    // This one update sees the sound gone, clears the instance and the sample, and starts the
    // video.
    step();
    EXPECT_EQ(player()->instance, 0);
    EXPECT_EQ(player()->sample, 0);
    EXPECT_EQ(area(), "0,0 640x480");
    EXPECT_EQ(calls_of("title"), std::vector<std::string>{"GUI_disable"});
    EXPECT_EQ(gui_video_of(named("vs"))->loaded, 1);
    int frames = 0;
    while (is_enabled("player") && frames < 20) {
        step();
        ++frames;
    }
    EXPECT_LT(frames, 20);
    EXPECT_EQ(finished_reports(), 1u);
    EXPECT_EQ(enabling("title"), "enabled");
}

TEST_F(NewsPlayerTest, SpokenPictureEndsWithItsSound)
{
    send("player", "play_news", PICTURE_SPOKEN);
    EXPECT_EQ(area(), "1,2 30x20");
    ASSERT_NE(player()->instance, 0);
    step();
    EXPECT_TRUE(is_enabled("player"));
    end_sound();
    step();
    EXPECT_FALSE(is_enabled("player"));
    EXPECT_EQ(calls_of("title"), std::vector<std::string>{"GUI_enable"});
    EXPECT_EQ(finished_reports(), 0u) << "only the end of a video runs the Finished actions";
}

TEST_F(NewsPlayerTest, AnotherItemStopsTheSoundOfTheLast)
{
    send("player", "play_news", PICTURE_SPOKEN);
    // The id is kept because the player forgets it on the next play_news, and the stage is then
    // asked whether that sound still exists.
    const int32_t first = player()->instance;
    ASSERT_NE(first, 0);
    send("player", "play_news", PICTURE);
    EXPECT_FALSE(sstage_inst_exists(first));
    EXPECT_EQ(player()->instance, 0);
    EXPECT_EQ(player()->sample, 0);
    // Starts a sound again, so that GUI_disable has one to stop.
    send("player", "play_news", PICTURE_SPOKEN);
    ASSERT_NE(player()->instance, 0);
    send("player", "GUI_disable");
    EXPECT_EQ(player()->instance, 0) << "disabling stops the sound";
}
}  // namespace

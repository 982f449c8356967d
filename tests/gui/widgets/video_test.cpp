// GUI_video and Video_player on the headless software screen with small Smacker movies: frames shown
// in a region, the end and its report, loops, keys that end or skip a movie, pause, replay, movies that
// cannot be shown, and movies closed with their video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/keyboard.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "graphics/core/driver.h"
#include "graphics/movie/movie_fixture.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"
#include "gui/manager/guiinit.h"
#include "gui/region/region.h"
#include "gui/widgets/video.h"
#include "gui/widgets/videoplayer.h"
#include "platform/audio/audio.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
constexpr uint32_t FRAME_MS = 100;  // make_smk.py's default frame time
constexpr uint32_t FRAME_TICKS = 10;
constexpr int32_t MOVIE_W = 32;
constexpr int32_t MOVIE_H = 16;

int32_t video_no_surface_data(sSurface*) { return 0; }

class VideoTest : public GuiScreenTest {
protected:
    void SetUp() override
    {
        GuiScreenTest::SetUp();
        graphic_declare_class();
        gui_video_declare_class();
        video_player_declare_class();
        gui_video_root = current_root;
        make_probe("watch");
        make_probe("fin");
        make_probe("skp");
        kbd_flush_chars();
    }

    void TearDown() override
    {
        // The bench keeps its objects; the videos' surfaces and movies go before the screen does.
        for (const char* const name : {"vp", "r", "r2", "v"})
            if (const int32_t id = named(name))
                delete_object(id);
        gui_video_root = nullptr;
        gui_video_set_aux_root(nullptr);
        kbd_flush_chars();
        movie_release_sound();
        EXPECT_EQ(audio_user_count(), 0);
        GuiScreenTest::TearDown();
    }

    // Writes a movie with tools/make_smk.py into the data folder.
    void write_movie(const std::string& name, const std::string& arguments)
    {
        const std::string command =
            "/usr/bin/python3 " + source_path("tools/make_smk.py") + " " + (temp / name).string() + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // One GUI frame of the regions: the clocks move on by one movie frame and each region updates.
    void step(std::initializer_list<const char*> regions)
    {
        advance_ticks(FRAME_TICKS);
        headless_clock_advance_ms(FRAME_MS);
        for (const char* const region : regions)
            send_message0(named(region), gui_sel.update);
    }

    static gui_video_instance* video() { return gui_video_of(named("v")); }
    // The note0 calls that reached the probe of that name.
    static size_t notes(const char* probe)
    {
        size_t count = 0;
        for (const std::string& line : probe_lines({"note0"}))
            count += line.rfind(std::string(probe) + ".", 0) == 0 ? 1 : 0;
        return count;
    }
    static void type(int character) { keyboard_window_message(WM_CHAR, static_cast<WPARAM>(character), 0); }

    // The region draws its images into the target surface with the part at (sx, sy).
    static void draw_region(const char* region, sSurface* target, int32_t sx, int32_t sy, int32_t w, int32_t h)
    {
        gui_draw_part part{};
        part.region = named(region);
        part.w = w;
        part.h = h;
        part.surface_x = sx;
        part.surface_y = sy;
        sSurface* const saved = render_target;
        render_target = target;
        send_message2(named(region), gui_sel.GUI_draw_gui, reinterpret_cast<intptr_t>(&part), GUI_PASS_IMAGES);
        render_target = saved;
    }

    // Pixels of the target at (x, y) that differ from the rgb24 frame drawn scale times its size.
    static int differences(sSurface* target, int32_t x, int32_t y, const std::string& rgb, int32_t scale = 1)
    {
        const std::vector<uint16_t> pixels = pixels_of(target);
        int count = 0;
        for (int32_t row = 0; row < MOVIE_H * scale; ++row)
            for (int32_t column = 0; column < MOVIE_W * scale; ++column) {
                const size_t at = (static_cast<size_t>(row / scale) * MOVIE_W + column / scale) * 3;
                const uint8_t colour[4] = {static_cast<uint8_t>(rgb[at + 2]), static_cast<uint8_t>(rgb[at + 1]),
                                           static_cast<uint8_t>(rgb[at]), 255};
                const auto want = static_cast<uint16_t>(target->format.pack(target, colour));
                if (pixels[static_cast<size_t>(y + row) * target->width + x + column] != want)
                    ++count;
            }
        return count;
    }
};

const char* const PLAYER =
    "Video_player vp ( :area 4 4 32 16 :Finished 1 0 note0 watch "
    ":graphic GUI_video v ( :area 0 0 32 16 :file MOVIE.SMK :no_sound ) )";

// The movie starts at the first update after the entry and shows one frame per update, as ffmpeg
// decodes it, in the region; after the last frame it closes and the player reports the end once.
TEST_F(VideoTest, FramesShowInTheRegionAndTheEndIsReportedOnce)
{
    write_movie("movie.smk", "--frames 4 --palette-change");
    const std::vector<std::string> expected =
        have_program("ffmpeg") ? ffmpeg_frames(temp / "movie.smk", MOVIE_W, MOVIE_H) : std::vector<std::string>{};
    load(PLAYER);
    send_message0(named("vp"), gui_sel.GUI_enter);
    ASSERT_NE(video()->movie, nullptr);
    EXPECT_EQ(video()->start_pending, 1);
    sSurface* const target = memory_surface(40, 24);
    step({"vp"});  // starts only
    EXPECT_EQ(movie_current_frame(video()->movie), 0u);
    for (uint32_t frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        step({"vp"});
        draw_region("vp", target, 5, 6, MOVIE_W, MOVIE_H);
        if (expected.size() >= 4) {
            EXPECT_EQ(differences(target, 5, 6, expected[frame]), 0);
        }
        EXPECT_EQ(pixels_of(target)[0], 0);  // nothing outside the part
        EXPECT_EQ(notes("watch"), 0u);
    }
    EXPECT_EQ(video()->movie, nullptr);  // closed after its last frame
    EXPECT_EQ(video()->movie_finished, 1);
    ASSERT_NE(video()->surface, nullptr);  // keeps the last frame
    probe_clear();
    step({"vp"});
    EXPECT_EQ(notes("watch"), 1u);
    const std::vector<std::string> rects = probe_lines({"GUI_attach_update_struct"});
    ASSERT_FALSE(rects.empty());
    EXPECT_NE(rects.front().find("4,4 32x16 see 1 layer 0 owner 0"), std::string::npos) << rects.front();
    step({"vp"});
    step({"vp"});
    EXPECT_EQ(notes("watch"), 1u);
    // The last frame stays drawn.
    draw_region("vp", target, 5, 6, MOVIE_W, MOVIE_H);
    if (expected.size() >= 4) {
        EXPECT_EQ(differences(target, 5, 6, expected[3]), 0);
    }
}

TEST_F(VideoTest, DoubledMovieIsTwiceTheSize)
{
    write_movie("movie.smk", "--frames 3");
    const std::vector<std::string> expected =
        have_program("ffmpeg") ? ffmpeg_frames(temp / "movie.smk", MOVIE_W, MOVIE_H) : std::vector<std::string>{};
    load("sRegion r ( :area 0 0 64 32 :graphic GUI_video v ( :area 0 0 64 32 :file movie.smk :no_sound :doubled ) )");
    send_message0(named("r"), gui_sel.GUI_enter);
    EXPECT_EQ(video()->movie_width, 2 * MOVIE_W);
    EXPECT_EQ(video()->movie_height, 2 * MOVIE_H);
    ASSERT_NE(video()->surface, nullptr);
    EXPECT_EQ(video()->surface->width, 2 * MOVIE_W);
    step({"r"});
    step({"r"});
    sSurface* const target = memory_surface(64, 32);
    draw_region("r", target, 0, 0, 64, 32);
    if (expected.size() >= 1) {
        EXPECT_EQ(differences(target, 0, 0, expected[0], 2), 0);
    }
}

// A movie that cannot be shown counts as finished at once: the video's ":Finished" actions run during
// the entry, the player reports at its first update, and nothing is left open.
TEST_F(VideoTest, MoviesThatCannotBeShownFinishAtOnce)
{
    write_file("broken.smk", "SMK2 this is no movie at all");
    write_movie("fine.smk", "--frames 2");
    struct Case {
        const char* file;
        bool no_surface;
    } const cases[] = {{"missing.smk", false}, {"broken.smk", false}, {"movie.flc", false}, {"fine.smk", true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string suffix = std::to_string(n++);
        load("Video_player vp" + suffix + " ( :area 0 0 32 16 :Finished 1 0 note0 watch :graphic GUI_video v" + suffix +
                 " ( :area 0 0 32 16 :file " + c.file + " :no_sound :Finished 1 0 note0 fin ) )",
             "f" + suffix + ".scr");
        const int32_t player = named(("vp" + suffix).c_str());
        const int32_t video_id = named(("v" + suffix).c_str());
        probe_clear();
        const auto saved = driver_slots.drv_create_surface_data;
        if (c.no_surface)
            driver_slots.drv_create_surface_data = video_no_surface_data;
        send_message0(player, gui_sel.GUI_enter);
        driver_slots.drv_create_surface_data = saved;
        EXPECT_EQ(notes("fin"), 1u);
        EXPECT_EQ(notes("watch"), 0u);
        const gui_video_instance* const v = gui_video_of(video_id);
        EXPECT_EQ(v->movie, nullptr);
        EXPECT_EQ(v->surface, nullptr);
        EXPECT_EQ(v->loaded, 0);
        EXPECT_EQ(send_message0(video_id, getsym("GUI_graphic_playing")), 0);
        step({});
        send_message0(player, gui_sel.update);
        send_message0(player, gui_sel.update);
        EXPECT_EQ(notes("watch"), 1u);
        EXPECT_EQ(notes("fin"), 1u);
        send_message0(player, gui_sel.GUI_exit);
        delete_object(player);
        delete_object(video_id);
    }
}

// With ":bypass_key" a typed key ends the movie: Escape runs the Skip actions when there are any, any
// other key the Finished actions; a looping movie stops at the key. Keys typed before the movie opened
// do not count.
TEST_F(VideoTest, KeysEndOrSkipTheMovie)
{
    write_movie("movie.smk", "--frames 4");
    struct Case {
        std::string keys;
        int key;
        const char* runs;  // the probe that the actions that run call
    } const cases[] = {
        {":Skip 1 0 note0 skp", 27, "skp"},
        {"", 27, "fin"},
        {":Skip 1 0 note0 skp", 'x', "fin"},
        {":loop :Skip 1 0 note0 skp", 'q', "fin"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys + " key " + std::to_string(c.key));
        const std::string suffix = std::to_string(n++);
        load("sRegion r" + suffix + " ( :area 0 0 32 16 :graphic GUI_video v" + suffix +
                 " ( :area 0 0 32 16 :file movie.smk :no_sound :bypass_key :Finished 1 0 note0 fin " + c.keys + " ) )",
             "k" + suffix + ".scr");
        const int32_t region = named(("r" + suffix).c_str());
        const int32_t video_id = named(("v" + suffix).c_str());
        type('a');  // before the movie: flushed at its load
        probe_clear();
        send_message0(region, gui_sel.GUI_enter);
        for (int i = 0; i < 3; ++i) {
            step({});
            send_message0(region, gui_sel.update);
        }
        EXPECT_NE(gui_video_of(video_id)->movie, nullptr);
        type(c.key);
        type('z');
        step({});
        send_message0(region, gui_sel.update);
        const gui_video_instance* const v = gui_video_of(video_id);
        EXPECT_EQ(v->movie, nullptr);
        EXPECT_NE(v->surface, nullptr);
        EXPECT_EQ(v->movie_finished, 1);
        EXPECT_EQ(kbd_get_char(), -1);  // the queue is flushed
        EXPECT_EQ(notes(c.runs), 1u);
        EXPECT_EQ(notes("fin") + notes("skp"), 1u);
        send_message0(region, gui_sel.GUI_exit);
        delete_object(region);
        delete_object(video_id);
    }
}

TEST_F(VideoTest, LoopingMovieStartsAgainWithoutFinishing)
{
    write_movie("movie.smk", "--frames 3");
    load(
        "sRegion r ( :area 0 0 32 16 :graphic GUI_video v ( :area 0 0 32 16 :file movie.smk :no_sound :loop "
        ":Finished 1 0 note0 fin ) )");
    send_message0(named("r"), gui_sel.GUI_enter);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 9; ++i) {
        step({"r"});
        frames.push_back(movie_current_frame(video()->movie));
    }
    // Frame numbers after each update: the start, frames 0 to 2 (the last one goes back to 0), again.
    EXPECT_EQ(frames, (std::vector<uint32_t>{0, 1, 2, 0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(notes("fin"), 0u);
    EXPECT_NE(video()->movie, nullptr);
    // Looping off: it ends after its last frame.
    send_message1(named("v"), getsym("GUI_graphic_loop"), 0);
    for (int i = 0; i < 3; ++i)
        step({"r"});
    EXPECT_EQ(video()->movie, nullptr);
    EXPECT_EQ(notes("fin"), 1u);
}

// Two regions showing one video decode it once per frame, and both repaint.
TEST_F(VideoTest, SharedVideoDecodesOncePerFrame)
{
    write_movie("movie.smk", "--frames 6");
    load(
        "sRegion r ( :area 0 0 32 16 :graphic GUI_video v ( :area 0 0 32 16 :file movie.smk :no_sound ) ) "
        "sRegion r2 ( :area 32 0 32 16 :graphic v )");
    send_message0(named("r"), gui_sel.GUI_enter);
    send_message0(named("r2"), gui_sel.GUI_enter);
    EXPECT_EQ(list_count(video()->users), 2);
    step({"r", "r2"});
    for (uint32_t frame = 1; frame <= 3; ++frame) {
        probe_clear();
        step({"r", "r2"});
        EXPECT_EQ(movie_current_frame(video()->movie), frame);
        EXPECT_EQ(probe_lines({"GUI_attach_update_struct"}).size(), 2u);
    }
    // The first region leaves: the movie plays on for the other; the last one closes it.
    send_message0(named("r"), gui_sel.GUI_exit);
    EXPECT_NE(video()->movie, nullptr);
    send_message0(named("r2"), gui_sel.GUI_exit);
    EXPECT_EQ(video()->movie, nullptr);
    EXPECT_EQ(video()->surface, nullptr);
    EXPECT_EQ(video()->loaded, 0);
}

// A disabled player pauses its movie; enabled, the movie goes on, and the end is reported again.
TEST_F(VideoTest, DisabledPlayerPausesAndReportsAgain)
{
    write_movie("movie.smk", "--frames 3");
    load(PLAYER);
    send_message0(named("vp"), gui_sel.GUI_enter);
    step({"vp"});
    step({"vp"});
    EXPECT_EQ(movie_current_frame(video()->movie), 1u);
    send_message0(named("vp"), gui_sel.GUI_disable);
    EXPECT_EQ(video()->paused, 1);
    step({"vp"});
    step({"vp"});
    EXPECT_EQ(movie_current_frame(video()->movie), 1u);
    send_message0(named("vp"), gui_sel.GUI_enable);
    EXPECT_EQ(video()->paused, 0);
    for (int i = 0; i < 4; ++i)
        step({"vp"});
    EXPECT_EQ(video()->movie, nullptr);
    EXPECT_EQ(notes("watch"), 1u);
    // Disabling rearms the report; enabled again, the ended movie is reported again.
    send_message0(named("vp"), gui_sel.GUI_disable);
    step({"vp"});
    EXPECT_EQ(notes("watch"), 1u);
    send_message0(named("vp"), gui_sel.GUI_enable);
    step({"vp"});
    EXPECT_EQ(notes("watch"), 2u);
    // An inactive player does nothing at all.
    send_message1(named("vp"), gui_sel.GUI_active, 0);
    EXPECT_EQ(send_message0(named("vp"), gui_sel.update), 0);
}

// Replay opens the movie again from its start for the only user; a held video keeps its state.
TEST_F(VideoTest, ReplayStartsAgainForTheOnlyUser)
{
    write_movie("movie.smk", "--frames 2");
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        const std::string suffix = hold ? "h" : "p";
        load("Video_player vp" + suffix + " ( :area 0 0 32 16 :Finished 1 0 note0 watch :graphic GUI_video v" + suffix +
                 " ( :area 0 0 32 16 :file movie.smk :no_sound " + (hold ? ":hold" : "") + " ) )",
             suffix + ".scr");
        const int32_t player = named(("vp" + suffix).c_str());
        const int32_t video_id = named(("v" + suffix).c_str());
        probe_clear();
        send_message0(player, gui_sel.GUI_enter);
        for (int i = 0; i < 4; ++i) {
            step({});
            send_message0(player, gui_sel.update);
        }
        EXPECT_EQ(notes("watch"), 1u);
        EXPECT_EQ(gui_video_of(video_id)->movie, nullptr);
        EXPECT_EQ(send_message0(player, video_player_replay_selector), player);
        EXPECT_EQ(gui_video_of(video_id)->movie != nullptr, !hold);
        EXPECT_EQ(gui_video_of(video_id)->movie_finished, hold ? 1 : 0);
        send_message0(player, gui_sel.GUI_exit);
        delete_object(player);
        delete_object(video_id);
    }
}

// A video destroyed while its movie plays closes it: the movie's sound lets go of the audio output.
TEST_F(VideoTest, DestroyClosesAnOpenMovie)
{
    ASSERT_EQ(movie_init_sound(), 1);
    write_movie("movie.smk", "--frames 4 --audio");
    load("sRegion r ( :area 0 0 32 16 :graphic GUI_video v ( :area 0 0 32 16 :file movie.smk :hold ) )");
    send_message0(named("r"), gui_sel.GUI_enter);
    step({"r"});
    step({"r"});
    ASSERT_NE(video()->movie, nullptr);
    const int holding = audio_user_count();
    EXPECT_EQ(send_message1(named("v"), getsym("select_audio_channel"), 0), named("v"));
    send_message0(named("r"), gui_sel.GUI_exit);
    ASSERT_NE(video()->movie, nullptr);  // held
    delete_object(named("v"));
    EXPECT_EQ(audio_user_count(), holding - 1);
}

TEST_F(VideoTest, ScriptKeys)
{
    std::filesystem::create_directories(temp / "films");
    load(
        "GUI_video v ( :area 1 2 3 4 :file a.smk :sub_path films :alpha :doubled :use_surf :buffer_size 9 "
        ":cd_audio :bypass_key :Skip 1 0 note0 skp )");
    const gui_video_instance* const v = video();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->movie_flags, VIDEO_SOUND | VIDEO_ALPHA | VIDEO_DOUBLED);
    EXPECT_EQ(v->use_surface + v->cd_audio + v->bypass_key + v->has_skip, 4);
    EXPECT_EQ(v->buffer_size, 9);
    ASSERT_NE(v->path, nullptr);
    EXPECT_EQ(std::string(v->path->name), "films\\");
    EXPECT_EQ(send_message0(named("v"), gui_sel.GUI_graphic_direct), 0);
    EXPECT_EQ(send_message0(named("v"), getsym("GUI_graphic_playing")), 1);
    EXPECT_EQ(send_message1(named("v"), getsym("select_audio_channel"), 0), 0);  // no movie open
}

// A further root is searched after the video folder, in a path of the video's own.
TEST_F(VideoTest, AuxiliaryRootIsSearchedToo)
{
    std::filesystem::create_directories(temp / "cd" / "films");
    std::filesystem::create_directories(temp / "films");
    const std::string cd = vfs_windows_path((temp / "cd").c_str()) + "\\";
    fileio_root* const aux = fileio_define_root(cd.c_str(), nullptr);
    ASSERT_NE(aux, nullptr);
    gui_video_set_aux_root(aux);
    const std::string command =
        "/usr/bin/python3 " + source_path("tools/make_smk.py") + " " + (temp / "cd" / "films" / "m.smk").string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    load(
        "sRegion r ( :area 0 0 32 16 :graphic GUI_video v ( :area 0 0 32 16 :file m.smk :sub_path films :no_sound ) )");
    EXPECT_EQ(graphic_path_refs(video()->path), 0);  // not shared
    send_message0(named("r"), gui_sel.GUI_enter);
    EXPECT_NE(video()->movie, nullptr);
}
}  // namespace

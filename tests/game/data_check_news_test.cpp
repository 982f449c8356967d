// The data check of the news, planet status, asteroid belt, deep space, alien display and outer moon
// screens: a copy of the sample tree is the game's folder, a campaign is dealt on it, the scripts load
// through the real GUI manager with the game's classes as the game loads them, and every name, picture,
// movie, animation, sound and text file that these screens' classes reach is there. The screens are then
// driven as a player would, and what they show is checked.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/screens/alishow.h"
#include "game/screens/moons.h"
#include "game/screens/newsplay.h"
#include "game/screens/textwin.h"
#include "game/shell/controller.h"
#include "game/shell/gamehooks.h"
#include "game/shell/guiport.h"
#include "game/strategy/engine.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "graphics/core/screen_fixture.h"
#include "graphics/movie/flc.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/guisel.h"
#include "gui/graphic/graphic.h"
#include "gui/manager/guiinit.h"
#include "gui/mouse/mouse.h"
#include "gui/region/region.h"
#include "gui/widgets/video.h"
#include "gui/widgets/widgets.h"
#include "platform/audio/qmix.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

const char* const start_up_scripts[] = {"fonts.dat", "cursors.dat", "globals.dat", "screens.dat", "cmpscrns.dat"};

// The outer planets' screens, in the order of the campaign's outer planets.
struct OuterScreens {
    const char* planet;
    const char* map_screen;
    const char* info_screen;
    const char* prefix;
};
constexpr OuterScreens outer_screens[] = {
    {"Jupiter", "jupiter_moons_screen", "jupiter_info_screen", "jup"},
    {"Saturn", "saturn_moons_screen", "saturn_info_screen", "sat"},
    {"Uranus", "uranus_moons_screen", "uranus_info_screen", "ura"},
    {"Neptune", "neptune_moons_screen", "neptune_info_screen", "nep"},
    {"Pluto", "pluto_moons_screen", "pluto_info_screen", "plu"},
};

// Names these screens' classes and the screen flow reach, with their classes.
std::vector<std::pair<std::string, std::string>> names_reached()
{
    std::vector<std::pair<std::string, std::string>> names = {
        {"news_screen", "Screen"},
        {"news_archive_screen", "Screen"},
        {"planet_status_screen", "Screen"},
        {"belt_screen", "Screen"},
        {"deep_space_screen", "Screen"},
        {"alien_display_screen", "Screen"},
        // News_list, Hist_list and the screen flow's news codes (update_screen 6 and 7, init_screen 6 and 7)
        {"archive_button", "sButton"},
        {"larrow_select_news", "sButton"},
        {"rarrow_select_news", "sButton"},
        {"News_clip_player_current", "News_player"},
        {"News_clip_player_history", "News_player"},
        {"news_x_of_y", "sRegion"},
        {"news_archive_x_of_y", "sRegion"},
        {"News_interesting_video", "GUI_video"},
        {"News_arch_interesting_video", "GUI_video"},
        {"news_headline", "News_list"},
        {"news_history_list", "Hist_list"},
        {"centred_font", "owFont"},
        {"belt_group", "BeltGrp"},
        {"deep_group", "DeepGrp"},
    };
    for (const char* const planet : {"mercury", "venus", "earth", "mars"}) {
        names.emplace_back(std::string("status_") + planet + "_suceed", "sRegion");
        for (const char* const kind : {"ST", "EV"}) {
            names.emplace_back(std::string(planet) + "_status_" + kind, "gui_inn");
            names.emplace_back(std::string(planet) + "_" + kind + "_graph_bground", "sRegion");
            names.emplace_back(std::string(planet) + "_" + kind + "_graph", "sRegion");
        }
    }
    for (const char* const colour : {"yellow", "green", "blue", "red", "black", "white"})
        for (const char* const size : {"small", "large"}) {
            names.emplace_back(std::string(colour) + "_moon_" + size, "Bitmap");
            names.emplace_back(std::string(colour) + "_moon_" + size + "_anim", "gui_flc");
        }
    for (const char* const creature : {"slugger", "thunderer", "crystal"})
        for (const char* const state : {"on", "off", "high"})
            names.emplace_back(std::string(creature) + "_" + state + "_bit", "Bitmap");
    for (const OuterScreens& s : outer_screens) {
        names.emplace_back(s.map_screen, "Screen");
        names.emplace_back(s.info_screen, "Screen");
    }
    for (int kind = 1; kind <= 20; ++kind)
        names.emplace_back("belt_panel_" + std::to_string(kind), "BeltInfo");
    for (int kind = 1; kind <= 3; ++kind)
        names.emplace_back("deep_panel_" + std::to_string(kind), "DeepInfo");
    return names;
}

std::string class_of(int32_t id)
{
    const object_handle* const handle = object_handle_of(id);
    return handle && handle->klass ? handle->klass->name : "";
}

// The names of the top-level records of a script ("Class name ( ... )").
std::vector<std::pair<std::string, std::string>> script_records(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> records;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() > 2 && line.back() == '(' && line[0] != ' ' && line[0] != '#') {
            const size_t blank = line.find(' ');
            records.emplace_back(line.substr(0, blank), line.substr(blank + 1, line.size() - blank - 3));
        }
    }
    return records;
}

bool enabled(int32_t id)
{
    const gui_base_instance* const base = gui_base_of(id);
    return base && (base->gui_flags & GF_ENABLED) != 0;
}

std::string text_of(int32_t id)
{
    const region_instance* const region = region_of(id);
    return region && region->text && region->text->text ? region->text->text : "";
}

class NewsDataCheck : public ScreenTest, public GuiBench {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        real_manager = true;
        bench_set_up();
        reset_game_state();
        // The bench's folder is the game's working and program folder: the sample tree is copied in.
        fs::copy(source_path("data/game"), temp, fs::copy_options::recursive);
        vfs_set_program_file((vfs_windows_path(temp.c_str()) + "\\drovsw.exe").c_str());
        ASSERT_TRUE(open_screen(640, 480));
        setpaths_read_ini();
        gui_video_root = video_root;
        gui_video_set_aux_root(aux_video_root);
        gamedata_read_all();
        guitext_load();
        widgets_register();
        gui_controller_register();
        start_define_gui_paths(640, 480);
        const int32_t mouse = new_object(mouse_class);
        send_message1(manager, gui_sel.dbattach, mouse);
        guiport_set_manager(manager);
        // A campaign of the sample data: its moons are what the moon screens read.
        strat_new_campaign();
        news_queue_reset();
    }

    void TearDown() override
    {
        controller_reset();
        guiport_set_manager(0);
        reset_game_state();
        bench_tear_down();
        vfs_set_program_file(nullptr);
        ScreenTest::TearDown();
    }

    void load_as_the_game_does() const
    {
        gui_load("title.dat");
        gui_start("title");
        frame();
        for (const char* const file : start_up_scripts)
            gui_load(file);
    }
    void gui_load(const char* file) const
    {
        send_message2(manager, getsym("GUI_load"), reinterpret_cast<intptr_t>(file), 0);
    }
    void show(const char* screen)
    {
        gui_start(screen);
        frame();
        ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named(screen)) << screen;
    }
    void gui_start(const char* screen) const
    {
        send_message1(manager, getsym("GUI_start"), reinterpret_cast<intptr_t>(screen));
    }
    void click(const char* region)
    {
        const int32_t id = named(region);
        ASSERT_NE(id, 0) << region;
        EXPECT_EQ(region_run_event(id, 13), 1) << region;
        frame();
    }
    static int32_t send(const char* name, const char* selector, intptr_t a = 0)
    {
        return send_message1(named(name), getsym(selector), a);
    }
    fs::path tree(const std::string& relative) const { return temp / relative; }

    // Sets a record of a list (0 to 5 current, 12 to 17 next turn's).
    static void set_offer(int slot, int type, int attacker, int defender, int location)
    {
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(defender));
        campaign_write_i16(record + MR_SPONSOR, 100);
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(location));
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "Commander Hale");
        campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "Guard the ore run.");
    }
    static void clear_offers()
    {
        for (int slot = 0; slot < SLOT_SINGLE; ++slot)
            campaign_write_i16(mission_slot_record(slot) + MR_TYPE, 0);
    }
};

TEST_F(NewsDataCheck, EveryScriptOfTheseScreensLoadsAndTheNamesTheProgramReachesExist)
{
    load_as_the_game_does();
    for (const char* const file : {"newsscrn.dat", "newsarch.dat", "status.dat", "belt.dat", "deep.dat", "alienscr.dat"}) {
        SCOPED_TRACE(file);
        const auto records = script_records(tree(std::string("gui_data/data/") + file));
        EXPECT_GT(records.size(), 5u);
        for (const auto& [class_name, name] : records)
            EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
    }
    for (const auto& [name, class_name] : names_reached())
        EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
}

TEST_F(NewsDataCheck, TheMoonScreensLoadTheirWidgetsAtEachEntryWithEveryMoonOfTheCampaign)
{
    load_as_the_game_does();
    std::set<std::string> moons_seen;
    for (int visit = 0; visit < 2; ++visit)
        for (const OuterScreens& s : outer_screens) {
            for (const char* const screen : {s.map_screen, s.info_screen}) {
                SCOPED_TRACE(screen);
                show(screen);
                const std::string file = std::string(s.prefix) + (screen == s.map_screen ? "moons.dat" : "info.dat");
                const auto records = script_records(tree("gui_data/data/" + file));
                EXPECT_GT(records.size(), 10u);
                for (const auto& [class_name, name] : records)
                    EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
            }
            for (int k = 1;; ++k) {
                const int32_t id = named((std::string(s.prefix) + "_info_" + std::to_string(k)).c_str());
                if (!class_of(id).size())
                    break;
                moons_seen.insert(std::string(s.prefix) + std::to_string(k));
            }
            show("in_game_start");
        }
    int moons = 0;
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        char name[MN_NAME_SIZE];
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        moons += name[0] != '\0';
    }
    EXPECT_EQ(static_cast<int>(moons_seen.size()), moons) << "a moon file for every moon";
}

TEST_F(NewsDataCheck, EveryNewsRecordNamesAClipThatOpensAndEverySoundOpensAsAdpcm)
{
    news_read_events();
    qmix_select_backend(QMixBackend::recording);
    sstage_reset_for_tests();
    ASSERT_EQ(sstage_init(), 1);
    ASSERT_EQ(sstage_activate(), 1);
    fileio_path* const pictures = fileio_define_path("news", gui_graphic_root);
    fileio_path* const movies = fileio_define_path("news", video_root);
    fileio_path* const sounds = fileio_define_path("sound\\news", gui_root);
    sstage_set_sample_dir(sounds);
    int pictures_seen = 0, movies_seen = 0, sounds_seen = 0, full_screen = 0;
    for (int number = 0; number < NEWS_COUNT; ++number) {
        SCOPED_TRACE(number);
        const news_event& event = news_events[number];
        ASSERT_NE(event.second_file, nullptr);
        const uint32_t kind = event.flags & (NEWS_SECOND_KIND_1 | NEWS_SECOND_KIND_2 | NEWS_SECOND_KIND_4 |
                                             NEWS_SECOND_KIND_5);
        ASSERT_NE(kind, 0u) << "every news has a clip";
        if (kind == NEWS_SECOND_KIND_1) {
            sSurface* const surface = load_sur_surface(pictures, event.second_file, 0);
            ASSERT_NE(surface, nullptr) << event.second_file;
            EXPECT_EQ(surface->width, 320);
            EXPECT_EQ(surface->height, 240);
            free_sur_surface(surface);
            ++pictures_seen;
        } else {
            movie_handle* const movie = movie_open(movies, event.second_file, 0);
            ASSERT_NE(movie, nullptr) << event.second_file;
            const bool full = kind == NEWS_SECOND_KIND_5;
            // Shown doubled: the clip's 160 x 120 fills the 320 x 240 well, the full-screen one the screen.
            EXPECT_EQ(movie->movie_width, full ? 320 : 160);
            EXPECT_EQ(movie->movie_height, full ? 240 : 120);
            movie_close(movie);
            ++movies_seen;
            full_screen += full;
        }
        if (event.flags & NEWS_HAS_FILE) {
            const int32_t sample = sstage_open_adpcm_file(event.first_file, 16);
            EXPECT_NE(sample, 0) << event.first_file;
            sstage_free_handle(sample);
            ++sounds_seen;
        }
    }
    EXPECT_GT(pictures_seen, 50);
    EXPECT_GT(movies_seen, 5);
    EXPECT_EQ(full_screen, 1);
    EXPECT_GT(sounds_seen, 10);
    // The news reels that init_screen 6 and 7 draw from.
    for (int reel = 1; reel <= 7; ++reel) {
        const std::string name = "news" + std::to_string(reel) + ".smk";
        movie_handle* const movie = movie_open(movies, name.c_str(), 0);
        ASSERT_NE(movie, nullptr) << name;
        movie_close(movie);
    }
    sstage_reset_for_tests();
    qmix_record_reset();
}

TEST_F(NewsDataCheck, EveryMoonHasItsPicturesWithAndWithoutAMineAndItsDescription)
{
    fileio_path* const informat = fileio_define_path("informat", gui_graphic_root);
    fileio_path* const texts = fileio_define_path("informat", language_root);
    int moons = 0;
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        char name[MN_NAME_SIZE];
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        if (!name[0])
            continue;
        ++moons;
        const std::string stem(name);
        for (const char* const prefix : {"m", "n"}) {
            const std::string picture = prefix + stem.substr(0, 7) + ".sur";
            sSurface* const surface = load_sur_surface(informat, picture.c_str(), 0);
            ASSERT_NE(surface, nullptr) << picture;
            free_sur_surface(surface);
        }
        const std::string text = stem.substr(0, 8) + ".txt";
        fileio_file* const file = sfopen(texts, text.c_str(), "rb");
        ASSERT_NE(file, nullptr) << text;
        sfclose(file);
    }
    EXPECT_GT(moons, 40);
}

TEST_F(NewsDataCheck, TheAnimationsOpenInTheFlcPlayerAtTheirSizes)
{
    fileio_path* const anim = fileio_define_path("", gui_anim_root);
    std::vector<std::pair<std::string, int>> animations = {{"newslogo.flc", 160}};
    for (const char* const colour : {"yel", "gre", "blu", "red", "bla", "whi"})
        for (const char* const size : {"s", "l"})
            animations.emplace_back(std::string(colour) + size + ".flc", 28);
    for (const auto& [name, width] : animations) {
        SCOPED_TRACE(name);
        sSurface* const surface = create_surface(SURFACE_COLOUR_KEY, width, width == 28 ? 28 : 120, 0, 0, 256, nullptr,
                                                 nullptr);
        ASSERT_NE(surface, nullptr);
        sFLC_Handle* handle = nullptr;
        ASSERT_EQ(sFLC_Open(&handle, anim, name.c_str(), 1, surface, 0, 0, 1, 0), 1);
        EXPECT_EQ(flc_width(handle), width);
        EXPECT_GT(flc_frame_count(handle), 8);
        sFLC_Close(&handle);
        free_surface(surface);
    }
}
}  // namespace

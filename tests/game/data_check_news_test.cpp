// The data check of the news, planet status, asteroid belt, deep space, alien display and outer moon
// screens: a copy of the sample tree is the game's folder, a campaign is dealt on it, the scripts load
// through the real GUI manager with the game's classes as the game loads them, and every name, picture,
// movie, animation, sound and text file that these screens' classes reach is there. The screens are then
// driven as a player would, and what they show is checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "engine/sound/sstage.h"
#include "game/screens/alishow.h"
#include "game/screens/moons.h"
#include "game/screens/newsplay.h"
#include "game/screens/textwin.h"
#include "game/shell/gamehooks.h"
#include "game/shell/screenflow.h"
#include "game/strategy/engine.h"
#include "game/strategy/news.h"
#include "game/strategy/offers.h"
#include "game/strategy/planets.h"
#include "game/texts/guitext.h"
#include "game/utils/campstate.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"
#include "sample_gui_fixture.h"
#include "graphics/movie/flc.h"
#include "graphics/movie/smack.h"
#include "graphics/surface/surface.h"
#include "graphics/surface/surffile.h"
#include "gui/graphic/graphic.h"
#include "gui/region/region.h"
#include "gui/widgets/listbox.h"
#include "gui/widgets/video.h"
#include "platform/audio/qmix.h"
#include "platform/audio/qmix_record.h"
#include "platform/core/clock.h"
#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
namespace fs = std::filesystem;

// The outer planets' screens, in the order of the campaign's outer planets.
struct OuterScreens {
    const char* planet;
    const char* map_screen;
    const char* info_screen;
    // First part of the planet's widget names and script files: "jup" gives jup_info_1,
    // jupmoons.dat and jupinfo.dat.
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
    // Pairs of object name and class name. The class is compared as an exact string with what
    // class_of answers, so an object that exists under another class fails the check too.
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
    // Seven names for each inner planet: one success region, then a light, a graph background and
    // a graph for both ST and EV. Mercury gives mercury_status_ST, mercury_ST_graph_bground and
    // mercury_ST_graph, for example.
    for (const char* const planet : {"mercury", "venus", "earth", "mars"}) {
        names.emplace_back(std::string("status_") + planet + "_suceed", "sRegion");
        for (const char* const kind : {"ST", "EV"}) {
            names.emplace_back(std::string(planet) + "_status_" + kind, "gui_inn");
            names.emplace_back(std::string(planet) + "_" + kind + "_graph_bground", "sRegion");
            names.emplace_back(std::string(planet) + "_" + kind + "_graph", "sRegion");
        }
    }
    // Six colours in two sizes, each as a still and an animation, make 24 names. The moon map test
    // expects the still as a moon's off picture and the animation as its on picture.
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
    // Panels are numbered from 1 and the upper bound is included: belt_panel_1 to belt_panel_20,
    // and below deep_panel_1 to deep_panel_3.
    for (int kind = 1; kind <= 20; ++kind)
        names.emplace_back("belt_panel_" + std::to_string(kind), "BeltInfo");
    for (int kind = 1; kind <= 3; ++kind)
        names.emplace_back("deep_panel_" + std::to_string(kind), "DeepInfo");
    return names;
}

// The names of the top-level records of a script ("Class name ( ... )").
std::vector<std::pair<std::string, std::string>> news_script_records(const fs::path& file)
{
    // Opened as binary, so a carriage return at the end of a line stays on every platform and is
    // cut off by hand below. A file that can't be opened gives an empty list, not an error, so
    // callers check the number of records before they loop over them.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::pair<std::string, std::string>> records;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A record opens with an unindented line that ends in a bracket. Indented lines belong to
        // the body of a record and lines with # are passed over.
        if (line.size() > 2 && line.back() == '(' && line[0] != ' ' && line[0] != '#') {
            const size_t blank = line.find(' ');
            // The 3 taken off stands for the blank after the class and the blank and bracket at
            // the end, so the header must have exactly these. "Screen belt_screen (" has 20
            // characters with its first blank at 6, which leaves 20 - 6 - 3 = 11 characters from
            // position 7: belt_screen.
            records.emplace_back(line.substr(0, blank), line.substr(blank + 1, line.size() - blank - 3));
        }
    }
    return records;
}

std::string news_text_of(int32_t id)
{
    // A missing region, a region without text and a null string all come back as an empty string,
    // so a comparison with the expected words fails cleanly instead of reading through a null
    // pointer.
    const region_instance* const region = region_of(id);
    return region && region->text && region->text->text ? region->text->text : "";
}

// Gives each test a newly dealt campaign and a reset news queue on the sample game. Tests that
// need the GUI call load_as_the_game_does themselves; those that check just the files on disk
// leave it out.
class NewsDataCheck : public SampleGuiTest {
protected:
    void SetUp() override
    {
        // Comes before the deal, since the campaign is made from the data of the opened sample
        // game.
        open_sample_game();
        // A campaign of the sample data: its moons are what the moon screens read.
        strat_new_campaign();
        // The tests count what they queue themselves ("1 of 3", "2 reports in the archive"), so
        // nothing may be left over in the queue from before.
        news_queue_reset();
    }

    void TearDown() override
    {
        // The game's state is reset while the base fixture still stands, and the program file is
        // cleared last. These are process-wide, so a test that left them set would change what the
        // next one sees.
        reset_game_state();
        SampleGuiTest::TearDown();
        vfs_set_program_file(nullptr);
    }

    // Looks up both the object and the selector by name and hands back the object's answer. Tests
    // use it to turn on a moon or panel without a mouse click, and to ask an alien display for its
    // detail state.
    static int32_t send(const char* name, const char* selector) { return send_message0(named(name), getsym(selector)); }
    fs::path tree(const std::string& relative) const { return temp / relative; }

    // Sets a record of a list (0 to 5 current, 12 to 17 next turn's).
    static void set_offer(int slot, int type, int attacker, int defender, int location)
    {
        // Writes straight into the campaign's record for the slot; fields not named here keep what
        // they held. It has to run before the screen that shows the offer is opened, as the tests
        // here do.
        const size_t record = mission_slot_record(slot);
        campaign_write_i16(record + MR_TYPE, static_cast<int16_t>(type));
        campaign_write_i16(record + MR_ATTACKER, static_cast<int16_t>(attacker));
        campaign_write_i16(record + MR_DEFENDER, static_cast<int16_t>(defender));
        campaign_write_i16(record + MR_SPONSOR, 100);
        campaign_write_i16(record + MR_LOCATION, static_cast<int16_t>(location));
        campaign_write_text(record + MR_SPEAKER, MR_SPEAKER_SIZE, "Commander Hale");
        // The moon map and belt tests search the screens for this sentence, so a change here must
        // be made there too.
        campaign_write_text(record + MR_MESSAGE, MR_MESSAGE_SIZE, "Guard the ore run.");
    }
    static void clear_offers()
    {
        // Zeroes just the type of each list slot, which is enough for the slot to count as having
        // no offer; the other fields stay. Call it before set_offer, or it wipes the new offer as
        // well. Without it the offers dealt with the campaign could light panels that a test
        // expects to be greyed.
        for (int slot = 0; slot < SLOT_SINGLE; ++slot)
            campaign_write_i16(mission_slot_record(slot) + MR_TYPE, 0);
    }
};

// The first moon of an outer planet with a mine and the first without one (-1 when there is none).
std::pair<int, int> mined_and_empty_moons(int planet)
{
    // Both start at -1, which doubles as "not found yet": the tests below 0 keep the first match
    // in table order and ignore later ones. Callers must check for -1 before they use a result as
    // an index.
    int mined = -1, empty = -1;
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        if (moon_outer_planet(moon) != planet)
            continue;
        // A slot from 0 to MINE_COUNT - 1 is a mine and -1 means none. Any other value makes the
        // moon neither mined nor empty here.
        const int mine = moon_mine_slot(moon);
        if (mine >= 0 && mine < MINE_COUNT && mined < 0)
            mined = moon;
        if (mine == -1 && empty < 0)
            empty = moon;
    }
    return {mined, empty};
}

// Checks in two directions: what the scripts define must have become live objects of the stated
// class, and what the program asks for by name must be defined. The first catches a record that
// failed to load, the second a name the scripts lack.
TEST_F(NewsDataCheck, EveryScriptOfTheseScreensLoadsAndTheNamesTheProgramReachesExist)
{
    load_as_the_game_does();
    for (const char* const file :
         {"newsscrn.dat", "newsarch.dat", "status.dat", "belt.dat", "deep.dat", "alienscr.dat"}) {
        SCOPED_TRACE(file);
        const auto records = news_script_records(tree(std::string("gui_data/data/") + file));
        // Guards against an empty pass: a missing or unreadable file gives no records, and the
        // loop below would then check nothing.
        EXPECT_GT(records.size(), 5u);
        for (const auto& [class_name, name] : records)
            EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
    }
    for (const auto& [name, class_name] : names_reached())
        EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
}

// Goes round the five planets twice, because these widgets come in when a screen is entered: the
// second round shows that they can be loaded again after the screen was left.
TEST_F(NewsDataCheck, TheMoonScreensLoadTheirWidgetsAtEachEntryWithEveryMoonOfTheCampaign)
{
    load_as_the_game_does();
    // A set, so the second round adds no duplicates and the size stays the number of different
    // moon files.
    std::set<std::string> moons_seen;
    for (int visit = 0; visit < 2; ++visit)
        for (const OuterScreens& s : outer_screens) {
            for (const char* const screen : {s.map_screen, s.info_screen}) {
                SCOPED_TRACE(screen);
                show(screen);
                // Compares pointers, not text. That holds because the loop's list is made of the
                // same two pointers that s carries.
                const std::string file = std::string(s.prefix) + (screen == s.map_screen ? "moons.dat" : "info.dat");
                const auto records = news_script_records(tree("gui_data/data/" + file));
                EXPECT_GT(records.size(), 10u);
                for (const auto& [class_name, name] : records)
                    EXPECT_EQ(class_of(named(name.c_str())), class_name) << name;
            }
            // Counts upwards until a name has no class, which is how a missing object shows. It
            // must run while the info screen, the last one shown above, still has its widgets
            // loaded, and it relies on numbers without gaps: after a gap the later moons would go
            // uncounted.
            for (int k = 1;; ++k) {
                const int32_t id = named((std::string(s.prefix) + "_info_" + std::to_string(k)).c_str());
                if (!class_of(id).size())
                    break;
                moons_seen.insert(std::string(s.prefix) + std::to_string(k));
            }
            // Leaves the planet's screens for the hub, so the next planet, and the second round,
            // start with a fresh entry.
            show("in_game_start");
        }
    int moons = 0;
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        char name[MN_NAME_SIZE];
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        // A table entry with an empty name is an unused place, not a moon, so it adds 0.
        moons += name[0] != '\0';
    }
    EXPECT_EQ(static_cast<int>(moons_seen.size()), moons) << "a moon file for every moon";
}

// Works on the files alone, without the GUI: the event table says which picture, movie or sound
// each story uses, and each is opened through the path its kind belongs to.
TEST_F(NewsDataCheck, EveryNewsRecordNamesAClipThatOpensAndEverySoundOpensAsAdpcm)
{
    // Must come first, since the loop below reads the file names and flags of the news_events
    // table.
    news_read_events();
    // The recording backend is chosen before the sound stage starts, so the stage comes up on it
    // and no sound device is needed. The order is select, reset, start, activate, then the sample
    // folder.
    qmix_select_backend(QMixBackend::recording);
    sstage_reset_for_tests();
    ASSERT_EQ(sstage_init(), 1);
    ASSERT_EQ(sstage_activate(), 1);
    // Pictures and movies share the folder name "news" but hang under different roots, so a file
    // in the wrong tree isn't found.
    fileio_path* const pictures = fileio_define_path("news", gui_graphic_root);
    fileio_path* const movies = fileio_define_path("news", video_root);
    fileio_path* const sounds = fileio_define_path("sound\\news", gui_root);
    // The stage is given bare file names when it opens a sound, so it needs the folder beforehand.
    sstage_set_sample_dir(sounds);
    int pictures_seen = 0, movies_seen = 0, sounds_seen = 0, full_screen = 0;
    for (int number = 0; number < NEWS_COUNT; ++number) {
        SCOPED_TRACE(number);
        const news_event& event = news_events[number];
        ASSERT_NE(event.second_file, nullptr);
        // Masks out the bits that say how the clip is shown; the other flags, such as the one for
        // a sound, must not take part in the comparisons below.
        const uint32_t kind =
            event.flags & (NEWS_SECOND_KIND_1 | NEWS_SECOND_KIND_2 | NEWS_SECOND_KIND_4 | NEWS_SECOND_KIND_5);
        ASSERT_NE(kind, 0u) << "every news has a clip";
        // This holds when the picture bit is the sole kind bit; with any other kind, or a mixture,
        // the clip is opened as a movie. A still is stored at the full size of the well, 320 x
        // 240, and so is not doubled.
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
            // Doubled, 320 x 240 becomes 640 x 480, the size that the news screen test expects of
            // the player for the aliens' arrival.
            const bool full = kind == NEWS_SECOND_KIND_5;
            // Shown doubled: the clip's 160 x 120 fills the 320 x 240 well, the full-screen one the screen.
            EXPECT_EQ(movie->movie_width, full ? 320 : 160);
            EXPECT_EQ(movie->movie_height, full ? 240 : 120);
            movie_close(movie);
            ++movies_seen;
            full_screen += full;
        }
        // Not each story has a sound, so first_file is looked at just when its flag is set.
        if (event.flags & NEWS_HAS_FILE) {
            // A handle of 0 means that the file could not be opened as ADPCM.
            const int32_t sample = sstage_open_adpcm_file(event.first_file, 16);
            EXPECT_NE(sample, 0) << event.first_file;
            sstage_free_handle(sample);
            ++sounds_seen;
        }
    }
    // Lower bounds, so a table that was read short or lost its flags can't pass by giving the loop
    // too little to check. The full-screen clip is counted exactly, as there is one.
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
    // The stage and the recording are shared by the whole process, so both are put back before the
    // next test.
    sstage_reset_for_tests();
    qmix_record_reset();
}

TEST_F(NewsDataCheck, EveryMoonHasItsPicturesWithAndWithoutAMineAndItsDescription)
{
    // Pictures come from the graphics tree and descriptions from the language tree, under the same
    // folder name.
    fileio_path* const informat = fileio_define_path("informat", gui_graphic_root);
    fileio_path* const texts = fileio_define_path("informat", language_root);
    int moons = 0;
    for (int moon = 0; moon < MOON_COUNT; ++moon) {
        char name[MN_NAME_SIZE];
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        // Entries without a name are unused places in the table and have no files.
        if (!name[0])
            continue;
        ++moons;
        // File names are built from the moon's name, cut so that the part before the dot has at
        // most eight characters. Pictures spend one on the prefix and keep seven: a moon called
        // Ganymede would need mGanymed.sur, nGanymed.sur and Ganymede.txt.
        const std::string stem(name);
        // The m picture shows the moon with a mine, the n picture without one; both must exist,
        // since the campaign decides which is wanted.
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
    // Keeps the test from passing on a campaign whose moon table is nearly empty.
    EXPECT_GT(moons, 40);
}

TEST_F(NewsDataCheck, TheAnimationsOpenInTheFlcPlayerAtTheirSizes)
{
    fileio_path* const anim = fileio_define_path("", gui_anim_root);
    // Each animation is paired with its width, from which the height follows below. The loops add
    // the twelve moon animations, yels.flc to whil.flc, at 28.
    std::vector<std::pair<std::string, int>> animations = {{"newslogo.flc", 160}};
    for (const char* const colour : {"yel", "gre", "blu", "red", "bla", "whi"})
        for (const char* const size : {"s", "l"})
            animations.emplace_back(std::string(colour) + size + ".flc", 28);
    for (const auto& [name, width] : animations) {
        SCOPED_TRACE(name);
        // The target has the size of the animation: 28 x 28 for the moons and 160 x 120 for the
        // logo.
        sSurface* const surface =
            create_surface(SURFACE_COLOUR_KEY, width, width == 28 ? 28 : 120, 0, 0, 256, nullptr, nullptr);
        ASSERT_NE(surface, nullptr);
        sFLC_Handle* handle = nullptr;
        ASSERT_EQ(sFLC_Open(&handle, anim, name.c_str(), 1, surface, 0, 0, 1, 0), 1);
        EXPECT_EQ(flc_width(handle), width);
        EXPECT_GT(flc_frame_count(handle), 8);
        // The player is closed before the surface goes, because it was opened to draw into it.
        sFLC_Close(&handle);
        free_surface(surface);
    }
}

// The planet status screen (update_screen 26): each light is as wide as its planet's value says, and
// the scale button swaps the lights for the scale.
TEST_F(NewsDataCheck, ThePlanetLightsShowEachPlanetsStabilityAndValue)
{
    load_as_the_game_does();
    show("in_game_start");
    // The screen is reached through the hub's button, so the route to it is checked along with its
    // contents.
    click("hub_status");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("planet_status_screen"));
    const char* const planets[] = {"mercury", "venus", "earth", "mars"};
    for (int planet = 0; planet < 4; ++planet) {
        SCOPED_TRACE(planets[planet]);
        for (const bool value : {false, true}) {
            const int32_t id = named((std::string(planets[planet]) + "_status_" + (value ? "EV" : "ST")).c_str());
            // EV lights follow the planet's strength and ST lights its stability. The expected
            // figures are read from the campaign, so the test holds whatever was dealt.
            const int e = value ? planet_strength(planet) : planet_stability(planet);
            // Eight pixels for each point, up to 12 points, plus 4. A value of 5 gives 5 * 8 + 4 =
            // 44, while 14 is held at 12 and gives 100.
            EXPECT_EQ(region_of(id)->area.w, std::min(e, 12) * 8 + 4);
            EXPECT_TRUE(enabled(id));
            // Green from 7 upwards, yellow from 4 to 6, red below 4. A value of 5 therefore gives
            // a yellow light.
            EXPECT_EQ(region_of(id)->graphic.id, named(e >= 7   ? "status_green_bit"
                                                       : e >= 4 ? "status_yellow_bit"
                                                                : "status_red_bit"));
        }
    }
    click("status_scale");
    EXPECT_FALSE(enabled(named("earth_status_ST")));
    EXPECT_TRUE(enabled(named("earth_ST_graph")));
    click("status_lights");
    EXPECT_TRUE(enabled(named("earth_status_ST")));
    EXPECT_FALSE(enabled(named("earth_ST_graph")));
}

// Each page has its own key: the lights' green, yellow and red, or the history's lines in their planets'
// colours (the stability graph's), each planet's name written in its line's colour.
TEST_F(NewsDataCheck, ThePlanetsPagesEachShowTheKeyOfTheirColours)
{
    load_as_the_game_does();
    show("in_game_start");
    click("hub_status");
    const char* const history_key[] = {"status_history_key",         "status_history_scale",
                                       "status_history_key_mercury", "status_history_key_venus",
                                       "status_history_key_earth",   "status_history_key_mars"};
    // The hint for the lights and the six parts of the history key exclude each other: with
    // history true the hint must be off and each key part on, and the other way round with false.
    const auto shown = [&](bool history) {
        EXPECT_EQ(enabled(named("status_hint")), !history);
        for (const char* name : history_key)
            EXPECT_EQ(enabled(named(name)), history) << name;
    };
    shown(false);
    click("status_scale");
    shown(true);
    // The names' colours are the lines': Mercury yellow, Venus green, Earth blue, Mars red.
    const struct {
        const char* name;
        uint8_t r, g, b;
    } colours[] = {{"status_history_key_mercury", 255, 255, 0},
                   {"status_history_key_venus", 0, 255, 0},
                   {"status_history_key_earth", 0, 127, 255},
                   {"status_history_key_mars", 255, 0, 0}};
    for (const auto& c : colours) {
        const region_instance* const r = region_of(named(c.name));
        ASSERT_NE(r->text, nullptr) << c.name;
        const uint8_t* const colour = r->text->colour;
        // Picks the channels by their BGRA indices, so the comparison goes by red, green and blue
        // whatever their order in memory.
        EXPECT_EQ((std::vector<int>{colour[BGRA_RED], colour[BGRA_GREEN], colour[BGRA_BLUE]}),
                  (std::vector<int>{c.r, c.g, c.b}))
            << c.name;
    }
    click("status_lights");
    shown(false);
}

// BACK stands at the bottom left on the news screen and its archive, as on every other screen; the reel
// carries its own caption and has no second one.
TEST_F(NewsDataCheck, TheNewsScreensHaveBackAtTheBottomLeft)
{
    load_as_the_game_does();
    for (const char* screen : {"news_screen", "news_archive_screen"}) {
        show(screen);
        const region_instance* const back =
            region_of(named((std::string(screen) == "news_screen" ? "news_back" : "news_archive_back")));
        ASSERT_NE(back, nullptr) << screen;
        EXPECT_EQ(back->area.x, 20) << screen;
        EXPECT_EQ(back->area.y, 424) << screen;
    }
    // gui_find answers 0 for a name that isn't defined. The check stands after both screens were
    // shown, so a caption that came in with either of them would be found.
    EXPECT_EQ(gui_find("news_reel_caption"), 0);
}

// The news screen: the turn's headlines one at a time with the arrows and the counter, a picture clip
// in the well, and the aliens' arrival full-screen (without the sound stage its video starts at once).
TEST_F(NewsDataCheck, TheNewsScreenStepsThroughTheTurnsNewsAndPlaysTheirClips)
{
    load_as_the_game_does();
    // The order of queueing is the order on the screen: 13 is story 1, 21 is story 2 and 0 is
    // story 3. They are queued before the screen is entered.
    for (const int number : {13, 21, 0})
        news_queue_event(number);
    show("in_game_start");
    click("hub_news");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("news_screen"));
    const int32_t headline = named("news_headline");
    EXPECT_EQ(news_text_of(headline), news_events[13].text);
    EXPECT_EQ(news_text_of(named("news_x_of_y")), "1 of 3");
    click("rarrow_select_news");
    EXPECT_EQ(news_text_of(headline), news_events[21].text);
    EXPECT_EQ(news_text_of(named("news_x_of_y")), "2 of 3");
    // Two steps left from story 2 go to story 1 and then wrap round to story 3, which is why the
    // counter reads "3 of 3".
    click("larrow_select_news");
    click("larrow_select_news");
    EXPECT_EQ(news_text_of(headline), news_events[0].text);
    EXPECT_EQ(news_text_of(named("news_x_of_y")), "3 of 3");

    const int32_t player = named("News_clip_player_current");
    const int32_t title = named("news_current_title");
    // Title and player take turns: before PLAY the title stands there, and while a clip runs the
    // player replaces it.
    EXPECT_FALSE(enabled(player));
    EXPECT_TRUE(enabled(title));
    click("news_play");
    EXPECT_TRUE(enabled(player));
    EXPECT_FALSE(enabled(title));
    EXPECT_EQ(region_of(player)->area.w, 640);
    EXPECT_EQ(region_of(player)->area.h, 480);
    EXPECT_STREQ(graphic_of(region_of(player)->graphic.id)->file, "alien320.smk");
    // The movie plays out and the title comes back.
    for (int k = 0; k < 200 && enabled(player); ++k) {
        advance_ticks(5);
        headless_clock_advance_ms(50);
        frame();
    }
    EXPECT_FALSE(enabled(player));
    EXPECT_TRUE(enabled(title));

    // One step right from story 3 wraps round to story 1, number 13, whose clip is a still
    // picture.
    click("rarrow_select_news");
    EXPECT_EQ(news_text_of(headline), news_events[13].text);
    click("news_play");
    EXPECT_TRUE(enabled(player));
    EXPECT_EQ(region_of(player)->area.x, 20);
    EXPECT_EQ(region_of(player)->area.w, 320);
    // The same player goes back from the full screen to the well and takes its picture object
    // instead of a movie, so this also shows that nothing of the previous clip's size is left
    // over.
    EXPECT_EQ(region_of(player)->graphic.id, named("News_clip_player_current_picture"));
    EXPECT_STREQ(graphic_of(named("News_clip_player_current_picture"))->file, "nmines.sur");
    // The reel is drawn when the screen is entered, so the expected name is built from the number
    // that was drawn.
    EXPECT_STREQ(graphic_of(named("News_interesting_video"))->file,
                 ("news" + std::to_string(news_movie_last) + ".smk").c_str());
}

// The archive lists the earlier news, counts them and plays the one chosen.
TEST_F(NewsDataCheck, TheArchiveListsEarlierNewsAndPlaysTheChosenStory)
{
    load_as_the_game_does();
    news_queue_event(5);
    news_queue_event(21);
    // Moves the two stories queued so far into the archive. Number 110, queued afterwards, belongs
    // to the current news, so the archive counts 2 reports and not 3.
    news_queue_flush(1);
    news_queue_event(110);
    show("news_screen");
    EXPECT_EQ(gui_base_of(named("archive_button"))->gui_flags & GF_GRAYED, 0u);
    click("archive_button");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("news_archive_screen"));
    EXPECT_EQ(list_count(listbox_of(named("news_history_list"))->items), 2);
    EXPECT_EQ(news_text_of(named("news_archive_x_of_y")), "2 reports in the archive");
    // The archive holds the latest news first: the pirates' raid (a movie played once), then the riots.
    listbox_of(named("news_history_list"))->selected = 0;
    // The row is set directly and the list is then told to play, in place of a click on a line.
    // Row 0 is number 21, since it was queued after number 5.
    send_message1(named("news_history_list"), getsym("play_news"), 0);
    frame();
    const int32_t player = named("News_clip_player_history");
    EXPECT_TRUE(enabled(player));
    EXPECT_EQ(region_of(player)->graphic.id, named("News_clip_player_history_solid"));
    EXPECT_STREQ(graphic_of(named("News_clip_player_history_solid"))->file, "npirate.smk");
}

// The moon map shows a moon in its owner's colour, with its offer; the moon turned on shows its mine,
// owner and offer, and its accept button picks the mission and goes back to the hub.
TEST_F(NewsDataCheck, TheMoonMapShowsAMinesOwnerAndOfferAndAcceptsIt)
{
    load_as_the_game_does();
    // Outer planet 0 is Jupiter, whose map is opened below. Both kinds of moon are needed, so the
    // test stops if the deal gave just one.
    const auto [mined, empty] = mined_and_empty_moons(0);
    ASSERT_GE(mined, 0);
    ASSERT_GE(empty, 0);
    const int mine = moon_mine_slot(mined);
    // Cleared first and set next, so slot 0 is the sole offer when the map is entered and reads
    // the list.
    clear_offers();
    // The location of the offer is the mine's slot, not the number of the moon.
    set_offer(0, 1, 101, 100, mine);
    show("situation_screen");
    click("situation_jupiter_map");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("jupiter_moons_screen"));
    // Widgets count from 1 and the table from 0. Jupiter's moons stand at the start of the table,
    // so adding 1 is enough; the Saturn test has to subtract its first moon as well.
    const std::string moon_name = "jup_moon_" + std::to_string(mined + 1);
    const int32_t moon = named(moon_name.c_str());
    ASSERT_EQ(class_of(moon), "moons");
    // Indexed by the mine's owner, in the same order as the owner labels further down: Mercury,
    // Venus, Earth, Mars. Owner 2 on a moon of site kind 1 gives blue_moon_small, and
    // blue_moon_small_anim when it is turned on.
    const char* const colours[] = {"yellow", "green", "blue", "red"};
    const std::string size = moon_site_kind(mined) == 1 ? "small" : "large";
    const std::string picture = std::string(colours[mine_owner(mine)]) + "_moon_" + size;
    EXPECT_EQ(moons_of(moon)->off_graphic.id, named(picture.c_str()));
    EXPECT_EQ(moons_of(moon)->on_graphic.id, named((picture + "_anim").c_str()));
    EXPECT_EQ(moons_of(moon)->offer_slot, 0);
    // A moon without a mine has no owner and is drawn in white, in the size of its site.
    const std::string empty_size = moon_site_kind(empty) == 1 ? "small" : "large";
    EXPECT_EQ(moons_of(named(("jup_moon_" + std::to_string(empty + 1)).c_str()))->off_graphic.id,
              named(("white_moon_" + empty_size).c_str()));

    // No moon has been turned on yet, so there is no offer to accept.
    EXPECT_FALSE(enabled(named("jup_moon_accept_button")));
    send(moon_name.c_str(), "GUI_on");
    frame();
    EXPECT_TRUE(enabled(named("jup_mine_label")));
    const char* const owners[] = {"jup_owner_mercury", "jup_owner_venus", "jup_owner_earth", "jup_owner_mars"};
    // Checks the four labels together: the owner's must be on and the other three off.
    for (int owner = 0; owner < 4; ++owner)
        EXPECT_EQ(enabled(named(owners[owner])), owner == mine_owner(mine)) << owners[owner];
    EXPECT_TRUE(enabled(named("jup_moon_data")));
    EXPECT_NE(news_text_of(named("jup_moon_data")).find("Guard the ore run."), std::string::npos);
    EXPECT_NE(news_text_of(named("jup_moon_text")), "");
    EXPECT_TRUE(enabled(named("jup_moon_accept_button")));
    EXPECT_FALSE(enabled(named("jup_moon_preempt_button")));
    click("jup_moon_accept_button");
    // The accepted mission is stored as its slot in the list, here the 0 given to set_offer above.
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), 0);
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("in_game_start"));
}

// The moon files: a moon's picture (with its mine), its mine line and its description.
TEST_F(NewsDataCheck, TheMoonFilesShowAMoonsPictureMineAndDescription)
{
    load_as_the_game_does();
    const auto [mined, empty] = mined_and_empty_moons(1);
    ASSERT_GE(mined, 0);
    ASSERT_GE(empty, 0);
    show("saturn_moons_screen");
    click("sat_moon_files");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("saturn_info_screen"));
    // Turns a table index into a button number on this screen. Titan is taken as Saturn's first
    // moon, so the moon three places after it is sat_info_4; a different order in the table would
    // break this sum.
    const int first_saturn_moon = moon_find("Titan");
    // The mined moon and the empty one are shown in turn on the same screen, so the second pass
    // also proves that the picture and the mine line are replaced.
    for (const int moon : {mined, empty}) {
        char name[MN_NAME_SIZE];
        campaign_read_text(moon_offset(moon) + MN_NAME, MN_NAME_SIZE, name);
        SCOPED_TRACE(name);
        const std::string button = "sat_info_" + std::to_string(moon - first_saturn_moon + 1);
        send(button.c_str(), "GUI_on");
        frame();
        const std::string picture = std::string(moon == mined ? "m" : "n") + std::string(name).substr(0, 7) + ".sur";
        EXPECT_STREQ(graphic_of(named("moon_info_picture"))->file, picture.c_str());
        // Texts 1 to 4 name the owners 0 to 3, hence the + 1; text 6 is the line for a moon
        // without a mine.
        EXPECT_EQ(news_text_of(named("sat_info_mine")),
                  gui_texts.text[moon == mined ? mine_owner(moon_mine_slot(moon)) + 1 : 6]);
        EXPECT_TRUE(enabled(named("sat_info_text")));
        EXPECT_GT(textwin_of(named("sat_info_text"))->line_count, 2);
    }
}

// The belt and deep space panels: the panel of an offer is there and shows it, the others are greyed;
// the belt's accept button picks the offer.
TEST_F(NewsDataCheck, TheBeltAndDeepSpacePanelsShowTheirOffers)
{
    load_as_the_game_does();
    clear_offers();
    // Two offers that differ in type and location: the one at 99 must show up in the belt and the
    // one at 98 in deep space. Both are set before either screen is opened.
    set_offer(0, 3, 100, 102, 99);
    set_offer(1, 10, 100, 101, 98);
    show("situation_screen");
    click("situation_belt_map");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("belt_screen"));
    EXPECT_TRUE(enabled(named("belt_panel_6")));
    // Takes samples on either side of the lit panel, and one of the pirates' panels, to show that
    // the offer lights its own panel and not its neighbours.
    for (const char* const greyed : {"belt_panel_1", "belt_panel_7", "belt_panel_11", "belt_pirate_panel_1"})
        EXPECT_FALSE(enabled(named(greyed))) << greyed;
    send("belt_panel_6", "GUI_on");
    frame();
    EXPECT_TRUE(enabled(named("belt_text_box")));
    EXPECT_NE(news_text_of(named("belt_text_box")).find("Guard the ore run."), std::string::npos);
    EXPECT_TRUE(enabled(named("belt_accept_button")));
    EXPECT_FALSE(enabled(named("belt_preempt_button")));
    click("belt_accept_button");
    EXPECT_EQ(campaign_read_i16(CS_SELECTED_MISSION_SLOT), 0);
    EXPECT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("in_game_start"));

    // Accepting the belt's offer went back to the hub, so the second half starts again from the
    // situation screen. The offer in slot 1 must still be there.
    show("situation_screen");
    click("situation_deep_map");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("deep_space_screen"));
    EXPECT_TRUE(enabled(named("deep_panel_2")));
    EXPECT_FALSE(enabled(named("deep_panel_1")));
    EXPECT_FALSE(enabled(named("deep_panel_3")));
    // Nothing can be accepted until a panel is turned on, even though an offer is there.
    EXPECT_FALSE(enabled(named("deep_accept_button")));
    send("deep_panel_2", "GUI_on");
    frame();
    EXPECT_TRUE(enabled(named("deep_accept_button")));
}

// The alien files open one by one as the turns since the aliens' arrival pass, in more detail later.
TEST_F(NewsDataCheck, TheAlienFilesOpenAsTheTurnsPass)
{
    load_as_the_game_does();
    // Arrival in turn 3 and a campaign in turn 4 leave one turn passed: the first alien's file is
    // open, with its low picture, and the other two are closed.
    campaign_write_i16(CS_ALIEN_ARRIVAL_TURN, 3);
    campaign_write_i16(CS_CAMPAIGN_TURN, 4);
    show("deep_space_screen");
    click("deep_aliens");
    ASSERT_EQ(send_message0(manager, getsym("GUI_get_current_screen")), named("alien_display_screen"));
    EXPECT_TRUE(enabled(named("alien_slugger_display")));
    EXPECT_EQ(region_of(named("alien_slugger_display"))->graphic.id, named("alien_slugger_low_bit"));
    EXPECT_FALSE(enabled(named("alien_thunderer_display")));
    EXPECT_FALSE(enabled(named("alien_crystal_display")));
    // Now 20 - 3 = 17 turns have passed, enough for the three files to be open at detail state 2.
    campaign_write_i16(CS_CAMPAIGN_TURN, 20);
    // Goes out to deep space and in again, so the display is entered afresh with the new turn.
    show("deep_space_screen");
    show("alien_display_screen");
    for (const char* const alien : {"slugger", "thunderer", "crystal"}) {
        const std::string name = std::string("alien_") + alien + "_display";
        EXPECT_TRUE(enabled(named(name.c_str()))) << alien;
        EXPECT_EQ(send(name.c_str(), "get_detail_state"), 2) << alien;
    }
}
}  // namespace

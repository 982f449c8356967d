// Graphics configuration: renderer choice, detail words, the configurations built at start, "mdrivers.dat",
// "gfxcfg.dat", the screen switch and the graphics tab's buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "fake_guiport.h"
#include "game/shell/gfxconfig.h"
#include "game/texts/guitext.h"
#include "game/utils/keptaside.h"
#include "game_folders.h"
#include "graphics/core/screen_fixture.h"
#include "platform/directx/ddraw.h"
#include "platform/win32/window.h"

namespace {
namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" endings intact for exact comparison. A file that cannot be opened
// reads as an empty string, so a missing file shows up as a failed comparison.
std::string read_text(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file as the game writes it for renderer 6 and the default sizes and levels.
constexpr const char* default_gfxcfg = "6 \r\n640 480 16 640 480 16 3 640 480 16 3 \r\n";

// ConfigFolders is a separate base so that GraphicsScreenTest can join the same folders to
// ScreenTest.
class GfxConfigTest : public testing::Test, public ConfigFolders {};

// Entries told apart by their selection flags and names.
std::vector<FakeRendererSpec> chooser_specs()
{
    // The order matters as well as the flags: DefaultsAreBuiltPerRendererIdAndWindowOption names
    // entries by position, Plain being 0 and Delta 4. The types 21 to 25 differ so that a
    // configuration shows which entry it was built from.
    return {
        {21, "Plain", 0x00, 0xFFFF, 0x3E, {{640, 480, 16}}, "plain"},
        {22, "Alpha", 0x04, 0xFFFF, 0x3E, {{640, 480, 16}}, "alpha"},
        {23, "Beta", 0x06, 0xFFFF, 0x3E, {{640, 480, 16}}, "beta"},
        {24, "mmx Gamma", 0x40, 0xFFFF, 0x3E, {{640, 480, 16}}, "gamma"},
        {25, "Delta", 0x80, 0xFFFF, 0x3E, {{640, 480, 16}}, "delta"},
    };
}

TEST_F(GfxConfigTest, RendererEntriesAreChosenByTheirSelectionFlagsAndNames)
{
    const FakeRendererList list(chooser_specs());
    struct Case {
        int32_t id;
        const char* chosen;  // none: nothing fits
    };
    // Beta's 0x06 contains Alpha's 0x04, so ids 0 and 1 landing on different entries shows that
    // the extra bit 0x02 matters. Ids 4 to 6 all take the first entry, and 7 gets null although
    // the list is not empty.
    const Case cases[] = {{0, "Alpha"}, {1, "Beta"},  {2, "mmx Gamma"}, {3, "Delta"},
                          {4, "Plain"}, {5, "Plain"}, {6, "Plain"},     {7, nullptr}};
    for (const Case& c : cases) {
        const RendererInfo* const chosen = config_choose_renderer(c.id);
        if (c.chosen) {
            ASSERT_NE(chosen, nullptr) << c.id;
            EXPECT_STREQ(chosen->name, c.chosen) << c.id;
        } else {
            EXPECT_EQ(chosen, nullptr) << c.id;
        }
    }
}

TEST_F(GfxConfigTest, OnlyTheFirstThreeIdsFindNothingInTheSoftwareRenderersList)
{
    // config_choose_renderer takes no list; it searches the one put in place by the living
    // FakeRendererList. Ids 0 to 3 find nothing here and ids 4 to 6 find the single entry, which
    // is why tests using software_spec set renderer_id to 6.
    const FakeRendererList list({software_spec()});
    for (int32_t id = 0; id <= 3; ++id)
        EXPECT_EQ(config_choose_renderer(id), nullptr) << id;
    for (int32_t id = 4; id <= 6; ++id)
        EXPECT_EQ(config_choose_renderer(id), list.at(0)) << id;
}

TEST_F(GfxConfigTest, DetailWordsFollowTheLevelTheRendererAndTheRendererId)
{
    struct Case {
        int32_t id;
        uint32_t caps, quality, level;
        uint32_t mask, word_a, word_b;
    };
    // With quality 0x3E, renderer 0 steps word_b down from 0x20 at level 6 to 1 at level 0, levels
    // 5 and 4 sharing 0x10. Quality 0x06 holds nothing above 0x04, so level 6 yields 0x04 there,
    // and quality 0 yields 1. Without caps bit 0x04 the mask loses 0x08: 0x6CFF becomes 0x6CF7.
    // The rows for renderers 3 and 6 give word_a 1 and word_b 4 whatever their level.
    const Case cases[] = {
        {0, 0x04, 0x3E, 6, 0x6CFF, 2, 0x20}, {0, 0x00, 0x3E, 6, 0x6CF7, 2, 0x20}, {0, 0x04, 0x3E, 5, 0x6CFB, 2, 0x10},
        {0, 0x04, 0x3E, 4, 0x6CFB, 2, 0x10}, {0, 0x04, 0x3E, 3, 0x6CF3, 2, 0x08}, {0, 0x04, 0x3E, 2, 0x6CF0, 1, 0x04},
        {0, 0x04, 0x3E, 1, 0x6CF0, 1, 0x02}, {0, 0x04, 0x3E, 0, 0x2CF0, 1, 1},    {1, 0x04, 0x00, 6, 0x6CFF, 1, 1},
        {4, 0x04, 0x06, 6, 0x6CFF, 2, 0x04}, {4, 0x04, 0x02, 2, 0x6CF0, 1, 0x02}, {6, 0x04, 0x3E, 6, 0x6CFF, 1, 4},
        {3, 0x00, 0x3E, 0, 0x2CF0, 1, 4},
    };
    for (const Case& c : cases) {
        const FakeRendererList list({{30, "Any", c.caps, 0xFFFF, c.quality, {}, "any"}});
        // config_detail_words reads the renderer id from this global, not from an argument, so it
        // has to be set before the call.
        renderer_id = c.id;
        ScreenConfig config{};
        config_detail_words(&config, list.at(0), c.level);
        EXPECT_EQ(config.feature_mask, c.mask) << c.id << " level " << c.level;
        EXPECT_EQ(config.mode_word_a, c.word_a) << c.id << " level " << c.level;
        EXPECT_EQ(config.mode_word_b, c.word_b) << c.id << " level " << c.level;
    }
}

TEST_F(GfxConfigTest, DefaultsAreBuiltPerRendererIdAndWindowOption)
{
    const FakeRendererList list(chooser_specs());
    struct Case {
        int32_t id;
        int32_t windowed;
        size_t entry;
        uint32_t gui_flags, space_flags;
    };
    // A windowed configuration has flags 1 and a full screen one 3. Renderer 3 adds 0x2000 to the
    // flight configuration only, so its windowed row expects 1 for the GUI and 0x2001 for space.
    const Case cases[] = {
        {0, 0, 1, 3, 3}, {1, 1, 2, 1, 1}, {2, 0, 3, 3, 3}, {3, 0, 4, 3, 0x2003}, {3, 1, 4, 1, 0x2001}, {6, 0, 0, 3, 3},
    };
    for (const Case& c : cases) {
        // The configurations are globals, so each case starts from a reset; otherwise a value left
        // by the previous renderer could pass for a freshly built one.
        gfxconfig_reset();
        renderer_id = c.id;
        gui_windowed = c.windowed;
        config_build_defaults();
        const RendererInfo* const entry = list.at(c.entry);
        EXPECT_EQ(selected_renderer, entry) << c.id;
        const ScreenConfig& gui = game_screen_configs[SCREEN_CONFIG_GUI];
        const ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
        const ScreenConfig& moon = game_screen_configs[SCREEN_CONFIG_MOON];
        EXPECT_EQ(gui.screen_type, entry->type);
        // The whole array is compared, so the bytes after the name's terminator must match too.
        EXPECT_EQ(std::memcmp(gui.driver_name, entry->driver_name, sizeof gui.driver_name), 0);
        EXPECT_EQ(gui.width, 640u);
        EXPECT_EQ(gui.height, 480u);
        EXPECT_EQ(gui.bits_per_pixel, 16u);
        EXPECT_EQ(gui.flags, c.gui_flags) << c.id;
        // The GUI configuration gets no detail words at all; only space and moon carry them.
        EXPECT_EQ(gui.feature_mask, 0u);
        EXPECT_EQ(gui.mode_word_a, 0u);
        EXPECT_EQ(gui.mode_word_b, 0u);
        EXPECT_EQ(space.flags, c.space_flags) << c.id;
        EXPECT_EQ(space.screen_type, entry->type);
        // The expected words are worked out by the same function with renderer_id still set to
        // this case, so the check ties the defaults to level 3 without repeating the table of
        // words.
        ScreenConfig level_3{};
        config_detail_words(&level_3, entry, 3);
        EXPECT_EQ(space.feature_mask, level_3.feature_mask);
        EXPECT_EQ(space.mode_word_b, level_3.mode_word_b);
        // Moon is a byte for byte copy of space, including the 0x2000 flag of renderer 3.
        EXPECT_EQ(std::memcmp(&moon, &space, sizeof moon), 0);
        EXPECT_EQ(space_detail, 3u);
        EXPECT_EQ(moon_detail, 3u);
    }
    // No case writes an "mdrivers.dat", so this speed comes from the one the test folders start
    // with.
    EXPECT_EQ(cpu_speed, 450u);
}

TEST_F(GfxConfigTest, BadMachineDescriptionsAndRendererListsStop)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    struct Case {
        const char* mdrivers;  // none: no file
        const char* message_start;
    };
    // Only a missing file gets the "Can't open" text. A wrong first key, a wrong second key, a key
    // without its quoted name and an empty file all stop with a message that begins with the
    // module's name.
    const Case cases[] = {
        {nullptr, "Can't open file mdrivers.dat in shell\\gfxconfig at "},
        {"CPU_NAME \"x\" PROC_SPEED 300", "shell\\gfxconfig "},
        {"CPU_ID \"x\" SPEED 300", "shell\\gfxconfig "},
        {"CPU_ID PROC_SPEED 300", "shell\\gfxconfig "},
        {"", "shell\\gfxconfig "},
    };
    for (const Case& c : cases) {
        // Removing the file first makes the null case run without one and keeps an earlier case's
        // text from being read again.
        fs::remove(folders.program() / "mdrivers.dat");
        if (c.mdrivers)
            write_mdrivers(c.mdrivers);
        const std::string message = expect_game_stop([] { config_build_defaults(); });
        // rfind with position 0 can match only at the start, so this is a prefix test; the rest of
        // the message is left open.
        EXPECT_EQ(message.rfind(c.message_start, 0), 0u) << message;
    }
}

TEST_F(GfxConfigTest, TheSpeedIsReadAndNothingElseAfterIt)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    // The name holds escaped quotes, which must not end it early: if they did, the reader would
    // meet the rest of the name where it expects PROC_SPEED. The words after 1200 must not cause a
    // stop.
    write_mdrivers("CPU_ID \"Fast \\\"one\\\"\"\r\nPROC_SPEED 1200 anything else");
    config_build_defaults();
    EXPECT_EQ(cpu_speed, 1200u);
}

TEST_F(GfxConfigTest, AnEmptyListOrNoFittingEntryStops)
{
    {
        // The inner block ends this empty list before the software list is built, so the two never
        // overlap.
        const FakeRendererList list({});
        const std::string message = expect_game_stop([] { config_build_defaults(); });
        EXPECT_EQ(message.rfind("shell\\gfxconfig ", 0), 0u) << message;
    }
    const FakeRendererList list({software_spec()});
    // Id 0 finds nothing in the software renderer's list, so a filled list still stops, this time
    // with a message meant for the player.
    renderer_id = 0;
    EXPECT_EQ(expect_game_stop([] { config_build_defaults(); }),
              "Unable to parse required graphics driver - please try again with another driver");
}

TEST_F(GfxConfigTest, TheHookMakesTheSaveFolderWritesTheDefaultsAndHandsOverTheGuiConfiguration)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    // Left unset on purpose of the check below: the hook has to fill the whole structure for it to
    // equal the GUI configuration byte for byte.
    ScreenConfig framework;
    config_screen_hook(&framework);
    EXPECT_TRUE(fs::is_directory(folders.program() / "save"));
    EXPECT_EQ(read_text(gfxcfg_file()), default_gfxcfg);
    // The write goes through a temporary file that is renamed into place, so none may remain after
    // a success.
    EXPECT_FALSE(fs::exists(folders.program() / "save" / "gfxcfg.dat.tmp"));
    EXPECT_EQ(std::memcmp(&framework, &game_screen_configs[SCREEN_CONFIG_GUI], sizeof framework), 0);
    EXPECT_EQ(framework.screen_type, SCREEN_TYPE_SOFTWARE);
    EXPECT_EQ(framework.flags, 3u);
}

TEST_F(GfxConfigTest, ASavedConfigurationIsReadBackAndWrittenAgain)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    // The first line is the renderer id. Then come width, height and depth for the GUI, followed
    // by the same three and a detail level for space, here 800 600 16 at level 5, and for moon,
    // here 320 200 16 at level 1.
    const std::string saved = "6 \r\n640 480 16 800 600 16 5 320 200 16 1 \r\n";
    write_gfxcfg(saved);
    ScreenConfig framework;
    config_screen_hook(&framework);
    const ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
    const ScreenConfig& moon = game_screen_configs[SCREEN_CONFIG_MOON];
    EXPECT_EQ(space.width, 800u);
    EXPECT_EQ(space.height, 600u);
    EXPECT_EQ(space_detail, 5u);
    EXPECT_EQ(moon.width, 320u);
    EXPECT_EQ(moon.height, 200u);
    EXPECT_EQ(moon_detail, 1u);
    // The hook writes the file again after reading it, and an accepted file must come out
    // unchanged.
    EXPECT_EQ(read_text(gfxcfg_file()), saved);
}

TEST_F(GfxConfigTest, ASavedDetailLevelLeavesTheWordsOfLevelThreeUntilChanged)
{
    // Caps 0x04 and quality 0x3E make the levels distinguishable: in the table of detail words
    // level 6 gives mask 0x6CFF and level 3 gives 0x6CF3, so the comparison below can tell which
    // one was used.
    const FakeRendererList list({{30, "Any", 0x04, 0xFFFF, 0x3E, {{640, 480, 16}}, "any"}});
    renderer_id = 4;
    write_gfxcfg("4 \r\n640 480 16 640 480 16 6 640 480 16 6 \r\n");
    ScreenConfig framework;
    config_screen_hook(&framework);
    // The saved level reaches space_detail, but reading the file does not work out the detail
    // words again; they stay as the defaults built them.
    EXPECT_EQ(space_detail, 6u);
    ScreenConfig level_3{};
    config_detail_words(&level_3, list.at(0), 3);
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_SPACE].feature_mask, level_3.feature_mask);
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_SPACE].mode_word_b, level_3.mode_word_b);
}

TEST_F(GfxConfigTest, ForeignDamagedOrUnfittingFilesGiveTheDefaultsAndAreReplaced)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    // Every text holds at least one value that differs from the defaults, so a file that was taken
    // over in part would show. The last level, 4294967295, is the largest unsigned 32-bit number
    // and would turn into -1 in a signed comparison, yet it must still count as above 6.
    const char* const files[] = {
        "4 \r\n640 480 16 800 600 16 5 800 600 16 5 \r\n",  // written for another renderer
        "6 \r\n640 480 16 800 600",                         // cut short
        "6 \r\n640 480 16 800 600 16 five 800 600 16 5 \r\n",
        "6 \r\n640 480 16 1024 999 16 3 640 480 16 3 \r\n",  // a size the renderer does not have
        "6 \r\n640 480 16 0 0 16 3 640 480 16 3 \r\n",
        "6 \r\n640 480 32 640 480 16 3 640 480 16 3 \r\n",  // a depth it does not have
        "6 \r\n640 480 16 800 600 16 7 640 480 16 3 \r\n",  // a detail level above 6
        "6 \r\n640 480 16 800 600 16 3 640 480 16 4294967295 \r\n",
    };
    for (const char* const file : files) {
        // Without the reset, defaults left by the previous file could hide a case that never
        // rebuilt them.
        gfxconfig_reset();
        write_gfxcfg(file);
        ScreenConfig framework;
        config_screen_hook(&framework);
        EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_SPACE].width, 640u) << file;
        EXPECT_EQ(space_detail, 3u) << file;
        EXPECT_EQ(moon_detail, 3u) << file;
        EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_GUI].bits_per_pixel, 16u) << file;
        // The refused file is overwritten in the same call, so the next start reads a valid one.
        EXPECT_EQ(read_text(gfxcfg_file()), default_gfxcfg) << file;
    }
}

// A file of this renderer that cannot be used, or anything not a file in its place, is named and kept
// aside under another name for the player to look at, and told once on screen; the defaults are written.
// Another renderer's file is replaced without a word.
TEST_F(GfxConfigTest, ADamagedFileIsNamedKeptAsideAndTold)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    const fs::path aside = gfxcfg_file().string() + ".damaged";
    // Each damage function puts one bad thing at the file's path. It runs inside the loop, after
    // the cleanup, so the cases do not disturb each other. The link case points at its own name
    // and therefore can never be resolved.
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* why;  // none: no line and nothing kept aside
    } cases[] = {
        {"cut to half", [this] { write_gfxcfg("6 \r\n640 480 16 64"); }, "cut short, or not numbers"},
        {"empty", [this] { write_gfxcfg(""); }, "cut short, or not numbers"},
        {"random bytes", [this] { write_gfxcfg("\x93\xfe\x01\x7f\x10\x88\xc3(\x05\xaa\x91\x02\xee\x80 \xb7\x19"); },
         "cut short, or not numbers"},
        {"a size the renderer does not have",
         [this] { write_gfxcfg("6 \r\n640 480 16 1024 999 16 3 640 480 16 3 \r\n"); },
         "a screen size the renderer does not offer, or a detail level above 6"},
        {"a folder in its place", [this] { fs::create_directories(gfxcfg_file()); }, "a folder, not a file"},
        {"a link loop in its place", [this] { fs::create_symlink("gfxcfg.dat", gfxcfg_file()); },
         "a link that leads to no file"},
        {"another renderer's file", [this] { write_gfxcfg("4 \r\n640 480 16 800 600 16 5 800 600 16 5 \r\n"); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is needed because the previous case may have left a folder here, and it
        // removes a link itself rather than following it.
        fs::remove_all(gfxcfg_file());
        fs::remove_all(aside);
        kept_aside_reset();
        gfxconfig_reset();
        c.damage();
        ScreenConfig framework;
        // Capturing starts right before the hook, so only the hook's own output is compared.
        testing::internal::CaptureStderr();
        config_screen_hook(&framework);
        const std::string output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_text(gfxcfg_file()), default_gfxcfg) << output;
        if (!c.why) {
            EXPECT_EQ(output, "");
            // symlink_status looks at the entry itself and not at what it points to, so even a
            // link leading nowhere would count as something kept aside.
            EXPECT_FALSE(fs::exists(fs::symlink_status(aside)));
            // With nothing to tell, kept_aside_take returns -1.
            EXPECT_EQ(kept_aside_take(), -1);
            continue;
        }
        // The reason must open the line right after the file name; the text between it and the
        // closing part checked next is not pinned down.
        EXPECT_EQ(output.rfind(std::string("drov: gfxcfg.dat: ") + c.why, 0), 0u) << output;
        EXPECT_NE(output.find(": kept as gfxcfg.dat.damaged; the screen settings are the defaults\n"),
                  std::string::npos)
            << output;
        EXPECT_TRUE(fs::exists(fs::symlink_status(aside))) << output;
        // Taking the notice also clears it, so the second call returns -1 and the player is told
        // once.
        EXPECT_EQ(kept_aside_take(), KEPT_GRAPHICS_CONFIG);
        EXPECT_EQ(kept_aside_take(), -1) << "told once";
    }
    fs::remove_all(aside);
    kept_aside_reset();
}

TEST_F(GfxConfigTest, KeepingTheFrameworksScreenReadsAndWritesNothing)
{
    const FakeRendererList list({software_spec()});
    // Building the defaults stops when this file is missing, so a hook that tried to build them
    // here could not get through unnoticed.
    fs::remove(folders.program() / "mdrivers.dat");
    keep_framework_screen = 1;
    ScreenConfig framework;
    framework.screen_type = SCREEN_TYPE_SOFTWARE;
    // 512 is not the default width, so an overwritten structure would show.
    framework.width = 512;
    framework.height = 480;
    const ScreenConfig before = framework;
    config_screen_hook(&framework);
    EXPECT_EQ(std::memcmp(&framework, &before, sizeof framework), 0);
    EXPECT_TRUE(fs::is_directory(folders.program() / "save"));
    EXPECT_FALSE(fs::exists(gfxcfg_file()));
    // A speed of 0 shows that no machine description was read.
    EXPECT_EQ(cpu_speed, 0u);
    // All the game's configurations become copies of the framework's screen, so a later switch
    // asks for the same screen again.
    for (const ScreenConfig& config : game_screen_configs)
        EXPECT_EQ(std::memcmp(&config, &before, sizeof config), 0);
}

TEST_F(GfxConfigTest, ASaveFolderThatCannotBeMadeStops)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    // A plain file named "save" makes it impossible to create a folder of that name.
    GameFolders::write(folders.program() / "save", "a file in the folder's place");
    ScreenConfig framework;
    const std::string message = expect_game_stop([&] { config_screen_hook(&framework); });
    EXPECT_EQ(message.rfind("shell\\cfgfolder ", 0), 0u) << message;
    // The leading line break means the explanation starts on its own line, below the one that
    // names the module.
    EXPECT_NE(message.find("\nsave: the folder beside the program cannot be made or used (is a file in its place?)"),
              std::string::npos)
        << message;
}

TEST_F(GfxConfigTest, AFailedWriteLeavesThePreviousFile)
{
    const FakeRendererList list({software_spec()});
    renderer_id = 6;
    const std::string saved = "6 \r\n640 480 16 800 600 16 5 320 200 16 1 \r\n";
    write_gfxcfg(saved);
    ScreenConfig framework;
    config_screen_hook(&framework);
    // The level now differs from the 5 on disk, so a write that got through would change the
    // file's text.
    space_detail = 2;
    // The two failures hit different steps: the first while the temporary file is being filled,
    // the second when it should take the place of the old one. Either way gfxcfg_write returns 0,
    // the old text stays and the temporary file is gone.
    for (const unsigned failure : {VFS_FAIL_WRITES, VFS_FAIL_RENAMES}) {
        vfs_set_failures_for_tests(failure);
        EXPECT_EQ(gfxcfg_write(), 0);
        // The failure setting is global, so it is lifted before the checks, and before any later
        // test.
        vfs_set_failures_for_tests(VFS_FAIL_NONE);
        EXPECT_EQ(read_text(gfxcfg_file()), saved);
        EXPECT_FALSE(fs::exists(folders.program() / "save" / "gfxcfg.dat.tmp"));
    }
}

// The graphics tab over the fake port, with the software renderer's entry and renderer 6.
class GraphicsTabTest : public GfxConfigTest {
protected:
    // The list is a member and so is in place before this body runs; the hook needs it there to
    // find an entry for renderer 6.
    GraphicsTabTest() : list({software_spec()})
    {
        add_options_names(port);
        renderer_id = 6;
        ScreenConfig framework;
        config_screen_hook(&framework);
    }
    // The calls made since the last look.
    std::vector<FakeGuiCall> take_calls()
    {
        std::vector<FakeGuiCall> calls = std::move(port.calls);
        // A moved-from vector is valid but its contents are unspecified; clearing it guarantees
        // that the next look starts empty.
        port.calls.clear();
        return calls;
    }
    static bool has(const std::vector<FakeGuiCall>& calls, const FakeGuiCall& call)
    {
        // All fields must match, including the value, but the position among the calls does not
        // count.
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }

    FakeRendererList list;
    FakeGuiPort port;
};

std::pair<intptr_t, intptr_t> last_greying(const std::vector<FakeGuiCall>& calls)
{
    // A refresh may set the same button twice, so the last value wins. On entering, res640x480
    // gets 1 and then 0 while res800x600 gets only 1, which gives {0, 1}. A pair member stays -1
    // if its button was never sent a greying.
    std::pair<intptr_t, intptr_t> state{-1, -1};
    for (const FakeGuiCall& call : calls) {
        if (call.selector != "GUI_grayed")
            continue;
        if (call.name == "res640x480")
            state.first = call.value;
        else if (call.name == "res800x600")
            state.second = call.value;
    }
    return state;
}

TEST_F(GraphicsTabTest, EnteringShowsTheGuiConfigurationWithOnlyItsOneSize)
{
    gfxcfg_enter();
    EXPECT_EQ(gfxcfg_visited, 1);
    EXPECT_EQ(gfxcfg_edited_kind(), SCREEN_CONFIG_GUI);
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
    // The order is part of the check. Both size buttons are switched off and greyed before the
    // offered one is released, and the tab buttons are all released before the current one is
    // greyed. The slider and its arrows are disabled because the GUI configuration has no detail
    // level.
    const std::vector<FakeGuiCall> expected = {
        {"send2", "driver_label", "GUI_set_text", 0}, {"send2", "guicfg_tab", "GUI_grayed", 0},
        {"send2", "spaccfg_tab", "GUI_grayed", 0},    {"send2", "mooncfg_tab", "GUI_grayed", 0},
        {"send2", "guicfg_tab", "GUI_grayed", 1},     {"send", "res640x480", "GUI_off", 0},
        {"send2", "res640x480", "GUI_grayed", 1},     {"send", "res800x600", "GUI_off", 0},
        {"send2", "res800x600", "GUI_grayed", 1},     {"send2", "res640x480", "GUI_grayed", 0},
        {"send", "res640x480", "update", 0},          {"send", "res800x600", "update", 0},
        {"send", "res640x480", "GUI_on", 0},          {"send", "detail_scroller", "GUI_disable", 0},
        {"send", "detail_butleft", "GUI_disable", 0}, {"send", "detail_butright", "GUI_disable", 0},
    };
    std::vector<FakeGuiCall> calls = take_calls();
    // The next step writes to the first element, so an empty list has to end the test here.
    ASSERT_FALSE(calls.empty());
    calls[0].value = 0;  // the label's text pointer
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(port.text_of("driver_label"), "");
}

TEST_F(GraphicsTabTest, TheSpaceConfigurationShowsItsModesAndDetailLevel)
{
    gfxcfg_enter();
    take_calls();
    gfxcfg_command(1);
    const std::vector<FakeGuiCall> calls = take_calls();
    EXPECT_EQ(gfxcfg_edited_kind(), SCREEN_CONFIG_SPACE);
    EXPECT_EQ(last_greying(calls), std::make_pair(intptr_t{0}, intptr_t{0}));
    EXPECT_TRUE(has(calls, {"send2", "spaccfg_tab", "GUI_grayed", 1}));
    EXPECT_TRUE(has(calls, {"send", "res640x480", "GUI_on", 0}));
    EXPECT_TRUE(has(calls, {"send", "detail_butleft", "GUI_enable", 0}));
    // The slider is put at 3, the default level.
    EXPECT_TRUE(has(calls, {"send2", "detail_scroller", "GUI_set_pos", 3}));
}

// The word before the slider, where the screen has it, comes and goes with the slider.
TEST_F(GraphicsTabTest, TheDetailWordShowsWithTheSlider)
{
    // The name is not among those the fixture adds, and a send to an unknown name stops the game,
    // so the tab has to find out first whether the screen has this object.
    port.add({"detail_title"});
    gfxcfg_enter();
    EXPECT_TRUE(has(take_calls(), {"send", "detail_title", "GUI_disable", 0}));
    gfxcfg_command(2);
    EXPECT_TRUE(has(take_calls(), {"send", "detail_title", "GUI_enable", 0}));
    gfxcfg_command(0);
    EXPECT_TRUE(has(take_calls(), {"send", "detail_title", "GUI_disable", 0}));
}

TEST_F(GraphicsTabTest, WindowedConfigurationsOfferTheSizesTheDesktopAllows)
{
    struct Case {
        int bits, width, height;
        std::pair<intptr_t, intptr_t> greying;
    };
    // The configurations are 16 bits deep, so a 32-bit desktop offers neither size in a window. On
    // an 800 by 600 desktop the 800 by 600 button is greyed too, because a window has to be
    // smaller than the desktop.
    const Case cases[] = {{16, 1024, 768, {0, 0}}, {16, 800, 600, {0, 1}}, {32, 1024, 768, {1, 1}}};
    for (const Case& c : cases) {
        game_screen_configs[SCREEN_CONFIG_MOON].flags = 1;
        headless_ddraw_set_desktop_format(c.bits, 6);
        headless_set_screen_size(c.width, c.height);
        // Entering copies the live configurations into the edited ones, so the flag and the
        // desktop must be set before it.
        gfxcfg_enter();
        take_calls();
        gfxcfg_command(2);
        EXPECT_EQ(last_greying(take_calls()), c.greying) << c.bits << " " << c.width;
    }
    // The headless desktop outlives the test, so its usual depth and size are put back.
    headless_ddraw_set_desktop_format(16, 6);
    headless_set_screen_size(1024, 768);
}

TEST_F(GraphicsTabTest, SizeCodesChangeOnlyTheEditedSpaceOrMoonConfiguration)
{
    gfxcfg_enter();
    // With the GUI configuration being edited, a size code has no effect.
    gfxcfg_command(4);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_GUI)->width, 640u);
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
    gfxcfg_command(2);
    gfxcfg_command(9);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_MOON)->width, 800u);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_MOON)->height, 600u);
    // Codes change the edited copy only; the live configuration keeps 640 until the edits are
    // applied.
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_MOON].width, 640u);
    EXPECT_EQ(gfxcfg_edits_differ(), 1);
    take_calls();
    gfxcfg_command(6);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_MOON)->width, 400u);
    // No button stands for a width of 400, yet both buttons remain available so the player can
    // leave that size.
    EXPECT_EQ(last_greying(take_calls()), std::make_pair(intptr_t{0}, intptr_t{0}));
}

TEST_F(GraphicsTabTest, TheDetailLevelCountsAsAnEditOnlyWhenItsWordsChange)
{
    // The live words have to be those of level 4 before entering, since the defaults leave the
    // words of level 3 and the comparison below would then start out different.
    config_detail_words(&game_screen_configs[SCREEN_CONFIG_SPACE], selected_renderer, 4);
    space_detail = 4;
    gfxcfg_enter();
    gfxcfg_command(1);
    port.answer("detail_scroller", "GUI_get_pos", 5);
    gfxcfg_command(14);
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_SPACE), 5u);
    // Levels 4 and 5 give the same words, so moving from 4 to 5 changes the edited level but does
    // not count as an edit. Level 2 gives other words and does.
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
    port.answer("detail_scroller", "GUI_get_pos", 2);
    gfxcfg_command(14);
    EXPECT_EQ(gfxcfg_edits_differ(), 1);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_SPACE)->feature_mask, 0x04f0u);
    // A position beyond the range is cut to the highest level, 6.
    port.answer("detail_scroller", "GUI_get_pos", 99);
    gfxcfg_command(14);
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_SPACE), 6u);
    // Entering again drops the edits and copies the live level, which was never touched.
    gfxcfg_enter();
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_SPACE), 4u);
    EXPECT_EQ(space_detail, 4u);
}

// A port whose detail scroller sends its event back into the tab when it is moved, as the script
// does, and whose getters all answer 0.
struct EchoingPort {
    static int32_t load(const char*) { return 1; }
    static int32_t start(const char*) { return 1; }
    static int32_t send(const char*, const char*) { return 0; }
    static int32_t send2(const char*, const char* selector, intptr_t)
    {
        // The event is sent from inside the call, while the tab is still refreshing, so
        // gfxcfg_command is entered a second time before the first call returns.
        if (std::string(selector) == "GUI_set_pos")
            gfxcfg_command(14);
        return 0;
    }
    static void* pointer(const char*, const char*) { return nullptr; }
    static int32_t find(const char*) { return 0; }
};

TEST_F(GraphicsTabTest, EventsOfTheTabsOwnRefreshAreIgnored)
{
    GuiPortOps echoing = {EchoingPort::load, EchoingPort::start, EchoingPort::send, EchoingPort::send2,
                          EchoingPort::pointer};
    echoing.find = EchoingPort::find;
    guiport_use(&echoing);
    gfxcfg_enter();
    gfxcfg_command(1);
    // If the echoed event were obeyed, the getter's 0 would replace level 3.
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_SPACE), 3u);
    // The same code sent outside a refresh is obeyed and takes the getter's 0, which shows that
    // the event is ignored only during the refresh.
    gfxcfg_command(14);
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_SPACE), 0u);
}

TEST_F(GraphicsTabTest, PromptAnswersLeaveSwitchOrRefresh)
{
    gfxcfg_enter();
    options_current_tab = OPTIONS_TAB_GRAPHICS;
    options_requested_tab = OPTIONS_TAB_GRAPHICS;
    take_calls();
    // With no other tab requested and no exit pending, the answer simply refreshes the graphics
    // tab.
    gfxcfg_command(16);
    EXPECT_TRUE(has(take_calls(), {"send2", "guicfg_tab", "GUI_grayed", 1}));

    options_requested_tab = OPTIONS_TAB_GAME;
    gfxcfg_command(18);
    std::vector<FakeGuiCall> calls = take_calls();
    EXPECT_EQ(options_current_tab, OPTIONS_TAB_GAME);
    EXPECT_TRUE(has(calls, {"send", "game_tab_group", "GUI_enable", 0}));
    // After a switch to another tab the graphics tab must not be refreshed.
    EXPECT_FALSE(has(calls, {"send2", "guicfg_tab", "GUI_grayed", 1}));

    options_exit_pending = 1;
    gfxcfg_command(16);
    calls = take_calls();
    // Leaving sends this one call and nothing else, and clears both the pending exit and the
    // visited mark.
    EXPECT_EQ(calls, (std::vector<FakeGuiCall>{{"send2", "Quelm_wars_controller", "exit_screen", 6}}));
    EXPECT_EQ(options_exit_pending, 0);
    EXPECT_EQ(gfxcfg_visited, 0);
}

TEST_F(GraphicsTabTest, TheRendererNameComesFromTheGuiTexts)
{
    std::string texts;
    // Each text carries its own index, counted from 0, so the label reveals which entry was used:
    // 52 for renderer 6.
    for (int i = 0; i < GUI_TEXT_COUNT; ++i)
        texts += "\"text " + std::to_string(i) + "\"\r\n";
    GameFolders::make_default_layout(folders.program());
    GameFolders::write(folders.program() / "data" / "language" / "english" / "guitext.txt", texts);
    setpaths_read_ini();
    guitext_load();
    gfxcfg_enter();
    EXPECT_EQ(port.text_of("driver_label"), "text 52");
}

// The screen switch and the buttons that change the screen, on a headless software screen.
class GraphicsScreenTest : public ScreenTest, public ConfigFolders {
protected:
    void SetUp() override
    {
        // The base has to set up the headless screen first. The hook then fills the configuration
        // that gfx_setup_screen opens, so every test starts on the GUI screen. The renderers are
        // the registered ones here, not a fake list.
        ScreenTest::SetUp();
        gfx_register_renderers();
        add_options_names(port);
        renderer_id = 6;
        ScreenConfig framework;
        config_screen_hook(&framework);
        ASSERT_EQ(gfx_setup_screen(&framework), 1);
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        // AFailedScreenChangeStops goes through the game's stop path, whose state would otherwise
        // carry over into later tests.
        stop_reset_for_tests();
    }
    FakeGuiPort port;
};

TEST_F(GraphicsScreenTest, TheScreenSwitchesBetweenTheThreeConfigurations)
{
    EXPECT_EQ(gfx_screen.width, 640u);
    game_screen_configs[SCREEN_CONFIG_SPACE].width = 800;
    game_screen_configs[SCREEN_CONFIG_SPACE].height = 600;
    game_screen_configs[SCREEN_CONFIG_MOON].width = 320;
    game_screen_configs[SCREEN_CONFIG_MOON].height = 200;
    // A copy taken before the switch shows that switching does not write back into the stored
    // configuration.
    const ScreenConfig kept = game_screen_configs[SCREEN_CONFIG_SPACE];
    EXPECT_EQ(config_set_screen_mode(SCREEN_CONFIG_SPACE), 1);
    EXPECT_EQ(gfx_screen.width, 800u);
    EXPECT_EQ(gfx_screen.height, 600u);
    EXPECT_EQ(std::memcmp(&kept, &game_screen_configs[SCREEN_CONFIG_SPACE], sizeof kept), 0);
    config_set_screen_mode(SCREEN_CONFIG_MOON);
    EXPECT_EQ(gfx_screen.width, 320u);
    config_set_screen_mode(SCREEN_CONFIG_GUI);
    EXPECT_EQ(gfx_screen.width, 640u);
    EXPECT_EQ(gfx_screen.height, 480u);
}

TEST_F(GraphicsScreenTest, AWindowedFlightLargerThanTheDesktopFallsBackToTheLargestSizeItHolds)
{
    struct Case {
        uint32_t flags, width, height;
        int desktop_width, desktop_height;
        uint32_t shown_width, shown_height;
    };
    // For 1024 by 768 on an 800 by 600 desktop, 800 by 600 would fill the desktop exactly and is
    // passed over, so 640 by 480 is the largest size left.
    const Case cases[] = {
        {1, 1024, 768, 800, 600, 640, 480},     // windowed, too large: the largest size inside the desktop
        {1, 1024, 768, 1280, 1024, 1024, 768},  // fits: as chosen
        {1, 800, 600, 1024, 768, 800, 600},
        {1, 800, 600, 800, 600, 640, 480},    // as large as the desktop: no room for the frame
        {3, 1024, 768, 800, 600, 1024, 768},  // full screen changes the display's mode instead
    };
    for (const Case& c : cases) {
        ScreenConfig& space = game_screen_configs[SCREEN_CONFIG_SPACE];
        space.flags = c.flags;
        space.width = c.width;
        space.height = c.height;
        headless_set_screen_size(c.desktop_width, c.desktop_height);
        EXPECT_EQ(config_set_screen_mode(SCREEN_CONFIG_SPACE), 1);
        EXPECT_EQ(gfx_screen.width, c.shown_width) << c.width << " on " << c.desktop_width;
        EXPECT_EQ(gfx_screen.height, c.shown_height) << c.width << " on " << c.desktop_width;
        // The player's choice is kept for a larger desktop.
        EXPECT_EQ(space.width, c.width);
        // Going back to the GUI screen makes each case start from the same screen, so a size left
        // from the previous flight cannot pass for the new one.
        config_set_screen_mode(SCREEN_CONFIG_GUI);
        EXPECT_EQ(gfx_screen.width, 640u);
    }
    headless_set_screen_size(1024, 768);
}

TEST_F(GraphicsScreenTest, AFailedScreenChangeStops)
{
    DirectDrawFailures failures;
    failures.create = true;
    headless_ddraw_set_failures(failures);
    const std::string message = expect_game_stop([] { config_set_screen_mode(SCREEN_CONFIG_SPACE); });
    EXPECT_EQ(message.rfind("shell\\gfxconfig ", 0), 0u) << message;
    // Lifted before the teardown, so that nothing after this point meets the forced failure.
    headless_ddraw_set_failures({});
}

TEST_F(GraphicsScreenTest, ApplyingMakesTheEditsLiveWritesThemAndShowsTheGuiScreen)
{
    gfxcfg_enter();
    gfxcfg_command(1);
    gfxcfg_command(9);
    port.answer("detail_scroller", "GUI_get_pos", 6);
    gfxcfg_command(14);
    EXPECT_EQ(gfxcfg_edits_differ(), 1);
    gfxcfg_command(15);
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_SPACE].width, 800u);
    EXPECT_EQ(space_detail, 6u);
    // Code 9 gives space its 800 600 and the slider its level 6; the moon part keeps the defaults
    // because it was never edited.
    EXPECT_EQ(read_text(gfxcfg_file()), "6 \r\n640 480 16 800 600 16 6 640 480 16 3 \r\n");
    EXPECT_EQ(gfx_screen.width, 640u);
    EXPECT_TRUE(port.was_sent("gfxcfg_done", "GUI_enter"));
}

TEST_F(GraphicsScreenTest, DefaultsReplaceTheLiveConfigurationsAndTheEdits)
{
    // The changes are made before entering, so the edited copies hold them too, and code 17 has to
    // reset both sides.
    game_screen_configs[SCREEN_CONFIG_MOON].width = 800;
    moon_detail = 5;
    gfxcfg_enter();
    gfxcfg_command(17);
    EXPECT_EQ(game_screen_configs[SCREEN_CONFIG_MOON].width, 640u);
    EXPECT_EQ(moon_detail, 3u);
    EXPECT_EQ(gfxcfg_edit_config(SCREEN_CONFIG_MOON)->width, 640u);
    EXPECT_EQ(gfxcfg_edit_detail(SCREEN_CONFIG_MOON), 3u);
    EXPECT_EQ(gfxcfg_edits_differ(), 0);
}
}  // namespace

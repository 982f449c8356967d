// The game's sample data tree: regenerating it gives the checked-in bytes, and the game starts on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
namespace fs = std::filesystem;

// Binary mode keeps line endings and other bytes as they are on disk. A file that can't be opened
// gives an empty string, not an error, which is why the regeneration test also checks that the
// checked-in file exists.
std::string whole_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameSampleData, RegeneratingTheTreeGivesTheSameBytes)
{
    // Minutes of Python and a byte comparison: nothing the sanitizers could see.
    if (built_with_sanitizers())
        GTEST_SKIP() << "the generator's output is compared in the normal build";
    const fs::path out = make_temp_dir();
    // The script takes the output folder as its argument and builds a complete tree there, so the
    // checked-in one isn't touched. Its error stream is joined to the normal output.
    const std::string command =
        "/usr/bin/python3 " + source_path("tools/make_game_data.py") + " " + out.string() + " 2>&1";
    // `system` gives 0 only when the shell ran and the script ended with success. The test stops
    // here otherwise, since every comparison below would be made against a partial tree.
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The relative names of all generated files. The start-up list is looked up in it, and the
    // walk over the checked-in tree uses it to find files the generator didn't make.
    std::set<std::string> generated;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), out);
        // The same relative path is looked up in both trees: "gui_data/sound/click.wav" in the
        // output is compared with "data/game/gui_data/sound/click.wav" in the sources. These are
        // EXPECTs, so one run reports every file that differs.
        const fs::path checked_in = source_path("data/game/" + relative.string());
        EXPECT_TRUE(fs::exists(checked_in)) << relative;
        EXPECT_EQ(whole_file(entry.path()), whole_file(checked_in)) << relative;
        // The generic form has forward slashes on every platform, as the names in the list below
        // are written.
        generated.insert(relative.generic_string());
    }
    // The start-up set: the program's folder, the fonts, the GUI scripts, their pictures and sounds, the
    // intro movies and the strategy input map; the strategy screens' scripts and the aliens' movie.
    for (const char* name : {"mdrivers.dat",
                             "san8.ufn",
                             "drov.ini",
                             "data/3dfont.dat",
                             "data/io_maps/strategy.iom",
                             "data/wizzos.dat",
                             "data/language/english/upnships.dat",
                             "data/language/english/weapons.dat",
                             "data/language/english/dptable.dat",
                             "gui_data/fonts/lith18pt.ufn",
                             "gui_data/fonts/lith10pt.ufn",
                             "gui_data/fonts/hud.ufn",
                             "gui_data/data/title.dat",
                             "gui_data/data/fonts.dat",
                             "gui_data/data/cursors.dat",
                             "gui_data/data/globals.dat",
                             "gui_data/data/screens.dat",
                             "gui_data/data/cmpscrns.dat",
                             "gui_data/data/ingame.dat",
                             "gui_data/data/situatn.dat",
                             "gui_data/data/debrief.dat",
                             "gui_data/data/politdeb.dat",
                             "gui_data/video/news/alien320.smk",
                             "gui_data/sound/highlight.wav",
                             "gui_data/sound/click.wav",
                             "gui_data/video/intro/Quavrel.smk",
                             "gui_data/video/intro/Vok.smk",
                             "gui_data/video/intro/logo320.smk",
                             "gui_data/video/intro/intro320.smk",
                             "gui_data/graphics/title.sur"})
        EXPECT_TRUE(generated.count(name)) << name;
    // Nothing checked in is left over from an older generator (the MIDI tracks have their own).
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source_path("data/game"))) {
        const std::string relative = fs::relative(entry.path(), source_path("data/game")).generic_string();
        // `rfind` with position 0 can match only at the start, so it is a prefix test: a name
        // under "gui_data/sound/midi/" gives 0 and is skipped. The README is exempt only at the
        // top of the tree, because the whole relative path is compared.
        if (entry.is_regular_file() && relative.rfind("gui_data/sound/midi/", 0) != 0 && relative != "README.md") {
            EXPECT_TRUE(generated.count(relative)) << relative << " is not made by the generator";
        }
    }
    fs::remove_all(out);
}

TEST(GameSampleData, TheTreeGivesTheFoldersAndTables)
{
    GameFolders folders;
    // The tree has to be in the work folder before the ini is read. Working on a copy keeps the
    // checked-in files out of the test's reach.
    fs::copy(source_path("data/game"), folders.work(), fs::copy_options::recursive);
    setpaths_read_ini();
    // The roots are held as Windows paths ending in a backslash, so the expected text adds one to
    // the converted folder.
    EXPECT_EQ(std::string(main_root->folder), GameFolders::windows(folders.work()) + "\\");
    EXPECT_EQ(std::string(language_root->folder),
              GameFolders::windows(folders.work() / "data/language/english") + "\\");
    gamedata_read_all();
    EXPECT_STREQ(weapon_table[33].name, "Energy Bolts");
}
}  // namespace

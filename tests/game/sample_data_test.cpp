// The game's sample data tree: regenerating it gives the checked-in bytes, and the game starts on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "game/utils/readdata.h"
#include "game/utils/setpaths.h"
#include "game_folders.h"

namespace {
namespace fs = std::filesystem;

std::string whole_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameSampleData, RegeneratingTheTreeGivesTheSameBytes)
{
    const fs::path out = make_temp_dir();
    const std::string command =
        "/usr/bin/python3 " + source_path("tools/make_game_data.py") + " " + out.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    int compared = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), out);
        const fs::path checked_in = source_path("data/game/" + relative.string());
        EXPECT_TRUE(fs::exists(checked_in)) << relative;
        EXPECT_EQ(whole_file(entry.path()), whole_file(checked_in)) << relative;
        ++compared;
    }
    EXPECT_GE(compared, 5);
    fs::remove_all(out);
}

TEST(GameSampleData, TheTreeGivesTheFoldersAndTables)
{
    GameFolders folders;
    fs::copy(source_path("data/game"), folders.work(), fs::copy_options::recursive);
    setpaths_read_ini();
    EXPECT_EQ(std::string(main_root->folder), GameFolders::windows(folders.work()) + "\\");
    EXPECT_EQ(std::string(language_root->folder),
              GameFolders::windows(folders.work() / "data/language/english") + "\\");
    gamedata_read_all();
    EXPECT_STREQ(weapon_table[33].name, "Energy Bolts");
}
}  // namespace

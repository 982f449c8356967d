// The game's fatal checks: source names below the game folder, and the missing-file message.
#include <gtest/gtest.h>

#include "game/utils/gamecheck.h"
#include "game_folders.h"

namespace {
// The last folder named exactly "game" counts, so the path with two of them gives utils\setpaths.
// What follows it loses its extension and gets backslashes.
TEST(GameCheck, SourceNamesArePathsBelowTheGameFolderWithoutExtension)
{
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"/work/src/game/utils/readdata.cpp", "utils\\readdata"},
        {"../game/strategy/engine.cpp", "strategy\\engine"},
        {"game/screens/keyconfg.h", "screens\\keyconfg"},
        {"/home/game/build/../game/utils/setpaths.cpp", "utils\\setpaths"},
        {"/src/endgame/utils/x.cpp", "\\src\\endgame\\utils\\x"},  // no folder named "game": kept whole
        {"C:\\src\\game\\music\\midi.cpp", "music\\midi"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(game_source_name(c.file), c.name) << c.file;
}

TEST(GameCheck, AFailedCheckStopsWithTheSourceAndLine)
{
    GameFolders folders;
    const std::string message = expect_game_stop([] { GAME_CHECK_FAILED(); });
    // __LINE__ - 1 is the line with the check, so these two lines must stay next to each other.
    EXPECT_EQ(message, "utils\\gamecheck_test " + std::to_string(__LINE__ - 1));
}

// The macro has to report the line of its caller, which again must be directly above the
// comparison.
TEST(GameCheck, AMissingFileStopsNamingFileSourceAndLine)
{
    GameFolders folders;
    const std::string message = expect_game_stop([] { GAME_OPEN_OR_STOP(current_path, "absent.dat", "rb"); });
    EXPECT_EQ(message, "Can't open file absent.dat in utils\\gamecheck_test at " + std::to_string(__LINE__ - 1));
}
}  // namespace

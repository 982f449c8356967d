// The game program opens and closes each of the flight's overlay screens during a mission: a headless
// run on a copy of the sample tree with a person's input. While an overlay is up its own input map
// replaces the flight's, so the flight's grab key (F12) writes nothing; once it is closed the key works
// again. The grabs written tell which keys reached the flight.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
// Screen places of the sample screens (640 by 480), as the flight run uses them.
constexpr int hub_offers_x = 320, hub_offers_y = 104;
constexpr int hub_launch_x = 320, hub_launch_y = 356;
constexpr int icon_x = 188, icon_step_x = 28, icon_y = 76, icon_step_y = 44;
constexpr int accept_x = 547, accept_y = 340;
constexpr int back_x = 130, back_y = 442;
constexpr int icon_rows = 7, icons_per_row = 10;

struct Script {
    std::vector<std::string> lines;
    int frame = 0;

    void click(int at, int x, int y)
    {
        for (const auto& [offset, action] : {std::pair{0, "move"}, {2, "press"}, {4, "release"}})
            lines.push_back(std::to_string(at + offset) + " mouse " + action + " " + std::to_string(x) + " " +
                            std::to_string(y));
    }
    void key(int at, const char* name)
    {
        lines.push_back(std::to_string(at) + " key " + name + " down");
        lines.push_back(std::to_string(at + 2) + " key " + name + " up");
    }
    std::string text() const
    {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
};

// The overlays' keys in the sample maps: each opens its overlay from the flight and closes it again.
constexpr const char* overlay_keys[] = {"F1", "F2", "F3", "Escape"};

// A new campaign, a mission chosen and launched, the briefing left; then for each overlay: open it,
// F12 (nothing: the overlay's map is loaded), close it, F12 (a grab of the flight). Alt+X ends the run.
Script overlay_road()
{
    Script s;
    s.click(150, 320, 248);
    int f = 190;
    for (int row = 0; row < icon_rows; ++row) {
        for (int n = 0; n < icons_per_row; ++n) {
            s.click(f, hub_offers_x, hub_offers_y);
            s.click(f + 20, icon_x + icon_step_x * n, icon_y + icon_step_y * row);
            s.click(f + 30, accept_x, accept_y);
            s.click(f + 45, back_x, back_y);
            f += 60;
        }
    }
    s.click(f + 10, hub_launch_x, hub_launch_y);
    s.key(f + 50, "Space");
    f += 70;
    for (const char* key : overlay_keys) {
        s.key(f, key);
        s.key(f + 10, "F12");
        s.key(f + 20, key);
        s.key(f + 30, "F12");
        f += 40;
    }
    s.frame = f + 20;
    return s;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GameOverlayRun, EachOverlayTakesTheKeysWhileItIsUpAndGivesThemBack)
{
    const fs::path folder = make_temp_dir();
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    const Script road = overlay_road();
    std::ofstream(folder / "road.txt") << road.text();
    const std::string command =
        "cd '" + folder.string() +
        "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=" + std::to_string(road.frame) +
        " ./drovsw -arp > run.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << read_file(folder / "run.log");
    const fs::path screens = folder / "save" / "screens";
    std::vector<std::string> grabs;
    for (int n = 0; n < 8; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "grab%04d.pcx", n);
        if (fs::exists(screens / name))
            grabs.push_back(name);
    }
    EXPECT_EQ(grabs, (std::vector<std::string>{"grab0000.pcx", "grab0001.pcx", "grab0002.pcx", "grab0003.pcx"}))
        << "one grab after each overlay was closed, none while one was up\n"
        << read_file(folder / "run.log");
    fs::remove_all(folder);
}
#endif
}  // namespace

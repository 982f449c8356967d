// Test seam: headless runs of the game program on a copy of the sample tree, driven by an input script
// of clicks and keys at given frames; the screen places of the sample screens the runs click.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

#ifdef DROV_GAME_PROGRAM
namespace game_road {
namespace fs = std::filesystem;

// Screen places of the sample screens (640 by 480): the start screen's "new campaign", the hub's
// "mission offers" and "launch mission", the situation screen's icons (ten a row, seven rows), its
// "accept" and "back".
constexpr int new_campaign_x = 320, new_campaign_y = 248;
constexpr int hub_offers_x = 320, hub_offers_y = 104;
constexpr int hub_launch_x = 320, hub_launch_y = 356;
constexpr int icon_x = 188, icon_step_x = 28, icon_y = 76, icon_step_y = 44;
constexpr int accept_x = 547, accept_y = 340;
constexpr int back_x = 130, back_y = 442;
constexpr int icon_rows = 7, icons_per_row = 10;

// An input script under construction, and the frame count the run takes.
struct Script {
    std::vector<std::string> lines;
    int frame = 0;

    // Move, press and release of the left button, two frames apart.
    void click(int at, int x, int y)
    {
        for (const auto& [offset, action] : {std::pair{0, "move"}, {2, "press"}, {4, "release"}})
            lines.push_back(std::to_string(at + offset) + " mouse " + action + " " + std::to_string(x) + " " +
                            std::to_string(y));
    }
    // A key pressed and let go two frames later.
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

// From the hub at frame f: every icon of the situation screen is chosen in turn and accepted (an icon
// without an offer leaves "accept" disabled, and "back" returns to the hub), so the last offer of the
// turn is the chosen mission whatever the turn's random offers are. Answers the frame after it.
inline int choose_last_offer(Script& s, int f)
{
    for (int row = 0; row < icon_rows; ++row) {
        for (int n = 0; n < icons_per_row; ++n) {
            s.click(f, hub_offers_x, hub_offers_y);
            s.click(f + 20, icon_x + icon_step_x * n, icon_y + icon_step_y * row);
            s.click(f + 30, accept_x, accept_y);
            s.click(f + 45, back_x, back_y);
            f += 60;
        }
    }
    return f;
}

inline std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the sample tree and the program into a new folder and runs the script there headless
// ("-arp"); the run's output is in "run.log". Answers the folder (the caller removes it).
inline fs::path run_game(const Script& road)
{
    const fs::path folder = make_temp_dir();
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    std::ofstream(folder / "road.txt") << road.text();
    const std::string command =
        "cd '" + folder.string() +
        "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=" + std::to_string(road.frame) +
        " ./drovsw -arp > run.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(folder / "run.log");
    return folder;
}
}  // namespace game_road
#endif

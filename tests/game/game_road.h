// Test seam: headless runs of the game program on a copy of the sample tree, driven by an input script
// of clicks and keys at given frames; the screen places of the sample screens the runs click.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
// The situation screen's rows: the asteroid belt, the five outer planets' moons, deep space.
constexpr int belt_row = 0, first_moon_row = 1, last_moon_row = 5, deep_space_row = 6;
// The hub's column of small buttons (cheats, save, load) and its "quit game"; the cheat screen's
// "aliens now"; the first slots of the save and load screens and the step between slots.
constexpr int hub_cheats_x = 84, hub_cheats_y = 228;
constexpr int hub_save_x = 84, hub_save_y = 270;
constexpr int hub_load_x = 84, hub_load_y = 312;
constexpr int hub_quit_x = 320, hub_quit_y = 404;
constexpr int aliens_now_x = 526, aliens_now_y = 160;
constexpr int save_slot_x = 120, save_slot_y = 80, load_slot_x = 310, load_slot_y = 78, slot_step_y = 34;
// The "OK" of the hub's pop-up that tells how a save went.
constexpr int save_result_ok_x = 320, save_result_ok_y = 292;
// The debrief's "continue"; the political debrief's "skip" and "continue"; the exit pop-up's "quit".
constexpr int debrief_continue_x = 508, debrief_continue_y = 441;
constexpr int politics_skip_x = 438, politics_skip_y = 442;
constexpr int politics_continue_x = 130, politics_continue_y = 442;
constexpr int popup_quit_x = 246, popup_quit_y = 280;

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
        hold(at, name, true);
        hold(at + 2, name, false);
    }
    // A key pressed or let go.
    void hold(int at, const char* name, bool down)
    {
        lines.push_back(std::to_string(at) + " key " + name + (down ? " down" : " up"));
    }
    std::string text() const
    {
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
};

// From the hub at frame f: the offers, the icon in its row, "accept" (which leads back to the hub when
// the icon holds an offer). Answers the frame after it.
inline int choose_icon(Script& s, int f, int row, int n)
{
    s.click(f, hub_offers_x, hub_offers_y);
    s.click(f + 20, icon_x + icon_step_x * n, icon_y + icon_step_y * row);
    s.click(f + 30, accept_x, accept_y);
    return f + 60;
}

// From the hub at frame f: every icon of the situation screen is chosen in turn and accepted (an icon
// without an offer leaves "accept" disabled, and "back" returns to the hub), so the last offer of the
// turn is the chosen mission whatever the turn's random offers are. Answers the frame after it.
inline int choose_last_offer_in_rows(Script& s, int f, std::initializer_list<int> rows)
{
    for (const int row : rows) {
        for (int n = 0; n < icons_per_row; ++n) {
            choose_icon(s, f, row, n);
            s.click(f + 45, back_x, back_y);
            f += 60;
        }
    }
    return f;
}

inline int choose_last_offer(Script& s, int f) { return choose_last_offer_in_rows(s, f, {0, 1, 2, 3, 4, 5, 6}); }

// A new campaign from the start screen, the last offer of the rows (all rows when none are given)
// launched from the hub and its loading screen left with Space. Answers the frame the offers were
// chosen by: the launch is 10 frames after it, the loading screen left 50 after it.
inline int launch_last_offer(Script& s, std::initializer_list<int> rows = {0, 1, 2, 3, 4, 5, 6})
{
    s.click(150, new_campaign_x, new_campaign_y);
    const int f = choose_last_offer_in_rows(s, 190, rows);
    s.click(f + 10, hub_launch_x, hub_launch_y);
    s.key(f + 50, "Space");
    return f;
}

// Ctrl+E twice at frame f: the pilot ejects, which ends the flight a second later in the debrief.
inline void eject(Script& s, int f)
{
    s.hold(f, "Control", true);
    s.key(f + 2, "E");
    s.key(f + 12, "E");
    s.hold(f + 16, "Control", false);
}

inline std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A 24-bit PCX grab decoded into one RGB triple a pixel (empty when it is not one).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

inline Picture decode_pcx(const std::string& file)
{
    constexpr size_t header_size = 128;
    Picture p;
    if (file.size() < header_size || static_cast<uint8_t>(file[0]) != 0x0a || file[3] != 8 || file[65] != 3)
        return p;
    const auto u16 = [&file](size_t at) {
        return static_cast<int>(static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8);
    };
    p.width = u16(8) - u16(4) + 1;
    p.height = u16(10) - u16(6) + 1;
    const int line_bytes = u16(66);
    if (p.width <= 0 || p.height <= 0 || line_bytes < p.width)
        return Picture{};
    std::vector<uint8_t> plane_rows(static_cast<size_t>(line_bytes) * 3 * p.height);
    size_t at = header_size;
    int run = 0;
    uint8_t value = 0;
    for (uint8_t& out : plane_rows) {
        if (run == 0) {
            if (at >= file.size())
                return Picture{};
            const uint8_t b = static_cast<uint8_t>(file[at++]);
            if (b >= 0xc0 && at < file.size()) {
                run = b & 0x3f;
                value = static_cast<uint8_t>(file[at++]);
            } else {
                run = 1;
                value = b;
            }
        }
        out = value;
        --run;
    }
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y)
        for (int c = 0; c < 3; ++c)
            for (int x = 0; x < p.width; ++x)
                p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c] =
                    plane_rows[(static_cast<size_t>(y) * 3 + c) * line_bytes + x];
    return p;
}

// The hall of fame's first entry: "2" (the version), then the name in quotes followed by the score and
// the turn (turn -1 when the file holds no entry).
struct FameEntry {
    std::string name;
    long score = 0;
    long turn = -1;
};

inline FameEntry first_fame_entry(const std::string& file)
{
    FameEntry entry;
    const size_t open = file.find('"');
    const size_t close = open == std::string::npos ? open : file.find('"', open + 1);
    if (file.rfind("2 ", 0) != 0 || close == std::string::npos)
        return entry;
    entry.name = file.substr(open + 1, close - open - 1);
    char* end = nullptr;
    entry.score = std::strtol(file.c_str() + close + 1, &end, 10);
    entry.turn = std::strtol(end, nullptr, 10);
    return entry;
}

// A pilot who has played before: the configuration holds a name, so the start screen's game buttons
// are there at once.
inline void name_pilot(const fs::path& folder, const char* name = "Tester")
{
    fs::create_directories(folder / "save");
    std::ofstream(folder / "save" / "quelm.cfg", std::ios::binary) << "4 \"" << name << "\" 4 0 0 1 ";
}

// Copies the sample tree and the program into a new folder, with a named pilot ("Tester" unless another
// is given). Answers the folder (the caller removes it).
inline fs::path game_folder(const char* pilot = "Tester")
{
    const fs::path folder = make_temp_dir();
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    name_pilot(folder, pilot);
    return folder;
}

// Runs the script headless in a folder made by game_folder, with a renderer option and any further
// environment settings ("NAME=value ..."); the run's output is in "run.log".
inline void play_game(const fs::path& folder, const Script& road, const std::string& renderer = "-arp",
                      const std::string& environment = "")
{
    std::ofstream(folder / "road.txt") << road.text();
    const std::string command =
        "cd '" + folder.string() + "' && " + environment +
        " DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=" + std::to_string(road.frame) +
        " ./drovsw " + renderer + " > run.log 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << read_file(folder / "run.log");
}

// A new game folder with the script run in it headless, with a renderer option ("-arp" unless another
// is given), any further environment settings and a named pilot. Answers the folder (the caller
// removes it).
inline fs::path run_game(const Script& road, const std::string& renderer = "-arp", const std::string& environment = "",
                         const char* pilot = "Tester")
{
    const fs::path folder = game_folder(pilot);
    play_game(folder, road, renderer, environment);
    return folder;
}
}  // namespace game_road
#endif

// The game program run headless on a copy of the sample tree with a person's input from a script: the
// intro plays itself to the start screen, whose buttons and keys open and close the exit pop-up and quit.
// Checked from the screen grabs that the script asks for (F12).
#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// A grab: 24-bit pixels from a PCX file of three 8-bit planes, run-length coded.
struct Grab {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    // The mean absolute difference (0 to 255) of a rectangle from the same rectangle of another grab.
    double difference(const Grab& other, int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++count)
                for (int c = 0; c < 3; ++c) {
                    const size_t at = (static_cast<size_t>(y) * width + x) * 3 + c;
                    sum += std::abs(rgb[at] - other.rgb[at]) / 3.0;
                }
        return count ? sum / count : 0;
    }
    // The mean brightness (0 to 255) of a rectangle.
    double brightness(int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++count)
                for (int c = 0; c < 3; ++c)
                    sum += rgb[(static_cast<size_t>(y) * width + x) * 3 + c] / 3.0;
        return count ? sum / count : 0;
    }
};

bool read_grab(const fs::path& file, Grab* grab)
{
    std::ifstream in(file, std::ios::binary);
    const std::string d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    constexpr size_t header = 128;
    if (d.size() < header || d[0] != 0x0a || d[3] != 8 || d[65] != 3)
        return false;
    const auto word = [&d](size_t at) { return static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8; };
    grab->width = word(8) - word(4) + 1;
    grab->height = word(10) - word(6) + 1;
    const int line = word(66);
    std::vector<uint8_t> planes;
    const size_t need = static_cast<size_t>(line) * 3 * grab->height;
    for (size_t at = header; planes.size() < need && at < d.size();) {
        const auto b = static_cast<uint8_t>(d[at++]);
        if (b >= 0xc0 && at < d.size())
            planes.insert(planes.end(), b & 0x3f, static_cast<uint8_t>(d[at++]));
        else
            planes.push_back(b);
    }
    if (planes.size() < need)
        return false;
    grab->rgb.resize(static_cast<size_t>(grab->width) * grab->height * 3);
    for (int y = 0; y < grab->height; ++y)
        for (int x = 0; x < grab->width; ++x)
            for (int c = 0; c < 3; ++c)
                grab->rgb[(static_cast<size_t>(y) * grab->width + x) * 3 + c] =
                    planes[(static_cast<size_t>(y) * 3 + c) * line + x];
    return true;
}

#ifdef DROV_GAME_PROGRAM
class GameProgramRun : public testing::Test {
protected:
    void SetUp() override
    {
        folder = make_temp_dir();
        fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
        // The program's own folder holds the machine description and the configuration's "save" folder.
        fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
        // A pilot who has played before: the start screen's game buttons are there at once.
        fs::create_directories(folder / "save");
        std::ofstream(folder / "save" / "quelm.cfg", std::ios::binary) << "4 \"Tester\" 4 0 0 1 ";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the program with the script for at most frames frames; its exit code.
    int run(const std::string& script, int frames) const
    {
        std::ofstream(folder / "input.txt") << script;
        const std::string command = "cd '" + folder.string() +
                                    "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=input.txt " +
                                    "DROV_GAME_FRAMES=" + std::to_string(frames) + " ./drovsw -arp > run.log 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path grab_file(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "gui%05d.pcx", n);
        return folder / "save" / "screens" / name;
    }
    std::string log() const
    {
        std::ifstream in(folder / "run.log");
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path folder;
};

// Rectangles of the sample screens: the start screen's "NEW CAMPAIGN" button, and the exit pop-up's
// title bar (which the pointer never crosses in this run).
struct Rect {
    int x0, y0, x1, y1;
};
constexpr Rect new_campaign_button = {214, 232, 426, 264};

// How much the start screen's "NEW CAMPAIGN" button differs in another grab.
double lit_difference(const Grab& start, const Grab& other)
{
    return start.difference(other, new_campaign_button.x0, new_campaign_button.y0, new_campaign_button.x1,
                            new_campaign_button.y1);
}
constexpr Rect popup_title = {164, 164, 476, 190};
// The first and the fourth ship buttons of the load-out screen.
constexpr Rect first_ship = {266, 420, 334, 440};
constexpr Rect fourth_ship = {476, 420, 544, 440};

TEST_F(GameProgramRun, TheIntroLeadsToTheStartScreenWhoseQuitButtonAndKeysWorkThePopUp)
{
    const std::string script = R"(# the first intro screen
2 key F12 down
3 key F12 up
# the start screen after the intro chain
200 key F12 down
201 key F12 up
# QUIT opens the exit pop-up
210 mouse move 320 400
212 mouse press 320 400
214 mouse release 320 400
230 key F12 down
231 key F12 up
# BACK closes it, Escape opens it again
240 mouse move 392 280
242 mouse press 392 280
244 mouse release 392 280
250 key F12 down
251 key F12 up
260 key Escape down
262 key Escape up
270 key F12 down
271 key F12 up
# Enter quits from the pop-up: the grab after it is never taken
280 key Enter down
282 key Enter up
300 key F12 down
301 key F12 up
)";
    ASSERT_EQ(run(script, 400), 0) << log();
    Grab intro, start, popup, back, again;
    ASSERT_TRUE(read_grab(grab_file(0), &intro)) << log();
    ASSERT_TRUE(read_grab(grab_file(1), &start));
    ASSERT_TRUE(read_grab(grab_file(2), &popup));
    ASSERT_TRUE(read_grab(grab_file(3), &back));
    ASSERT_TRUE(read_grab(grab_file(4), &again));
    EXPECT_FALSE(fs::exists(grab_file(5))) << "the enter key did not quit";
    EXPECT_EQ(intro.width, 640);
    EXPECT_EQ(intro.height, 480);

    const auto lit = [](const Grab& g, const Rect& r) { return g.brightness(r.x0, r.y0, r.x1, r.y1); };
    const auto differ = [](const Grab& a, const Grab& b, const Rect& r) {
        return a.difference(b, r.x0, r.y0, r.x1, r.y1);
    };
    EXPECT_GT(lit(start, new_campaign_button), lit(intro, new_campaign_button) + 20.0)
        << "the start screen shows its buttons where the intro shows none";
    EXPECT_GT(differ(popup, start, popup_title), 20.0) << "QUIT opens the pop-up";
    EXPECT_EQ(differ(back, start, popup_title), 0.0) << "BACK closes it and the start screen shows again";
    EXPECT_EQ(differ(again, popup, popup_title), 0.0) << "Escape opens the same pop-up";
}

// The intro movies play one after the other before the start screen, and the flow goes on to a new
// campaign. Each movie is cut short in this copy, so that the player names it on the error output when it
// reaches the cut: the notes show which movies played, and in which order.
TEST_F(GameProgramRun, TheIntroMoviesPlayInTurnAndTheFlowGoesOnToANewCampaign)
{
    const char* const movies[] = {"intro/Quavrel.smk", "intro/Vok.smk", "intro/logo320.smk", "intro/intro320.smk"};
    for (const char* movie : movies) {
        const fs::path file = folder / "gui_data" / "video" / movie;
        ASSERT_TRUE(fs::exists(file)) << movie;
        fs::resize_file(file, fs::file_size(file) * 3 / 5);
    }
    const std::string script = R"(# the start screen after the intro, then "new campaign"
140 key F12 down
141 key F12 up
150 mouse move 320 248
152 mouse press 320 248
154 mouse release 320 248
# the hub of the new campaign, then "weapon load-out"
190 key F12 down
191 key F12 up
200 mouse move 320 188
202 mouse press 320 188
204 mouse release 320 188
# the load-out screen shows the ship flown (the first), then the fourth is picked
240 key F12 down
241 key F12 up
250 mouse move 504 430
252 mouse press 504 430
254 mouse release 504 430
270 mouse move 320 300
280 key F12 down
281 key F12 up
)";
    ASSERT_EQ(run(script, 300), 0) << log();
    const std::string output = log();
    size_t at = 0;
    for (const char* movie : movies) {
        const std::string name = fs::path(movie).filename().string();
        const size_t found = output.find(name + ": frame ", at);
        ASSERT_NE(found, std::string::npos) << name << " was not played (in turn):\n" << output;
        EXPECT_NE(output.find("cannot be read (cut short or damaged)", found), std::string::npos);
        at = found;
    }
    EXPECT_TRUE(fs::exists(folder / "save" / "autosave.sav")) << "the new campaign played no turn";
    Grab start, hub;
    ASSERT_TRUE(read_grab(grab_file(0), &start)) << output;
    ASSERT_TRUE(read_grab(grab_file(1), &hub)) << output;
    EXPECT_GT(lit_difference(start, hub), 20.0) << "the hub follows the start screen";
    Grab loadout, picked;
    ASSERT_TRUE(read_grab(grab_file(2), &loadout)) << output;
    ASSERT_TRUE(read_grab(grab_file(3), &picked)) << output;
    EXPECT_GT(loadout.brightness(first_ship.x0, first_ship.y0, first_ship.x1, first_ship.y1),
              loadout.brightness(fourth_ship.x0, fourth_ship.y0, fourth_ship.x1, fourth_ship.y1) + 10.0)
        << "the ship flown is lit on entry";
    EXPECT_GT(picked.brightness(fourth_ship.x0, fourth_ship.y0, fourth_ship.x1, fourth_ship.y1),
              picked.brightness(first_ship.x0, first_ship.y0, first_ship.x1, first_ship.y1) + 10.0)
        << "the ship picked is lit";
}

// A damaged hall of fame is found at start with the other player's files: it is kept aside and told in a
// pop-up on the first screen, not only once the player opens the hall of fame.
TEST_F(GameProgramRun, ADamagedHallOfFameIsToldOnTheFirstScreen)
{
    std::ofstream(folder / "save" / "drov.hof", std::ios::binary) << "no hall of fame";
    const std::string script = R"(# the start screen after the intro, its pop-up closed with OK
200 key F12 down
201 key F12 up
210 mouse move 320 280
212 mouse press 320 280
214 mouse release 320 280
220 mouse move 600 40
230 key F12 down
231 key F12 up
)";
    ASSERT_EQ(run(script, 240), 0) << log();
    EXPECT_NE(log().find("drov: drov.hof: no version number: kept as drov.hof.damaged\n"), std::string::npos) << log();
    std::ifstream kept(folder / "save" / "drov.hof.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "no hall of fame");
    Grab notice, start;
    ASSERT_TRUE(read_grab(grab_file(0), &notice)) << log();
    ASSERT_TRUE(read_grab(grab_file(1), &start)) << log();
    EXPECT_GT(notice.difference(start, popup_title.x0, popup_title.y0, popup_title.x1, popup_title.y1), 20.0)
        << "the first screen shows the notice, and its OK closes it";
}

TEST_F(GameProgramRun, AGrabThatCannotBeWrittenIsSkippedWithALineAndTheRunGoesOn)
{
    // A file where the grabs' folder should be.
    fs::create_directories(folder / "save");
    std::ofstream(folder / "save" / "screens") << "not a folder";
    ASSERT_EQ(run("2 key F12 down\n3 key F12 up\n", 20), 0) << log();
    EXPECT_NE(log().find("gui00000.pcx could not be written"), std::string::npos) << log();
}
#endif
}  // namespace

// The start and hub screens' behaviours played headless on a copy of the sample tree, by their effects:
// the player's name typed on the start screen and kept in "quelm.cfg", each new game's id in its save
// and its own hall-of-fame entry, damaged "quelm.cfg" and "drov.hof" kept aside and named, the options'
// graphics tab writing "gfxcfg.dat", the game tab lighting the choice that holds, and Alt+X ending the
// program at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/utils/campstate.h"
#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The start screen's name box; the hub's options button; the hall of fame and its way back.
constexpr int name_x = 320, name_y = 183;
constexpr int start_fame_x = 320, start_fame_y = 352;
constexpr int fame_back_x = 320, fame_back_y = 362;
constexpr int hub_options_x = 84, hub_options_y = 144;
// The options screen: its tabs (sound, controls, keys, graphics, game), the graphics tab's space
// configuration, "more" detail and "apply", the game tab's first row of ON and OFF.
constexpr int tab_y = 72, tab_x0 = 72, tab_step = 118;
constexpr int space_config_x = 210, space_config_y = 118;
constexpr int detail_more_x = 470, detail_more_y = 230;
constexpr int gfx_apply_x = 76, gfx_apply_y = 286;
constexpr int done_ok_x = 320, done_ok_y = 292;  // the "saved" pop-up's OK
constexpr int helper_on_x = 428, helper_off_x = 500, helper_row_y = 120;
constexpr int general_midi_text_x = 150, general_midi_y = 224;  // the sound tab's fourth choice, its words

std::string text_of(const fs::path& file) { return read_file(file); }

void write_hub_bytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The program's exit status for a run of the script in a folder prepared beforehand (run_game's copy
// without its checks), and its error output.
struct RunResult {
    int status = -1;
    std::string log;
};

RunResult run_in(const fs::path& folder, const Script& road)
{
    std::ofstream(folder / "road.txt") << road.text();
    const std::string command =
        "cd '" + folder.string() +
        "' && DROV_BACKEND=headless DROV_GAME_SCRIPT=road.txt DROV_GAME_FRAMES=" + std::to_string(road.frame) +
        " ./drovsw -arp > run.log 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(folder / "run.log")};
}

fs::path fresh_folder()
{
    const fs::path folder = make_temp_dir();
    fs::copy(source_path("data/game"), folder, fs::copy_options::recursive);
    fs::copy_file(DROV_GAME_PROGRAM, folder / "drovsw");
    fs::create_directories(folder / "save");
    return folder;
}

// Alt+X at frame f.
void alt_x(Script& s, int f)
{
    s.hold(f, "LeftAlt", true);
    s.key(f + 2, "X");
    s.hold(f + 6, "LeftAlt", false);
}

// The pilot's name typed on the start screen: a click on the box, the word, Enter.
void type_name(Script& s, int f, const char* name)
{
    s.click(f, name_x, name_y);
    s.lines.push_back(std::to_string(f + 10) + " text " + name);
    s.key(f + 14, "Enter");
}

// A value of "quelm.cfg" by its place among the six (0 the version ... 5 the next game id).
std::string config_value(const fs::path& folder, int n)
{
    std::string text = text_of(folder / "save" / "quelm.cfg");
    std::vector<std::string> values;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line[0] != '#')
            values.push_back(line.substr(0, line.find_last_not_of(" \r") + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return n < static_cast<int>(values.size()) ? values[n] : "";
}

int32_t saved_game_id(const fs::path& save)
{
    const std::string bytes = text_of(save);
    if (bytes.size() < CS_GAME_ID + 4)
        return -1;
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<uint8_t>(bytes[CS_GAME_ID + k]);
    return static_cast<int32_t>(v);
}

// From the start screen at frame f (a name known): a new campaign, the last offer of the asteroid belt
// flown for a while, the ejection, the debrief (which enters the hall of fame) and the next turn's hub.
int new_game_flown(Script& s, int f)
{
    s.click(f, new_campaign_x, new_campaign_y);
    f = choose_last_offer_in_rows(s, f + 50, {belt_row});
    s.click(f, hub_launch_x, hub_launch_y);
    s.key(f + 40, "Space");
    const int g = f + 340;
    eject(s, g + 8);
    s.click(g + 160, debrief_continue_x, debrief_continue_y);
    s.click(g + 210, politics_skip_x, politics_skip_y);
    s.click(g + 230, politics_continue_x, politics_continue_y);
    return g + 260;
}

// The pop-ups of the start screen and the hub (the save pop-up, the file notice) lie in the middle of the
// screen, their title in the heading colour along their top; the hub's own title is along the screen's top.
constexpr int popup_left = 170, popup_right = 470, popup_title_top = 164, popup_title_bottom = 190;
// The hub's "quit game" button, its label in the buttons' colour.
constexpr int hub_quit_left = 210, hub_quit_right = 430, hub_quit_top = 388, hub_quit_bottom = 424;
constexpr int notice_ok_x = 320, notice_ok_y = 280;  // the file notice's OK

// Pixels of a grab in the headings' colour within a strip of rows.
int heading_pixels(const Picture& p, int left, int right, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = left; x < right && x < p.width; ++x) {
            const uint8_t* const rgb = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            count += rgb[0] > 200 && rgb[1] > 150 && rgb[1] < 235 && rgb[2] < 160 ? 1 : 0;
        }
    return count;
}

// Pixels of a grab in the buttons' label colour within a box.
int label_pixels(const Picture& p, int left, int right, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom && y < p.height; ++y)
        for (int x = left; x < right && x < p.width; ++x) {
            const uint8_t* const rgb = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            count += rgb[0] > 220 && rgb[1] > 220 && rgb[2] > 235 ? 1 : 0;
        }
    return count;
}

Picture grab(const fs::path& folder, int n)
{
    char name[32];
    std::snprintf(name, sizeof name, "gui%05d.pcx", n);
    return decode_pcx(text_of(folder / "save" / "screens" / name));
}

// Whether a grab shows a pop-up whose title can be read (not covered by what lies below it).
bool popup_title_shows(const Picture& p)
{
    return heading_pixels(p, popup_left, popup_right, popup_title_top, popup_title_bottom) > 20;
}

// Two games, one a run: the first types the name, the second finds it remembered. Each game takes the
// next id, writes it into its saves and keeps its own entry in the hall of fame.
TEST(HubEffects, TheNamedPilotsGamesEachKeepTheirIdAndTheirHallOfFameEntry)
{
    const fs::path folder = fresh_folder();
    // Earlier pilots, all below what a short flight ending in an ejection scores, so that each flight enters.
    std::string earlier = "2 ";
    for (int n = 0; n < 5; ++n)
        earlier += "\"Old\"-1000 1 " + std::to_string(100 + n) + " ";
    write_hub_bytes(folder / "save" / "drov.hof", earlier);
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        Script s;
        int f = 150;
        if (game == 1) {
            type_name(s, f, "ann");
            f += 40;
        }
        f = new_game_flown(s, f);
        alt_x(s, f);
        s.frame = f + 100;
        const RunResult run = run_in(folder, s);
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_EQ(config_value(folder, 1), "\"Ann\"") << "the name as typed, re-cased";
        EXPECT_EQ(run.log.find("drov: "), std::string::npos) << run.log;
        EXPECT_EQ(config_value(folder, 5), std::to_string(game + 1)) << "the next game id";
        EXPECT_EQ(saved_game_id(folder / "save" / "autosave.sav"), game);
    }
    // Both games' entries, each with its own id: after the name come the score, the turn and the id.
    const std::string hof = text_of(folder / "save" / "drov.hof");
    std::vector<int32_t> ids;
    for (size_t at = hof.find("\"Ann\""); at != std::string::npos; at = hof.find("\"Ann\"", at + 1)) {
        std::istringstream fields(hof.substr(at + 5));
        int32_t score = 0, turn = 0, id = 0;
        fields >> score >> turn >> id;
        EXPECT_GT(score, -1000) << hof;  // above the earlier pilots, whatever the flight scored
        ids.push_back(id);
    }
    EXPECT_EQ(ids.size(), 2u) << hof;
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2})) << hof;
    fs::remove_all(folder);
}

// A file that cannot be used is kept under another name and named on the error output before the
// program writes over it, and told once in a pop-up on the start screen; a new game's id is taken past
// every id the hall of fame holds.
TEST(HubEffects, DamagedConfigurationAndHallOfFameAreKeptAsideAndNamed)
{
    const std::string old_hof = "2 \"Bo\"900 4 5 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 \"\"0 0 0 ";
    const struct {
        const char* name;
        const char* file;
        std::string bytes;
        bool folder;
        const char* said;
    } cases[] = {
        {"a configuration of another version", "quelm.cfg", "3 \"Old\" 4 0 0 9 ", false,
         "drov: quelm.cfg: another version: kept as quelm.cfg.damaged"},
        {"a configuration cut short", "quelm.cfg", "4 \"Cut\" 4 0", false,
         "drov: quelm.cfg: cut short: kept as quelm.cfg.damaged"},
        {"a name too long", "quelm.cfg", "4 \"Abcdefghijklmnopqrstuvwxyz\" 4 0 0 9 ", false,
         "drov: quelm.cfg: the player's name cannot be read"},
        {"a hall of fame of another version", "drov.hof", "1 \"Old\"900 3 1 ", false,
         "drov: drov.hof: another version: kept as drov.hof.damaged"},
        {"a folder in the hall of fame's place", "drov.hof", "", true,
         "drov: drov.hof: a folder, not a file: kept as drov.hof.damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fresh_folder();
        const fs::path file = folder / "save" / c.file;
        if (c.folder)
            fs::create_directories(file);
        else
            write_hub_bytes(file, c.bytes);
        if (std::string(c.file) == "quelm.cfg")
            write_hub_bytes(folder / "save" / "drov.hof", old_hof);
        // The start screen (a grab, the notice's OK), the hall of fame, back to the start screen (a grab), a
        // named pilot's new game, Alt+X.
        Script s;
        s.key(150, "F12");
        s.click(160, notice_ok_x, notice_ok_y);
        s.click(180, start_fame_x, start_fame_y);
        s.click(210, fame_back_x, fame_back_y);
        s.key(225, "F12");
        type_name(s, 250, "cy");
        s.click(290, new_campaign_x, new_campaign_y);
        alt_x(s, 350);
        s.frame = 450;
        const RunResult run = run_in(folder, s);
        ASSERT_EQ(run.status, 0) << run.log;
        EXPECT_NE(run.log.find(c.said), std::string::npos) << run.log;
        // Told once on screen too, on the first screen: the hall of fame is read at start as the settings are,
        // and not told again once the player opens it.
        EXPECT_TRUE(popup_title_shows(grab(folder, 0))) << "the start screen's notice";
        EXPECT_FALSE(popup_title_shows(grab(folder, 1))) << "told once, not again after the hall of fame";
        const fs::path aside = file.string() + ".damaged";
        ASSERT_TRUE(fs::exists(aside));
        if (!c.folder) {
            EXPECT_EQ(text_of(aside), c.bytes) << "kept whole";
        }
        if (std::string(c.file) == "quelm.cfg") {
            // The hall of fame holds game 5: the new game is 6 and the next is 7, never back to 1.
            EXPECT_EQ(saved_game_id(folder / "save" / "autosave.sav"), 6);
            EXPECT_EQ(config_value(folder, 5), "7");
            EXPECT_EQ(config_value(folder, 1), "\"Cy\"");
        }
        fs::remove_all(folder);
    }
}

// A configuration damaged again keeps the copy of the earlier damage and is kept under the next number; a
// damaged key map is found at the start with it, kept aside and told there, each notice naming its copy.
TEST(HubEffects, ASecondDamageKeepsTheFirstCopyAndADamagedKeyMapIsToldAtTheStart)
{
    const fs::path folder = fresh_folder();
    const fs::path save = folder / "save";
    write_hub_bytes(save / "quelm.cfg.damaged", "first damage");
    write_hub_bytes(save / "quelm.cfg", "3 \"Old\" 4 0 0 9 ");
    write_hub_bytes(save / "player.iom", "not a key map at all");
    // Both notices on the start screen, one after the other (a grab each), then none.
    Script s;
    s.key(150, "F12");
    s.click(160, notice_ok_x, notice_ok_y);
    s.key(185, "F12");
    s.click(195, notice_ok_x, notice_ok_y);
    s.key(220, "F12");
    alt_x(s, 240);
    s.frame = 300;
    const RunResult run = run_in(folder, s);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("drov: quelm.cfg: another version: kept as quelm.cfg.damaged.2"), std::string::npos)
        << run.log;
    EXPECT_NE(run.log.find("player.iom"), std::string::npos) << run.log;
    EXPECT_EQ(text_of(save / "quelm.cfg.damaged"), "first damage");
    EXPECT_EQ(text_of(save / "quelm.cfg.damaged.2"), "3 \"Old\" 4 0 0 9 ");
    EXPECT_EQ(text_of(save / "player.iom.damaged"), "not a key map at all");
    EXPECT_FALSE(fs::exists(save / "player.iom"));
    EXPECT_TRUE(popup_title_shows(grab(folder, 0))) << "the first notice";
    EXPECT_TRUE(popup_title_shows(grab(folder, 1))) << "the second notice";
    EXPECT_FALSE(popup_title_shows(grab(folder, 2))) << "no third";
    fs::remove_all(folder);
}

// The planets' history opened on turn 1 (nothing to draw yet) and again on turn 2: the graphs are drawn
// then, axes and each planet's line, though nothing but the turn changed since the first visit.
TEST(HubEffects, ThePlanetsHistoryOpenedOnTurnOneIsDrawnOnTurnTwo)
{
    // The hub's PLANETS, the status screen's HISTORY; Mercury's stability graph (its area on the screen).
    constexpr int hub_planets_x = 390, hub_planets_y = 312;
    constexpr int history_x = 550, history_y = 442;
    constexpr int graph_left = 190, graph_right = 290, graph_top = 112, graph_bottom = 156;
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    s.click(200, hub_planets_x, hub_planets_y);
    s.click(220, history_x, history_y);
    s.key(240, "F12");
    s.click(250, back_x, back_y);
    int f = choose_last_offer_in_rows(s, 280, {belt_row});
    s.click(f, hub_launch_x, hub_launch_y);
    s.key(f + 40, "Space");
    eject(s, f + 100);
    s.click(f + 250, debrief_continue_x, debrief_continue_y);
    s.click(f + 300, politics_skip_x, politics_skip_y);
    s.click(f + 320, politics_continue_x, politics_continue_y);
    f += 360;
    s.click(f, hub_planets_x, hub_planets_y);
    s.click(f + 20, history_x, history_y);
    s.key(f + 40, "F12");
    s.frame = f + 60;
    const fs::path folder = run_game(s);
    const auto yellow = [](const Picture& p) {
        int count = 0;
        for (int y = graph_top; y < graph_bottom && y < p.height; ++y)
            for (int x = graph_left; x < graph_right && x < p.width; ++x) {
                const uint8_t* const rgb = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
                count += rgb[0] > 220 && rgb[1] > 220 && rgb[2] < 60 ? 1 : 0;
            }
        return count;
    };
    const Picture first = grab(folder, 0);
    const Picture second = grab(folder, 1);
    ASSERT_GT(second.width, 0) << "no grab on turn 2";
    EXPECT_LT(label_pixels(first, graph_left, graph_right, graph_top, graph_bottom), 10) << "turn 1 has no axes";
    // The white axes (a side and the foot of the graph) and Mercury's yellow line.
    EXPECT_GT(label_pixels(second, graph_left, graph_right, graph_top, graph_bottom), 60);
    EXPECT_GT(yellow(second), 3);
    fs::remove_all(folder);
}

// The graphics tab edits the flights' screen settings: the space configuration's detail, one step more
// and applied, is written to "gfxcfg.dat" (its seventh number); the game tab lights the choice that holds.
TEST(HubEffects, TheGraphicsTabAppliesItsSettingsTheGameTabLightsTheChoiceThatHoldsAndAChoicesNameTakesAClick)
{
    const fs::path folder = fresh_folder();
    Script s;
    type_name(s, 150, "di");
    s.click(190, new_campaign_x, new_campaign_y);
    s.click(240, hub_options_x, hub_options_y);
    s.click(270, tab_x0 + 3 * tab_step, tab_y);
    s.click(290, space_config_x, space_config_y);
    s.click(310, detail_more_x, detail_more_y);
    s.click(330, gfx_apply_x, gfx_apply_y);
    s.click(350, done_ok_x, done_ok_y);
    s.click(380, tab_x0 + 4 * tab_step, tab_y);
    s.key(400, "F12");
    s.click(410, helper_on_x, helper_row_y);
    s.click(420, 320, 440);
    s.key(430, "F12");
    // The sound tab: a click on the words "GENERAL MIDI", right of the lamp, picks that format.
    s.click(440, tab_x0, tab_y);
    s.click(460, general_midi_text_x, general_midi_y);
    alt_x(s, 480);
    s.frame = 530;
    const RunResult run = run_in(folder, s);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_EQ(config_value(folder, 3), "3") << "the music format: general MIDI";
    std::vector<std::string> numbers;
    {
        std::istringstream words(text_of(folder / "save" / "gfxcfg.dat"));
        for (std::string w; words >> w;)
            numbers.push_back(w);
    }
    ASSERT_EQ(numbers.size(), 12u);
    EXPECT_EQ(numbers[7], "4") << "the space detail, one above the default 3";
    EXPECT_EQ(numbers[11], "3") << "the moon detail is left";

    Picture off, on;
    off = decode_pcx(read_file(folder / "save" / "screens" / "gui00000.pcx"));
    on = decode_pcx(read_file(folder / "save" / "screens" / "gui00001.pcx"));
    ASSERT_EQ(off.width, 640);
    ASSERT_EQ(on.width, 640);
    const auto brightness = [](const Picture& p, int cx, int cy) {
        long sum = 0;
        for (int y = cy - 8; y < cy + 8; ++y)
            for (int x = cx - 24; x < cx + 24; ++x)
                for (int c = 0; c < 3; ++c)
                    sum += p.rgb[(static_cast<size_t>(y) * p.width + x) * 3 + c];
        return sum;
    };
    EXPECT_GT(brightness(off, helper_off_x, helper_row_y), brightness(off, helper_on_x, helper_row_y))
        << "the helper starts off: OFF is lit";
    EXPECT_GT(brightness(on, helper_on_x, helper_row_y), brightness(on, helper_off_x, helper_row_y))
        << "after ON: ON is lit";
    if (!HasFailure())
        fs::remove_all(folder);
}

// A turn that could write neither its autosave nor the hall of fame: the hub tells both, one pop-up after
// the other, each above the hub's buttons (its title readable) from the first frame it shows.
TEST(HubEffects, BothFailuresOfATurnAreToldAboveTheHubsButtons)
{
    const fs::path folder = fresh_folder();
    std::string earlier = "2 ";
    for (int n = 0; n < 5; ++n)
        earlier += "\"Old\"-1000 1 " + std::to_string(100 + n) + " ";
    write_hub_bytes(folder / "save" / "drov.hof", earlier);
    Script s;
    type_name(s, 150, "ann");
    s.click(190, new_campaign_x, new_campaign_y);
    // Both files fail from the first turn's end: the new game's autosave is told and acknowledged first.
    fs::create_directories(folder / "save" / "autosave.sav.tmp");
    fs::create_directories(folder / "save" / "drov.hof.tmp");
    s.click(240, save_result_ok_x, save_result_ok_y);
    const int f = choose_last_offer_in_rows(s, 260, {belt_row});
    s.click(f, hub_launch_x, hub_launch_y);
    s.key(f + 40, "Space");
    eject(s, f + 348);
    s.click(f + 500, debrief_continue_x, debrief_continue_y);
    s.click(f + 550, politics_skip_x, politics_skip_y);
    const int turn_ends = f + 570;  // the political debrief's "continue"
    s.click(turn_ends, politics_continue_x, politics_continue_y);
    const std::vector<int> after = {2, 4, 6, 8, 12, 20, 40, 60};
    for (const int d : after)
        s.key(turn_ends + d, "F12");
    s.click(turn_ends + 90, save_result_ok_x, save_result_ok_y);  // the autosave's notice
    s.key(turn_ends + 110, "F12");
    s.click(turn_ends + 130, save_result_ok_x, save_result_ok_y);  // the hall of fame's
    s.key(turn_ends + 150, "F12");
    alt_x(s, turn_ends + 170);
    s.frame = turn_ends + 260;
    // The grabs were asked for among the flight's steps: the script runs in frame order.
    std::stable_sort(s.lines.begin(), s.lines.end(),
                     [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    const RunResult run = run_in(folder, s);
    ASSERT_EQ(run.status, 0) << run.log;
    EXPECT_NE(run.log.find("drov.hof: could not be written"), std::string::npos) << run.log;
    int hub_grabs = 0;
    for (size_t n = 0; n < after.size(); ++n) {
        SCOPED_TRACE(after[n]);
        const Picture p = grab(folder, static_cast<int>(n));
        ASSERT_GT(p.width, 0);
        if (label_pixels(p, hub_quit_left, hub_quit_right, hub_quit_top, hub_quit_bottom) < 30)
            continue;  // not the hub yet
        ++hub_grabs;
        EXPECT_TRUE(popup_title_shows(p)) << "the pop-up lies under the hub's buttons";
    }
    EXPECT_GT(hub_grabs, 4);
    EXPECT_TRUE(popup_title_shows(grab(folder, static_cast<int>(after.size())))) << "the second failure is told";
    EXPECT_FALSE(popup_title_shows(grab(folder, static_cast<int>(after.size()) + 1))) << "and nothing more";
    if (!HasFailure())
        fs::remove_all(folder);
}

// Alt+X ends the program at once with exit status 0, on a campaign screen and in the flight: the grab
// asked for a few frames later is never written.
TEST(HubEffects, AltXQuitsAtOnceOnTheScreensAndInTheFlight)
{
    const struct {
        const char* name;
        bool flight;
    } cases[] = {{"the start screen", false}, {"the flight", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fresh_folder();
        Script s;
        int f = 150;
        if (c.flight) {
            type_name(s, f, "ed");
            s.click(f + 40, new_campaign_x, new_campaign_y);
            f = choose_last_offer_in_rows(s, f + 90, {belt_row});
            s.click(f, hub_launch_x, hub_launch_y);
            s.key(f + 40, "Space");
            f += 140;
        }
        alt_x(s, f);
        s.key(f + 20, "F12");
        s.frame = f + 200;
        const RunResult run = run_in(folder, s);
        EXPECT_EQ(run.status, 0) << run.log;
        EXPECT_FALSE(fs::exists(folder / "save" / "screens")) << "a grab after Alt+X was written";
        fs::remove_all(folder);
    }
}
// A terminate signal ends the windowed game as a quit does: at once, with exit status 0 and the player's
// configuration written. Run under xvfb-run; skipped where it is missing.
TEST(HubEffects, ATerminateSignalEndsTheWindowedGameAsAQuitDoes)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no xvfb-run";
    const fs::path folder = fresh_folder();
    const fs::path runtime = folder / "runtime";
    fs::create_directories(runtime);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::unsetenv("DROV_BACKEND");
        if (::chdir(folder.c_str()) == 0)
            ::execlp("xvfb-run", "xvfb-run", "-a", "./drovsw", "-arp", "-arw", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The game is up once it has written its graphics settings; the signal goes to the game itself.
    const fs::path settings = folder / "save" / "gfxcfg.dat";
    for (int wait = 0; wait < 400 && !fs::exists(settings); ++wait)
        ::usleep(50'000);
    ASSERT_TRUE(fs::exists(settings));
    ::usleep(500'000);
    pid_t game = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        pid_t parent = 0;
        if (stat >> pid >> name >> state >> parent && parent == child && name == "(drovsw)")
            game = static_cast<pid_t>(std::stoi(pid));
    }
    ASSERT_NE(game, 0);
    EXPECT_EQ(::kill(game, SIGTERM), 0);
    int status = -1;
    for (int wait = 0; wait < 400 && ::waitpid(child, &status, WNOHANG) == 0; ++wait)
        ::usleep(50'000);
    if (::waitpid(child, &status, WNOHANG) == 0) {
        // Ended by force, so that xvfb-run ends too and takes its display server with it.
        ::kill(game, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the game did not end on the signal";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists(folder / "save" / "quelm.cfg")) << "the quit's configuration";
    fs::remove_all(folder);
}
#endif
}  // namespace

// The preparation screens played headless on the sample data, each change followed to where it acts:
// the weapon load-out into the saved campaign, a HUD layout into the flight's gauge list, a key bound on
// the keys page into "player.iom" and the flight's key map, a research share into the saved campaign;
// and the load-out's refusal pop-up closed by its OK.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/base/symbol.h"
#include "engine/files/fileio.h"
#include "engine/input/iomap.h"
#include "engine/input/vanalog.h"
#include "engine/input/vbutton.h"
#include "engine/input/vpov.h"
#include "engine/base/memory.h"
#include "game/utils/campstate.h"
#include "platform/core/vfs.h"
#include "game_road.h"
#include "sim/hud/gaugetable.h"
#include "sim/hud/hudlayout.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// Screen places (640 by 480): the hub's buttons, each screen's controls.
constexpr int hub_loadout_x = 320, hub_loadout_y = 188;
constexpr int hub_hud_x = 320, hub_hud_y = 230;
constexpr int hub_research_x = 320, hub_research_y = 272;
constexpr int effects_hub_options_x = 83, effects_hub_options_y = 144;
constexpr int clear_x = 568, clear_y = 24;
constexpr int weapon_1_x = 60, weapon_1_y = 126;       // the palette's second weapon
constexpr int frame_x = 580, frame_y = 340;            // the frame's ground, clear of its slots
constexpr int first_slot_x = 328, first_slot_y = 114;  // the frame's first place, a slot emptied by CLEAR
constexpr int popup_ok_x = 320, popup_ok_y = 288;
constexpr int ground_map_x = 161, ground_map_y = 127;  // the HUD palette's ground map (type 15)
constexpr int hud_slot_1_x = 377, hud_slot_1_y = 97;
constexpr int project_1_x = 113, project_1_y = 90;
constexpr int more_funding_x = 296, more_funding_y = 366;
constexpr int keys_tab_x = 307, keys_tab_y = 72;
constexpr int key_row_y = 122, key_row_height = 18, key_rows_x = 60;
constexpr int add_key_x = 64, apply_x = 504, key_buttons_y = 358;
constexpr int delete_1_x = 152, done_x = 130, done_y = 442;
// The question "apply the new keys?": its APPLY; the one-button notices' OK.
constexpr int question_apply_x = 216, question_y = 292, notice_ok_x = 320, notice_ok_y = 292;

constexpr int ground_map_type = 15, hud_slot = 1, step = 5, chosen_row = 9;

void drag(Script& s, int at, int x0, int y0, int x1, int y1)
{
    const auto line = [&s](int frame, const char* action, int x, int y) {
        s.lines.push_back(std::to_string(frame) + " mouse " + action + " " + std::to_string(x) + " " +
                          std::to_string(y));
    };
    line(at, "move", x0, y0);
    line(at + 2, "press", x0, y0);
    line(at + 4, "move", (x0 + x1) / 2, (y0 + y1) / 2);
    line(at + 6, "move", x1, y1);
    line(at + 8, "release", x1, y1);
}

// A new campaign's hub at frame hub (the intro movies skipped); the hub's save screen into a slot, and
// the OK of the pop-up that says the save was made.
constexpr int hub = 300;
Script from_hub()
{
    Script s;
    for (const int f : {20, 60, 100, 140})
        s.key(f, "Space");
    s.click(210, new_campaign_x, new_campaign_y);
    return s;
}
int save(Script& s, int f, int slot)
{
    s.click(f, hub_save_x, hub_save_y);
    s.click(f + 30, save_slot_x, save_slot_y + slot_step_y * slot);
    s.click(f + 50, save_result_ok_x, save_result_ok_y);
    return f + 80;
}

int16_t i16(const std::string& b, size_t at)
{
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

std::string saved(const fs::path& folder, int slot)
{
    const std::string bytes = read_file(folder / "save" / ("Drov00" + std::to_string(slot) + ".sav"));
    EXPECT_EQ(bytes.size(), CAMPAIGN_STATE_SIZE) << "slot " << slot;
    return bytes.size() == CAMPAIGN_STATE_SIZE ? bytes : std::string(CAMPAIGN_STATE_SIZE, '\0');
}

size_t hud_offset(int layout, int slot)
{
    return CS_HUD_LAYOUTS + (static_cast<size_t>(layout) * HUD_SLOTS + slot) * 4;
}

// ---- the checks of each case, on the folder the run left

void loadout_saved(const fs::path& folder)
{
    const std::string after = saved(folder, 0);
    const int ship = i16(after, CS_PLAYER_SHIP_TYPE);
    ASSERT_TRUE(ship >= 0 && ship < LOADOUT_SHIP_COUNT);
    EXPECT_EQ(static_cast<uint8_t>(after[CS_LOADOUT_LENGTHS + ship]), 1) << "the cleared frame holds one weapon";
    EXPECT_EQ(static_cast<uint8_t>(after[CS_LOADOUT_WEAPONS + ship * LOADOUT_WEAPON_LIMIT]), 1);
}

// The saved campaign goes into the campaign state and the flight builds its gauges from it.
std::vector<HudGauge> flight_gauges(const std::string& campaign)
{
    std::copy(campaign.begin(), campaign.end(), campaign_state);
    hud_gauge_list = list_create();
    hud_create_gauges();
    std::vector<HudGauge> gauges;
    while (list_count(hud_gauge_list) > 0) {
        auto* const gauge = static_cast<HudGauge*>(list_pop_front(hud_gauge_list));
        gauges.push_back(*gauge);
        block_free(gauge, sizeof(HudGauge));
    }
    list_destroy(hud_gauge_list);
    hud_gauge_list = nullptr;
    return gauges;
}

void hud_in_flight(const fs::path& folder)
{
    const std::string before = saved(folder, 0), after = saved(folder, 1);
    ASSERT_EQ(i16(after, CS_HUD_LAYOUT_INDEX), 0);
    EXPECT_EQ(i16(after, hud_offset(0, hud_slot)), ground_map_type);
    EXPECT_EQ(i16(after, hud_offset(0, hud_slot) + 2), 0);
    for (int slot = 0; slot < HUD_SLOTS; ++slot) {
        if (slot != hud_slot) {
            EXPECT_EQ(i16(after, hud_offset(0, slot)), i16(before, hud_offset(0, slot))) << "slot " << slot;
        }
    }
    const std::vector<HudGauge> was = flight_gauges(before), is = flight_gauges(after);
    EXPECT_EQ(is.size(), was.size() + 1) << "every instrument of the layout is still flown";
    const HudGaugeType* const ground_map = hud_gauge_type(ground_map_type);
    ASSERT_NE(ground_map, nullptr);
    bool found = false;
    for (const HudGauge& gauge : is)
        found |= gauge.anchor == &hud_slot_anchor[hud_slot] && gauge.draw == ground_map->draw;
    EXPECT_TRUE(found) << "the ground map is drawn at slot " << hud_slot;
}

void research_saved(const fs::path& folder)
{
    const std::string before = saved(folder, 0), after = saved(folder, 1);
    EXPECT_EQ(i16(after, CS_RESEARCH_POOL), i16(before, CS_RESEARCH_POOL) - step);
    int raised = 0;
    for (int project = 0; project < RD_PROJECT_COUNT; ++project) {
        const int change = i16(after, rd_project_offset(project) + RD_ALLOCATION) -
                           i16(before, rd_project_offset(project) + RD_ALLOCATION);
        EXPECT_TRUE(change == 0 || change == step) << project;
        raised += change == step;
    }
    EXPECT_EQ(raised, 1);
}

// The commands of the keys page in list order: "commands.dat" read backwards.
std::vector<std::string> page_actions(const fs::path& folder)
{
    std::istringstream in(read_file(folder / "data/language/english/commands.dat"));
    std::vector<std::string> actions;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, action;
        if (words >> keyword >> action && keyword == "ITEM")
            actions.insert(actions.begin(), action);
    }
    return actions;
}

void key_in_flight_map(const fs::path& folder)
{
    const std::vector<std::string> actions = page_actions(folder);
    ASSERT_GT(actions.size(), static_cast<size_t>(chosen_row));
    const std::string action = actions[chosen_row];
    const std::string map = read_file(folder / "save" / "player.iom");
    EXPECT_NE(map.find("BUTTON " + action + " NORMAL G SCA U \r\n"), std::string::npos) << map;
    setup_symbols();
    setup_symbol_constants();
    vbutton_setup();
    vanalog_setup();
    vpov_setup();
    map_setup();
    fileio_root* const root = fileio_define_root(vfs_windows_path((folder / "save").string().c_str()).c_str(), nullptr);
    fileio_path* const path = fileio_define_path("", root);
    EXPECT_EQ(map_load(path, "player.iom"), 1);
    static std::string log;
    log.clear();
    map_button(
        VBUTTON_PRESS, action.c_str(), [](intptr_t, int state) { log += state ? "down" : "up"; }, 0);
    vbutton_set_state(map_button_number("G"), 1);
    vbutton_set_state(map_button_number("G"), 0);
    EXPECT_EQ(log, "down") << action;
    map_tidyup();
    fileio_free_path(path);
    vpov_tidyup();
    vanalog_tidyup();
    vbutton_tidyup();
    free_symbols();
}

void popup_closed(const fs::path& folder)
{
    const fs::path grabs = folder / "save" / "screens";
    const std::string without = read_file(grabs / "gui00000.pcx"), with = read_file(grabs / "gui00001.pcx"),
                      closed = read_file(grabs / "gui00002.pcx");
    ASSERT_FALSE(without.empty());
    EXPECT_NE(with, without) << "the refusal shows its pop-up";
    EXPECT_EQ(closed, without) << "OK closes the pop-up";
}

// ---- the scripts

Script loadout_road()
{
    Script s = from_hub();
    s.click(hub, hub_loadout_x, hub_loadout_y);
    s.click(hub + 30, clear_x, clear_y);
    drag(s, hub + 50, weapon_1_x, weapon_1_y, first_slot_x, first_slot_y);
    s.click(hub + 80, back_x, back_y);
    s.frame = save(s, hub + 110, 0) + 20;
    return s;
}

Script hud_road()
{
    Script s = from_hub();
    const int f = save(s, hub, 0);
    s.click(f, hub_hud_x, hub_hud_y);
    drag(s, f + 30, ground_map_x, ground_map_y, hud_slot_1_x, hud_slot_1_y);
    s.click(f + 60, back_x, back_y);
    s.frame = save(s, f + 90, 1) + 20;
    return s;
}

Script research_road()
{
    Script s = from_hub();
    const int f = save(s, hub, 0);
    s.click(f, hub_research_x, hub_research_y);
    s.click(f + 30, project_1_x, project_1_y);
    s.click(f + 50, more_funding_x, more_funding_y);
    s.click(f + 70, back_x, back_y);
    s.frame = save(s, f + 100, 1) + 20;
    return s;
}

Script keys_road()
{
    Script s = from_hub();
    s.click(hub, effects_hub_options_x, effects_hub_options_y);
    s.click(hub + 30, keys_tab_x, keys_tab_y);
    s.click(hub + 60, key_rows_x, key_row_y + key_row_height * chosen_row + key_row_height / 2);
    s.click(hub + 80, add_key_x, key_buttons_y);
    s.key(hub + 100, "G");
    s.click(hub + 130, apply_x, key_buttons_y);
    s.frame = hub + 180;
    return s;
}

// The first command's only key deleted, DONE, the question's APPLY refused (a command has no key), the
// command given G, APPLY and the OK of "keys saved": the page stays, and a key then bound to another
// command is applied there too.
Script refused_keys_road()
{
    Script s = from_hub();
    const int row_0_y = key_row_y + key_row_height / 2;
    s.click(hub, effects_hub_options_x, effects_hub_options_y);
    s.click(hub + 30, keys_tab_x, keys_tab_y);
    s.click(hub + 50, key_rows_x, row_0_y);
    s.click(hub + 70, delete_1_x, key_buttons_y);
    s.click(hub + 90, done_x, done_y);
    s.click(hub + 110, question_apply_x, question_y);
    s.click(hub + 130, notice_ok_x, notice_ok_y);
    s.click(hub + 150, key_rows_x, row_0_y);
    s.click(hub + 170, add_key_x, key_buttons_y);
    s.key(hub + 190, "G");
    s.click(hub + 210, apply_x, key_buttons_y);
    s.click(hub + 230, notice_ok_x, notice_ok_y);
    s.click(hub + 260, key_rows_x, key_row_y + key_row_height * chosen_row + key_row_height / 2);
    s.click(hub + 280, add_key_x, key_buttons_y);
    s.key(hub + 300, "Z");
    s.click(hub + 320, apply_x, key_buttons_y);
    s.frame = hub + 360;
    return s;
}

void both_keys_applied(const fs::path& folder)
{
    const std::vector<std::string> actions = page_actions(folder);
    ASSERT_GT(actions.size(), static_cast<size_t>(chosen_row));
    const std::string map = read_file(folder / "save" / "player.iom");
    EXPECT_NE(map.find("BUTTON " + actions[0] + " NORMAL G SCA U \r\n"), std::string::npos) << map;
    EXPECT_NE(map.find("BUTTON " + actions[chosen_row] + " NORMAL Z SCA U \r\n"), std::string::npos)
        << "the page stayed after the refused DONE: " << map;
}

// Weapons dropped until the frame refuses them, each refusal closed with OK; then the grab without a
// pop-up, one more refusal (grabbed) and its OK (grabbed), the pointer on OK for all three.
Script popup_road()
{
    Script s = from_hub();
    s.click(hub, hub_loadout_x, hub_loadout_y);
    s.click(hub + 30, clear_x, clear_y);
    int f = hub + 50;
    for (int n = 0; n < 9; ++n, f += 20) {
        drag(s, f, weapon_1_x, weapon_1_y, frame_x, frame_y);
        s.click(f + 12, popup_ok_x, popup_ok_y);
    }
    s.key(f + 10, "F12");
    drag(s, f + 20, weapon_1_x, weapon_1_y, frame_x, frame_y);
    s.lines.push_back(std::to_string(f + 32) + " mouse move " + std::to_string(popup_ok_x) + " " +
                      std::to_string(popup_ok_y));
    s.key(f + 40, "F12");
    s.click(f + 50, popup_ok_x, popup_ok_y);
    s.key(f + 70, "F12");
    s.frame = f + 90;
    return s;
}

struct Case {
    const char* name;
    Script (*road)();
    void (*check)(const fs::path&);
};

const Case cases[] = {
    {"load-out into the saved campaign", loadout_road, loadout_saved},
    {"HUD layout into the flight's gauges", hud_road, hud_in_flight},
    {"research share into the saved campaign", research_road, research_saved},
    {"key binding into player.iom and the flight's key map", keys_road, key_in_flight_map},
    {"a refused DONE forgotten once the keys apply", refused_keys_road, both_keys_applied},
    {"load-out pop-up closed by OK", popup_road, popup_closed},
};

TEST(GameScreenEffects, EachScreenChangeReachesWhatUsesIt)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = run_game(c.road());
        c.check(folder);
        fs::remove_all(folder);
    }
}
#endif
}  // namespace

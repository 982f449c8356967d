// Clicks on the first frame a screen can take them, played headless on a copy of the sample tree: the hub
// entered again from the news (by its BACK) and from the load screen (by a slot) takes a click in the very
// next frame and opens the screen clicked (the planets as a click made at leisure opens them; the cards).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The hub's news, planets and cards buttons; the news screen's BACK and the planets' BACK.
constexpr int hub_news_x = 250, hub_news_y = 312;
constexpr int hub_planets_x = 390, hub_planets_y = 312;
constexpr int hub_cards_x = 84, hub_cards_y = 184;
constexpr int news_back_x = 130, news_back_y = 442;
constexpr int planets_back_x = 130, planets_back_y = 442;

// Move, press and release in one frame, as a quick player or a scripted pointer gives them.
void click_at_once(Script& s, int at, int x, int y)
{
    for (const char* const action : {"move", "press", "release"})
        s.lines.push_back(std::to_string(at) + " mouse " + action + " " + std::to_string(x) + " " + std::to_string(y));
}

// The screen's heading strip (its top 40 rows), which names the screen.
std::string heading(const fs::path& grab)
{
    const Picture p = decode_pcx(read_file(grab));
    if (p.width != 640 || p.height != 480)
        return "";
    return std::string(p.rgb.begin(), p.rgb.begin() + 640 * 40 * 3);
}

TEST(FirstClick, TheHubTakesAClickOnItsFirstFrameBackFromTheNewsAndTheLoadScreen)
{
    Script s;
    s.click(190, new_campaign_x, new_campaign_y);
    s.key(220, "F12");  // 0: the hub
    s.click(230, hub_planets_x, hub_planets_y);
    s.key(250, "F12");  // 1: the planets, opened at leisure
    s.click(260, planets_back_x, planets_back_y);
    s.click(280, hub_news_x, hub_news_y);
    s.click(300, news_back_x, news_back_y);  // released at 304: the hub is entered in that frame
    click_at_once(s, 305, hub_planets_x, hub_planets_y);
    s.key(320, "F12");  // 2: the planets again
    s.click(330, planets_back_x, planets_back_y);
    s.click(350, hub_save_x, hub_save_y);
    s.click(370, save_slot_x, save_slot_y);
    s.click(390, save_result_ok_x, save_result_ok_y);
    s.click(410, hub_load_x, hub_load_y);
    s.click(430, load_slot_x, load_slot_y);  // released at 434: loaded, and the hub entered
    click_at_once(s, 435, hub_cards_x, hub_cards_y);
    s.key(440, "F12");  // 3: the cards (read at the next frame; the heading shows at once)
    s.frame = 450;
    const fs::path folder = run_game(s);
    const fs::path grabs = folder / "save" / "screens";
    const std::string hub = heading(grabs / "gui00000.pcx");
    const std::string planets = heading(grabs / "gui00001.pcx");
    ASSERT_FALSE(hub.empty());
    ASSERT_NE(planets, hub);
    EXPECT_EQ(heading(grabs / "gui00002.pcx"), planets) << "PLANETS clicked on the hub's first frame after the news";
    const std::string cards = heading(grabs / "gui00003.pcx");
    ASSERT_FALSE(cards.empty());
    EXPECT_NE(cards, hub) << "CARDS clicked on the hub's first frame after a load";
    EXPECT_NE(cards, planets);
    if (!HasFailure())
        fs::remove_all(folder);
}
#endif
}  // namespace

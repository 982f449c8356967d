// The game program opens and closes each of the flight's overlay screens during a mission: a headless
// run on a copy of the sample tree with a person's input. While an overlay is up its own input map
// replaces the flight's; the grab key (F12) is bound in every one of them, so a grab is written while
// each overlay is up (a picture of the overlay) and another once it is closed (the flight again).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The overlays' keys in the sample maps: each opens its overlay from the flight and closes it again.
constexpr const char* overlay_keys[] = {"F1", "F2", "F3", "Escape"};

// A new campaign, a mission chosen and launched, the briefing left; then for each overlay: open it,
// F12 (a grab of the overlay), close it, F12 (a grab of the flight). Alt+X ends the run.
Script overlay_road()
{
    Script s;
    s.click(150, new_campaign_x, new_campaign_y);
    int f = choose_last_offer(s, 190);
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

TEST(GameOverlayRun, EachOverlayTakesTheKeysWhileItIsUpAndGivesThemBack)
{
    const fs::path folder = run_game(overlay_road());
    if (HasFailure())
        return;
    const fs::path screens = folder / "save" / "screens";
    std::vector<std::string> grabs;
    std::vector<std::string> expected;
    for (int n = 0; n < 2 * static_cast<int>(std::size(overlay_keys)) + 2; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "grab%04d.pcx", n);
        if (fs::exists(screens / name))
            grabs.push_back(name);
        if (n < 2 * static_cast<int>(std::size(overlay_keys)))
            expected.push_back(name);
    }
    EXPECT_EQ(grabs, expected) << "one grab while each overlay was up and one after it was closed\n"
                               << read_file(folder / "run.log");
    // Each overlay's grab shows the overlay, not the flight that the grab after it shows.
    for (size_t k = 0; k + 1 < grabs.size(); k += 2)
        EXPECT_NE(read_file(screens / grabs[k]), read_file(screens / grabs[k + 1])) << grabs[k];
    fs::remove_all(folder);
}
#endif
}  // namespace

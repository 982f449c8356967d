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

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The overlays' keys in the sample maps: each opens its overlay from the flight and closes it again.
constexpr const char* overlay_keys[] = {"F1", "F2", "F3", "Escape"};

// A new campaign, a mission chosen and launched, the briefing left; then for each overlay: open it,
// F12 (nothing: the overlay's map is loaded), close it, F12 (a grab of the flight). Alt+X ends the run.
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

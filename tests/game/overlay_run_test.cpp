// The game program shows each outside view and opens and closes each of the flight's overlay screens
// during one mission: a headless run on a copy of the sample tree with a person's input. Each outside
// view shows the player's ship. While an overlay is up its own input map replaces the flight's; the
// grab key (F12) is bound in every one of them, so a grab is written while each overlay is up (a
// picture of the overlay) and another once it is closed (the flight again).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The outside views' keys in the sample flight map: port, starboard, above, below, ahead.
constexpr const char* outside_keys[] = {"SemiColon", "Quote", "Slash", "BackQuote", "PadPlus"};
constexpr int outside_count = static_cast<int>(std::size(outside_keys));

// The overlays' keys in the sample maps: each opens its overlay from the flight and closes it again.
constexpr const char* overlay_keys[] = {"F1", "F2", "F3", "Escape"};

// The pixels of the largest 4-connected body of lit pixels in the middle half of a picture.
int largest_lit_blob(const Picture& p)
{
    const int x0 = p.width / 4, x1 = 3 * p.width / 4, y0 = p.height / 4, y1 = 3 * p.height / 4;
    const auto lit = [&p](int x, int y) {
        const uint8_t* const c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
        return c[0] + c[1] + c[2] > 120;
    };
    std::vector<char> seen(p.rgb.size() / 3, 0);
    int best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            if (seen[static_cast<size_t>(y) * p.width + x] || !lit(x, y))
                continue;
            int size = 0;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[static_cast<size_t>(y) * p.width + x] = 1;
            while (!stack.empty()) {
                const auto [cx, cy] = stack.back();
                stack.pop_back();
                ++size;
                for (const auto& [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1)
                        continue;
                    char& mark = seen[static_cast<size_t>(ny) * p.width + nx];
                    if (!mark && lit(nx, ny)) {
                        mark = 1;
                        stack.push_back({nx, ny});
                    }
                }
            }
            best = std::max(best, size);
        }
    return best;
}

// A new campaign, the asteroid belt's last offer (a flight in space, lit by the sun from every outside view)
// launched, the briefing left; then for each overlay: open it,
// F12 (a grab of the overlay), close it, F12 (a grab of the flight). Alt+X ends the run.
Script overlay_road()
{
    Script s;
    int f = launch_last_offer(s, {0}) + 70;
    // Each outside view, grabbed; then back to the cockpit.
    for (const char* key : outside_keys) {
        s.key(f, key);
        s.key(f + 10, "F12");
        f += 20;
    }
    s.key(f, "Pad8");
    f += 20;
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

TEST(GameOverlayRun, OutsideViewsShowTheShipAndEachOverlayTakesTheKeysAndGrabsWhileItIsUp)
{
    const fs::path folder = run_game(overlay_road());
    if (HasFailure())
        return;
    const fs::path screens = folder / "save" / "screens";
    std::vector<std::string> grabs;
    std::vector<std::string> expected;
    const int overlay_grabs = 2 * static_cast<int>(std::size(overlay_keys));
    for (int n = 0; n < outside_count + overlay_grabs + 2; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "grab%04d.pcx", n);
        if (fs::exists(screens / name))
            grabs.push_back(name);
        if (n < outside_count + overlay_grabs)
            expected.push_back(name);
    }
    ASSERT_EQ(grabs, expected) << "a grab of each outside view, one while each overlay was up and one after it "
                                  "was closed\n"
                               << read_file(folder / "run.log");
    // The ship stands in the middle of each outside view: a body of lit pixels far larger than any
    // star or rock of the backdrop.
    for (int k = 0; k < outside_count; ++k)
        EXPECT_GE(largest_lit_blob(decode_pcx(read_file(screens / grabs[k]))), 150) << outside_keys[k];
    // Each overlay's grab shows the overlay, not the flight that the grab after it shows.
    for (size_t k = outside_count; k + 1 < grabs.size(); k += 2)
        EXPECT_NE(read_file(screens / grabs[k]), read_file(screens / grabs[k + 1])) << grabs[k];
    fs::remove_all(folder);
}
#endif
}  // namespace

// The player flies with the keys: a headless run of the game program with the default controller
// setting (the joystick) and no joystick plugged in, in which a held arrow key turns the ship. The
// flight's screen grabs show it: the stars stay in place while the ship flies straight, and the sky
// sweeps across the view while the key is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The bright pixels of a grab (stars, space dust, planets), and how many lie at the same places in two
// grabs of one size.
std::vector<bool> bright(const Picture& p)
{
    constexpr uint8_t dark_most = 64;
    std::vector<bool> lit(p.rgb.size() / 3);
    for (size_t i = 0; i < lit.size(); ++i)
        lit[i] = p.rgb[3 * i] > dark_most || p.rgb[3 * i + 1] > dark_most || p.rgb[3 * i + 2] > dark_most;
    return lit;
}

// Only the top third counts: the sky, above the horizon of a level flight over a moon, whose ground
// stays lit wherever the ship points.
int common_bright(const Picture& a, const Picture& b)
{
    const std::vector<bool> lit_a = bright(a);
    const std::vector<bool> lit_b = bright(b);
    const size_t sky = static_cast<size_t>(a.width) * (a.height / 3);
    int count = 0;
    for (size_t i = 0; i < sky && i < lit_a.size() && i < lit_b.size(); ++i)
        count += lit_a[i] && lit_b[i];
    return count;
}

// From the campaign into a flight (as the flight run does); once the view is the pilot's, three grabs:
// one, another after 40 frames of straight flight, and a third after 40 frames with the left arrow held.
Script keyboard_road()
{
    Script s;
    const int f = launch_last_offer(s);
    // The HUD off: its gauges stay in place whatever the ship does.
    s.key(f + 300, "H");
    s.key(f + 310, "F12");
    s.key(f + 350, "F12");
    s.lines.push_back(std::to_string(f + 352) + " key Left down");
    s.lines.push_back(std::to_string(f + 392) + " key Left up");
    s.key(f + 392, "F12");
    s.frame = f + 410;
    return s;
}

TEST(GameKeyboardFlight, TheArrowKeysTurnTheShipWithoutAJoystick)
{
    const fs::path folder = run_game(keyboard_road());
    if (HasFailure())
        return;
    const fs::path screens = folder / "save" / "screens";
    const Picture first = decode_pcx(read_file(screens / "grab0000.pcx"));
    const Picture straight = decode_pcx(read_file(screens / "grab0001.pcx"));
    const Picture turned = decode_pcx(read_file(screens / "grab0002.pcx"));
    ASSERT_GT(first.width, 0) << "no flight grab";
    ASSERT_EQ(straight.rgb.size(), first.rgb.size());
    ASSERT_EQ(turned.rgb.size(), first.rgb.size());
    // Flying straight, the distant stars stay where they were (only the near dust moves); turning, the
    // whole sky sweeps past and hardly a lit pixel stays lit.
    const int flying = common_bright(first, straight);
    const int turning = common_bright(straight, turned);
    EXPECT_GE(flying, 20) << "the sky moved without a key";
    EXPECT_LT(4 * turning, flying) << "lit pixels kept: " << flying << " flying straight, " << turning << " turning";
    fs::remove_all(folder);
}
#endif
}  // namespace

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

// A 24-bit PCX grab decoded into one RGB triple a pixel (empty when it is not one).
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

Picture decode_pcx(const std::string& file)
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
    s.click(150, new_campaign_x, new_campaign_y);
    const int f = choose_last_offer(s, 190);
    s.click(f + 10, hub_launch_x, hub_launch_y);
    s.key(f + 50, "Space");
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

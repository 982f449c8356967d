// The save screen played headless on a copy of the sample tree: the line beside a slot's button shows the
// game saved there, behind the pop-up that tells the save was made and when the screen is entered again,
// while an empty slot's line stays blank.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game_road.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
#ifdef DROV_GAME_PROGRAM
using namespace game_road;

// The line beside a slot's button (640 by 480): from the button's right to the panel's edge.
constexpr int line_left = 196, line_right = 580, line_top = 68, line_height = 24;

// The bright pixels of a slot's line (the panel is dark, its text light).
int bright_pixels(const fs::path& grab, int slot)
{
    const Picture p = decode_pcx(read_file(grab));
    if (p.width != 640 || p.height != 480)
        return -1;
    int bright = 0;
    const int top = line_top + slot_step_y * slot;
    for (int y = top; y < top + line_height; ++y) {
        for (int x = line_left; x < line_right; ++x) {
            const uint8_t* const c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
            bright += c[0] + c[1] + c[2] > 400 ? 1 : 0;
        }
    }
    return bright;
}

TEST(SaveScreen, ASlotsLineShowsTheGameSavedThere)
{
    Script s;
    s.click(190, new_campaign_x, new_campaign_y);
    s.click(220, hub_save_x, hub_save_y);
    s.key(240, "F12");  // 0: the save screen, every slot empty
    s.click(250, save_slot_x, save_slot_y);
    s.key(280, "F12");  // 1: saved in slot 1, the pop-up open
    s.click(290, save_result_ok_x, save_result_ok_y);
    s.click(320, hub_save_x, hub_save_y);
    s.key(340, "F12");  // 2: the save screen entered again
    s.frame = 350;
    const fs::path folder = run_game(s);
    ASSERT_TRUE(fs::exists(folder / "save" / "Drov000.sav"));
    const fs::path grabs = folder / "save" / "screens";
    EXPECT_EQ(bright_pixels(grabs / "gui00000.pcx", 0), 0) << "an empty slot's line is blank";
    for (const char* grab : {"gui00001.pcx", "gui00002.pcx"}) {
        SCOPED_TRACE(grab);
        // "TURN 1, TESTER, 1 JAN" in the sample text font is some hundreds of pixels.
        EXPECT_GT(bright_pixels(grabs / grab, 0), 150) << "slot 1 shows its game";
        EXPECT_EQ(bright_pixels(grabs / grab, 1), 0) << "slot 2 stays blank";
    }
    if (!HasFailure())
        fs::remove_all(folder);
}
// A save is titled with the pilot's name whole, blanks and all, where the slot's line has room for it.
TEST(SaveScreen, ASavesTitleKeepsThePilotsWholeName)
{
    Script s;
    s.click(190, new_campaign_x, new_campaign_y);
    s.click(220, hub_save_x, hub_save_y);
    s.click(250, save_slot_x, save_slot_y);
    s.frame = 280;
    const fs::path folder = run_game(s, "-arp", "", "Nova pilot");
    const std::string bytes = read_file(folder / "save" / "Drov000.sav");
    ASSERT_GT(bytes.size(), 32u);
    // The title's 32 bytes at the file's start: the text and its end.
    EXPECT_EQ(std::string(bytes.c_str()), "TURN 1, Nova pilot");
    if (!HasFailure())
        fs::remove_all(folder);
}
#endif
}  // namespace

/*
 * Checks the texts the wingman screen lays out: figures, order, crew record, menu and portrait
 * names. A probe object stands in for the wingman, so each test sets wingman_id and the probe's
 * answers, asks wingman_screen_texts for the list, and looks a text up by its position. The
 * fixture borrows one row of the shared crew table and puts it back afterwards. Expected wording
 * comes from sim_text_line, which is why set-up loads the texts first.
 */
#include "sim/screens/wingscr.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/world/world.h"
#include "game/utils/campstate.h"
#include "game/utils/readdata.h"
#include "kit/simkit.h"
#include "overlayprobe.h"
#include "sim/frame/simclasslink.h"
#include "sim/frame/simglobals.h"
#include "sim/text/simfont.h"
#include "sim/text/simtext.h"
#include "kit/colours.h"

namespace {
// False when either pointer is null, so a colour that a failed lookup never set fails the check
// instead of being read.
bool wing_same_colour(const uint8_t* a, const uint8_t* b) { return a && b && std::memcmp(a, b, 4) == 0; }

class WingmanScreen : public SimTest {
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        simtext_load();
        overlay_probe_declare();
        // wso_table outlives the test and set_crew overwrites this row, so it is kept here for
        // TearDown.
        saved_crew = wso_table[crew];
    }
    void TearDown() override
    {
        wso_table[crew] = saved_crew;
        overlay_probe_reset();
        SimTest::TearDown();
    }
    // Makes the probe the current wingman and sets his value and strength. The probe must be
    // attached, as it is by default, for world_of to have an instance to fill.
    int32_t make_wingman(int32_t value, int32_t strength, const OverlayProbeAnswers& answers = {})
    {
        wingman_id = overlay_probe_new(answers);
        world_instance* const w = world_of(wingman_id);
        w->value = value;
        w->strength = strength;
        return wingman_id;
    }
    void set_crew(const char* first, const char* second, uint32_t a1, uint32_t a2, uint32_t a3)
    {
        wso_record& r = wso_table[crew];
        // Clears what the row held before, including the fields this helper does not set.
        std::memset(&r, 0, sizeof r);
        std::strncpy(r.name, first, sizeof r.name);
        std::strncpy(r.second_name, second, sizeof r.second_name);
        r.attribute[0] = a1;
        r.attribute[1] = a2;
        r.attribute[2] = a3;
        // The screen finds the crew record through this campaign index, so filling the table row
        // alone would not be enough.
        campaign_write_i16(CS_WINGMAN_INDEX, crew);
    }
    static const int16_t crew = 3;
    wso_record saved_crew{};
};

// The text and colour drawn centred on (x, y), or "" when none is.
std::string centred_at(const std::vector<OverlayText>& texts, int32_t x, int32_t y, const uint8_t** colour = nullptr)
{
    for (const OverlayText& t : texts) {
        int32_t w = 0, h = 0;
        overlay_text_size(t.kind, t.text, &w, &h);
        // Undoes the centring: a text 21 wide centred on 583 starts at 583 - 10 = 573. The halves
        // are cut to whole pixels, so the size must come from the text's own kind.
        if (t.x == x - w / 2 && t.y == y - h / 2) {
            if (colour)
                *colour = t.colour;
            return t.text;
        }
    }
    return "";
}

// Matches the stored corner exactly, with no allowance for the text's size. The colour is written
// only when a text is found.
std::string at(const std::vector<OverlayText>& texts, int32_t x, int32_t y, const uint8_t** colour = nullptr)
{
    for (const OverlayText& t : texts)
        if (t.x == x && t.y == y) {
            if (colour)
                *colour = t.colour;
            return t.text;
        }
    return "";
}

// The lower half of the value is hull and the upper half shield. With value 100, strength 20 gives
// hull 20 of 50, 40%, and no shield; with value 200, strength 150 gives full hull and 50 of 100
// shield. A value of 0 must give 0% for both.
TEST_F(WingmanScreen, ShieldAndHullFiguresAndTheirColours)
{
    const struct {
        int32_t value, strength;
        const char* shield;
        const uint8_t* shield_colour;
        const char* hull;
        const uint8_t* hull_colour;
    } cases[] = {{100, 100, "100%", green, "100%", green},
                 {100, 50, "0%", red, "100%", green},
                 {100, 20, "0%", red, "40%", red},
                 {200, 150, "50%", red, "100%", green},
                 {0, 5, "0%", red, "0%", red}};
    for (const auto& c : cases) {
        make_wingman(c.value, c.strength);
        const std::vector<OverlayText> texts = wingman_screen_texts(true);
        const uint8_t* colour = nullptr;
        EXPECT_EQ(centred_at(texts, 583, 160, &colour), c.shield) << c.value << " " << c.strength;
        EXPECT_TRUE(wing_same_colour(colour, c.shield_colour));
        EXPECT_EQ(centred_at(texts, 583, 230, &colour), c.hull) << c.value << " " << c.strength;
        EXPECT_TRUE(wing_same_colour(colour, c.hull_colour));
    }
}

TEST_F(WingmanScreen, AGoneWingmanShowsOneLineByHisFate)
{
    // Static, so the lambda below can read it without a capture.
    static int32_t fate = 0;
    sim_class_link.wingman_fate = [](int32_t) { return fate; };
    wingman_id = 0;
    for (const int32_t f : {0, -1, 2}) {
        fate = f;
        const std::vector<OverlayText> texts = wingman_screen_texts(false);
        // An assertion, because the checks below index the first text.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, sim_text_line(f == 0 ? 88 : 87));
        EXPECT_EQ(texts[0].x, 160);
        EXPECT_EQ(texts[0].y, 40);
        EXPECT_TRUE(wing_same_colour(texts[0].colour, red));
    }
}

TEST_F(WingmanScreen, CrewRecordOrderAndMenu)
{
    set_crew("Ana", "Korvel", 7, 4, 9);
    OverlayProbeAnswers answers;
    answers.order = 101;
    answers.name = "Mistral";
    make_wingman(100, 100, answers);
    wingman_screen_enter(0);
    EXPECT_EQ(overlay_probe_log(), std::vector<std::string>{std::to_string(wingman_id) + " new_orders 102 0"})
        << "entering asks the wingman for his status";
    const std::vector<OverlayText> texts = wingman_screen_texts(false);
    const uint8_t* colour = nullptr;
    EXPECT_EQ(at(texts, 155, 114, &colour), sim_text_line(93)) << "the order he held before the status request";
    EXPECT_TRUE(wing_same_colour(colour, white));
    EXPECT_EQ(at(texts, 160, 10, &colour), "(Ana)");
    EXPECT_TRUE(wing_same_colour(colour, cyan));
    EXPECT_EQ(at(texts, 160, 40), "Korvel");
    // The three attributes do not run down the screen in index order: 0 stands at 440, 1 at 300
    // and 2 at 370.
    EXPECT_EQ(centred_at(texts, 583, 440), "7");
    EXPECT_EQ(centred_at(texts, 583, 300), "4");
    EXPECT_EQ(centred_at(texts, 583, 370), "9");
    EXPECT_EQ(centred_at(texts, 583, 90), std::string(sim_text_line(96)) + " Mistral") << "no portrait: his type";
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(at(texts, 130, 190 + 35 * i), "F" + std::to_string(i + 1) + " " + sim_text_line(89 + i));
    wingman_screen_frame();
    wingman_screen_leave();
}

TEST_F(WingmanScreen, OrderLinesAndPortraits)
{
    const struct {
        int32_t order, line;
    } orders[] = {{100, 89}, {101, 93}, {102, 94}, {103, 90}, {104, 91}, {105, 92}, {106, 94}, {0, 94}};
    make_wingman(100, 100);
    for (const auto& o : orders) {
        // Set directly, so each order is tried without entering the screen again.
        wingman_shown_order = o.order;
        EXPECT_EQ(at(wingman_screen_texts(true), 155, 114), sim_text_line(o.line)) << o.order;
    }
    EXPECT_TRUE(centred_at(wingman_screen_texts(true), 583, 90).empty()) << "the portrait stands in its place";
    const char* const names[] = {"t_scout.sur", "t_mist.sur", "t_ald.sur", "t_cyc.sur", "t_sb68.sur"};
    for (int32_t type = 0; type < 5; ++type)
        EXPECT_STREQ(wingman_portrait_name(type), names[type]);
    EXPECT_EQ(wingman_portrait_name(5), nullptr);
    EXPECT_EQ(wingman_portrait_name(-1), nullptr);
}
}  // namespace

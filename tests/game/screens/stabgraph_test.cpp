// StabGraph: the graph's pixels for scripted histories, compared with the lines the walk must draw
// (stability with values out of range and the pending change, mine strength, planet offsets, one
// planet or all but the seceded, turn 1 and turn 30, both ends of the scroll), the pulse colours, the
// scroll table, pending changes and turns, the keys' stops, and the graph shown on the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/frameclock.h"
#include "game/screens/stabgraph.h"
#include "game/strategy/planets.h"
#include "game/utils/campstate.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/draw2d/draw2d.h"
#include "graphics/surface/surface.h"
#include "screens/screen_bench.h"

namespace {
// The graph's surface is 100 by 50: the axes meet at (5, 47); with ten turns and a top of 10 a column
// is 9 pixels and column j lies at x = 5 + 9j; value v lies at y = (475 - 45v) / 10.
constexpr int32_t W = 100;
// Heights run from y = 47 for value 0 up to y = 2 for value 10, which are the ends of the upright
// axis.
constexpr int32_t H = 50;
int32_t column_x(int32_t column) { return 5 + 9 * column; }
// A value step is 4.5 pixels, so the division comes last and cuts the whole sum: value 5 gives 250
// / 10 = 25 and value 6 gives 205 / 10 = 20. Rounding the step first would drift away from the
// graph's lines.
int32_t value_y(int32_t value) { return (475 - 45 * value) / 10; }

// A line in surface pixels; the planet decides its colour in expected().
struct Segment {
    int32_t x0, y0, x1, y1;
    int planet;
};

// A line from column c0 at value v0 to column c1 at value v1.
Segment seg(int planet, int32_t c0, int32_t v0, int32_t c1, int32_t v1)
{
    return {column_x(c0), value_y(v0), column_x(c1), value_y(v1), planet};
}

// Each picture test scripts histories, asks the graph to draw and compares its whole surface with
// one that expected() draws from a list of lines. Both use the same line and colour functions, so
// the comparison tests which lines are drawn and where; the colours themselves are checked by the
// pulse table and the region test. Column j shows history entry start_turn + j, so from start turn
// 1 the first value seen is turn 2's.
class StabGraphTest : public ScreenBench {
protected:
    void SetUp() override
    {
        ScreenBench::SetUp();
        // The class has to be declared before a script can make a StabGraph, hence here and not in
        // the tests.
        stabgraph_declare_class();
        // Mine list entries are set to -1 so that a planet's strength comes down to the bonus that
        // set_strength writes; the mine strength test asserts this before relying on it.
        for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
            for (int i = 0; i < PLANET_MINE_LIST_LENGTH; ++i)
                campaign_write_i16(planet_offset(planet) + PL_MINE_LIST + 2 * static_cast<size_t>(i), -1);
    }

    void TearDown() override
    {
        // The reference surfaces belong to the test and are released while the bench is still up,
        // before the base class takes it down.
        for (sSurface* const surface : references)
            free_surface(surface);
        references.clear();
        ScreenBench::TearDown();
    }

    // The graph is named g in every test, so a test that makes a second one kills the first and
    // runs a frame before.
    void make(const std::string& keys) { load("StabGraph g ( :area 0 0 100 50 " + keys + " )"); }

    static stabgraph_instance* graph() { return stabgraph_of(named("g")); }

    // The graph draws as its region's update asks it to.
    static void update() { send("g", "GUI_graphic_update", 0); }

    static std::vector<uint16_t> graph_pixels() { return pixels_of(graph()->surface); }

    // The pixels of the axes and the segments, each planet's in its colour, on a see-through surface.
    std::vector<uint16_t> expected(const std::vector<Segment>& segments, int flashing = -1)
    {
        sSurface* const surface = create_surface(SURFACE_COLOUR_KEY, W, H, 0, 0, 256, nullptr, nullptr);
        references.push_back(surface);
        // The render target and the clip window are shared with the graph's own drawing. They are
        // saved here and put back below, so that building a reference does not change where the
        // next update draws.
        sSurface* const previous = driver_slots.drv_set_render_target(surface);
        const ClipWindow saved = clip_window;
        gfx_set_clip(0, W - 1, 0, H - 1);
        const uint8_t clear[4] = {0, 0, 0, 0};
        driver_slots.drv_clear_rows(0, H - 1, clear);
        const uint8_t white[4] = {255, 255, 255, 255};
        // The axes come first and the lines go over them. Lines are then drawn in list order, so
        // where two of them share a pixel the later one shows, and a list must follow the graph's
        // own order of planets.
        draw_line(5, 47, 5, 2, white);
        draw_line(5, 47, 95, 47, white);
        for (const Segment& s : segments) {
            uint8_t colour[4];
            // A pulsing colour depends on the current tick, so expected() has to be called before
            // the ticks are moved on from the update it is compared with.
            stabgraph_planet_colour(s.planet, s.planet == flashing, game_ticks, colour);
            draw_line(s.x0, s.y0, s.x1, s.y1, colour);
        }
        driver_slots.drv_set_render_target(previous);
        gfx_set_clip(saved.x0, saved.x1, saved.y0, saved.y1);
        return pixels_of(surface);
    }

    static void set_strength(int planet, int value)
    {
        campaign_write_i16(planet_offset(planet) + PL_STRENGTH_BONUS, static_cast<int16_t>(value));
    }

    std::vector<sSurface*> references;
};

TEST_F(StabGraphTest, KeysAndDefaults)
{
    make(":single EARTH :EV :use_planet_offsets :start_turn 3");
    // The top and the number of turns were not given in the script, so these two are defaults; the
    // next four come from the keys.
    EXPECT_EQ(graph()->max_y, 10);
    EXPECT_EQ(graph()->turns_displayed, 10);
    EXPECT_EQ(graph()->start_turn, 3);
    EXPECT_EQ(graph()->single_planet, PLANET_EARTH);
    EXPECT_EQ(graph()->ev, 1);
    EXPECT_EQ(graph()->planet_offsets, 1);
    EXPECT_EQ(graph()->flash_planet, -1);
    ASSERT_NE(graph()->surface, nullptr);
    EXPECT_EQ(graph()->surface->width, W);
    EXPECT_EQ(graph()->surface->height, H);
    send("g", "kill");
    frame();
    // A name that is no planet is not an error: the graph falls back to -1, no single planet.
    make(":single pluto");
    EXPECT_EQ(graph()->single_planet, -1);
}

TEST_F(StabGraphTest, StabilityLinesEndWithThePendingChange)
{
    set_turn(4);
    set_stability_history(PLANET_MERCURY, {5, 6, 7, 8});
    make(":single mercury");
    update();
    // Turn 1's value 5 is not shown. The last line belongs to the current turn and runs from 8 to
    // 8 plus the pending change, which is still 0, so it is flat.
    EXPECT_EQ(graph_pixels(), expected({seg(0, 0, 6, 1, 7), seg(0, 1, 7, 2, 8), seg(0, 2, 8, 3, 8)}));
    EXPECT_EQ(graph()->redraw, 0);

    // The flag was cleared by the update, so the change must raise it again for the next one to
    // draw. Two changes of 1 add up: the last line ends at 8 + 2 = 10.
    send("g", "stabgraph_change", PLANET_MERCURY, 1);
    send("g", "stabgraph_change", PLANET_MERCURY, 1);
    update();
    EXPECT_EQ(graph()->flash_planet, PLANET_MERCURY);
    EXPECT_EQ(graph_pixels(), expected({seg(0, 0, 6, 1, 7), seg(0, 1, 7, 2, 8), seg(0, 2, 8, 3, 10)}));
}

TEST_F(StabGraphTest, ValuesAreHeldBetweenTheBottomAndTheTop)
{
    set_turn(4);
    // The recorded -3 is drawn at 0 and 15 at 10. The pending change is added before the limits
    // apply: 4 - 9 = -5 ends at 0.
    set_stability_history(PLANET_VENUS, {-3, -3, 15, 4});
    make(":single venus");
    send("g", "stabgraph_change", PLANET_VENUS, -9);
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(1, 0, 0, 1, 10), seg(1, 1, 10, 2, 4), seg(1, 2, 4, 3, 0)}));
}

TEST_F(StabGraphTest, MineStrengthWalksTheRecordedTurnsToTheCurrentStrength)
{
    set_turn(4);
    set_stability_history(PLANET_VENUS, {10, 10, 10, 10});
    // With :EV the graph follows the strength history, and its last line ends at the planet's
    // strength now, 7, where the stability graph would add a pending change.
    set_strength_history(PLANET_VENUS, {3, 4, 5, 6});
    set_strength(PLANET_VENUS, 7);
    ASSERT_EQ(planet_strength(PLANET_VENUS), 7);
    make(":single venus :EV");
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(1, 0, 4, 1, 5), seg(1, 1, 5, 2, 6), seg(1, 2, 6, 3, 7)}));
}

TEST_F(StabGraphTest, MineStrengthOfAFullWindowHasNoLastLine)
{
    // Turn 20 with ten turns shown from turn 1: the walk ends at the last column.
    set_turn(20);
    std::vector<int> flat(20, 10);
    std::vector<int> strength(20, 2);
    set_stability_history(PLANET_MARS, flat);
    set_strength_history(PLANET_MARS, strength);
    // The present strength differs from the flat history of 2, so a line to it would show up in
    // the comparison.
    set_strength(PLANET_MARS, 9);
    make(":single mars :EV");
    update();
    std::vector<Segment> lines;
    for (int32_t column = 0; column < 10; ++column)
        lines.push_back(seg(3, column, 2, column + 1, 2));
    EXPECT_EQ(graph_pixels(), expected(lines));
}

TEST_F(StabGraphTest, PlanetOffsetsGiveParallelLines)
{
    set_turn(3);
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        set_stability_history(planet, {5, 5, 5});
    make(":use_planet_offsets");
    update();
    std::vector<Segment> lines;
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet) {
        // Equal values would put the four planets' lines on top of each other. Planet n is moved
        // 2n pixels right and 2n up: Mars, planet 3, starts at (5 + 6, 25 - 6) = (11, 19).
        const int32_t o = 2 * planet;
        lines.push_back({column_x(0) + o, value_y(5) - o, column_x(1) + o, value_y(5) - o, planet});
        lines.push_back({column_x(1) + o, value_y(5) - o, column_x(2) + o, value_y(5) - o, planet});
    }
    EXPECT_EQ(graph_pixels(), expected(lines));
}

TEST_F(StabGraphTest, AllLeavesOutSecededPlanetsAndSingleShowsItsOwn)
{
    set_turn(3);
    // The planets get the values 1, 3, 5 and 7, so their lines lie apart and a missing or extra
    // one cannot hide behind another.
    for (int planet = 0; planet < INNER_PLANET_COUNT; ++planet)
        set_stability_history(planet, {2 * planet + 1, 2 * planet + 1, 2 * planet + 1});
    // A seceded planet is left out of the common graph, but its history is kept, so the single
    // graph further down still draws Earth's 5.
    set_planet(PLANET_EARTH, 0, 3, true);
    make(":single all");
    update();
    std::vector<Segment> lines;
    for (const int planet : {PLANET_MERCURY, PLANET_VENUS, PLANET_MARS}) {
        lines.push_back(seg(planet, 0, 2 * planet + 1, 1, 2 * planet + 1));
        lines.push_back(seg(planet, 1, 2 * planet + 1, 2, 2 * planet + 1));
    }
    EXPECT_EQ(graph_pixels(), expected(lines));
    EXPECT_EQ(campaign_read_i16(planet_offset(PLANET_MERCURY) + PL_SECEDED), 0) << "drawing changes nothing";

    send("g", "kill");
    frame();
    make(":single earth");
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(2, 0, 5, 1, 5), seg(2, 1, 5, 2, 5)}));
}

TEST_F(StabGraphTest, ASecededPlanetsLineEndsAtItsLastRecordedTurn)
{
    // Mars seceded after its fourth recorded turn and records no more: its own graph keeps the line up to
    // there, and draws nothing from the turns not recorded (no fall to the bottom).
    set_turn(7);
    set_stability_history(PLANET_MARS, {8, 7, 5, 4});
    set_planet(PLANET_MARS, 2, 3, true);
    make(":single mars");
    update();
    // Three lines would need a fifth entry. The planet's present stability, 2, is not joined on
    // either: the line stops at the last recorded 4.
    EXPECT_EQ(graph_pixels(), expected({seg(3, 0, 7, 1, 5), seg(3, 1, 5, 2, 4)}));
}

TEST_F(StabGraphTest, TurnOneClearsTheGraphAndStillRepaints)
{
    set_turn(3);
    set_stability_history(PLANET_MERCURY, {5, 5, 5});
    make(":single mercury");
    update();
    // This makes sure that something was drawn before, so that the empty surface below proves a
    // clearing. On turn 1 not even the axes are left.
    ASSERT_NE(graph_pixels(), std::vector<uint16_t>(W * H, 0));
    set_turn(1);
    // The start turn is already 1 and cannot go back, but the scroll still asks for a redraw,
    // which is what the test needs.
    send("g", "stabgraph_scroll", STABGRAPH_SCROLL_BACK);
    update();
    EXPECT_EQ(graph_pixels(), std::vector<uint16_t>(W * H, 0));
}

TEST_F(StabGraphTest, AGraphDrawnOnTurnOneDrawsAgainOnTheNextTurn)
{
    // Drawn on turn 1 (nothing but see-through), then the turn moves on with no change, flash or scroll
    // sent: the next update draws the new turn's lines.
    set_turn(1);
    set_stability_history(PLANET_MERCURY, {5});
    make(":single mercury");
    update();
    EXPECT_EQ(graph_pixels(), std::vector<uint16_t>(W * H, 0));
    // A second update on turn 1 must not settle the graph for good, or the turn change below,
    // which sends no message, would go unseen.
    update();
    set_turn(2);
    set_stability_history(PLANET_MERCURY, {5, 5});
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(0, 0, 5, 1, 5)}));
}

TEST_F(StabGraphTest, TurnThirtyShowsTheLastTenTurns)
{
    set_turn(30);
    std::vector<int> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(i % 10);
    set_stability_history(PLANET_EARTH, values);
    make(":single earth");
    // The latest window starts at 30 - 10 = 20.
    send("g", "stabgraph_scroll", STABGRAPH_SCROLL_LATEST);
    EXPECT_EQ(graph()->start_turn, 20);
    send("g", "stabgraph_change", PLANET_EARTH, 2);
    update();
    std::vector<Segment> lines;
    for (int32_t t = 21; t <= 29; ++t)
        lines.push_back(seg(2, t - 21, (t - 1) % 10, t - 20, t % 10));
    // The current turn's line takes the tenth column: it starts at 29 % 10 = 9, and 9 + 2 = 11 is
    // held at the top, 10.
    lines.push_back(seg(2, 9, 29 % 10, 10, 10));
    EXPECT_EQ(graph_pixels(), expected(lines));

    // Scrolled back to the first turns: the current turn is out of sight and gets no last line.
    for (int i = 0; i < 25; ++i)
        send("g", "stabgraph_scroll", STABGRAPH_SCROLL_BACK);
    EXPECT_EQ(graph()->start_turn, 1);
    update();
    lines.clear();
    for (int32_t t = 2; t <= 11; ++t)
        lines.push_back(seg(2, t - 2, (t - 1) % 10, t - 1, t % 10));
    EXPECT_EQ(graph_pixels(), expected(lines));
}

TEST_F(StabGraphTest, AFlashingPlanetPulses)
{
    set_turn(3);
    set_stability_history(PLANET_MARS, {5, 5, 5});
    make(":single mars");
    // A change of 0 moves no line but makes Mars the planet to flash; the second message switches
    // the pulsing on.
    send("g", "stabgraph_change", PLANET_MARS, 0);
    send("g", "stabgraph_flash_change", 1);
    set_ticks(30);
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(3, 0, 5, 1, 5), seg(3, 1, 5, 2, 5)}, PLANET_MARS));
    // Nothing is sent between the two updates, so a pulsing graph has to redraw by itself as the
    // ticks move on. Tick 30 lies in the rise to white and tick 60 in the fall back.
    set_ticks(60);
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(3, 0, 5, 1, 5), seg(3, 1, 5, 2, 5)}, PLANET_MARS));
    // Shows that the pulse colour at this tick differs from the steady one; without that the
    // comparisons above would pass for a graph that does not pulse.
    EXPECT_NE(expected({seg(3, 0, 5, 1, 5)}, PLANET_MARS), expected({seg(3, 0, 5, 1, 5)}));
}

TEST_F(StabGraphTest, PulseColourTable)
{
    struct Row {
        uint32_t ticks;
        uint8_t red, green, blue;
    };
    // Earth: red 0, green 127, blue 255.
    const Row rows[] = {
        {0, 0, 127, 255},    {25, 127, 191, 255}, {50, 255, 255, 255},
        {51, 249, 252, 255}, {75, 127, 191, 255}, {99, 5, 129, 255},
    };
    // The colour climbs to white over 50 ticks and falls back over the next 50, with fractions cut
    // off. At tick 25 green is 127 + 128 * 25 / 50 = 191; at tick 51, with 49 parts of 50 left,
    // red is 255 * 49 / 50 = 249. Without the pulse the ticks make no difference.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ticks);
        uint8_t colour[4];
        stabgraph_planet_colour(PLANET_EARTH, true, row.ticks, colour);
        EXPECT_EQ(colour[COLOUR_RED], row.red);
        EXPECT_EQ(colour[COLOUR_GREEN], row.green);
        EXPECT_EQ(colour[COLOUR_BLUE], row.blue);
        EXPECT_EQ(colour[COLOUR_ALPHA], 255);
        stabgraph_planet_colour(PLANET_EARTH, false, row.ticks, colour);
        EXPECT_EQ(colour[COLOUR_RED], 0);
        EXPECT_EQ(colour[COLOUR_GREEN], 127);
    }
}

TEST_F(StabGraphTest, ScrollTable)
{
    struct Row {
        int32_t direction, start, turn, shown, expected;
    };
    // Back stops at turn 1. On moves one turn while the new start is still before the current
    // turn, so 9 stays 9 on turn 10. Latest goes to turn minus turns shown, 15 - 10 = 5, and keeps
    // the old start when that falls below the first turn, as on turn 8. Turn 31 gives the results
    // of turn 30: 20 for latest, and 29 does not move on.
    const Row rows[] = {
        {STABGRAPH_SCROLL_BACK, 1, 10, 10, 1},    {STABGRAPH_SCROLL_BACK, 5, 10, 10, 4},
        {STABGRAPH_SCROLL_ON, 9, 10, 10, 9},      {STABGRAPH_SCROLL_ON, 3, 10, 10, 4},
        {STABGRAPH_SCROLL_ON, 1, 1, 10, 1},       {STABGRAPH_SCROLL_ON, 1, 2, 10, 1},
        {STABGRAPH_SCROLL_LATEST, 1, 15, 10, 5},  {STABGRAPH_SCROLL_LATEST, 3, 8, 10, 3},
        {STABGRAPH_SCROLL_LATEST, 3, 31, 10, 20}, {STABGRAPH_SCROLL_ON, 29, 31, 10, 29},
    };
    make("");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.direction << " from " << row.start << " on turn " << row.turn);
        set_turn(row.turn);
        // The fields are set directly, so one graph serves every row and no row depends on the
        // start left by the one before.
        graph()->start_turn = row.start;
        graph()->turns_displayed = row.shown;
        graph()->redraw = 0;
        send("g", "stabgraph_scroll", row.direction);
        EXPECT_EQ(graph()->start_turn, row.expected);
        // A scroll asks for a redraw even when the start turn stays where it was; the turn 1 tests
        // depend on that.
        EXPECT_EQ(graph()->redraw, 1);
    }
    const std::string message = expect_game_stop([&] { send("g", "stabgraph_scroll", 3); });
    EXPECT_NE(message.find("screens\\stabgraph"), std::string::npos) << message;
}

TEST_F(StabGraphTest, PendingChangesAreClearedOnceDrawn)
{
    set_turn(3);
    set_stability_history(PLANET_VENUS, {5, 5, 5});
    set_stability_history(PLANET_MARS, {2, 2, 2});
    // With Mercury and Earth seceded, the graph of all planets comes down to Venus and Mars, whose
    // lines are appended in that order.
    set_planet(PLANET_MERCURY, 0, 3, true);
    set_planet(PLANET_EARTH, 0, 3, true);
    make("");
    const auto venus_up = [](int amount) {
        return std::vector<Segment>{seg(1, 0, 5, 1, 5), seg(1, 1, 5, 2, 5 + amount)};
    };
    const auto mars_up = [](int amount) {
        return std::vector<Segment>{seg(3, 0, 2, 1, 2), seg(3, 1, 2, 2, 2 + amount)};
    };
    const auto both = [](std::vector<Segment> a, const std::vector<Segment>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The two changes for Venus add up to 5, so its last line runs from 5 to 10. Planet 7 does not
    // exist, and its change must leave no trace.
    send("g", "stabgraph_change", PLANET_VENUS, 2);
    send("g", "stabgraph_change", PLANET_VENUS, 3);
    send("g", "stabgraph_change", 7, 3);
    EXPECT_EQ(graph()->flash_planet, -1);
    update();
    // The amount is cleared by the drawing itself, yet the picture keeps it.
    EXPECT_EQ(graph()->change[PLANET_VENUS], 0);
    EXPECT_EQ(graph_pixels(), expected(both(venus_up(5), mars_up(0))));

    // A pulsing redraw of the same turn still shows them.
    send("g", "stabgraph_flash_change", 1);
    update();
    EXPECT_EQ(graph_pixels(), expected(both(venus_up(5), mars_up(0))));
    send("g", "stabgraph_flash_change", 0);

    // The next change replaces them.
    send("g", "stabgraph_change", PLANET_MARS, 4);
    update();
    EXPECT_EQ(graph_pixels(), expected(both(venus_up(0), mars_up(4))));

    // A later turn draws none of them.
    set_turn(4);
    set_stability_history(PLANET_VENUS, {5, 5, 5, 5});
    set_stability_history(PLANET_MARS, {2, 2, 2, 2});
    // On turn 4 the latest window would start at 4 - 10, so the start stays at 1; the message
    // serves to ask for the redraw. The last lines are flat again: Mars's change of 4 is not
    // carried into the new turn.
    send("g", "stabgraph_scroll", STABGRAPH_SCROLL_LATEST);
    update();
    EXPECT_EQ(graph_pixels(), expected({seg(1, 0, 5, 1, 5), seg(1, 1, 5, 2, 5), seg(1, 2, 5, 3, 5), seg(3, 0, 2, 1, 2),
                                        seg(3, 1, 2, 2, 2), seg(3, 2, 2, 3, 2)}));
}

// A stop ends the script's load half-way, so each key is a test of its own.
class StabGraphKeyTest : public StabGraphTest, public testing::WithParamInterface<const char*> {};

TEST_P(StabGraphKeyTest, AZeroTopOrTurnCountStopsNamingTheGraph)
{
    // The scale divides by the top and by the number of turns, so the graph must refuse such
    // values while it is being made. The message names the graph, which tells a script writer
    // which object to look at.
    const std::string message = expect_game_stop([&] { make(GetParam()); });
    EXPECT_NE(message.find("StabGraph g:"), std::string::npos) << message;
}
INSTANTIATE_TEST_SUITE_P(Keys, StabGraphKeyTest, testing::Values(":max_y 0", ":number_turns_displayed 0", ":max_y -4"));

TEST_F(StabGraphTest, TheGraphShowsThroughItsRegion)
{
    set_turn(3);
    set_stability_history(PLANET_MERCURY, {5, 5, 5});
    // The region lies at (20, 30) and the graph is drawn from its corner, so graph pixel (x, y)
    // appears at (20 + x, 30 + y) on the screen. The :trans key lets the unpainted pixels show
    // what lies below.
    load(
        "Screen s ( :area 0 0 320 240 ) StabGraph g ( :area 0 0 100 50 :single mercury ) "
        "sRegion r ( :area 20 30 100 50 :parent s :graphic g :trans )");
    send("s", "GUI_enter");
    frame();
    frame();
    const uint16_t mercury = 0xFFE0;  // red 255, green 255, blue 0 in 5-6-5
    // The point where the two lines meet, graph pixel (14, 25), which is (34, 55) on the screen.
    EXPECT_EQ(target_pixel(20 + column_x(1), 30 + value_y(5)), mercury);
    EXPECT_EQ(target_pixel(20 + 5, 30 + 20), 0xFFFF) << "the axis";
    // Graph pixel (50, 10) lies clear of the axes and of the flat line at y = 25, so the colour
    // read here is the one behind the graph.
    const uint16_t background = target_pixel(20 + 50, 30 + 10);

    set_turn(1);
    // On turn 1 the graph is emptied, and the spot where the line was must show the background
    // again. That needs both the redraw of the graph and a repaint of what lies below it.
    send("g", "stabgraph_scroll", STABGRAPH_SCROLL_BACK);
    frame();
    EXPECT_EQ(target_pixel(20 + column_x(1), 30 + value_y(5)), background);
}
}  // namespace

// BarChart: the bar's width as a percentage of its picture's, an equal percentage changing nothing,
// percentages outside 0 to 100, a bar without a picture, and the one direction.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/barchart.h"
#include "screens/screen_bench.h"

namespace {
class BarChartTest : public ScreenBench {
protected:
    void SetUp() override
    {
        ScreenBench::SetUp();
        barchart_declare_class();
    }

    // A bar "bar" at (5, 6) over a picture 200 by 12.
    void make(const std::string& keys)
    {
        load("Graphic pic ( :area 0 0 200 12 ) BarChart bar ( :area 5 6 1 1 :graphic pic " + keys + " )");
    }

    static gui_rect area() { return barchart_of(named("bar"))->area; }
};

TEST_F(BarChartTest, TheBarIsItsPercentageOfThePicture)
{
    make(":percentage 50 :direction 3");
    EXPECT_EQ(area().x, 5);
    EXPECT_EQ(area().y, 6);
    EXPECT_EQ(area().w, 100);
    EXPECT_EQ(area().h, 12);
    send("bar", "set_barchart_percentage", 33);
    EXPECT_EQ(area().w, 66);
}

TEST_F(BarChartTest, AnEqualPercentageChangesNothing)
{
    make(":percentage 50");
    barchart_of(named("bar"))->area.w = 7;
    send("bar", "set_barchart_percentage", 50);
    EXPECT_EQ(area().w, 7);
}

TEST_F(BarChartTest, PercentagesAreHeldToTheWholePicture)
{
    make("");
    EXPECT_EQ(area().w, 0);
    send("bar", "set_barchart_percentage", -10);
    EXPECT_EQ(area().w, 0);
    send("bar", "set_barchart_percentage", 150);
    EXPECT_EQ(area().w, 200);
    EXPECT_EQ(barchart_of(named("bar"))->percentage, 150);
}

TEST_F(BarChartTest, ABarWithoutAPictureIsNeverResized)
{
    load("BarChart bar ( :area 5 6 9 9 :percentage 50 :direction 7 )");
    send("bar", "set_barchart_percentage", 20);
    EXPECT_EQ(area().w, 9);
    EXPECT_EQ(area().h, 9);
}

TEST_F(BarChartTest, AnotherDirectionStops)
{
    const std::string message = expect_game_stop([&] { make(":direction 2"); });
    EXPECT_NE(message.find("screens\\barchart"), std::string::npos) << message;
}
}  // namespace

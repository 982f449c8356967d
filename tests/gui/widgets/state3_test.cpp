// State3: a table of entries, presses, releases, focus and exits (the actions run and the graphic
// shown), the required graphics, and a ":graphic" dropped.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "gui/region/region.h"
#include "test_support.h"
#include "widgets/widget_fixture.h"

namespace {
// Loads a State3 region from a script, plays a string of operations on it, and compares the probe
// log and the current graphic with what is expected. The script's actions note 1 for up, 2 for
// high and 3 for down, so the log tells which state was entered. make must come first, since run,
// did and shown look the object up by its name "s".
class State3Test : public WidgetTest {
protected:
    void make(const std::string& graphics)
    {
        for (const char* probe : {"log", "gup", "gdown", "ghigh", "gx"})
            make_probe(probe);
        load("State3 s ( :area 0 0 10 10 :active_area " + graphics +
             " :Up_action 1 1 note1 log 1 :High_action 1 1 note1 log 2 :Down_action 1 1 note1 log 3 )");
    }

    static void run(const std::string& operations)
    {
        // A "|" empties the log, so only what follows it is checked. Mouse words become events at
        // (1, 1), inside the 10 by 10 area; other words get the GUI_ prefix, so "focus" is sent as
        // GUI_focus.
        std::istringstream words(operations);
        for (std::string op; words >> op;) {
            if (op == "|")
                probe_clear();
            else if (op == "down")
                event("s", GUI_EV_MLBUTTONDOWN, 1, 1);
            else if (op == "up")
                event("s", GUI_EV_MLBUTTONUP, 1, 1);
            else if (op == "rdown")
                event("s", GUI_EV_MRBUTTONDOWN, 1, 1);
            else
                send("s", ("GUI_" + op).c_str());
        }
    }

    static std::vector<std::string> did()
    {
        // Object ids are not fixed, so an id that ends a line is replaced by the name: with id 57,
        // "gup.GUI_graphic_load 57" becomes "gup.GUI_graphic_load s".
        const std::string id = " " + std::to_string(named("s"));
        std::vector<std::string> out;
        for (std::string line : probe_lines({"note1", "GUI_graphic_load", "GUI_graphic_free"})) {
            if (const size_t at = line.find(id); at != std::string::npos && at + id.size() == line.size())
                line.replace(at, id.size(), " s");
            out.push_back(line);
        }
        return out;
    }

    static std::string shown()
    {
        // An id of 0 means that the region holds no graphic.
        const int32_t graphic = gui_ref_id(region_of(named("s"))->graphic);
        return graphic ? gui_object_name(graphic) : "none";
    }
};

constexpr char graphics[] = ":up gup :down gdown :high ghigh";

struct State3Row {
    std::string operations;
    std::vector<std::string> expected;
    std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// State3Row; failures then show the operations instead of raw bytes.
void PrintTo(const State3Row& row, std::ostream* out) { *out << row.operations; }

class State3States : public State3Test, public testing::WithParamInterface<State3Row> {};

TEST_P(State3States, StateTable)
{
    const State3Row& row = GetParam();
    make(graphics);
    run(row.operations);
    EXPECT_EQ(did(), row.expected);
    EXPECT_EQ(shown(), row.shown);
}

// A release returns to the state that focus calls for: "down up" ends on gup with note 1, but
// after "focus" it ends on ghigh with note 2.
INSTANTIATE_TEST_SUITE_P(
    Rows, State3States,
    testing::ValuesIn(std::vector<State3Row>{
        {"", {}, "none"},
        {"enter",
         {"gup.GUI_graphic_load s", "gdown.GUI_graphic_load s", "ghigh.GUI_graphic_load s", "log.note1 1"},
         "gup"},
        {"enter | down", {"log.note1 3"}, "gdown"},
        {"enter | down up", {"log.note1 3", "log.note1 1"}, "gup"},
        {"enter | focus down up", {"log.note1 2", "log.note1 3", "log.note1 2"}, "ghigh"},
        {"enter | focus unfocus", {"log.note1 2", "log.note1 1"}, "gup"},
        // Other buttons do not press it; nothing happens before it is entered.
        {"enter | rdown", {}, "gup"},
        {"| down up", {}, "none"},
        {"enter | exit", {"gup.GUI_graphic_free s", "gdown.GUI_graphic_free s", "ghigh.GUI_graphic_free s"}, "none"},
    }));

TEST_F(State3Test, AGraphicGivenWithTheRegionKeyIsDropped)
{
    make(std::string(":graphic gx ") + graphics);
    // The graphic is freed during loading, before the region is entered, and none of the other
    // three has been loaded yet.
    EXPECT_EQ(did(), std::vector<std::string>{"gx.GUI_graphic_free s"});
    EXPECT_EQ(shown(), "none");
}

class State3Required : public State3Test, public testing::WithParamInterface<const char*> {};

TEST_P(State3Required, EachOfTheThreeGraphicsIsRequired)
{
    // Loading is expected to end the program, so make runs inside expect_exit, and the message it
    // returns must name the class.
    const std::string message = expect_exit([&] { make(GetParam()); });
    EXPECT_NE(message.find("state3"), std::string::npos) << message;
}

// Each string leaves out one key: high, down and up in turn.
INSTANTIATE_TEST_SUITE_P(Missing, State3Required,
                         testing::Values(":up gup :down gdown", ":up gup :high ghigh", ":down gdown :high ghigh"));
}  // namespace

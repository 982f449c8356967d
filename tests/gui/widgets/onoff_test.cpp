// OnOff: a state table of entries, exits, clicks, GUI_on and GUI_off, focus and enabling: the actions
// that run, the graphics loaded, freed and shown, the notices to the parent and the final state.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "gui/region/region.h"
#include "widgets/widget_fixture.h"

namespace {
class OnOffTest : public WidgetTest {
protected:
    // The probe log of the selectors that tell what the button did, with its id written as "b".
    static std::vector<std::string> did(int32_t button)
    {
        const std::string id = " " + std::to_string(button);
        std::vector<std::string> out;
        for (std::string line : probe_lines(
                 {"note1", "GUI_im_on", "GUI_im_off", "GUI_graphic_load", "GUI_graphic_free", "GUI_reset_draw"})) {
            if (const size_t at = line.find(id); at != std::string::npos && at + id.size() == line.size())
                line.replace(at, id.size(), " b");
            out.push_back(line);
        }
        return out;
    }

    // Runs the operations; "|" clears the log.
    void run(const std::string& operations)
    {
        std::istringstream words(operations);
        for (std::string op; words >> op;) {
            if (op == "|")
                probe_clear();
            else if (op == "click")
                event("b", GUI_EV_MLBUTTONCLK, 1, 1);
            else if (op == "on")
                send("b", "GUI_on");
            else if (op == "off")
                send("b", "GUI_off");
            else if (op == "grey" || op == "ungrey")
                send("b", "GUI_grayed", op == "grey" ? 1 : 0);
            else if (op == "update")
                send("b", "update");
            else
                send("b", ("GUI_" + op).c_str());
        }
    }

    static std::string shown(const char* region)
    {
        const int32_t graphic = gui_ref_id(region_of(named(region))->graphic);
        return graphic ? gui_object_name(graphic) : "none";
    }

    void make(const std::string& keys, const std::string& graphics)
    {
        for (const char* probe : {"log", "par", "gon", "goff", "ghigh", "gx"})
            make_probe(probe);
        load("OnOff b ( :area 0 0 10 10 :active_area :parent par " + keys + " " + graphics +
             " :On_action 1 1 note1 log 1 :Off_action 1 1 note1 log 0 :High_action 1 1 note1 log 2 )");
    }
};

constexpr char all_graphics[] = ":on gon :off goff :high ghigh";
constexpr char greyed_graphics[] = ":on gon :off goff :high ghigh :graphic_grayed gx";

struct OnOffRow {
    std::string keys;
    std::string graphics;
    std::string operations;
    std::vector<std::string> expected;
    int32_t on;
    std::string shown;
    bool enabled;
};

void PrintTo(const OnOffRow& row, std::ostream* out)
{
    *out << row.keys << " / " << row.graphics << " / " << row.operations;
}

std::vector<OnOffRow> state_rows()
{
    const std::vector<std::string> loads = {"gon.GUI_graphic_load b", "goff.GUI_graphic_load b",
                                            "ghigh.GUI_graphic_load b"};
    const auto entry = [&loads](std::vector<std::string> then) {
        std::vector<std::string> out = loads;
        out.insert(out.end(), then.begin(), then.end());
        return out;
    };
    const std::vector<std::string> turned_on = {"gon.GUI_reset_draw b", "log.note1 1", "par.GUI_im_on b"};
    const std::vector<std::string> turned_off = {"log.note1 0", "par.GUI_im_off b"};
    return {
        // Reading sets the state only.
        {"", all_graphics, "", {}, 0, "none", true},
        {":on_state", all_graphics, "", {}, 1, "none", true},
        // Every entry loads the graphics and applies the state: actions, graphic, parent's notice.
        {"", all_graphics, "enter", entry(turned_off), 0, "goff", true},
        {":on_state", all_graphics, "enter", entry(turned_on), 1, "gon", true},
        {":on_state", all_graphics, "enter exit | enter", entry(turned_on), 1, "gon", true},
        {"", all_graphics, "enter exit",
         entry({"log.note1 0", "par.GUI_im_off b", "gon.GUI_graphic_free b", "goff.GUI_graphic_free b",
                "ghigh.GUI_graphic_free b"}),
         0, "none", true},
        // Clicks toggle.
        {"", all_graphics, "enter | click", turned_on, 1, "gon", true},
        {"",
         all_graphics,
         "enter | click click",
         {"gon.GUI_reset_draw b", "log.note1 1", "par.GUI_im_on b", "log.note1 0", "par.GUI_im_off b"},
         0,
         "goff",
         true},
        // An on radio button ignores clicks; GUI_off still turns it off.
        {":radio :on_state", all_graphics, "enter | click", {}, 1, "gon", true},
        {":radio :on_state",
         all_graphics,
         "enter | click off click",
         {"log.note1 0", "par.GUI_im_off b", "gon.GUI_reset_draw b", "log.note1 1", "par.GUI_im_on b"},
         1,
         "gon",
         true},
        // Without hits clicks do nothing, GUI_on still works.
        {":no_hits", all_graphics, "enter | click", {}, 0, "goff", true},
        {":no_hits", all_graphics, "enter | on", turned_on, 1, "gon", true},
        // A change to the state it has does nothing.
        {":on_state", all_graphics, "enter | on", {}, 1, "gon", true},
        {"", all_graphics, "enter | off", {}, 0, "goff", true},
        // Free graphics: only the one shown is loaded, freed as the state changes.
        {":free",
         all_graphics,
         "enter",
         {"log.note1 0", "goff.GUI_graphic_load b", "par.GUI_im_off b"},
         0,
         "goff",
         true},
        {":free",
         all_graphics,
         "enter | on exit",
         {"goff.GUI_graphic_free b", "gon.GUI_graphic_load b", "gon.GUI_reset_draw b", "log.note1 1", "par.GUI_im_on b",
          "gon.GUI_graphic_free b"},
         1,
         "none",
         true},
        // Without an on graphic a button turned on disables itself, and enabling it applies the state
        // again (a disabled button runs no actions); with the whole area active and
        // ":no_disable_active" it stays enabled.
        {"", ":off goff :high ghigh", "enter | on", {"par.GUI_im_on b"}, 1, "none", false},
        {"", ":off goff :high ghigh", "enter | on enable", {"par.GUI_im_on b", "par.GUI_im_on b"}, 1, "none", false},
        {":no_disable_active", ":off goff", "enter | on", {"log.note1 1", "par.GUI_im_on b"}, 1, "none", true},
        // An entered, disabled button turned off is enabled and runs its Off actions once.
        {":on_state", all_graphics, "enter disable | off", turned_off, 0, "goff", true},
        // A button disabled at entry shows nothing until it is enabled.
        {":on_state", all_graphics, "disable enter", loads, 1, "none", false},
        {":on_state", all_graphics, "disable enter | enable", turned_on, 1, "gon", true},
        // The high graphic while the pointer is over an off button.
        {"", all_graphics, "enter | focus", {"log.note1 2"}, 0, "ghigh", true},
        {"", all_graphics, "enter | focus unfocus", {"log.note1 2", "log.note1 0"}, 0, "goff", true},
        {":on_state", all_graphics, "enter | focus", {}, 1, "gon", true},
        {":on_state", all_graphics, "enter | focus off", turned_off, 0, "ghigh", true},
        {"", ":on gon :off goff", "enter | focus", {}, 0, "goff", true},
        // Greyed, the grey graphic stands in for the state's one whatever the state does meanwhile; the
        // state's graphic comes back once ungreyed. (A tab left and entered again disables and enables
        // its buttons, which applies the state again.)
        {"", greyed_graphics, "enter grey update |", {}, 0, "gx", true},
        {"", greyed_graphics, "enter grey update | disable enable update", turned_off, 0, "gx", true},
        {"", greyed_graphics, "enter grey update disable enable update | ungrey update", {}, 0, "goff", true},
        {"", greyed_graphics, "enter grey update | on update", turned_on, 1, "gx", true},
        {"", greyed_graphics, "enter grey update on | ungrey update", {}, 1, "gon", true},
        {"",
         greyed_graphics,
         "enter grey update | focus unfocus update",
         {"log.note1 2", "log.note1 0"},
         0,
         "gx",
         true},
        // With free graphics the state's graphic is the one freed and loaded, never the grey one.
        {":free",
         greyed_graphics,
         "enter grey update | on",
         {"goff.GUI_graphic_free b", "gon.GUI_graphic_load b", "gon.GUI_reset_draw b", "log.note1 1",
          "par.GUI_im_on b"},
         1,
         "gx",
         true},
        {":free",
         greyed_graphics,
         "enter grey update on | exit",
         {"gon.GUI_graphic_free b", "gx.GUI_graphic_free b"},
         1,
         "none",
         true},
        // A graphic given with ":graphic" is freed and dropped.
        {"", ":graphic gx :on gon", "", {"gx.GUI_graphic_free b"}, 0, "none", true},
    };
}

class OnOffStates : public OnOffTest, public testing::WithParamInterface<OnOffRow> {};

TEST_P(OnOffStates, StateTable)
{
    const OnOffRow& row = GetParam();
    SCOPED_TRACE(row.keys + " / " + row.graphics + " / " + row.operations);
    make(row.keys, row.graphics);
    run(row.operations);
    EXPECT_EQ(did(named("b")), row.expected);
    EXPECT_EQ(send("b", "GUI_is_on"), row.on);
    EXPECT_EQ(shown("b"), row.shown);
    EXPECT_EQ((flags("b") & GF_ENABLED) != 0, row.enabled);
}

INSTANTIATE_TEST_SUITE_P(Rows, OnOffStates, testing::ValuesIn(state_rows()));

TEST_F(OnOffTest, OnAndOffAnswerTheIdOrZeroWhenNothingChanged)
{
    make("", all_graphics);
    send("b", "GUI_enter");
    EXPECT_EQ(send("b", "GUI_off"), 0);
    EXPECT_EQ(send("b", "GUI_on"), named("b"));
    EXPECT_EQ(send("b", "GUI_on"), 0);
    EXPECT_EQ(send("b", "GUI_off"), named("b"));
    // GUI_enable answers 0 when already enabled.
    EXPECT_EQ(send("b", "GUI_enable"), 0);
    send("b", "GUI_disable");
    EXPECT_EQ(send("b", "GUI_enable"), named("b"));
}
}  // namespace

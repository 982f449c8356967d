// Group: tables of members turned on and off under limits of 1, 2 and 0, the on and off lists,
// stepping through members, members that are gone, and selectors passed on to the members.
#include <gtest/gtest.h>

#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/objects/objtable.h"
#include "gui/core/guiref.h"
#include "gui/core/guiresult.h"
#include "widgets/widget_fixture.h"

namespace {
class GroupTest : public WidgetTest {
protected:
    // Group g with members P, Q and R (on from the start when named in initially_on).
    void make(const std::string& group_keys, const std::string& initially_on = "")
    {
        make_probe("log");
        std::string records = "Group g ( :area 0 0 64 48 " + group_keys + " ) ";
        int n = 1;
        for (const char* member : {"P", "Q", "R"}) {
            const bool on = initially_on.find(member) != std::string::npos;
            records += std::string("OnOff ") + member + " ( :area " + std::to_string(10 * n) +
                       " 0 5 5 :active_area :parent g" + (on ? " :on_state" : "") +
                       " :on gon :off goff :On_action 1 1 note1 log " + std::to_string(10 * n + 1) +
                       " :Off_action 1 1 note1 log " + std::to_string(10 * n) + " ) ";
            ++n;
        }
        make_probe("gon");
        make_probe("goff");
        load(records);
    }

    // Runs the operations: "enter", "P+" (GUI_on to P), "P-" (GUI_off to P), "next_on", "prev_on", "on",
    // "off" (to the group), "max=N", "|" (clears the log).
    static void run(const std::string& operations)
    {
        std::istringstream words(operations);
        for (std::string op; words >> op;) {
            if (op == "|")
                probe_clear();
            else if (op.size() == 2 && (op[1] == '+' || op[1] == '-'))
                send(op.substr(0, 1).c_str(), op[1] == '+' ? "GUI_on" : "GUI_off");
            else if (op.rfind("max=", 0) == 0)
                send("g", "GUI_max_on", std::stoi(op.substr(4)));
            else
                send("g", ("GUI_" + op).c_str());
        }
    }

    // The members of the group's on or off list, in list order.
    static std::string members(const char* selector)
    {
        const auto* const list = static_cast<const ListNode*>(gui_send_for_pointer(named("g"), getsym(selector)));
        std::string out;
        for (const int32_t id : gui_ref_list_ids(list))
            out += gui_object_name(id);
        return list ? out : "-";
    }

    // The member actions that ran: "P+" for P's On actions, "P-" for its Off actions.
    static std::string actions()
    {
        std::string out;
        for (const ProbeCall& call : probe_log())
            if (call.selector == "note1") {
                const auto code = static_cast<int32_t>(call.args[0]);
                out += std::string(1, "?PQR"[code / 10]) + (code % 10 ? "+" : "-") + " ";
            }
        return out;
    }
};

struct Row {
    std::string keys;
    std::string initially_on;
    std::string operations;
    std::string on_list;
    std::string off_list;
    std::string actions;  // after the last "|"
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.keys << " / " << row.initially_on << " / " << row.operations;
}

class GroupSteps : public GroupTest, public testing::WithParamInterface<Row> {};

TEST_P(GroupSteps, LimitsAndSteps)
{
    const Row& row = GetParam();
    SCOPED_TRACE(row.keys + " / " + row.initially_on + " / " + row.operations);
    make(row.keys, row.initially_on);
    run(row.operations);
    EXPECT_EQ(members("GUI_get_on"), row.on_list);
    EXPECT_EQ(members("GUI_get_off"), row.off_list);
    EXPECT_EQ(actions(), row.actions);
    EXPECT_EQ(send("g", "GUI_num_on"), static_cast<int32_t>(row.on_list.size()));
    EXPECT_EQ(send("g", "GUI_num_off"), static_cast<int32_t>(row.off_list.size()));
    for (const char* member : {"P", "Q", "R"})
        EXPECT_EQ(send(member, "GUI_is_on"), row.on_list.find(member) != std::string::npos ? 1 : 0) << member;
}

INSTANTIATE_TEST_SUITE_P(Rows, GroupSteps,
                         testing::ValuesIn(std::vector<Row>{
                             // Entering announces every member; with the default limit of 1 a second member pushes the
                             // first one off.
                             {"", "P", "enter", "P", "RQ", "P+ Q- R- "},
                             {"", "P", "enter | Q+", "Q", "PR", "Q+ P- "},
                             {"", "", "enter | P+ Q+ R+", "R", "QP", "P+ Q+ P- R+ Q- "},
                             // ":max 2": P, Q, R on in that order; P goes off when R comes on.
                             {":max 2", "", "enter | P+ Q+ R+", "RQ", "P", "P+ Q+ R+ P- "},
                             // ":max 0" gives 1.
                             {":max 0", "P", "enter | Q+", "Q", "PR", "Q+ P- "},
                             // GUI_max_on 0 turns every member off, the most recent first, and keeps them off.
                             {":max 2", "", "enter P+ Q+ | max=0", "", "PQR", "Q- P- "},
                             {":max 2", "", "enter P+ Q+ max=0 | R+ P+", "", "PRQ", "R+ R- P+ P- "},
                             // A smaller limit turns the most recent members off until it holds.
                             {":max 3", "", "enter P+ Q+ R+ | max=1", "P", "QR", "R- Q- "},
                             // Steps: with P on, next turns on R, then Q, then P; prev with P on turns on Q.
                             {"", "P", "enter | next_on", "R", "QP", "P- R+ "},
                             {"", "P", "enter | next_on next_on", "Q", "PR", "P- R+ R- Q+ "},
                             {"", "P", "enter | next_on next_on next_on", "P", "RQ", "P- R+ R- Q+ Q- P+ "},
                             {"", "P", "enter | prev_on", "Q", "PR", "P- Q+ "},
                             // The group's own GUI_on turns on the most recently turned-off member, GUI_off the most
                             // recently turned-on one.
                             {":max 2", "P", "enter | on", "RP", "Q", "R+ "},
                             {":max 2", "P", "enter on | off", "P", "RQ", "R- "},
                         }));

TEST_F(GroupTest, BeforeAnyMemberHasAnnouncedItselfNothingIsDone)
{
    make("", "P");
    EXPECT_EQ(members("GUI_get_on"), "-");
    for (const char* selector : {"GUI_on", "GUI_off", "GUI_next_on", "GUI_prev_on", "GUI_num_on", "GUI_num_off"})
        EXPECT_EQ(send("g", selector), 0) << selector;
    EXPECT_EQ(send("g", "GUI_max_on", 2), 0);
    EXPECT_EQ(send("g", "GUI_max_on", -1), 2);
}

TEST_F(GroupTest, TheLimitIsReadAndAskedWithoutChangingAnything)
{
    make(":max 3", "PQ");
    run("enter |");
    EXPECT_EQ(send("g", "GUI_max_on", -1), 3);
    EXPECT_EQ(members("GUI_get_on"), "QP");
    // A member already on that announces itself again changes nothing.
    EXPECT_EQ(send("g", "GUI_im_on", named("P")), named("g"));
    EXPECT_EQ(members("GUI_get_on"), "QP");
    EXPECT_EQ(actions(), "");
}

TEST_F(GroupTest, AMemberGoneWhileOnDoesNotStopTheLimitOfZero)
{
    // A member deleted while on holds a place in the on list that no GUI_off can free.
    make(":max 2");
    run("enter P+ Q+");
    delete_object(named("Q"));
    run("| max=0");
    EXPECT_EQ(send("g", "GUI_num_on"), 0);
    EXPECT_EQ(actions(), "P- ");
}

TEST_F(GroupTest, AMemberGoneWhileOnMakesRoomForTheNextOne)
{
    make("", "P");
    run("enter");
    delete_object(named("P"));
    run("| Q+");
    EXPECT_EQ(members("GUI_get_on"), "Q");
    EXPECT_EQ(actions(), "Q+ ");
}

TEST_F(GroupTest, MembersThatIgnoreOffEndTheTrimming)
{
    // Members that ignore GUI_off stay in the list: the trimming ends instead of looping.
    make("");
    const int32_t x = make_probe("x");
    const int32_t y = make_probe("y");
    send("g", "GUI_im_on", x);
    send("g", "GUI_im_on", y);
    EXPECT_EQ(members("GUI_get_on"), "yx");
    EXPECT_EQ(send("g", "GUI_max_on", 0), named("g"));
    EXPECT_EQ(members("GUI_get_on"), "yx");
}

TEST_F(GroupTest, EnableDisableAndGreyingReachTheMembers)
{
    make("");
    run("enter");
    send("g", "GUI_disable");
    for (const char* member : {"g", "P", "Q", "R"})
        EXPECT_FALSE(flags(member) & GF_ENABLED) << member;
    send("g", "GUI_enable");
    for (const char* member : {"g", "P", "Q", "R"})
        EXPECT_TRUE(flags(member) & GF_ENABLED) << member;
    send("g", "GUI_grayed", 1);
    for (const char* member : {"g", "P", "Q", "R"})
        EXPECT_TRUE(flags(member) & GF_GRAYED) << member;
}
}  // namespace

// Gui_Base: action lists (reading, gating, lazy binding, stale targets), inner objects, kill, and the
// selectors that actions may not call.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/list.h"
#include "engine/files/fileio.h"
#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/core/guiblock.h"
#include "gui/core/guievent.h"
#include "gui/core/guisel.h"
#include "test_support.h"

namespace {
// One probe, the reader, reads action lists into the entry and runs them; another, the target,
// receives the messages. The entry belongs to the fixture, so tests can look at its list between
// loading and running.
class GuiBaseTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        reader = make_probe("reader");
        target = make_probe("target");
    }
    void TearDown() override
    {
        // No object owns the entry, so its list is freed here by hand, ahead of the base class's
        // teardown.
        gui_free_actions(&entry);
        GuiTest::TearDown();
    }

    // Reads an action list from the text into the entry; the result of GUI_load_event.
    int32_t load_actions(const std::string& text)
    {
        // string::copy writes no terminator. The zeroed block supplies it, so the text must be
        // shorter than the block's buffer; nothing here checks that.
        param_block block{};
        text.copy(block.text, text.size());
        block.length = static_cast<int32_t>(text.size());
        return send_message2(reader, gui_sel.GUI_load_event, reinterpret_cast<intptr_t>(&block),
                             reinterpret_cast<intptr_t>(&entry));
    }

    // Gives a snapshot in list order. The records are copies, so a test has to call this again
    // after a run to see a target that the run has bound.
    std::vector<event_data_st> actions() const
    {
        std::vector<event_data_st> out;
        // An entry without a list counts as empty. The list is circular: the head carries no
        // action, so the walk starts behind it and ends on reaching it again.
        if (entry.actions)
            for (ListNode* node = entry.actions->next; node != entry.actions; node = node->next)
                out.push_back(*static_cast<event_data_st*>(node->item));
        return out;
    }

    int32_t run() { return send_message1(reader, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&entry)); }

    int32_t reader = 0;
    int32_t target = 0;
    gui_event_entry entry{GUI_EV_MLBUTTONCLK, nullptr};
};

struct ActionRow {
    std::string method;
    std::string target_name;
    int32_t argc;
    std::vector<int32_t> args;
};

TEST_F(GuiBaseTest, ActionListsReadCountSelectorTargetAndArguments)
{
    // The table expects -6666 in an argument to arrive as the id of the reading object, which is
    // known only at run time.
    const int32_t reader_id = reader;
    // In the third case the refused count 5 is stored as 0, and the 1 after the first target
    // becomes the count of the second action. That action's own argument is then missing at the
    // end of the text and reads as 0.
    struct Case {
        std::string text;
        int32_t result;
        std::vector<ActionRow> rows;
    } const cases[] = {
        {"2 1 note1 target 13 0 note0 target ", 1, {{"note1", "target", 1, {13}}, {"note0", "target", 0, {}}}},
        {"1 3 note3 target -6666 -5 7 ", 1, {{"note3", "target", 3, {reader_id, -5, 7}}}},
        // A count outside 0..3 reads no arguments: the numbers that follow shift into the next action.
        {"2 5 note0 target 1 note1 other ", 1, {{"note0", "target", 0, {}}, {"note1", "other", 1, {0}}}},
        {"0 1 note1 target 1 ", 0, {}},
        {"-2 ", 0, {}},
        {"", 0, {}},
    };
    for (const Case& c : cases) {
        // Loading appends to the entry, so without this the rows of earlier cases would still be
        // in front.
        gui_free_actions(&entry);
        EXPECT_EQ(load_actions(c.text), c.result) << c.text;
        const std::vector<event_data_st> got = actions();
        // The loop below indexes the expected rows by the number of actions read, so a difference
        // in size has to end the test here.
        ASSERT_EQ(got.size(), c.rows.size()) << c.text;
        for (size_t i = 0; i < got.size(); ++i) {
            // A record may come without a method; the empty string stands in because a std::string
            // cannot be built from a null pointer.
            EXPECT_EQ(std::string(got[i].method ? got[i].method->name : ""), c.rows[i].method) << c.text;
            EXPECT_EQ(std::string(got[i].target_name), c.rows[i].target_name) << c.text;
            EXPECT_EQ(got[i].argc, c.rows[i].argc) << c.text;
            EXPECT_EQ(got[i].enabled, 1);
            for (size_t a = 0; a < c.rows[i].args.size(); ++a)
                EXPECT_EQ(got[i].args[a], c.rows[i].args[a]) << c.text;
        }
    }
}

TEST_F(GuiBaseTest, ALaterListRunsAfterTheFirstAndArgumentsReachTheTarget)
{
    load_actions("1 1 note1 target 13 ");
    // The entry already holds the first list. This load must add behind it rather than replace it,
    // and its second argument checks that the reader's id also reaches the target.
    load_actions("1 2 note2 target 4 -6666 ");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(probe_lines({"note1", "note2"}),
              (std::vector<std::string>{"target.note1 13", "target.note2 4 " + std::to_string(reader)}));
}

TEST_F(GuiBaseTest, ActionsRunOnlyOnAnEnabledActiveObjectWithAList)
{
    // Running does not use up the list, so one load serves all the cases.
    load_actions("1 0 note0 target ");
    struct Case {
        uint32_t flags;
        bool null_entry;
        int32_t result;
    } const cases[] = {
        {GF_ENABLED, false, 1},
        {0, false, 0},
        {GF_ENABLED | GF_INACTIVE, false, 0},
        {GF_ENABLED, true, 0},
    };
    // GF_INACTIVE wins over GF_ENABLED, and a null entry is refused even on an enabled object. The
    // result must agree with the log: 1 goes with exactly one call, 0 with none.
    for (const Case& c : cases) {
        probe_clear();
        gui_base_of(reader)->gui_flags = c.flags;
        const intptr_t argument = c.null_entry ? 0 : reinterpret_cast<intptr_t>(&entry);
        EXPECT_EQ(send_message1(reader, gui_sel.GUI_do_action, argument), c.result);
        EXPECT_EQ(probe_lines({"note0"}).size(), c.result ? 1u : 0u);
    }
    gui_event_entry empty{GUI_EV_ENTER, nullptr};
    // With the object enabled and active again, the missing list is the only thing left that can
    // make the result 0.
    gui_base_of(reader)->gui_flags = GF_ENABLED;
    EXPECT_EQ(send_message1(reader, gui_sel.GUI_do_action, reinterpret_cast<intptr_t>(&empty)), 0);
}

TEST_F(GuiBaseTest, ATargetMadeAfterLoadingBindsAtTheFirstRun)
{
    load_actions("1 1 note1 later 5 ");
    // No object has the name yet. The action is kept with target 0 instead of being refused, which
    // lets a script name objects that are made further on.
    EXPECT_EQ(actions()[0].target, 0);
    const int32_t later = make_probe("later");
    run();
    // The run looked the name up and stored the id in the action itself, so the binding outlasts
    // the run.
    EXPECT_EQ(actions()[0].target, later);
    EXPECT_EQ(probe_lines({"note1"}), (std::vector<std::string>{"later.note1 5"}));
}

TEST_F(GuiBaseTest, ATargetThatStillDoesNotExistAtTheFirstRunStops)
{
    load_actions("1 0 note0 missing ");
    // A missing target is tolerated while loading but not when the action runs. The message names
    // both the target and the object whose list made the call.
    EXPECT_EQ(expect_exit([&] { run(); }), "No 'missing' object exists in call from reader");
}

TEST_F(GuiBaseTest, ATargetKilledBeforeItsFirstRunStops)
{
    load_actions("1 0 note0 target ");
    send_message0(target, gui_sel.kill);  // unbinds the name; the object lives until the manager's update
    gui_free_actions(&entry);
    // Read afresh after the kill, the action has only the name to go by. The lookup fails although
    // the object itself still exists.
    load_actions("1 0 note0 target ");
    EXPECT_EQ(expect_exit([&] { run(); }), "No 'target' object exists in call from reader");
}

TEST_F(GuiBaseTest, ABoundTargetThatIsGoneIsSkippedEvenWhenItsIdIsReused)
{
    load_actions("1 0 note0 target ");
    // This run binds the action to the target, which separates this case from the two above: a
    // bound target that has gone is skipped, while a name that was never bound stops the program.
    run();
    send_message0(target, gui_sel.kill);
    send_message0(manager, gui_sel.update);  // deletes it
    const int32_t successor = make_probe("successor");
    // Without the reuse the test would prove nothing, because an unused id could be recognised as
    // stale without telling the old object from the new one.
    ASSERT_EQ(successor, target);  // the id comes back at once
    probe_clear();
    // The skipped action does not turn the result into 0: the list was there and was walked to its
    // end.
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(probe_lines({"note0"}).empty());
}

TEST_F(GuiBaseTest, ActionsAddedByCodeRunWithoutArgumentsAndOnlyWithATarget)
{
    EXPECT_EQ(send_message3(reader, gui_sel.GUI_add_action, reinterpret_cast<intptr_t>(&entry), target,
                            reinterpret_cast<intptr_t>(getsym("note0"))),
              1);
    // An action without a target is still listed, as the second one, but it is disabled. The run
    // therefore passes over it instead of stopping at a missing name.
    send_message3(reader, gui_sel.GUI_add_action, reinterpret_cast<intptr_t>(&entry), 0,
                  reinterpret_cast<intptr_t>(getsym("note0")));
    EXPECT_EQ(actions()[1].enabled, 0);
    run();
    EXPECT_EQ(probe_lines({"note0"}), (std::vector<std::string>{"target.note0"}));
    // The first removal frees the list and clears the pointer in the entry, so the second finds
    // nothing to remove and answers 0.
    EXPECT_EQ(send_message1(reader, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&entry)), 1);
    EXPECT_EQ(entry.actions, nullptr);
    EXPECT_EQ(send_message1(reader, gui_sel.GUI_remove_event, reinterpret_cast<intptr_t>(&entry)), 0);
}

TEST_F(GuiBaseTest, AnActionThatFreesItsOwnListEndsTheWalk)
{
    load_actions("2 0 note0 target 0 note0 target ");
    // The handler runs inside the first action, while the reader is still walking the list. After
    // the call the walk must not touch the freed nodes, so the second action never reaches the
    // target.
    probe_on(target, "note0", [&] { gui_free_actions(&entry); });
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(probe_lines({"note0"}).size(), 1u);
}

TEST_F(GuiBaseTest, ActionsThatWouldPassPointersStopAtLoad)
{
    // Opening a load gives the script name that appears in the message. The context returned is
    // handed back at the end, so that the test leaves the loading state as it found it.
    const gui_load_context previous = gui_begin_load(manager, "menu.scr");
    for (const char* selector : {"GUI_get_area", "gui_move", "GUI_set_text", "GUI_load_event"}) {
        gui_free_actions(&entry);
        // The number 100 would reach these selectors as an address, so the action has to be
        // refused while it is read, before anything can run it.
        EXPECT_EQ(expect_exit([&] { load_actions(std::string("1 1 ") + selector + " target 100 "); }),
                  std::string("GUI script menu.scr: an action of reader calls ") + selector +
                      ", whose arguments are pointers");
    }
    // Selectors can join the refused set at run time. The action below passes no arguments and
    // still stops, so the check goes by the selector and not by the count.
    gui_register_pointer_selector("GUI_own_pointer");
    gui_free_actions(&entry);
    EXPECT_NE(expect_exit([&] { load_actions("1 0 GUI_own_pointer target "); }).find("GUI_own_pointer"),
              std::string::npos);
    gui_end_load(previous);
}

TEST_F(GuiBaseTest, SaveStateWritesNil)
{
    fileio_file* const file = sfopen(current_path, "state.txt", "wb");
    send_message1(reader, gui_sel.save_state, reinterpret_cast<intptr_t>(file));
    // The file has to be closed before it is read back, so that buffered output has reached it.
    // Both sides use binary mode, since the trailing blank is part of the expected text.
    sfclose(file);
    std::ifstream in(temp / "state.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "NIL ");
}

TEST_F(GuiBaseTest, KillUnbindsTheNameAndHandsTheObjectToItsManager)
{
    // Kill works in two steps: the name is free at once and the manager is told to detach the
    // object, but the instance stays until the manager's next update. Code that still holds the id
    // can finish in between.
    EXPECT_EQ(send_message0(target, gui_sel.kill), target);
    EXPECT_EQ(named("target"), 0);
    EXPECT_NE(object_instance(target), nullptr);  // deleted later, by the manager
    EXPECT_EQ(probe_lines({"dbdetach"}),
              (std::vector<std::string>{std::to_string(manager) + ".dbdetach " + std::to_string(target)}));
    send_message0(manager, gui_sel.update);
    EXPECT_EQ(object_instance(target), nullptr);
}

// Inner objects, read through scripts.
class InnerObjects : public GuiTest {};

TEST_F(InnerObjects, AClassNameMakesANamedObjectFromTheInnerBlock)
{
    // Only the outer object is counted among the loaded ones. Its probe merely keeps the block
    // text, and the inner object is made further down, by the message the test sends.
    const std::vector<int32_t> ids = load("Probe outer ( :x 1 :inner Probe inner ( :y 2 (z) ) :after )");
    ASSERT_EQ(ids.size(), 1u);
    param_block block{};
    const std::string text = probe_blocks()[ids[0]];
    text.copy(block.text, text.size());
    block.length = static_cast<int32_t>(text.size());
    // Finding the keyword leaves the position right behind it, where GUI_internal_object expects
    // the class name.
    ASSERT_EQ(param_find_keyword(&block, ":inner"), 1);
    const int32_t inner = send_message1(ids[0], gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(&block));
    EXPECT_EQ(named("inner"), inner);
    // Reading the outer block has already put a blank before each parenthesis, turning (z) into "
    // (z )". The inner text is cut from that version, hence the doubled blanks.
    EXPECT_EQ(probe_blocks()[inner], " :y 2  (z )  ");
    EXPECT_EQ(std::string(gui_object_name(inner)), "inner");
    // The outer object has a manager now, so the inner one is attached to it.
    EXPECT_EQ(gui_base_of(inner)->manager, manager);
}

class InnerRead : public GuiTest {
protected:
    // The result of GUI_internal_object on a block, read by a probe with the given manager.
    int32_t inner_of(const std::string& text, int32_t reader_manager = 0)
    {
        const int32_t reader = make_probe("reader", false);
        // The manager is set by hand, 0 unless a test passes one, so that a test decides what an
        // inner object can be attached to.
        gui_base_of(reader)->manager = reader_manager;
        param_block block{};
        text.copy(block.text, text.size());
        block.length = static_cast<int32_t>(text.size());
        return send_message1(reader, gui_sel.GUI_internal_object, reinterpret_cast<intptr_t>(&block));
    }
};

TEST_F(InnerRead, ANameAloneFindsTheExistingObject)
{
    const int32_t existing = make_probe("existing", false);
    // The first word is no class name, so it is taken as the name of an object and nothing is
    // made; the text behind it does not matter.
    EXPECT_EQ(inner_of("existing :more "), existing);
    EXPECT_EQ(inner_of("EXISTING "), existing);  // names compare without regard to case
}

TEST_F(InnerRead, AnUnknownNameStops)
{
    EXPECT_EQ(expect_exit([&] { inner_of("nothing_here "); }),
              "Graphic object 'nothing_here' for sregion reader unknown");
}

TEST_F(InnerRead, AClassWithoutANameStops)
{
    // Once a class name has been read an object name must follow, so the end of the text is an
    // error here.
    EXPECT_EQ(expect_exit([&] { inner_of("Probe "); }), "sregion fd_read reached EOF while reading name");
}

TEST_F(InnerRead, AnInnerObjectNamedNilStaysUnbound)
{
    // The name nil is kept in the object but not bound, so several objects could carry it and none
    // is found by it.
    const int32_t made = inner_of("Probe nil ( :a ) ");
    EXPECT_NE(object_instance(made), nullptr);
    EXPECT_EQ(named("nil"), 0);
    EXPECT_EQ(std::string(gui_object_name(made)), "nil");
}

TEST_F(InnerRead, AnInnerBlockLongerThan1023CharactersStops)
{
    EXPECT_NE(expect_exit([&] {
                  inner_of("Probe big ( " + std::string(1100, 'x') + " ) ");
              }).find("Error during gui file read (object id = "),
              std::string::npos);
}

TEST_F(InnerRead, WhileAScriptLoadsAnInnerObjectJoinsTheLoadingManager)
{
    const gui_load_context previous = gui_begin_load(manager, "screen.scr");
    // The reader's own manager is 0 here, so the attachment can only come from the load context.
    const int32_t made = inner_of("Probe sound ( ) ");
    gui_end_load(previous);
    EXPECT_EQ(gui_base_of(made)->manager, manager);
    EXPECT_EQ(database_member_ids(manager).back(), made);
    // Without a loading manager and without one of its own the reader attaches nothing.
    const int32_t loose = inner_of("Probe loose ( ) ");
    EXPECT_EQ(gui_base_of(loose)->manager, 0);
}

TEST_F(InnerRead, AnInnerObjectOfANameThatHoldsALiveObjectOfAnotherClassStops)
{
    make_probe("taken", false);
    // The name is held by a live Probe while the block asks for an sRegion. Handing back the Probe
    // would give the caller an object of the wrong class.
    EXPECT_NE(expect_exit([&] { inner_of("sRegion taken ( ) "); }).find("reserved object id already in use"),
              std::string::npos);
}

TEST_F(InnerRead, AnInnerObjectOfANameThatHoldsALiveObjectOfItsClassIsKept)
{
    // A script loaded again finds what it made the first time: the object stays as it is, its block
    // is skipped and it is not attached again.
    const gui_load_context previous = gui_begin_load(manager, "screen.scr");
    const int32_t first = inner_of("Probe kept ( :a ) ");
    // The first reading logged its own fd_read; clearing the log makes the check below cover the
    // second reading alone.
    probe_clear();
    const size_t members = database_member_ids(manager).size();
    EXPECT_EQ(inner_of("Probe kept ( :b ) :after "), first);
    gui_end_load(previous);
    EXPECT_TRUE(probe_lines({"fd_read"}).empty());
    EXPECT_EQ(probe_blocks()[first].find(":b"), std::string::npos);
    EXPECT_EQ(database_member_ids(manager).size(), members);
}
}  // namespace

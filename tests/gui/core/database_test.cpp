// DataBase and Gui_DataBase: the active list under operation sequences, held-back changes while locked,
// detaching during a walk, deferred deletion, and the walks of Gui_DataBase.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/symbol.h"
#include "engine/objects/object.h"
#include "engine/objects/objtable.h"
#include "gui/bench/gui_bench.h"
#include "gui/core/database.h"
#include "gui/core/guibase.h"
#include "gui/core/guisel.h"

namespace {
// Checks a Gui_DataBase that holds three probes named a, b and c. Tests change it through
// messages, mostly written as short operation strings, and then compare the active list or the
// probes' log with what is expected. Hooks on a probe's update make changes in the middle of a
// walk. The database is separate from the bench's manager, so the tests decide when it is locked,
// updated or deleted.
class DataBaseTest : public GuiTest {
protected:
    void SetUp() override
    {
        // The bench must be set up first, since it makes the classes that the database and the
        // probes are built from.
        GuiTest::SetUp();
        db = new_object(gui_database_class);
        // The probes are kept off the bench's manager, so db is the one that owns them. They are
        // attached in the order a, b, c, which the destroy test relies on.
        for (const char* name : {"a", "b", "c"})
            members.push_back(make_probe(name, false));
        for (const int32_t member : members)
            send_message1(db, gui_sel.dbattach, member);
    }
    void TearDown() override
    {
        // The database goes while the engine state is still up; the base tear-down follows.
        delete_object(db);
        GuiTest::TearDown();
    }

    // Runs one operation: "+a" activate, "-a" deactivate, "x a" detach, "lock", "unlock".
    void apply(const std::string& op)
    {
        // The member name starts after one character for "+a" and "-a", but after two for "x a"
        // because of the space. An operation of another form does nothing.
        if (op == "lock")
            send_message0(db, gui_sel.lock);
        else if (op == "unlock")
            send_message0(db, gui_sel.unlock);
        else if (op[0] == '+')
            send_message1(db, gui_sel.activate, named(op.substr(1).c_str()));
        else if (op[0] == '-')
            send_message1(db, gui_sel.deactivate, named(op.substr(1).c_str()));
        else if (op[0] == 'x')
            send_message1(db, gui_sel.dbdetach, named(op.substr(2).c_str()));
    }

    // Joins the names in list order, so "ba" means that b comes before a. One-letter names keep
    // this unambiguous.
    std::string active() const
    {
        std::string out;
        for (const int32_t id : database_active_ids(db))
            out += gui_object_name(id);
        return out;
    }

    int32_t db = 0;
    std::vector<int32_t> members;
};

TEST_F(DataBaseTest, OperationSequencesGiveTheActiveList)
{
    // Both lists must have the same length. The rows expect that activating an active member moves
    // it to the end ("ab" becomes "ba"), that changes made under a lock wait for the outermost
    // unlock, with the last one for a member deciding, and that a detach leaves the active list at
    // once even while locked.
    struct Case {
        std::vector<std::string> ops;
        std::vector<std::string> after;  // the active list after each operation
    } const cases[] = {
        {{"+a", "+b", "+a"}, {"a", "ab", "ba"}},
        {{"lock", "+a", "+a", "unlock"}, {"", "", "", "a"}},
        {{"+a", "-c", "-a"}, {"a", "a", ""}},
        {{"lock", "+a", "-a", "unlock"}, {"", "", "", ""}},
        {{"+a", "lock", "-a", "+a", "unlock"}, {"a", "a", "a", "a", "a"}},
        {{"lock", "lock", "+b", "unlock", "unlock"}, {"", "", "", "", "b"}},
        {{"+a", "+b", "lock", "x a", "unlock"}, {"a", "ab", "ab", "b", "b"}},
        {{"+c", "+a", "lock", "+c", "unlock"}, {"c", "ca", "ca", "ca", "ac"}},
    };
    for (const Case& c : cases) {
        // Empties the active list between cases. No update runs here, so a, detached in the
        // seventh case, still exists for the eighth.
        for (const int32_t member : members)
            send_message1(db, gui_sel.deactivate, member);
        // An unbalanced lock left by a case would hold back the deactivations above and spoil the
        // next case's start.
        ASSERT_EQ(database_of(db)->lock_depth, 0);
        for (size_t i = 0; i < c.ops.size(); ++i) {
            apply(c.ops[i]);
            EXPECT_EQ(active(), c.after[i]) << "after " << c.ops[i] << " (step " << i << ")";
        }
    }
}

TEST_F(DataBaseTest, LockAnswersTheNewDepthAndExtraUnlocksStayAtZero)
{
    EXPECT_EQ(send_message0(db, gui_sel.lock), 1);
    EXPECT_EQ(send_message0(db, gui_sel.lock), 2);
    send_message0(db, gui_sel.unlock);
    send_message0(db, gui_sel.unlock);
    // One unlock more than there were locks. If the depth fell to -1, the lock below would answer
    // 0 instead of 1.
    send_message0(db, gui_sel.unlock);
    EXPECT_EQ(database_of(db)->lock_depth, 0);
    EXPECT_EQ(send_message0(db, gui_sel.lock), 1);
}

TEST_F(DataBaseTest, DetachedMembersAreDeletedAtTheNextUpdateInOrder)
{
    // One member is detached while active and the other while inactive; both leave the member list
    // at once, but their objects live on until the update.
    apply("+a");
    apply("x a");
    apply("x c");
    EXPECT_EQ(database_member_ids(db), (std::vector<int32_t>{members[1]}));
    EXPECT_EQ(active(), "");
    EXPECT_NE(object_instance(members[0]), nullptr);
    probe_clear();
    send_message0(db, gui_sel.update);
    EXPECT_EQ(probe_lines({"destroy"}), (std::vector<std::string>{"a.destroy", "c.destroy"}));
    EXPECT_EQ(object_instance(members[0]), nullptr);
    EXPECT_EQ(object_instance(members[2]), nullptr);
}

TEST_F(DataBaseTest, AMemberThatDetachesItselfAndTheNextDuringTheWalkEndsItThere)
{
    for (const char* op : {"+a", "+b", "+c"})
        apply(op);
    // The hook runs inside a's own update and removes a and the member next in line. The log
    // expects b to be skipped, c still to be updated, and both deletions to come after the walk.
    probe_on(members[0], "update", [&] {
        send_message1(db, gui_sel.dbdetach, members[0]);
        send_message1(db, gui_sel.dbdetach, members[1]);
    });
    probe_clear();
    send_message0(db, gui_sel.update);
    EXPECT_EQ(probe_lines({"update", "destroy"}),
              (std::vector<std::string>{"a.update", "c.update", "a.destroy", "b.destroy"}));
    EXPECT_EQ(active(), "c");
}

TEST_F(DataBaseTest, ActivationsDuringTheWalkApplyAfterIt)
{
    apply("+a");
    apply("+b");
    // The walk keeps to the list it started with: b is still updated although deactivated, and c
    // is not yet updated although activated. Afterwards the list reads "ac".
    probe_on(members[0], "update", [&] {
        send_message1(db, gui_sel.activate, members[2]);
        send_message1(db, gui_sel.deactivate, members[1]);
    });
    probe_clear();
    send_message0(db, gui_sel.update);
    EXPECT_EQ(probe_lines({"update"}), (std::vector<std::string>{"a.update", "b.update"}));
    EXPECT_EQ(active(), "ac");
}

TEST_F(DataBaseTest, MultipleSendsTheSelectorToEveryActiveMember)
{
    // Activated in the reverse of the attaching order, to show that the selector follows the
    // active list. The inactive c gets nothing.
    apply("+b");
    apply("+a");
    probe_clear();
    send_message1(db, gui_sel.GUI_multiple, reinterpret_cast<intptr_t>(getsym("note0")));
    EXPECT_EQ(probe_lines({"note0"}), (std::vector<std::string>{"b.note0", "a.note0"}));
}

TEST_F(DataBaseTest, DestroyDeletesEveryMemberOnceEvenWhenAttachedTwice)
{
    // Puts b into the database a second time; the log must still show a single destroy for it.
    send_message1(db, gui_sel.dbattach, members[1]);
    probe_clear();
    delete_object(db);
    // Keeps the tear-down from passing on the id of a database that is already deleted.
    db = 0;
    EXPECT_EQ(probe_lines({"destroy"}), (std::vector<std::string>{"a.destroy", "b.destroy", "c.destroy"}));
}

TEST_F(DataBaseTest, AStaleDetachedIdNeverDeletesTheObjectThatTookItsId)
{
    // Leaves a's id waiting for deletion at the next update, and then the object is deleted
    // directly.
    apply("x a");
    delete_object(members[0]);  // gone by other means
    const int32_t successor = make_probe("successor", false);
    // The test means something only if the new probe really got the freed id, so it stops here
    // otherwise.
    ASSERT_EQ(successor, members[0]);
    send_message0(db, gui_sel.update);
    EXPECT_NE(object_instance(successor), nullptr);
}
}  // namespace

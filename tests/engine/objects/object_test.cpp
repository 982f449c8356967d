// Object system: failing sends call nothing, inheritance by copy, selector numbering and arity,
// the selector being handled across nested sends, and inherited calls.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/objects/object_fixture.h"
#include "test_support.h"

namespace {
// Counts the runs of counting_handler. The shared fixture does not clear it, so a test outside
// Sends that checks the count has to zero it first.
int object_calls = 0;
intptr_t seen[4] = {};

// Stands in for a real method. It returns 77 because a failing send returns 0, so the result alone
// shows whether the handler ran. Each call overwrites seen, which therefore holds the arguments of
// the latest call.
int32_t counting_handler(int32_t id, intptr_t a1, intptr_t a2, intptr_t a3)
{
    ++object_calls;
    seen[0] = id;
    seen[1] = a1;
    seen[2] = a2;
    seen[3] = a3;
    return 77;
}

// The order in which the greet and other handlers ran, each with the value of current_selector at
// that moment.
std::vector<std::string> trace;

// Returns 1 so that child_greet's 10 + 1 = 11 shows that both handlers ran.
int32_t parent_greet(int32_t id, intptr_t, intptr_t, intptr_t)
{
    trace.push_back("parent greet, selector " + std::to_string(current_selector));
    return 1;
}

int32_t child_other(int32_t id, intptr_t, intptr_t, intptr_t)
{
    trace.push_back("child other, selector " + std::to_string(current_selector));
    return 2;
}

// Extends the parent's greet: sends another message first, then runs the parent's handler.
int32_t child_greet(int32_t id, intptr_t, intptr_t, intptr_t)
{
    trace.push_back("child greet, selector " + std::to_string(current_selector));
    // The nested send makes "other" the current selector. It has to be put back before this
    // handler goes on, because the inherited call below is given no selector and relies on
    // current_selector to find the parent's handler.
    send_message0(id, getsym("other"));
    trace.push_back("back in child greet, selector " + std::to_string(current_selector));
    const class_record* const parent = find_class("Parent");
    return 10 + call_inherited0(parent, id);
}

int32_t returns_first_argument(int32_t, intptr_t a1, intptr_t, intptr_t) { return static_cast<int32_t>(a1); }

// Hands on an argument its own send never carried: "ping" has arity 1, which covers the id alone.
int32_t calls_inherited_with_argument(int32_t id, intptr_t, intptr_t, intptr_t)
{
    return call_inherited1(find_class("Parent"), id, 4242);
}

class Sends : public ObjectSystemTest {
protected:
    // Arity counts the id as well, so "poke" with arity 1 is sent with send_message0 and "poke4"
    // with arity 4 takes send_message3. The base SetUp has to come first, since it resets the
    // symbols and the object table that the classes and objects below are built in.
    void SetUp() override
    {
        ObjectSystemTest::SetUp();
        object_calls = 0;
        trace.clear();
        root = make_root("Root");
        declare_method(root, "poke", 1, counting_handler);
        declare_method(root, "poke2", 2, counting_handler);
        declare_method(root, "poke4", 4, counting_handler);
        other = make_root("Other");
        declare_method(other, "only_other", 1, counting_handler);
        live = new_object(root);
        dead = new_object(root);
        // The root's remove keeps ids off the free list, so neither object made below takes over
        // this id and it stays dead for the whole test.
        delete_object(dead);
        classless = new_object(nullptr);
        spare = new_object(root);  // keeps the highest id above the ids under test
    }
    class_record* root = nullptr;
    class_record* other = nullptr;
    int32_t live = 0;
    int32_t dead = 0;
    int32_t classless = 0;
    int32_t spare = 0;
};

TEST_F(Sends, ReachTheHandlerWithTheIdAndWordSizedArguments)
{
    // The value needs more than 32 bits, and the block is reached through a pointer passed as an
    // argument, so narrowing either one would show up.
    struct Block {
        int64_t big;
    } block{0x123456789abcLL};
    EXPECT_EQ(send_message3(live, getsym("poke4"), -5, reinterpret_cast<intptr_t>(&block), INTPTR_MAX), 77);
    EXPECT_EQ(object_calls, 1);
    EXPECT_EQ(seen[0], live);
    EXPECT_EQ(seen[1], -5);
    EXPECT_EQ(reinterpret_cast<Block*>(seen[2])->big, 0x123456789abcLL);
    EXPECT_EQ(seen[3], INTPTR_MAX);
    // Zero means that no send is in progress; the outermost send has to leave it that way.
    EXPECT_EQ(current_selector, 0);
}

// Each case breaks one condition of a send: the id, the selector, the arity, the class or the
// handler. The result must be 0 with no handler run and no selector left behind.
TEST_F(Sends, EveryFailingSendReturnsZeroAndCallsNothing)
{
    // Gives the symbol a name in the symbol table but no selector number, since only
    // declare_method hands those out.
    getsym("interned_only");
    const int32_t above_highest = highest_object_id() + 1;
    // Keeps the id inside the table, so that the case tests the highest id handed out and not the
    // end of the table.
    ASSERT_LT(above_highest, object_table_capacity());
    // The sends are wrapped in functions so that each one runs inside the loop, after the counter
    // has been cleared for it.
    const struct {
        const char* name;
        std::function<int32_t()> send;
    } cases[] = {
        {"id 0", [&] { return send_message0(0, getsym("poke")); }},
        {"negative id", [&] { return send_message0(-3, getsym("poke")); }},
        {"id above the highest handed out", [&] { return send_message0(above_highest, getsym("poke")); }},
        {"dead id", [&] { return send_message0(dead, getsym("poke")); }},
        {"no selector", [&] { return send_message0(live, nullptr); }},
        {"interned but never declared", [&] { return send_message0(live, getsym("interned_only")); }},
        {"send_message1 with an arity-1 selector", [&] { return send_message1(live, getsym("poke"), 1); }},
        {"send_message0 with an arity-2 selector", [&] { return send_message0(live, getsym("poke2")); }},
        {"send_message2 with an arity-4 selector", [&] { return send_message2(live, getsym("poke4"), 1, 2); }},
        {"handle without a class", [&] { return send_message0(classless, getsym("poke")); }},
        {"class without a handler", [&] { return send_message0(live, getsym("only_other")); }},
        {"class send with no class", [&] { return send_class_message0(nullptr, live, getsym("poke")); }},
        {"class send to a dead id", [&] { return send_class_message0(root, dead, getsym("poke")); }},
        {"class send of another arity", [&] { return send_class_message1(root, live, getsym("poke"), 1); }},
        {"class send through a class without it", [&] { return send_class_message0(other, live, getsym("poke")); }},
        {"general class send, undeclared", [&] { return send_class_message(root, live, getsym("interned_only")); }},
        {"inherited call outside any send", [&] { return call_inherited0(root, live); }},
        {"inherited call with no class", [&] { return call_inherited0(nullptr, live); }},
    };
    for (const auto& c : cases) {
        object_calls = 0;
        EXPECT_EQ(c.send(), 0) << c.name;
        EXPECT_EQ(object_calls, 0) << c.name;
        EXPECT_EQ(current_selector, 0) << c.name;
    }
}

TEST_F(Sends, RespondsToOnlyForLiveObjectsWhoseClassBindsTheSelector)
{
    EXPECT_EQ(responds_to(live, getsym("poke")), 1);
    EXPECT_EQ(responds_to(live, getsym("only_other")), 0);
    EXPECT_EQ(responds_to(dead, getsym("poke")), 0);
    EXPECT_EQ(responds_to(classless, getsym("poke")), 0);
    EXPECT_EQ(responds_to(live, getsym("never_a_selector")), 0);
    // Asking is not sending: even the positive answer must come without running the handler.
    EXPECT_EQ(object_calls, 0);
}

// The general form takes three arguments whatever the selector and uses the arity to choose how
// many reach the handler. With arity 2 the id and 11 go through while 22 and 33 are dropped and
// arrive as 0; with arity 4 all three arrive.
TEST_F(Sends, GeneralClassSendPassesAsManyArgumentsAsTheArity)
{
    EXPECT_EQ(send_class_message(root, live, getsym("poke2"), 11, 22, 33), 77);
    EXPECT_EQ(seen[1], 11);
    EXPECT_EQ(seen[2], 0);
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(send_class_message(root, live, getsym("poke4"), 11, 22, 33), 77);
    EXPECT_EQ(seen[3], 33);
    EXPECT_EQ(object_calls, 2);
}

TEST_F(ObjectSystemTest, InheritanceIsACopyMadeWhenTheChildIsDeclared)
{
    class_record* const parent = make_root("Parent");
    declare_method(parent, "greet", 1, parent_greet);
    class_record* const child = new_class(sizeof(class_record), "Child", 32, parent);
    // Bound after the child was made, so it is missing from the child's copy of the method table;
    // "greet", bound before, is in it.
    declare_method(parent, "bound_later", 1, counting_handler);
    declare_method(child, "child_only", 1, counting_handler);
    const int32_t child_object = new_object(child);
    const int32_t parent_object = new_object(parent);
    object_calls = 0;
    trace.clear();

    EXPECT_EQ(send_message0(child_object, getsym("greet")), 1);  // copied from the parent
    EXPECT_EQ(send_message0(child_object, getsym("bound_later")), 0);
    EXPECT_EQ(send_message0(parent_object, getsym("bound_later")), 77);
    EXPECT_EQ(send_message0(parent_object, getsym("child_only")), 0);
    // Only the parent's "bound_later" reached counting_handler; "greet" runs parent_greet, which
    // does not count.
    EXPECT_EQ(object_calls, 1);
    EXPECT_EQ(child->parent, parent);
    EXPECT_EQ(child->instance_size, 32u);
    // Class lookup ignores case.
    EXPECT_EQ(find_class("child"), child);
    EXPECT_EQ(find_class("NoSuchClass"), nullptr);
}

// A selector number belongs to the name, whatever its case, and not to the class. Declaring it
// again in the child replaces the handler in the child's own slot and leaves the parent's slot
// alone.
TEST_F(ObjectSystemTest, RedeclaringKeepsTheNumberAndReplacesTheHandler)
{
    class_record* const parent = make_root("Parent");
    const int32_t number = declare_method(parent, "greet", 1, parent_greet);
    class_record* const child = new_class(sizeof(class_record), "Child", 16, parent);
    EXPECT_EQ(declare_method(child, "GREET", 1, counting_handler), number);
    EXPECT_EQ(declare_method(parent, "greet", 1, parent_greet), number);
    EXPECT_EQ(selector_number(getsym("greet")), number);
    EXPECT_EQ(child->methods[number], counting_handler);
    EXPECT_EQ(parent->methods[number], parent_greet);
}

TEST_F(ObjectSystemTest, ASecondArityStopsNamingTheSecondClass)
{
    class_record* const first = make_root("First");
    class_record* const second = make_root("Second");
    declare_method(first, "update", 1, counting_handler);
    EXPECT_EQ(expect_exit([&] { declare_method(second, "update", 2, counting_handler); }),
              "Inconsistent method declaration Second update arity=2, was 1");
    // The stop comes before the handler is stored, so the second class is left without a binding.
    EXPECT_EQ(second->methods[selector_number(getsym("update"))], nullptr);
}

TEST_F(ObjectSystemTest, The599thSelectorDeclaresAndThe600thStops)
{
    // Made without make_root, whose four declarations would use up numbers 1 to 4 and shift the
    // count.
    class_record* const klass = new_class(sizeof(class_record), "Many", 16, nullptr);
    for (int n = 1; n <= 599; ++n)
        ASSERT_EQ(declare_method(klass, ("selector_" + std::to_string(n)).c_str(), 1, counting_handler), n);
    EXPECT_EQ(expect_exit([&] { declare_method(klass, "one_too_many", 1, counting_handler); }),
              "Too many methods declared");
    // A known name needs no new number, so it can still be declared when the numbers have run out.
    EXPECT_EQ(declare_method(klass, "selector_599", 1, counting_handler), 599);
}

TEST_F(ObjectSystemTest, NestedSendsRestoreTheSelectorAndInheritedCallsRunTheParentsHandler)
{
    class_record* const parent = make_root("Parent");
    const int32_t greet = declare_method(parent, "greet", 1, parent_greet);
    class_record* const child = new_class(sizeof(class_record), "Child", 16, parent);
    declare_method(child, "greet", 1, child_greet);
    const int32_t other = declare_method(child, "other", 1, child_other);
    const int32_t id = new_object(child);
    trace.clear();

    // With numbers given out from 1, the root's four methods take 1 to 4, "greet" gets 5 and
    // "other" 6. The trace then reads 5, 6, 5, 5, and the result is the child's 10 plus the
    // parent's 1.
    EXPECT_EQ(send_message0(id, getsym("greet")), 11);
    const std::vector<std::string> expected = {
        "child greet, selector " + std::to_string(greet),
        "child other, selector " + std::to_string(other),
        "back in child greet, selector " + std::to_string(greet),
        "parent greet, selector " + std::to_string(greet),
    };
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(current_selector, 0);
}

// A send1 with an arity-1 selector fails, but call_inherited1 delivers its extra argument to the
// parent's handler under the same selector.
TEST_F(ObjectSystemTest, InheritedCallsPassArgumentsWithoutAnArityCheck)
{
    class_record* const parent = make_root("Parent");
    declare_method(parent, "ping", 1, returns_first_argument);
    class_record* const child = new_class(sizeof(class_record), "Child", 16, parent);
    declare_method(child, "ping", 1, calls_inherited_with_argument);
    EXPECT_EQ(send_message0(new_object(child), getsym("ping")), 4242);
}

TEST_F(ObjectSystemTest, AChildRecordIsNeverSmallerThanItsParents)
{
    // A class with class-level data after the common part, and a child declared with the plain
    // size: copying the parent's record must not overrun the child's.
    const uint32_t big = sizeof(class_record) + 64;
    class_record* const parent = new_class(big, "WithData", 16, nullptr);
    char* const extra = reinterpret_cast<char*>(parent) + sizeof(class_record);
    std::memset(extra, 0x5a, 64);
    // Asks for the plain size, but gets a record as large as the parent's, with the parent's 64
    // extra bytes copied into it.
    class_record* const child = new_class(sizeof(class_record), "WithDataChild", 16, parent);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->record_size, big);
    EXPECT_EQ(std::memcmp(reinterpret_cast<char*>(child) + sizeof(class_record), extra, 64), 0);
    // The copy must not carry the parent's name over into the child.
    EXPECT_STREQ(child->name, "WithDataChild");
}

TEST_F(ObjectSystemTest, LongClassNamesAreCutAndStayTerminated)
{
    class_record* const klass = new_class(sizeof(class_record), "AVeryLongClassNameIndeed", 16, nullptr);
    // Fifteen characters are kept, with the terminator after them. Looking the class up by its
    // full 24-character name must still find it.
    EXPECT_STREQ(klass->name, "AVeryLongClassN");
    EXPECT_EQ(find_class("AVeryLongClassNameIndeed"), klass);
}

TEST_F(ObjectSystemTest, DeclaringOnNoClassStops)
{
    const std::string message = expect_exit([] { declare_method(nullptr, "greet", 1, counting_handler); });
    // Checks only for the source file's name, so the test does not depend on the rest of the
    // message.
    EXPECT_NE(message.find("object.cpp"), std::string::npos) << message;
}
}  // namespace

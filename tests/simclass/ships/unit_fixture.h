// AI units' test fixture: the effect classes' fixture with the mounts and parts declared, the engine
// loop "d_engine" in the sound folder, a list for every team, a log of what the test classes were
// sent, an escort ("guard") that logs under_attack, and a mission controller stand-in ("tally",
// made by SetUp and put into gamecon_id) that logs child_dies, child_captured and player_kill.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "munitions/effects_fixture.h"

struct class_record;

// Every team's list for a test's units: opening makes the lists that are missing; closing frees those
// it made and empties the others.
struct TestTeamLists {
    bool made[8] = {};
};
void test_team_lists_open(TestTeamLists* lists);
void test_team_lists_close(TestTeamLists* lists);
// The live objects of a class on the world list (not waiting to be killed).
std::vector<int32_t> test_live_of(const char* class_name);

class UnitTest : public EffectsTest {
public:
    // A test class's handler logs a line and answers its id.
    static int32_t log_sent(int32_t id, const std::string& line);
    // The values as words, each after a blank (" 12 40").
    static std::string sent_words(std::initializer_list<intptr_t> values);
    // A test class below a parent class, of the parent's instance size.
    static class_record* declare_test_class(const char* name, const char* parent);

protected:
    void SetUp() override;
    void TearDown() override;
    // The unit classes' own state is forgotten here, after the world has been cleared.
    virtual void forget_unit_classes() {}

    // An escort that logs the under_attack it is sent.
    static int32_t make_guard();
    // The mission controller stand-in.
    int32_t tally = 0;

    // What the test classes were sent, in order ("under_attack 41 40 9", "child_dies 40", ...), and
    // the lines that start with a prefix.
    static std::vector<std::string>& sent();
    static std::vector<std::string> sent(const std::string& prefix);

    // Sends update once with a frame of ms milliseconds.
    static int32_t step(int32_t id, uint32_t ms);
    // The live objects of a class on the world list (not waiting to be killed).
    static std::vector<int32_t> live_of(const char* class_name);

private:
    TestTeamLists team_lists;
    int16_t saved_option = 0;
};

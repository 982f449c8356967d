// AI tests' fixture: the sim test kit's world with small unit classes whose instances are combat
// unit records, a commanding boss that names an enemy, and a mission controller, all logging what
// they are sent.
#pragma once

#include <string>
#include <vector>

#include "kit/simkit.h"
#include "sim/ai/unitrecords.h"

class AiTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // "aiunit" answers active_object with 1; "aibody" is a plain moving body (no AI unit); both log
    // tailing, boarding, unload, kill and hit. "aiboss" answers get_enemy with boss_enemy; "aicon"
    // logs child_escapes and wso_action.
    static int32_t make(const char* class_name, int32_t x = 0, int32_t y = 0, int32_t z = 0);
    static active_instance* unit(int32_t id);

    static std::vector<std::string>& log();
    static std::vector<std::string> lines(const std::string& prefix);
    static int32_t& boss_enemy();
};

// Test fixture of the AI command chain: the real controller, team, wave and formation classes over
// the sim classes' fixture, with a recording mission controller, transports with settable cargo and a
// stand-in player's ship.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "simclass/control/controller.h"
#include "simclass/control/formation.h"
#include "simclass/control/team.h"
#include "simclass/control/wave.h"
#include "simclass_fixture.h"

class ChainTest : public SimClassTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Two teams (1 and 2) introduced to each other; their orders.
    void make_teams(int32_t own_orders, int32_t enemy_orders = ORDER_ATTACK);
    // A unit of class "unit" (or "TRANSPORT", a transport, or "freighter", a carrier of another class)
    // at a point, joined to its formation.
    int32_t member(int32_t formation, int32_t x = 0, int32_t y = 0, int32_t z = 0, const char* klass = "unit");
    // A formation of a type under a parent with one member at a point.
    int32_t group(int32_t parent, int32_t type, int32_t x = 0, int32_t y = 0, int32_t z = 0);

    // An object's order code and argument (get_orders).
    static std::pair<int32_t, intptr_t> orders_of(int32_t id);
    // The point of a MOVE order held by a unit or controller.
    static std::vector<int32_t> move_point(int32_t id);
    // Sends a selector with up to two arguments.
    static int32_t send(int32_t id, const char* selector, intptr_t a1 = 0, intptr_t a2 = 0);
    // The mission controller's log ("new_child 1", "progress 12") and a freighter's cargo.
    static std::vector<std::string>& judge_log();
    static std::map<int32_t, int32_t>& cargo();
    // Deletes the objects that killed themselves.
    static void flush();

    int32_t own_team = 0;
    int32_t enemy_team = 0;
};

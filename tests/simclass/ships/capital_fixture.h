// Capital ships' test fixture: the AI units' fixture with the ship classes declared, small destroyer
// and transport tables ("destroyr.dat" with 11 types, "transpor.dat" with 3) whose shapes are written
// for every team, a commanding controller class ("command") that answers its team and parent and logs
// what it is sent, and a recording formation constructor in the placement's registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/mission/placelink.h"
#include "ships/unit_fixture.h"

class CapitalTest : public UnitTest {
public:
    // A controller of a team whose get_parent answers above.
    static int32_t make_command(int32_t team, int32_t above = 0);

    // Type rows written into the tables: strength, recharge, speed, agility.
    static constexpr int32_t STRENGTH = 9000;
    static constexpr int32_t RECHARGE = 10;
    static constexpr int32_t SPEED = 30;
    static constexpr int32_t AGILITY = 3;
    // Cargo of transport types 0, 1 and 2.
    static constexpr int32_t CARGO[3] = {3, 0, 2};

protected:
    void SetUp() override;
    void TearDown() override;
    void forget_unit_classes() override;

    // The controller also logs what it is sent ("new_child 12 40", "new_orders 12 14 40",
    // "request_orders 12 40"), and the formation constructor "new_formation 12 9".

    // The campaign turn the super variants are judged by.
    static void set_campaign_turn(int16_t turn);
    // The number of live objects of a class on the world list.
    static int32_t count_of(const char* class_name);

private:
    PlaceLink saved_link{};
    int16_t saved_turn = 0;
};

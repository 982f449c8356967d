// Capital ships' test fixture: the effect classes' fixture with the ship classes, the mounts and parts
// declared, small destroyer and transport tables ("destroyr.dat" with 11 types, "transpor.dat" with 3)
// whose shapes are written for every team, a commanding controller class ("command") that answers
// its team and parent and logs what it is sent, an escort class ("guard") that logs under_attack, a
// mission controller stand-in ("tally") and a recording formation constructor in the placement's
// registry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "munitions/effects_fixture.h"
#include "sim/mission/placelink.h"

class CapitalTest : public EffectsTest {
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

    // An escort that logs the under_attack it is sent.
    int32_t make_guard();
    // The mission controller stand-in, made by SetUp and put into gamecon_id.
    int32_t tally = 0;

    // What the test classes were sent, in order ("new_child 12 40", "new_orders 12 14 40",
    // "under_attack 41 40 9", "child_dies 40", "child_captured 40", "new_formation 12 9"), and the
    // lines that start with a prefix.
    static std::vector<std::string>& sent();
    static std::vector<std::string> sent(const std::string& prefix);

    // The campaign turn the super variants are judged by.
    static void set_campaign_turn(int16_t turn);
    // Sends update once with a frame of ms milliseconds.
    static int32_t step(int32_t id, uint32_t ms);
    // The number of live objects of a class on the world list.
    static int32_t count_of(const char* class_name);

private:
    PlaceLink saved_link{};
    int16_t saved_turn = 0;
    int16_t saved_option = 0;
    bool made_team_list[8] = {};
};

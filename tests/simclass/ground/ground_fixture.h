// Ground units' test fixture: the capital ships' fixture (commanding controllers, a mission controller
// stand-in that logs, the transports) with the ground classes declared, a small "tanks.dat" of eight
// rows whose shapes and parts are written, every turret shape and part with its broken form, and a
// flat terrain under the units.
#pragma once

#include <cstdint>

#include "sim/frame/simclasslink.h"
#include "ships/capital_fixture.h"

class GroundTest : public CapitalTest {
public:
    // Rows written into "tanks.dat": strength, speed and agility, and the parts each tank carries.
    static constexpr int32_t TANK_STRENGTH = 1500;
    static constexpr int32_t TANK_SPEED = 12;
    static constexpr int32_t TANK_AGILITY = 3;
    // The flat ground's height in metres.
    static constexpr int16_t GROUND_METRES = 10;
    static constexpr int32_t METRE = 1024;

protected:
    void SetUp() override;
    void TearDown() override;

    // A tank of a kind under a new controller of the team, at a point in metres.
    int32_t make_tank(int32_t team, int32_t kind = 0, int32_t x = 0, int32_t y = GROUND_METRES, int32_t z = 0);
    // A munition fired by the owner (not attached, not moving).
    static int32_t make_bullet(int32_t owner);
    // Sends hit with an attacker and damage.
    static int32_t hit(int32_t id, int32_t attacker, int64_t damage);
    // The appendages of a class riding on the unit.
    static int32_t appendage_count(int32_t id, const char* class_name);

    int32_t command = 0;

private:
    int32_t saved_player = 0;
    int32_t saved_surface = 0;
    uint32_t saved_detail = 0;
    int32_t (*saved_fields)(int32_t, SimUnitFields*) = nullptr;
};

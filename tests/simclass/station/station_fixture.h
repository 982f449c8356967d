// Installations' test fixture: the AI units' fixture with the installation classes and the scenery
// declared, small "sstation.dat" and "piratbas.dat" tables with their shapes, and a formation
// stand-in ("post") that answers its team and grants or refuses the fire permission.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ships/unit_fixture.h"

class StationTest : public UnitTest {
public:
    // Type rows written into the tables.
    static constexpr int32_t SATELLITE_STRENGTH = 4000;
    static constexpr int32_t STATION_STRENGTH = 48000;
    static constexpr int32_t BASE_STRENGTH = 60000;
    static constexpr int32_t BASE_RECHARGE = 100;

protected:
    void SetUp() override;
    void forget_unit_classes() override;

    // A formation stand-in of a team; it grants the fire permission when granting is set. It logs
    // what it is sent ("new_child 12 40", "fire_permission 12 40", "no_fire 12 40").
    static int32_t make_post(int32_t team, bool granting = true);
    // An escort that logs the under_attack it is sent.
    static int32_t make_sentry() { return make_guard(); }

    // The appendages of a class on the installation.
    static std::vector<int32_t> appendages_of(int32_t id, const char* class_name);
    // A projectile stand-in fired by the shooter (a live bullet whose owner is the shooter).
    static int32_t shot_by(int32_t shooter);
};

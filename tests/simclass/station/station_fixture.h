// Installations' test fixture: the effect classes' fixture with the installation classes, the mounts,
// parts and scenery declared, small "sstation.dat" and "piratbas.dat" tables with their shapes, a
// formation stand-in ("post") that answers its team and grants or refuses the fire permission, an
// escort ("sentry") that logs under_attack, and a mission controller stand-in ("ledger").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "munitions/effects_fixture.h"

class StationTest : public EffectsTest {
public:
    // Type rows written into the tables.
    static constexpr int32_t SATELLITE_STRENGTH = 4000;
    static constexpr int32_t STATION_STRENGTH = 48000;
    static constexpr int32_t BASE_STRENGTH = 60000;
    static constexpr int32_t BASE_RECHARGE = 100;

protected:
    void SetUp() override;
    void TearDown() override;

    // A formation stand-in of a team; it grants the fire permission when granting is set.
    static int32_t make_post(int32_t team, bool granting = true);
    // An escort that logs the under_attack it is sent.
    static int32_t make_sentry();
    // The mission controller stand-in, made by SetUp and put into gamecon_id.
    int32_t ledger = 0;

    // What the test classes were sent, in order ("new_child 12 40", "fire_permission 12 40",
    // "no_fire 12 40", "under_attack 41 40 9", "child_dies 40", "player_kill 40"), and the lines that
    // start with a prefix.
    static std::vector<std::string>& sent();
    static std::vector<std::string> sent(const std::string& prefix);

    // Sends update once with a frame of ms milliseconds.
    static int32_t step(int32_t id, uint32_t ms);
    // The live objects of a class on the world list.
    static std::vector<int32_t> live_of(const char* class_name);
    // The appendages of a class on the installation.
    static std::vector<int32_t> appendages_of(int32_t id, const char* class_name);
    // A projectile stand-in fired by the shooter (a live bullet whose owner is the shooter).
    static int32_t shot_by(int32_t shooter);

private:
    bool made_team_list[8] = {};
    int16_t saved_option = 0;
};

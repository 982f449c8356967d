// Test fixture of the weapon mounts and damageable parts: the appendage classes' fixture with the mount
// and part classes declared too, a test unit class ("gunship", a
// combat unit) that logs the hits, energy requests and losses it is sent, a mission controller
// stand-in ("tally") that logs the player's shots, and a projectile class whose owner field the
// tests set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appendage/appendage_fixture.h"

class PartsTest : public AppendageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A combat unit at the place, with its orientation the identity.
    int32_t make_gunship(int32_t x = 0, int32_t y = 0, int32_t z = 0);
    // A live projectile fired by the owner.
    int32_t make_shot(int32_t owner);
    // The answer of the gunship's energy_weapon (1 allows a shot).
    static int32_t& energy_answer();
    // What the gunships and the tally were sent, in order ("hit 12 0 50", "component_hit 12 14 0 50",
    // "energy_weapon 12 250", "lose_appendage 12 14", "player_fire 3"), and those with a prefix.
    static std::vector<std::string>& sent();
    static std::vector<std::string> sent(const std::string& prefix);
};

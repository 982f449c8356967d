// Munitions' test fixture: the appendage classes' fixture with the flash, billboard, projectile,
// missile, cage and mine classes declared, a collider list, one-triangle shapes under the names the
// classes load, and small test classes: "target" (an owobject on the collider list whose hit, capture
// and get_team answers the test sets and which logs what it is sent), "tally" (a mission controller
// stand-in that logs the player's hits), "eye" (a camera: is_camera answers 1), "mount" (a hardpoint
// on a carrier) and "lure" (a decoy whose parent the test sets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "appendage/appendage_fixture.h"
#include "sim/ai/firing.h"

// What a target answers.
struct TargetAnswers {
    int32_t hit = 0;
    int32_t capture = 0;
    int32_t team = 0;
};

class MunitionsTest : public AppendageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A target at the place, on the collider list.
    int32_t make_target(int32_t x = 0, int32_t y = 0, int32_t z = 0, int32_t radius = 1024);
    // A hardpoint of the carrier (its owner), at the carrier's place.
    int32_t make_mount(int32_t carrier);
    // A decoy launched by the parent, at the place, on the decoy list.
    int32_t make_lure(int32_t parent, int32_t x, int32_t y, int32_t z);
    // Weapon w: its table values and an effects row that draws "shot.fsd" with the letters given.
    void set_weapon(int32_t weapon, uint32_t strength, uint32_t speed, uint32_t life, uint32_t flags_b = 0,
                    int16_t flash = 0, int16_t trail = TRAIL_NONE);
    static TargetAnswers& answers(int32_t target);
    // What the test classes were sent ("hit 12 40 100", "capture 12 10", "player_hit 3").
    static std::vector<std::string>& sent();
    static std::vector<std::string> sent(const std::string& prefix);
    static int32_t update(int32_t id);
    // True while the object lives and is not on the kill list.
    static bool alive(int32_t id);
    // The live objects of a class (not killed), and their count.
    static std::vector<int32_t> objects_of(const char* class_name);
    static int32_t count_of(const char* class_name);

    int32_t tally = 0;

private:
    weapon_fx_row saved_fx[WEAPON_COUNT]{};
    weapon_record saved_weapons[WEAPON_COUNT]{};
    ListNode* saved_colliders = nullptr;
};

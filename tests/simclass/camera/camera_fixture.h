// Camera tests' fixture: the sim classes declared for real, the player's ship made, and a small
// "hudlog" class that records the draw_hud sends it gets.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/world/world.h"
#include "kit/simkit.h"

class CameraTest : public SimTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An attached object of class hudlog at a position.
    static int32_t make_hudlog(int32_t x = 0, int32_t y = 0, int32_t z = 0);
    // The ids that received draw_hud, in order.
    static std::vector<int32_t>& hud_sends();
    static void place(int32_t id, int32_t x, int32_t y, int32_t z);
    static Vector3 position_of(int32_t id);
    // The camera the viewer object will make current at its next update (0 none).
    static int32_t pending_camera();

    int32_t ship = 0;
};

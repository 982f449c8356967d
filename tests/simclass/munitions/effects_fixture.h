// Effect classes' test fixture: the appendage classes' fixture with the flash and billboard classes
// declared, every effect shape written as a flat two-sided square of 1 metre radius, a player's ship
// (a carrier) for the sounds to be heard by, a viewer, and an empty collider list.
#pragma once

#include <cstdint>
#include <string>

#include "appendage/appendage_fixture.h"

struct ListNode;

class EffectsTest : public AppendageTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a shape of count separate triangles, triangle k centred (k + 1) metres along x and
    // alternately above and below the x axis.
    void write_faces(const std::string& name, int count) const;
    // Writes a two-sided square of 1 metre radius.
    void write_square(const std::string& name) const;
    // Sends update once.
    static int32_t update(int32_t id);
    static bool killed(int32_t id);
    // The frame time of the next updates.
    static void set_frame(uint32_t ms);

    int32_t ship = 0;
    int32_t viewer = 0;

private:
    ListNode* saved_colliders = nullptr;
    uint32_t saved_detail = 0;
    int32_t saved_viewer = 0;
};

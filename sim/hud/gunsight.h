// The HUD's gunsight (gauge type 107): a sight at the screen centre in one of eight styles that
// changes colour and animates while the lead indicator lies in it.
#pragma once

#include <cstdint>

struct HudAnchor;
struct sSurface;

// The screen position of the lead indicator, written each frame by the contact-box gauge; -1, -1 while
// there is none.
struct AimPoint {
    int32_t x, y;
};
extern AimPoint aim_point;
constexpr AimPoint NO_AIM_POINT = {-1, -1};

// The sight styles (the slot's variant).
constexpr uint16_t SIGHT_SHEET = 0;
constexpr uint16_t SIGHT_CROSS = 1;
constexpr uint16_t SIGHT_PICTURE = 2;
constexpr uint16_t SIGHT_OCTAGON = 3;
constexpr uint16_t SIGHT_CORNERS = 4;
constexpr uint16_t SIGHT_FILLED = 5;
constexpr uint16_t SIGHT_GREEN = 6;
constexpr uint16_t SIGHT_X = 7;

void gunsight_init(uint16_t variant);
void gunsight_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void gunsight_release(uint16_t variant);

// Whether the lead indicator lies in the sight for the selected WSO.
bool gunsight_on_target();
// The animation (tests): the millisecond accumulator and the counter 0 to 3.
struct GunsightAnimation {
    int32_t accumulator_ms;
    int32_t counter;
};
const GunsightAnimation& gunsight_animation();
// The sight pictures of styles 2, 6 and 7 (none while not loaded).
sSurface* gunsight_picture(uint16_t variant);
// Everything back as at program start (tests); the pictures are forgotten, not freed.
void gunsight_reset();

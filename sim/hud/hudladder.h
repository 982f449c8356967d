// The HUD's pitch ladders: the common ladder drawing, the central pitch ladder (gauge type 104) and
// the attitude ball (gauge type 13), both shown on moon-surface missions.
#pragma once

#include <cstdint>

struct HudAnchor;
struct upnship_instance;

// The bar shapes of a ladder, in pixels about the ladder's centre; points taken in pairs as segments.
constexpr int LADDER_SHAPE_POINTS = 12;
struct LadderShape {
    int32_t count;
    int32_t points[LADDER_SHAPE_POINTS][2];
};
enum LadderShapeKind : int32_t { LADDER_HORIZON, LADDER_POSITIVE, LADDER_NEGATIVE, LADDER_POLE, LADDER_SHAPE_KINDS };
struct LadderShapes {
    LadderShape shape[LADDER_SHAPE_KINDS];
};

// Pitch: 910 angle units to 5 degrees.
constexpr int32_t LADDER_STEP = 910;
// A ladder lists at most this many bars.
constexpr int LADDER_MAX_BARS = 11;
struct LadderBar {
    LadderShapeKind kind;
    int32_t offset;  // pixels down from the ladder's centre, before the roll
};
// The bars of a ladder at a pitch with a spacing (pixels per 5 degrees), as far as dy reaches: the first
// bar, then pairs above and below. Answers how many.
int32_t hud_ladder_bars(int32_t pitch, int32_t spacing, int32_t dy, LadderBar bars[LADDER_MAX_BARS]);
// Draws the ladder of the ship's pitch and roll at (cx, cy), clipped to dx and dy about it, in the
// primary colour; nothing while the ship's flight control is damaged.
void hud_draw_ladder(const upnship_instance* ship, const LadderShapes& shapes, int32_t spacing, int32_t cx, int32_t cy,
                     int32_t dx, int32_t dy);
// The projection's measure the spacings come from: 60 degrees of pitch in angle units times the screen
// height over the pixels that 45 degrees reach from the view's centre.
int32_t hud_ladder_reference();

// Gauge type 104.
void central_ladder_init(uint16_t variant);
void central_ladder_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
// Gauge type 13.
void attitude_ball_init(uint16_t variant);
void attitude_ball_draw(void* ship, const HudAnchor& anchor, uint16_t variant);
void attitude_ball_release(uint16_t variant);

// What the inits made (tests): the shapes and spacing of each gauge, and the ball's colours.
struct LadderGaugeState {
    LadderShapes central;
    int32_t central_spacing;
    LadderShapes ball;
    int32_t ball_spacing;
    uint8_t sky[4];
    uint8_t ground[4];
};
const LadderGaugeState& hud_ladder_state();
void hud_ladder_reset();

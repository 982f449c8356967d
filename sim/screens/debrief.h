// The hand-over to the debrief when the mission is over, and the flight's own debrief screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Enters the mission-over state and stops every playing sound.
void debrief_begin();
// The flight's own debrief screen, drawn every frame when no screen controller exists: the sky
// picture and, while the mission controller exists, its counts.
void debrief_draw();

// One text of the debrief screen: its top-left pixel, font kind (1 small, 2 large) and colour (blue,
// green, red, alpha).
struct DebriefText {
    int32_t x;
    int32_t y;
    int32_t kind;
    const uint8_t* colour;
    std::string text;
};
// The texts of the debrief screen from the mission controller's counts in the result record and the
// flown record's result (3 success).
std::vector<DebriefText> debrief_texts(int32_t record_result);

// Tests: frees the kept picture and forgets what the screen has asked and loaded.
void debrief_reset();

// The hand-over to the debrief when the mission is over.
#pragma once

// Enters the mission-over state and stops every playing sound.
void debrief_begin();
// The flight's own debrief screen, drawn when no screen controller exists.
void debrief_draw();

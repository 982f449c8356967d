// The flight's bitmap fonts.
#pragma once

// Loads the flight's fonts at program start; frees them at shut-down.
void simfont_init();
void simfont_free();

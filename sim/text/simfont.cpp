// The flight's bitmap fonts.
#include "sim/text/simfont.h"

// No flight fonts are loaded yet: nothing to load, free or draw with.
void simfont_init() {}
void simfont_free() {}
void simfont_draw_text(const char*, int32_t, int32_t, int32_t, const uint8_t*) {}

// The flight's bitmap fonts.
#include "sim/text/simfont.h"

// No flight fonts are loaded yet: nothing to load or free.
void simfont_init() {}
void simfont_free() {}
// No flight fonts are loaded yet: no text is drawn.
void simfont_draw_text(const char*, int32_t, int32_t, int32_t, const uint8_t*) {}

// The flight's bitmap fonts.
#include "sim/text/simfont.h"

// No flight fonts are loaded yet: nothing to load or free.
void simfont_init() {}
void simfont_free() {}

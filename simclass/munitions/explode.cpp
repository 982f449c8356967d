// Explosions: draw states shattered into flying pieces.
#include "simclass/munitions/explode.h"

// No pieces exist yet: nothing is shattered.
int32_t explode_shape(ViewElement*, int32_t, int32_t, int32_t, int32_t) { return 0; }
// No space dust exists yet: there is nothing to show or hide.
void stardust_set_visible(int32_t) {}

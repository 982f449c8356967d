// Explosions: draw states shattered into flying pieces.
#include "simclass/munitions/explode.h"

// No pieces exist yet: nothing is shattered.
int32_t explode_shape(ViewElement*, int32_t, int32_t, int32_t, int32_t) { return 0; }

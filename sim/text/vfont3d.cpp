// The 3D vector font of the flight.
#include "sim/text/vfont3d.h"

// No vector font table is read yet: there is no cell to size.
void vfont3d_init(int32_t, int32_t, int32_t) {}

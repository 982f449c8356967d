// Hardpoints: the weapon mounts of the units.
#include "simclass/appendage/hardpoint.h"

#include "engine/objects/objtable.h"

// No hardpoint keeps a fire delay or damage yet: every live hardpoint is ready.
int32_t hardpoint_ready(int32_t hardpoint) { return object_instance(hardpoint) ? 1 : 0; }

// Damageable components: the parts of a unit that can be shot off.
#include "simclass/appendage/component.h"

// No component class exists yet: no appendage is a component.
int32_t component_details(int32_t, int32_t*, int32_t*) { return 0; }

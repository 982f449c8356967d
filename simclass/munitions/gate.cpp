// Jump gates.
#include "simclass/munitions/gate.h"

// No gate effect exists yet: none is made.
int32_t new_gate(int32_t, int32_t, int32_t) { return 0; }

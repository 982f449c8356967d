// Mothers.
#include "simclass/alien/mother.h"

int32_t new_mother(int32_t, int32_t, int32_t, int32_t) { return 0; }

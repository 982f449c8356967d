// AI movement modes: the tuning of the mode table.
#include "sim/ai/modeupd.h"

// No movement modes exist yet: there is no tuning to read.
void mode_upd_load() {}
// No tuning is read yet: every value is 0 (no aim cone, no distances).
int32_t mode_upd_value(int32_t) { return 0; }

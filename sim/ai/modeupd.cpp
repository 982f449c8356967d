// AI movement modes: the tuning of the mode table.
#include "sim/ai/modeupd.h"

// No movement modes exist yet: there is no tuning to read.
void mode_upd_load() {}

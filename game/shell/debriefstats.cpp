// The debrief screen's statistics, not shown yet.
#include "game/shell/debriefstats.h"

// Stands for filling the debrief screen: its objects keep their script texts.
void debrief_statistics() {}

// The debrief screen's statistics of the flight just flown.
#pragma once

// Fills the debrief screen's objects from sim_result and the flown record.
void debrief_statistics();

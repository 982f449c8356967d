// The debrief screen's statistics of the flight just flown.
#pragma once

// Fills the campaign or arcade debrief screen's objects from sim_result and the flown record, and
// enters the result into the hall of fame once per debrief (entering the screen again shows the
// same place without a second entry).
void debrief_statistics();

// Tests only: forgets the debrief last entered into the hall of fame.
void debrief_statistics_reset();

// The fake synthesiser of the tests: plays nothing, logs every call and ends a track when told.
#pragma once

#include <string>
#include <vector>

#include "platform/music/mci.h"

// One line per call: "Open <host path>", "Play", "Pause", "Seek start", "Mode", "Volume 0x20002000"
// (eight hex digits), "Close".
const std::vector<std::string>& midi_fake_log();
void midi_fake_clear_log();
// The playing track reaches its end: its mode becomes MCI_MODE_STOP. Nothing happens when no
// track plays.
void midi_fake_end_track();
// Every later call of that name ("Open", "Play", "Pause", "Seek start" or "Mode") fails with the
// code; 0 lets it succeed again.
void midi_fake_fail(const std::string& call, MCIERROR code);

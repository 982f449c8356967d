// The recording mixer: plays nothing and logs every call, for tests of what the sound stage asks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/audio/qmix.h"

// One line per call, for example "Play 2 wave=wavs\boom.wav loops=0 volume=32767" or
// "Position 2 (0,1,0)". Numbers are written without regard to the locale. The log keeps the most
// recent calls only, so a long run holds steady memory: never more than 2 * QMIX_RECORD_LOG_KEPT
// lines, and always at least the last QMIX_RECORD_LOG_KEPT (or all since the last clear).
constexpr size_t QMIX_RECORD_LOG_KEPT = 4096;
const std::vector<std::string>& qmix_record_log();
void qmix_record_clear_log();
// Marks a channel of the newest session as having played to its end.
void qmix_record_finish(int channel);
// Every later call of that name ("ConfigureInit", "Activate", "OpenChannel", "CloseChannel",
// "CloseSession", "OpenWave" or "Play") fails with the code; MMSYSERR_NOERROR lets it succeed again.
void qmix_record_fail(const std::string& call, MMRESULT code);
// Clears the log and every injected failure.
void qmix_record_reset();

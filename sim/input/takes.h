// Flight takes: a snapshot and a replay stream recorded while the player flies.
#pragma once

#include <cstdint>

// The base name of a take's files ("%s.sav" the snapshot, "%s.rep" the replay stream, "%s.hwm" the
// id file), all in the working folder.
extern const char* const take_name;
// Nonzero while a take is recorded.
extern int32_t take_recording;

// Binds "start_record" (with take_name) and "stop_record" as press actions. 1.
int32_t register_record_keys();
// Starts a take: the snapshot, the replay stream and its first frame header (frame 1). A failed
// snapshot or stream leaves take_recording clear; a take already being recorded is left as it is.
void start_record(const char* name);
// Ends a take: writes the id file (the highest object id in use rounded up to the next hundred) and
// clears take_recording; the flight frame closes the stream after its next recorded frame. The
// flight's id mark is not moved. An id file that cannot be written stops the program.
void stop_record();

// Objects data files ("%s.sav" snapshots) and replay streams ("%s.rep" recorded takes).
#pragma once

#include <cstdint>

struct fileio_file;

// Set while a replay stream is open for reading; update_world updates nothing while a take is played
// back.
extern bool replay_playing;

// Writes every live object's state, one record per id: 1, or 0 when the file cannot be opened.
int32_t write_objects_file(const char* name);
// Re-creates the objects of a snapshot at their ids: 1, or 0 when the file cannot be opened.
// Objects that the snapshot does not name stay as they are and keep their ids.
int32_t read_objects_file(const char* name);

fileio_file* open_replay_record(const char* name);
fileio_file* open_replay_play(const char* name);
int32_t close_replay();
int32_t replay_write_frame(int32_t frame);
void replay_record_create(int32_t id);
void replay_record_kill(int32_t id);
int32_t replay_record_objects();
// Reads and applies one frame: its number, or 0 when it is malformed or the stream has ended
// (the stream is then closed).
int32_t replay_read_frame();

// Readers and writers of object state text, for the classes' save_state and load_state handlers.
// A reader that finds no number marks the record being read as bad.
int32_t state_read_int(fileio_file* file, int32_t* out);
void state_write(fileio_file* file, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Clears and tells the mark of a bad record.
void state_clear_error();
bool state_had_error();

// Handlers of the engine classes for these files.
int32_t base_save_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t base_load_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t world_save_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t world_load_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t mobile_save_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t mobile_load_state(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t mobile_video_record(int32_t id, intptr_t file, intptr_t, intptr_t);
int32_t mobile_video_replay(int32_t id, intptr_t file, intptr_t, intptr_t);

// Tests only: forget an open replay stream without closing it.
void replay_reset_for_tests();

// MIDI music: one track at a time on the MCI sequencer, looping or with an end callback, pause and
// resume, an eight-step output volume and the optional loading of the track's bank into the card.
#pragma once

#include <cstdint>

struct fileio_path;

// midi_state values.
constexpr int32_t MIDI_PLAYING = 0;
constexpr int32_t MIDI_PAUSED = 1;
constexpr int32_t MIDI_CLOSED = 2;  // no file open; the initial state
constexpr int32_t MIDI_FAILED = 4;  // the last play failed
extern int32_t midi_state;

// The bank that the tracks' SoundFonts go to.
constexpr int32_t MIDI_USER_BANK = 1;

using midi_callback = void (*)();

// Lists the MIDI outputs to the debug log and sets the fixed parts of the sequencer's commands;
// the player starts closed, with the volume word 0 and nothing saved.
void midi_init();
// The folder from which tracks and banks are opened (kept, not copied).
void midi_set_folder(const fileio_path* folder);
// Plays a track of the folder from its start; without loop, next_track is called when it ends.
// 1 on success; 0 (state MIDI_FAILED) when the file is missing or the sequencer fails.
int play_midi(const char* name, int loop, midi_callback next_track);
// Once a frame: restarts a looping track that ended, or closes an ended one and calls its callback.
// 0 while the track plays, when paused, or when a command failed; else 1.
int midi_update();
// 1 also when nothing plays; 0 when the pause command failed (the state is paused all the same).
int pause_midi();
// 1 also when nothing is paused; 0 when the play command failed (the state is playing all the same).
int resume_midi();
// 1 when an open file was closed; 0 when none was open or the close failed. Always ends closed.
int stop_midi();
// v modulo 8: 0 is silent, 7 the loudest.
void midi_set_volume(int32_t v);
void midi_set_awe_mode(int32_t on);
int32_t midi_get_awe_mode();
// Whether the AWE mode can be used: when it is on and the bank manager cannot be loaded, it goes off
// (as playing a track would switch it off).
int32_t midi_awe_usable();
// Shut-down: stops the track, restores the output volume found before the first change and lets
// the bank manager go.
void tidyup_midi();

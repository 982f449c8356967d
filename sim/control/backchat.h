// Radio chatter of the crew: the WSO's and the wingman's numbered lines, loaded per crew member at
// mission start, waiting in one queue per speaker and played one at a time at the player's ship, and
// the officer's own calls each frame (the enemy, a contact's direction, the target, the ground).
#pragma once

#include <cstdint>

struct fileio_file;

// Lines 1 to 65 are the WSO's (line n of "backchat.txt"), 66 to 76 the wingman's (line n - 65 of
// "wingman.txt"); 0 and 77 or more are ignored.
constexpr int32_t CHATTER_WSO_LINES = 65;
constexpr int32_t CHATTER_WINGMAN_LINES = 11;
constexpr int32_t CHATTER_FIRST_WINGMAN_LINE = CHATTER_WSO_LINES + 1;
constexpr int32_t CHATTER_LAST_LINE = CHATTER_WSO_LINES + CHATTER_WINGMAN_LINES;
// A line list's sample names and label words are at most this long.
constexpr int CHATTER_NAME_SIZE = 64;
constexpr int CHATTER_LABEL_SIZE = 16;

// The wingman's level, 0.75 at start (the WSO's is wso_volume of the flight's input actions).
extern float wingman_volume;

// One line of a line list: the sample file name ("NIL", "NULL" or "NONE": silent), a label word of at
// most 15 characters and a number; the label and the number are not used.
struct chatter_entry {
    char name[CHATTER_NAME_SIZE];
    char label[CHATTER_LABEL_SIZE];
    int32_t number;
};

// Reads count lines of a line list from an open file. 0 when all were read; else the number (from 1)
// of the first line that is missing or has a word too long.
int32_t backchat_read_list(fileio_file* file, int32_t count, chatter_entry* out);
// 1 when a sample name stands for a silent line.
int backchat_silent_name(const char* name);

// Mission start: loads the lines of the selected WSO from "wavs\wso<n>" under the data folder (the
// previous samples are freed first) and makes the WSO's queue. A missing folder or sample is a check
// stop, a missing "backchat.txt" a fatal "Can't open file"; with the sound stage off every line is
// silent.
void backchat_load_wso(uint16_t wso);
// The same for the wingman's 11 lines ("wingman.txt") of crew member n; a member outside 0 to 4 loads
// nothing. A wingman sample that cannot be opened stays silent.
void backchat_load_wingman(int16_t wingman);
// Release a speaker's samples and its queue, and forget the line it was playing.
void backchat_free_wso();
void backchat_free_wingman();
// Queues a radio line (1 to 76) of the crew unless it is waiting already; lines 1 to 6 (a contact's
// direction) mark the direction call as made.
void backchat_cue(int32_t line);
// The chatter's per-frame step for the player's ship: the officer's calls, then each speaker's next
// line once the last one has ended.
void backchat_update(int32_t ship);
// Cues a random quip of the WSO on a kill: one of lines 22 to 31 for kind 2, else 22 to 27, never one
// of the last three quips.
void backchat_random_quip(int32_t kind);
// The loaded sample of a line, 0 when it is silent or not loaded (for a line played at once).
int32_t backchat_line_sample(int32_t line);
// Plays a wingman line (66 to 76) at once at the player's ship, at the wingman's volume, past the
// queue; a silent or unloaded line plays nothing.
void backchat_play_now(int32_t line);

// Tests: whether a line waits in its speaker's queue, and the line a speaker plays (0 none; speaker 0
// the WSO, 1 the wingman).
int backchat_queued(int32_t line);
int32_t backchat_playing_line(int speaker);
// Tests: every sample and queue released, the timers, flags, quips and levels as at program start.
void backchat_reset_for_tests();

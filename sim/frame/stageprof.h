// The flight frame's stage profile: counter ticks per stage for the first 100 frames, and
// "profile.dat".
#pragma once

#include <cstdint>
#include <string>

constexpr int PROFILE_FRAMES = 100;
constexpr int PROFILE_STAGES = 9;

// Columns, in the file's order: "Sim", "UpW", "DrH", "DrW", "DrV", "Gnd", "IV", "Ht", "Snd".
enum ProfileStage : int {
    STAGE_SIM,
    STAGE_UPDATE_WORLD,
    STAGE_DRAW_WORLD,
    STAGE_DRAW_SCENE,
    STAGE_HUD_UPDATE,
    STAGE_HUD_DRAW,
    STAGE_GROUND,
    STAGE_UNUSED,
    STAGE_SOUND,
};

// A stage timed beyond the file's columns: presenting the frame (gfx_flip).
constexpr int STAGE_PRESENT = PROFILE_STAGES;
constexpr int TIMED_STAGES = PROFILE_STAGES + 1;

extern uint32_t stage_profile[PROFILE_FRAMES][PROFILE_STAGES];
// Every stage's ticks summed over all frames since clear_stage_totals (the file's nine and presenting),
// for measurements longer than the file's hundred frames.
extern uint64_t stage_totals[TIMED_STAGES];
// The stage whose span is open while it draws through the same driver entries as the scene (the HUD's
// update and draw), else -1: a driver entry timed from outside tells by it whose work it does.
extern int32_t stage_open;
// The performance counter the stages read; tests set their own.
extern uint64_t (*stage_counter)();

// A reading at a stage's start; the low 32 bits of the time since it, added to the stage's count of
// the current frame (frames numbered 100 or more are not recorded; stages past the file's columns only
// go to the totals), and to the stage's total.
uint64_t stage_start();
void stage_add(int stage, uint64_t start);

// Sets every count to 0.
void clear_profile();
void clear_stage_totals();
// The text of "profile.dat" for the frame counter's value (CR LF line ends).
std::string profile_text(uint32_t frames);
// Whether any count of the table is not 0 (some frame was recorded).
bool profile_holds_counts();
// Writes "profile.dat" into "save" below Main (a temporary file renamed over it); nothing when no
// frame was recorded or the folder cannot be written.
void write_profile();
// Puts the real counter back, the totals at 0 and no stage open.
void stageprof_reset();

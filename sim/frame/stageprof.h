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

extern uint32_t stage_profile[PROFILE_FRAMES][PROFILE_STAGES];
// The performance counter the stages read; tests set their own.
extern uint64_t (*stage_counter)();

// A reading at a stage's start; the low 32 bits of the time since it, added to the stage's count of
// the current frame (frames numbered 100 or more are not recorded).
uint64_t stage_start();
void stage_add(int stage, uint64_t start);

// Sets every count to 0.
void clear_profile();
// The text of "profile.dat" for the frame counter's value (CR LF line ends).
std::string profile_text(uint32_t frames);
// Writes "profile.dat" into "save" below Main (a temporary file renamed over it); nothing when the
// folder cannot be written.
void write_profile();
// Puts the real counter back.
void stageprof_reset();

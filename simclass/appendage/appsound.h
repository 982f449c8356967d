// Attached sounds: class app_sound, a positional sample riding on an object (an engine or ambient
// loop, a cry, a weapon's report) that starts and stops itself by its distance from the player's
// ship.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

struct ListNode;

struct app_sound_instance : appendage_instance {
    int32_t instance;  // the sound-stage instance playing, 0 while none
    int32_t sample;    // the sound-stage sample handle
    float volume;      // 0 to 1
    int32_t looping;   // nonzero: a loop living as long as the sound object; 0: plays once, then dies
};

// Distances from the player's ship, along x, in units: a one-shot sound farther than this is not
// made; a sound starts nearer than the start distance and is silenced beyond the stop distance.
constexpr int32_t SOUND_MAKE_DISTANCE = 614400;
constexpr int32_t SOUND_START_DISTANCE = 512000;
constexpr int32_t SOUND_STOP_DISTANCE = 716800;
// The sound stage's priority of attached sounds.
constexpr int32_t SOUND_PRIORITY = 8;

// Declares class app_sound (parent appendage) and makes the empty sound list.
void declare_app_sound_class();
class_record* app_sound_class();
app_sound_instance* app_sound_of(int32_t id);

// A sound on the owner: its id, or 0 when the owner or the player's ship is gone, or when a one-shot
// sound (looping 0) is requested farther than SOUND_MAKE_DISTANCE along x from the player's ship.
int32_t new_app_sound(int32_t owner, int32_t sample, float volume, int32_t looping);
// Silences every attached sound: loops stop (and start again when next updated in range), one-shot
// sounds that are playing end.
void silence_app_sounds();
// The ids of the attached sounds alive, newest first.
const ListNode* app_sound_list();

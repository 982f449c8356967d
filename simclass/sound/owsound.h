// Named sound effects of the flight: a cache from sample name to sound handle, so that each sample
// file is opened once, and the seventeen effects the sim classes play by number.
#pragma once

#include <cstddef>
#include <cstdint>

// The effects by number.
enum OwEffect : int32_t {
    EFFECT_SMALL_EXPLOSION,
    EFFECT_MEDIUM_EXPLOSION,
    EFFECT_LARGE_EXPLOSION,
    EFFECT_NO_AMMO,
    EFFECT_ALARM,
    EFFECT_ENGINE_LOW,
    EFFECT_ENGINE_HIGH,
    EFFECT_KILLED,
    EFFECT_SENSORS,
    EFFECT_CLANG,
    EFFECT_GATE_IN,
    EFFECT_GATE_OUT,
    EFFECT_EJECT,
    EFFECT_SELECT1,
    EFFECT_SELECT2,
    EFFECT_TRANSPORTER,
    EFFECT_GATE_BANG,
    EFFECT_COUNT
};
// The sample names of the effects, by number.
extern const char* const ow_effect_names[EFFECT_COUNT];
// Default attenuation of new sound instances, world units (100 m to 500 m).
constexpr uint32_t OW_SOUND_ATTENUATION_START = 102400;
constexpr uint32_t OW_SOUND_ATTENUATION_END = 512000;
// Sample file names, ".wav" included, have at most this many characters.
constexpr size_t OW_SOUND_FILE_NAME_LENGTH = 15;

// At each mission start: empties the cache, loads the effects (once per run) and sets the default
// attenuation.
void ow_sound_init();
// On the first call of a run: makes "wavs" under the data folder the sample folder and loads the
// seventeen effects.
void ow_sound_load_effects();
// The sound handle of a sample name (with or without ".wav", any case), from the cache or by
// opening the file; 0 when the file could not be opened.
int32_t ow_sound_load(const char* name);
// The handle of an effect by number, 0 outside the table.
int32_t ow_sound_effect(int32_t number);
// The handle of an effect by its sample name: the table's entry for one of the seventeen names,
// else the name's handle from the cache.
int32_t ow_sound_named_effect(const char* name);
// Stops and frees the player's ship's engine and boost sound instances.
void ow_sound_stop_engine();
// Tests: empties the cache and the table and forgets that the effects were loaded.
void ow_sound_reset_for_tests();

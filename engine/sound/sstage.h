// Sound stage: loaded samples, positional sound instances and the sharing of the mixer's eight
// channels among them by priority and distance, pushed to the mixer once per frame.
#pragma once

#include <cstdint>

#include "engine/sound/wave.h"
#include "platform/audio/qmix.h"

struct fileio_path;

// One loaded sample.
struct sSound_handle {
    int32_t id;           // 1..2047
    int32_t use_count;    // instances that refer to it
    uint32_t open_flags;  // WMIX_FILE: opened by the mixer; WMIX_MEMORY: decoded by the stage
    char* file_name;      // the sample folder followed by the name asked for
    LPMIXWAVE wave;
    DecodedWave decoded;  // only for WMIX_MEMORY
};

// Instance flags.
constexpr uint32_t SOUND_NON_POSITIONAL = 1;  // heard at the listener; distance changes nothing
constexpr uint32_t SOUND_OWNER_ONLY = 2;      // heard only while the listener object is the owner
constexpr uint32_t SOUND_NOT_OWNER = 4;       // silent while the listener object is the owner

// One sound instance. Positions are metres in the engine's axes.
struct sound_inst {
    int32_t id;  // 1..63
    uint32_t flags;
    int32_t owner;
    int32_t handle;
    int32_t loops;     // -1 for ever, 0 once
    int32_t priority;  // 0..8 scaled by distance; 9 or more fixed
    float position[3];
    float velocity[3];
    float volume;
    float attenuation_start;
    float attenuation_end;
    float relative[3];
    float distance;
    int32_t effective_priority;
    float effective_volume;
    int32_t frequency;          // -1: the sample's own rate
    int32_t pending_frequency;  // 0: none
    int32_t last_volume;        // -1 until the first send
    int32_t playing;
    int32_t channel;  // 0..7, or -1
    float orientation[3];
};

// Set-up, per-frame update and tidy-up, called from the application's hooks.
int sstage_init();
int sstage_activate();
int sstage_close();
void sstage_update_replay();

// 1 while the stage is active (a mixer session is open); samples open and play only then.
int sstage_is_active();
int sstage_set_sample_dir(const fileio_path* path);
// Distances in world units (1024 per metre) for instances made later.
void sstage_set_attenuation(uint32_t start, uint32_t end);
LPDIRECTSOUND sstage_get_direct_sound();

int32_t sstage_open_file(const char* name);
int32_t sstage_open_file_replay(const char* name, uint32_t flags, int32_t id);
int32_t sstage_open_adpcm_file(const char* name, int bits);
int sstage_free_handle(int32_t handle);

// position: three world coordinates, or none for (0, 0, 0).
int32_t sstage_make_inst(int32_t handle, uint32_t flags, int32_t owner, float volume, const int32_t* position,
                         int32_t priority, int32_t loops);
int32_t sstage_play_inst(int32_t inst);
// Each vector may be none to keep it: world coordinates, units per millisecond, 16-bit angles.
int sstage_update_inst(int32_t inst, const int32_t* position, const int32_t* velocity, const int32_t* orientation);
void sstage_set_inst_volume(int32_t inst, float volume);
int sstage_set_inst_frequency(int32_t inst, int32_t hz);
int sstage_inst_exists(int32_t inst);
int sstage_kill_inst(int32_t inst);
int sstage_kill_all();
// position is required; front and up (4.12 vectors, both or neither) and velocity may be none.
void sstage_set_listener(int32_t owner, const int32_t* position, const int32_t* front, const int32_t* up,
                         const int32_t* velocity);

void stop_cd_music(int32_t arg);

// Internal pieces, visible for the tests.
void sstage_error(const char* format, ...) __attribute__((format(printf, 1, 2)));
sound_inst* sstage_inst_record(int32_t inst);
sSound_handle* sstage_handle_record(int32_t handle);
float sstage_fast_distance(const float v[3]);
int sstage_error_count();
const char* sstage_last_error();
// Tests only: closes the mixer session, frees every handle, instance and list, and starts from scratch.
void sstage_reset_for_tests();

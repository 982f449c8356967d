// The host program's world class "Host_Thing": a Mobile that may spin, shine a light and carry a
// looping positional sound, all chosen by keywords of its world-file parameter block.
#pragma once

#include <cstdint>

#include "engine/world/world.h"

struct host_thing_instance : mobile_instance {
    int32_t base_angles[3];  // the orientation read from the world file, 16-bit angle units
    int32_t spin[3];         // angle units per second about x, y and z
    int64_t turned[3];       // angle units times 1000 turned since the start
    int32_t light;           // light handle, 0 for none
    int32_t sound_handle;    // sample handle, 0 for none
    int32_t sound;           // sound instance, 0 for none
};

extern class_record* host_thing_class;

// Declares the class (after the world's classes exist).
void host_thing_declare();

// Handlers, bound by host_thing_declare.
// Keywords: ":spin x y z" (degrees per second), ":unlit", ":light red green blue shift" (a point light
// reaching 256 << shift world units), ":sound name volume" (a looping sample from the sample folder,
// volume in hundredths or as a fraction written with a point).
int32_t host_thing_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);
int32_t host_thing_update(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t host_thing_destroy(int32_t id, intptr_t, intptr_t, intptr_t);

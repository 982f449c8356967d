// Unloading, as the carriers of troops (the transports' vehicles, the alien sliders' gobblers) do it:
// under an unload mode the carrier puts one passenger down at its own place every interval, into a
// formation made with the first, which is ordered to capture what the carrier was sent to capture.
#pragma once

#include <cstdint>

struct active_instance;

// Where a live carrier keeps its load; all none when the carrier has gone.
struct CargoHold {
    active_instance* carrier;
    uint16_t* cargo;     // passengers still on board
    int16_t* countdown;  // milliseconds until the next passenger is put down
    int32_t* formation;  // the formation of the passengers put down; 0 until the first
};

struct CargoRules {
    // The carrier's hold, found afresh after anything that may make objects.
    CargoHold (*hold_of)(int32_t id);
    int16_t interval;        // milliseconds between two passengers
    int32_t formation_type;  // the passengers' formation
    // Makes one passenger under the formation at a point in whole metres.
    int32_t (*put_down)(int32_t formation, int32_t x, int32_t y, int32_t z);
};

// One frame of unloading: the countdown runs by the frame's milliseconds; when it has run out the
// next passenger is put down and it starts again. The id, or 0 when the carrier is gone.
int32_t cargo_unload(int32_t id, const CargoRules& rules);

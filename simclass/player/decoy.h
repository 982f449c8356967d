// Decoys: the countermeasure the player's ship launches, which flies straight ahead for twenty
// seconds, gathers the other teams' units that come near and then shrinks away; missiles aimed at
// its launcher may turn after it.
#pragma once

#include <cstdint>

#include "simclass/base/active.h"

struct ListNode;
struct shape;

struct decoy_instance : active_instance {
    int32_t life;        // milliseconds left; removed once below -1000
    int32_t fade_scale;  // size factor in 1/1024 while fading; 1024 at launch
};

// The ids of the flying decoys, oldest first; made when the class is declared.
extern ListNode* decoy_list;

// Full size for this long after launch; shrinks away over the following second.
constexpr int32_t DECOY_LIFE = 20000;
constexpr int32_t DECOY_FADE_TIME = 1000;
// Units of other teams nearer than this (2000 m) join the decoy's targets.
constexpr int32_t DECOY_LURE_RANGE = 2048000;

// Declares class decoy (parent active), makes the decoy list and forgets the decoy shape.
void decoy_declare_class();
class_record* decoy_class();
// The live object's decoy record, or none.
decoy_instance* decoy_of(int32_t id);

// Loads the decoy shape of a player ship type (0 to 4); the program stops when there is none, so
// that a missing shape shows at the load-out and not at the first launch.
void load_decoy_shape(int32_t ship_type);
// The decoy shape loaded last, or none.
shape* decoy_shape();
// Launches a decoy from the launcher: its id, 0 when the launcher is gone or no object could be made.
// Stops the program when no decoy shape is loaded.
int32_t new_decoy(int32_t launcher);

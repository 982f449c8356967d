// Space dust: class stardust, the streaks that stream past the cockpit, placed ahead of the player's
// ship, recycled once the ship has passed them and stretched with its speed.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct RingNode;
struct class_record;

struct stardust_instance : owmobile_instance {
    int32_t stretch;  // current scale of the streak, 1/1024
};

// Draw flags of a particle, and the flag that hides it.
constexpr uint32_t STARDUST_DRAW_FLAGS = 10;
constexpr uint32_t STARDUST_HIDDEN = 4;

// Declares class stardust (parent owmobile), makes the empty dust ring and loads the streak's shape.
void declare_stardust_class();
class_record* stardust_class();
stardust_instance* stardust_of(int32_t id);

// The particles' ids, newest first.
const RingNode* stardust_ring();
// Scatters stardust_count particles ahead of the player's ship (nothing without the ship).
void spawn_stardust();
// One particle ahead of the player's ship: its id, or 0 when none could be made.
int32_t new_stardust();
// Shows (1) or hides (0) every particle, and those made later.
void stardust_set_visible(int32_t flag);
// The streak's scale (1/1024) at a speed for a top speed: 1 at rest or without a top speed, twice
// the streak at top speed, growing on beyond it.
int32_t stardust_stretch(int32_t speed, int32_t max_speed);

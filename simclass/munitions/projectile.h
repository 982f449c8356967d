// Projectiles: class projectile, the common class of every shot a weapon launches, with the per-frame
// work all shots share, the move that finds and strikes a target, and the launch light and sound.
#pragma once

#include <cstdint>

#include "sim/ai/unitrecords.h"

struct class_record;

struct projectile_instance : owobject_instance {
    int32_t owner;                // the object that fired it (a hardpoint's carrier, never the hardpoint)
    int32_t life;                 // milliseconds left to live
    uint16_t weapon;              // weapon number 0 to 33
    uint16_t animation_frame;     // texture animation counter; starts at 0 and never wraps
    int16_t animation_countdown;  // milliseconds to the next animation frame
};

// The impact flash is replaced by a shock wave of this kind and growth for a "WAVE" weapon.
constexpr int32_t PROJECTILE_WAVE_KIND = 0;
constexpr int32_t PROJECTILE_WAVE_GROWTH = 4;
// Texture animation: milliseconds per frame and the texture cell grid (four columns of 16384).
constexpr int16_t ANIMATION_FRAME_MS = 8;
constexpr int32_t ANIMATION_CELL = 16384;
// A viewer-facing projectile spins about the line of sight at this many angle units per millisecond.
constexpr int32_t PROJECTILE_SPIN_RATE = 64;
// The launch light's distance word.
constexpr int32_t LAUNCH_LIGHT_RANGE = 6;
// Team light colours, by team id 0 to 7, in the light's byte order (blue, green, red, 0).
extern const uint8_t team_light_colours[8][4];

// Declares class projectile (parent owobject) with its handlers.
void declare_projectile_class();
class_record* projectile_class();

// The live object's projectile record when it is a projectile or one of its subclasses, else none.
projectile_instance* projectile_of(int32_t id);
// The object that fired a live projectile; 0 for any other id (no projectile, a mine, area damage).
int32_t projectile_owner(int32_t id);

// One frame's move and strike: the id of the object struck, or 0. A nonzero simple uses the plain
// hit search; zero confirms a hit on the player's ship against its polygons. Without a hit the
// projectile is not moved: the caller adds velocity x frame_ms.
int32_t projectile_move(int32_t id, int32_t simple);
// Attaches the launch light and the looping launch sound the weapon's effects row asks for.
void projectile_launch_effects(int32_t id, projectile_instance* p);

// The common per-frame work of projectile.update: 0 for a dead id, else the id (the projectile may
// have been sent kill).
int32_t projectile_update(int32_t id, intptr_t, intptr_t, intptr_t);
// The end of a subclass's frame: update to every appendage (through a copy of the list), then the
// view element moved to the new place (or, without one, the orientation normalised).
void projectile_finish_frame(int32_t id);
// The texture cell of an animation frame: u and v of the first corner (the cell spans 16383 more).
void projectile_animation_cell(uint16_t frame, int32_t* u, int32_t* v);

// Destroyers: class destroyer, the capital ships of the non-alien sides, which fight only through
// their hardpoints, carry components that can be shot off, smoke when badly damaged and break up;
// and the fittings, speed and distance helpers that destroyers and transports share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "sim/ai/unitrecords.h"
#include "simclass/ships/aistep.h"

struct class_record;
struct object_description;

struct destroyer_instance : active_instance {
    int32_t smoke_countdown;  // milliseconds until the next smoke puff; 0 at creation
};

// Requested types of the placement: astrofortress, ishigaki, flat top.
constexpr int32_t DESTROYER_ASTROFORTRESS = 0;
constexpr int32_t DESTROYER_ISHIGAKI = 5;
constexpr int32_t DESTROYER_FLAT_TOP = 6;
// Room for a type's name (names have at most 49 characters).
constexpr size_t CAPITAL_CLASS_NAME_SIZE = 64;

// The type a destroyer of the team finally gets for the requested type (team-specific and super
// variants).
int32_t destroyer_final_type(int32_t requested, int32_t team);
// The shape file of a team's ship: the stem with its fourth and fifth characters replaced by the
// team's letters, then "a.fsd". False (nothing written) for a stem shorter than five characters or
// a name that does not fit.
bool team_shape_name(const char* stem, int32_t team, char* out, size_t size);

// A type's record of "destroyr.dat" (read by load_destroyer_data), or none outside the table or before
// reading.
const object_description* destroyer_type(int32_t type);

// A destroyer of the requested type under the controller at a point in whole metres: its id, or 0.
int32_t new_destroyer(int32_t type, int32_t parent, int32_t x, int32_t y, int32_t z);
// Declares class destroyer (parent innership).
void declare_destroyer_class();
class_record* destroyer_class();
// The live destroyer's record, or none.
destroyer_instance* destroyer_of(int32_t id);

// The destroyer's part of the AI ship step: its decision, the campaign repair followed by the smoke,
// bank levelling, and no firing while it leaves through a jump.
AiStepHooks destroyer_step_hooks();
// The destroyer's decision when it re-thinks: its order turned into a movement mode.
void destroyer_choose_mode(int32_t id);
// The smoke of a badly damaged destroyer, once a frame: below a third of its value the countdown
// runs, and each time it runs out a puff of smoke is made near the ship.
void destroyer_smoke(destroyer_instance* ship);

// Shared with transports: the fittings of the type (hardpoints, components, strobes, engine loop).
void capital_fit_out(int32_t id, const object_description* type);
// The sound handle of the type's engine sample (loaded once, then found in the sound cache), or 0.
int32_t capital_engine_sample(const object_description* type);
// Slows the unit towards standing still at its agility.
void capital_slow_down(active_instance* unit);
// Every new mode is set after dropping the old one.
void capital_take_mode(active_instance* unit, int32_t mode, intptr_t argument);
// The order goes and the unit slows.
void capital_drop_order_and_slow(active_instance* unit);
// The coarse distance from the unit to a point (world units) or to a live object (0 when gone).
int32_t capital_distance_to_point(const active_instance* unit, const int32_t point[3]);
int32_t capital_distance_to(const active_instance* unit, int32_t object);
// Metres to world units on one axis, kept within 32 bits.
int32_t capital_units(int32_t metres);

// Tests: forget the class.
void destroyer_reset_for_tests();

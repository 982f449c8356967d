// Munitions: the weapon fire functions, the launch values a crew's skill gives a shot, and the
// projectile classes bullet, rocket and harpcapt (the missile has its own module).
#pragma once

#include <cstdint>

#include "simclass/munitions/projectile.h"

struct Matrix;

struct rocket_instance : projectile_instance {
    int32_t smoke_countdown;  // milliseconds to the next smoke puff
};

// A shot's speed, life, strength and turning ability after the crew's skill.
struct LaunchValues {
    int32_t speed;
    int32_t life;
    int32_t strength;
    int32_t agility;
};

// The skill at which a shot's values are the table's own.
constexpr int32_t NEUTRAL_SKILL = 5;
// The smoke of a rocket: a puff every 100 ms, of scale 250, living 500 ms at 31 ms a frame.
constexpr int32_t ROCKET_SMOKE_INTERVAL = 100;
constexpr int32_t ROCKET_SMOKE_SCALE = 250;
constexpr int32_t ROCKET_SMOKE_LIFE = 500;
constexpr int32_t ROCKET_SMOKE_FRAME_MS = 31;
// Harpoons of weapon 10 roll about their axis, those of weapon 11 tumble about the first axis.
constexpr int32_t HARPOON_ROLLING_WEAPON = 10;
constexpr int32_t HARPOON_TUMBLING_WEAPON = 11;
constexpr int32_t HARPOON_TURN_RATE = 32;
// The spread of a scatter gun: each of two angles is one of these, drawn with random_in_range(0, 4).
constexpr int32_t SPREAD_ANGLES[5] = {-364, -182, 0, 182, 364};
// Team laser shapes by team id: "laser_%c.fsd" with these letters.
constexpr char TEAM_LASER_LETTERS[] = "bwpoygcr";

// The skill of the crew member who fires for the owner: the selected weapon-systems officer for the
// player's ship, the wingman's crew member for the wingman; NEUTRAL_SKILL for every other owner.
int32_t crew_skill(int32_t owner);
// The weapon's launch values adjusted by a skill. None goes below what makes sense: speed and
// strength at least 0 (a shot never flies backwards nor heals), life at least 1 ms, agility at least 0.
LaunchValues launch_values(int32_t weapon, int32_t skill);
// The object a firer's shot belongs to: a hardpoint's carrier, else the firer itself.
int32_t shot_owner(int32_t firer);

// The common launch of harpoons, rockets and missiles, in three steps. begin: makes the object of
// the class at the firer with the owner's launch values (0 when the firer has no instance or no
// object can be made). shape: the weapon's projectile shape, shared; with check, a missing shape
// or draw state kills the object and answers 0. finish: launch light and sound, attach and take
// record; answers the id.
int32_t launch_begin(class_record* klass, int32_t firer, int32_t weapon, LaunchValues* values);
int32_t launch_shape(int32_t id, bool check);
int32_t launch_finish(int32_t id);

// Fire functions (firer, weapon, target): the new projectile's id, or 0.
int32_t fire_nothing(int32_t firer, int32_t weapon, int32_t target);
int32_t fire_bullet(int32_t firer, int32_t weapon, int32_t target);
int32_t fire_bullet_spread(int32_t firer, int32_t weapon, int32_t target);
int32_t fire_rocket(int32_t firer, int32_t weapon, int32_t target);
int32_t fire_harpoon(int32_t firer, int32_t weapon, int32_t target);

// One bullet of the owner's at the source's position with the orientation: its id, or 0.
int32_t new_bullet(int32_t owner, const Matrix* orientation, int32_t source, int32_t weapon);
// The harpoon's strike: the id struck (which is asked to be captured), or 0.
int32_t harpoon_hit_test(int32_t id);

// Position += velocity x frame_ms.
void projectile_fly(projectile_instance* p);
// A smoke puff of "smoke.fsd" at a place: scale, life and frame interval in ms.
void smoke_puff(const Vector3* place, int32_t scale, int32_t life, int32_t frame_interval);

void declare_bullet_class();
void declare_rocket_class();
void declare_harpcapt_class();
class_record* bullet_class();
class_record* rocket_class();
class_record* harpcapt_class();

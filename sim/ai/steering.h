// AI steering, speed control and vector helpers: turning a unit towards a point, an object or a set
// of angles within its agility, speed changes with an acceleration limit, wing levelling over a
// moon, the turning radius, the engage and detection tests, and angles and screen points of vectors.
#pragma once

#include <cstdint>

struct active_instance;

// Turns the unit towards the point (world units), away first when the point lies inside one of
// its turning circles. 0 when the id has no instance, else 1.
int32_t steer_to_point(int32_t id, const int32_t point[3]);
// Turns the unit towards the aim point on its way to the goal: away first when the goal (not the aim
// point, which may lie a few metres off) is inside one of its turning circles. 0 when the id has no
// instance, else 1.
int32_t steer_via_point(int32_t id, const int32_t aim[3], const int32_t goal[3]);
// steer_to_point towards the target's position; 0 when either is gone.
int32_t steer_to_object(int32_t id, int32_t target);
// Sets the rotation rates towards three target angles (pitch, heading, roll). 0 without instance.
int32_t steer_rates(int32_t id, const int32_t angles[3]);
// Moves fine_speed towards 10 x speed by at most the acceleration's step this frame and sets speed
// from it. Answers 1.
int32_t speed_approach(active_instance* unit, int32_t speed, int32_t acceleration);
// The sum of the squared per-axis differences in whole metres.
int64_t distance_sq_m(const int32_t a[3], const int32_t b[3]);
// Over a moon surface: rolls the unit back towards level flight.
void bank_level(active_instance* unit);
// The unit's turning radius in world units at its current speed; 0 for a unit that cannot turn.
int32_t turn_radius(int32_t id);
// 1 when the viewer can engage the target, else 0; writes the coarse distance (x 128) it measured.
int32_t can_engage(int32_t viewer, int32_t target, int32_t* distance);
// 1 when the WSO of the player's ship detects the target; a new detection (already_detected 0) is
// reported to the mission controller.
int32_t wso_detect(int32_t ship, int32_t target, int32_t already_detected);
// The angle 0 to 32768 between two vectors.
int32_t vec_angle_between(const int32_t a[3], const int32_t b[3]);
// The angle between the unit's velocity and the direction to the target; 0 when either is gone.
int32_t vec_angle_to_object(int32_t id, int32_t target);
// The pixel position of a world point on the current view; 0 when it lies behind the viewer.
int32_t vec_project_to_screen(const int32_t point[3], int32_t* x, int32_t* y);

// Scenery: class scenery, the passive shapes that settle on the terrain - the decoration of world
// files and the ruins that destroyed installations leave.
#pragma once

#include <cstdint>

struct class_record;
struct owobject_instance;

// Declares class scenery (parent owobject).
void declare_scenery_class();
class_record* scenery_class();
// The live object's record when it is scenery, or none.
owobject_instance* scenery_of(int32_t id);

// A ruin of the shape file at the source's x and z: its id, or 0 when the source is gone or the shape
// cannot be had. Over terrain it starts at height -1 and settles on the ground at its first update;
// where no terrain lies under the source (in space) it keeps the source's height.
int32_t new_ruin(const char* shape_name, int32_t source);

// Puts an object that has not settled (height below 0) on the ground where terrain lies under it,
// moves its draw state there and tells its appendages; a settled one only has its orientation
// normalised. Buildings settle the same way.
void settle_on_ground(int32_t id);

// Tests: forget the class.
void scenery_reset_for_tests();

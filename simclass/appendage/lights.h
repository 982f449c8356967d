// Lights and the light manager: class app_light, a coloured point light riding on an owner, and
// the manager that keeps at most the view's ten lights switched on, those nearest the camera and
// the player's target.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

struct ListNode;

struct app_light_instance : appendage_instance {
    int32_t view_light;  // handle of the light in the view (1 to 10) while on; 0 while off
    uint8_t colour[4];   // blue, green, red and a fourth byte, as the view takes them
    int32_t range;       // the light's reach as the view takes it (a shift)
    int32_t distance;    // coarse distance to the object of the last set_distance
    int32_t active;      // 1: the light may be switched on; 0: it stays off
};

// The view lights at most this many at a time; the manager shares them out.
constexpr int32_t LIGHT_VIEW_CAPACITY = 10;
// With a player's target, this many go to the lights nearest the camera, the rest to the target's.
constexpr int32_t LIGHT_VIEWER_SHARE = 5;
// The lit set is chosen again after this many milliseconds.
constexpr int32_t LIGHT_CHOICE_INTERVAL = 2000;
// An inactive light sorts as if this far away (coarse units).
constexpr int32_t LIGHT_INACTIVE_DISTANCE = 100000;

// Declares class app_light (parent appendage) and makes the empty light list.
void declare_app_light_class();
class_record* app_light_class();

// The live object's app_light record, or none when it is no light.
app_light_instance* app_light_of(int32_t id);

// A light on the owner at an offset (units, in the owner's frame) with a colour (4 bytes) and a
// range: its id, or 0 when none could be made or the owner is gone.
int32_t new_app_light(int32_t owner, const int32_t offset[3], const uint8_t colour[4], int32_t range);

// The manager's per-frame choice of the lit set.
void update_lights();

// The ids of every light, in the list's order (the last choice's order, newest first between choices).
const ListNode* app_light_list();

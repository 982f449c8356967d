// Ground shadows: class app_shadow, a shadow shape under a unit low over a moon's surface, laid flat
// on the terrain.
#pragma once

#include <cstdint>

#include "simclass/appendage/appendage.h"

struct app_shadow_instance : appendage_instance {
    int32_t height_limit;  // units: the shadow shows only while the owner is at most this high above the ground
};

// The shadow's shape when none is named.
constexpr const char* SHADOW_DEFAULT_SHAPE = "genshad.fsd";
// Draw flags of a shadow's draw state.
constexpr uint32_t SHADOW_DRAW_FLAGS = 0xa;
// The shadow lies this many units above the ground.
constexpr int32_t SHADOW_LIFT = 100;

// Declares class app_shadow (parent appendage).
void declare_app_shadow_class();
class_record* app_shadow_class();
app_shadow_instance* app_shadow_of(int32_t id);

// A shadow under the owner with the named shape (none: the default) and a height limit in units: its
// id, or 0 when no detail setting allows one, the owner is gone or the shape cannot be had.
int32_t new_app_shadow(int32_t owner, const char* shape_name, int32_t height_limit);

// Damageable components: app_component, a separately drawn and separately breakable part of a larger
// object (an engine pod, a command section, an airlock, a cargo hold, a fitting), which passes every
// hit on to its owner and, when its strength is used up, explodes and may leave a broken remnant.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/utils/objdesc.h"
#include "simclass/appendage/appendage.h"

// Component kinds (the appendage kind). The kinds a type table names come with the table's reader:
// COMPONENT_SHAPE (1) a plain breakable part, COMPONENT_ENGINE (2) whose link is the speed its loss
// costs the owner, COMPONENT_CARGO (3), COMPONENT_COMMAND (5), COMPONENT_AIRLOCK (6) and
// COMPONENT_STATIC (8), placed once and not following its owner. The others:
constexpr int16_t COMPONENT_NONE = 0;     // no strength; never breaks
constexpr int16_t COMPONENT_LINKED = 4;   // its link is the id of an object that goes with it
constexpr int16_t COMPONENT_REMNANT = 7;  // the remnant of a broken part; never breaks

// The strength of a remnant left by a broken part or turret mount.
constexpr uint16_t COMPONENT_REMNANT_STRENGTH = 20;

struct app_component_instance : appendage_instance {
    char* damaged_name;  // owned copy of the broken form's file name, kept only when that file exists
    int32_t link;        // the linked object (kind 4), the speed of an engine, else 0
};

// A part on the owner: kind, shape file name, offset in whole metres, rotation in degrees (none or
// all zero: no rotation), strength, link. Its id, or 0 when the shape cannot be had.
int32_t new_app_component(int32_t owner, int16_t kind, const char* shape_name, const int16_t offset[3],
                          const int16_t* rotation, uint16_t strength, int32_t link);
// Declares class app_component (parent appendage).
void declare_app_component_class();

// The live object's component record, or none when it is no component.
app_component_instance* component_of(int32_t id);
// 1 with the kind and link of a live component, 0 for any other object.
int32_t component_details(int32_t id, int32_t* kind, int32_t* value);

// The broken form of a shape file name: the character before a three-letter extension (the fifth
// from the end) becomes "d". False (nothing written) for a name shorter than five characters or one
// that does not fit the buffer.
bool component_broken_name(const char* name, char* out, size_t size);

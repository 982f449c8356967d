// Damageable components: the parts of a unit that can be shot off.
#pragma once

#include <cstdint>

// Component kinds with an effect on the carrier.
constexpr int32_t COMPONENT_ENGINE = 2;  // its value is the speed it gives
constexpr int32_t COMPONENT_LINKED = 4;  // its value is the id of a linked appendage

// 1 with the kind and value of an app_component appendage, 0 for any other object.
int32_t component_details(int32_t id, int32_t* kind, int32_t* value);

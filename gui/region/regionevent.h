// Events of regions: routing an event through a region's tree, the hit test, the timeout and the
// pointer focus.
#pragma once

#include <cstdint>

int32_t region_handle_event(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t region_hit_test(int32_t id, intptr_t event, intptr_t, intptr_t);
int32_t region_focus(int32_t id, intptr_t, intptr_t, intptr_t);
int32_t region_unfocus(int32_t id, intptr_t, intptr_t, intptr_t);

// The script keywords of regions: sRegion's fd_read.
#pragma once

#include <cstdint>

int32_t region_fd_read(int32_t id, intptr_t block, intptr_t, intptr_t);

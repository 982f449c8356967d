// Test seam: a 128 x 128 HUD sheet on the software screen, black but for its texel (98, 82), which is
// white, for tests that draw HUD pictures from it and find that texel's pixels.
#pragma once

#include <cstdint>

#include "graphics/surface/surface.h"
#include "kit/colours.h"

// The sheet, or none when it cannot be made or written.
inline sSurface* make_one_texel_sheet()
{
    sSurface* const sheet = create_surface(SURFACE_TEXTURE, 128, 128, 0, 0, 256, nullptr, nullptr);
    if (!sheet)
        return nullptr;
    LockDescriptor lock;
    lock.flags = LOCK_WHOLE_SURFACE | LOCK_WRITE;
    if (!lock_surface(sheet, &lock)) {
        free_surface(sheet);
        return nullptr;
    }
    for (int32_t y = 0; y < lock.height; ++y)
        for (int32_t x = 0; x < lock.width; ++x)
            reinterpret_cast<uint16_t*>(lock.base + static_cast<intptr_t>(y) * lock.pitch)[x] =
                x == 98 && y == 82 ? static_cast<uint16_t>(sheet->format.pack(sheet, white)) : 0;
    unlock_surface(&lock);
    return sheet;
}

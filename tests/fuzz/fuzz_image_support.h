// Graphics set-up of the image and shape fuzz targets on top of fuzz_support.h: the software driver's
// memory surfaces and image buffers, made once with the target's workspace.
#pragma once

#include "fuzz_support.h"
#include "graphics/image/image.h"
#include "graphics/surface/surface.h"
#include "graphics/software/swdraw.h"

// A fatal stop ends the program; here the exit seam throws instead, so whatever the interrupted load
// held is not given back. Leak checks would report that by design.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace fuzz_support {
// The workspace of an image target; the first call starts the engine and the drivers.
inline Workspace& workspace(const char* tag)
{
    static Workspace space(tag);
    static const bool ready = [] {
        start_engine();
        software_renderer_slots(PixelLayout::rgb565);
        create_surface_list();
        image_buffers_alloc();
        space.define_path();
        return true;
    }();
    (void)ready;
    return space;
}
}  // namespace fuzz_support

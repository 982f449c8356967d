// Fuzz target: arbitrary bytes as a ".ufn" bitmap font: a damaged font must be refused or drawn without
// reading past its data; a fatal stop must end through the exit seam, never a crash.
#include <string>

#include "fuzz_support.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/surface/palette.h"

namespace {
fuzz_support::Workspace space("ufn");

uint32_t pixel_sum = 0;

// Every plotted colour is read, so that a colour taken from outside the font's data is seen.
void summing_point(int32_t x, int32_t y, const uint8_t* colour)
{
    pixel_sum += static_cast<uint32_t>(x + y) + colour[0] + colour[1] + colour[2] + colour[3];
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    init_palettes();
    space.define_path("\\");
    driver_slots.drv_point = summing_point;
    clip_window = {-100, 400, -100, 400};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!space.path)
        return 0;
    space.write("font.ufn", data, size);
    // A fatal stop with its message: an accepted end.
    fuzz_support::run([] {
        ufont_init(space.path);
        if (ufont_load(space.path, "font")) {
            ufont_select("font");
            std::string text;
            for (int code = 1; code < 256; ++code)
                text += static_cast<char>(code);
            int32_t width = 0, height = 0;
            for (const int32_t mode : {0, 1}) {
                ufont_set_cr_newline(mode);
                ufont_measure_current(text.c_str(), &width, &height);
                ufont_draw_string(text.c_str(), -3, 5, reinterpret_cast<const uint8_t*>("\x10\x20\x30\x40"));
            }
            ufont_unload("font");
        }
    });
    return pixel_sum == 0xFFFFFFFF;
}

// Fuzz target: the input scripts of headless runs; parsing must end, and what it accepts must hold its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/inputscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<InputScriptEvent> events;
    std::string error;
    if (!input_script_parse(text, &events, &error)) {
        // A refused script must hand back no events and a non-empty error; leftovers from a
        // partial parse count as a failure.
        if (!events.empty() || error.empty())
            std::abort();
        return 0;
    }
    // Starting at 1 makes a first event on frame 0 abort; equal frames pass, so 1, 5, 5 is
    // accepted and 5, 4 is not.
    int32_t last = 1;
    for (const InputScriptEvent& event : events) {
        if (event.frame < last)
            std::abort();
        last = event.frame;
        const bool key = event.kind == InputEventKind::key_down || event.kind == InputEventKind::key_up;
        // Keys 3 and 5 to 255 pass.
        if (key && (event.key < 3 || event.key == 4 || event.key > 255))
            std::abort();
        // Every kind other than the two key kinds must carry a position within 0 to 65535 on both
        // axes.
        if (!key && (event.x < 0 || event.x > 65535 || event.y < 0 || event.y > 65535))
            std::abort();
    }
    return 0;
}

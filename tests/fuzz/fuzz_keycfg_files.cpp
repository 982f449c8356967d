// Fuzz target: arbitrary bytes as the key page's files: an input map, "commands.dat" and
// "buttons.dat" (the first byte chooses which). Reading, the display texts and the written map must
// stay in bounds and never crash.
#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>

#include "game/screens/keycfgfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
    case 0: {
        const auto bindings = keycfg_parse_map(text);
        const auto names = keycfg_parse_buttons(text);
        for (const keycfg_binding& binding : bindings)
            keycfg_binding_text(names, binding);
        keycfg_map_text(std::list<keycfg_binding>(bindings.begin(), bindings.end()));
        break;
    }
    case 1:
        keycfg_parse_commands(text);
        keycfg_parse_command_list(text);
        break;
    default: {
        const auto names = keycfg_parse_buttons(text);
        for (const keycfg_button_name& name : names)
            keycfg_button_text(names, name.name);
        break;
    }
    }
    return 0;
}

// Fuzz target: arbitrary bytes as the help screen's "commands.dat". Reading must stay in bounds and
// never crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sim/screens/helpscr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    help_parse_commands(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}

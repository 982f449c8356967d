// Fuzz target: arbitrary bytes as the flight-control tuning file: reading must stay in bounds, name a
// value 1 to 8 or keep a profile whose divisors let the ship turn, and leave the profile untouched when
// it refuses the file.
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "fuzz_support.h"
#include "sim/control/fltcont.h"

namespace {
fuzz_support::Workspace space("flt_cont");
constexpr int32_t top_speeds[] = {0, 1, 620, 2147483647};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("flt_cont.dat", data, size);
    for (const int32_t top_speed : top_speeds) {
        fuzz_support::run([top_speed] {
            fileio_file* const file = sfopen(current_path, "flt_cont.dat", "rb");
            if (!file)
                return;
            control_profile profile{};
            std::memset(&profile, 0x5a, sizeof profile);
            control_profile before = profile;
            const int32_t bad = flt_cont_read(file, top_speed, &profile);
            sfclose(file);
            if (bad < 0 || bad > FLT_CONT_VALUE_COUNT)
                __builtin_trap();
            if (bad && std::memcmp(&before, &profile, sizeof profile) != 0)
                __builtin_trap();
            if (!bad && (profile.axis_divisor < 1 || profile.rate_divisor < 1 || profile.dead_zone < 0 ||
                         profile.dead_zone > 32767))
                __builtin_trap();
        });
    }
    return 0;
}

// Fuzz target: arbitrary bytes as a crew member's radio line list: reading must stay in bounds, name
// a line 1 to count or fill every entry with terminated words that fit their fields.
#include <cstring>

#include "engine/files/fileio.h"
#include "engine/files/stream.h"
#include "fuzz_support.h"
#include "sim/control/backchat.h"

namespace {
fuzz_support::Workspace space("backchat");
constexpr int32_t counts[] = {1, 11, 65};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("backchat.txt", data, size);
    for (const int32_t count : counts) {
        fuzz_support::run([count] {
            fileio_file* const file = sfopen(current_path, "backchat.txt", "rb");
            if (!file)
                return;
            chatter_entry entries[65];
            std::memset(entries, 0x5a, sizeof entries);
            const int32_t bad = backchat_read_list(file, count, entries);
            sfclose(file);
            if (bad < 0 || bad > count)
                __builtin_trap();
            const int32_t filled = bad ? bad - 1 : count;
            for (int32_t i = 0; i < filled; ++i) {
                if (std::memchr(entries[i].name, 0, sizeof entries[i].name) == nullptr ||
                    std::memchr(entries[i].label, 0, sizeof entries[i].label) == nullptr)
                    __builtin_trap();
                backchat_silent_name(entries[i].name);
            }
        });
    }
    return 0;
}

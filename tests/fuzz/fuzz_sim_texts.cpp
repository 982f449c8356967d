// Fuzz target: arbitrary bytes as the flight's "simtext.txt": reading must stay in bounds and either fill
// all four tables and the notices after them with strings of at most 149 characters or leave them empty
// (a file may hold the notices, some of them or none: the count then runs past the four tables').
#include <cstring>

#include "engine/files/fileio.h"
#include "fuzz_support.h"
#include "sim/text/simtext.h"

namespace {
fuzz_support::Workspace space("sim_texts");

constexpr int total_strings =
    SIM_TEXT_COUNT + SIM_TEAM_NAME_COUNT + SIM_MISSION_TYPE_NAME_COUNT + SIM_SYSTEM_NAME_COUNT;

void check_table(char* const* entries, int count, bool filled)
{
    for (int i = 0; i < count; ++i) {
        if (filled != (entries[i] != nullptr))
            __builtin_trap();
        if (entries[i] && std::strlen(entries[i]) > static_cast<size_t>(SIM_TEXT_LIMIT))
            __builtin_trap();
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_support::start_engine();
    space.set_up_file_layer_here();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    space.write("simtext.txt", data, size);
    fuzz_support::run([] {
        fileio_file* const file = sfopen(current_path, "simtext.txt", "rb");
        if (!file)
            return;
        const int32_t count = simtext_read(file);
        sfclose(file);
        const bool filled = count >= total_strings;
        check_table(sim_text, SIM_TEXT_COUNT, filled);
        check_table(sim_team_names, SIM_TEAM_NAME_COUNT, filled);
        check_table(sim_mission_type_names, SIM_MISSION_TYPE_NAME_COUNT, filled);
        check_table(sim_system_names, SIM_SYSTEM_NAME_COUNT, filled);
        check_table(sim_notices, SIM_NOTICE_COUNT, filled);
        for (int line = 15; filled && line <= 17; ++line)
            if (!simtext_format_fits(sim_text[line]))
                __builtin_trap();
    });
    simtext_reset();
    return 0;
}

// Fuzz target: arbitrary bytes as both the arrival table and the deferral table, read and then used to
// substitute every alien kind at a few alien ages: every run must end, whatever the chains hold.
#include "fuzz_missions_support.h"
#include "game/utils/campstate.h"
#include "sim/mission/arrivals.h"
#include "sim/mission/keywords.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_missions::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_missions::write_input("fuzz.dat", data, size);
    fuzz_missions::run([] {
        fuzz_missions::read_alien_tables("fuzz.dat", "fuzz.dat");
        for (const int16_t turn : {0, 5, 12, 400})
            for (int32_t kind = 0; kind < UNIT_KIND_COUNT; ++kind) {
                campaign_write_i16(CS_CAMPAIGN_TURN, turn);
                int32_t substitute = kind;
                missgen_defer_unit(substitute);
                if (!is_unit_kind(substitute) || (!is_alien_kind(kind) && substitute != kind))
                    __builtin_trap();
            }
    });
    return 0;
}

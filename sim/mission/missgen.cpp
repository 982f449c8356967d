// Mission generation: both sides' forces for a mission record.
#include "sim/mission/missgen.h"

// No generation tables are read yet: a mission has no forces, nothing is made or freed.
void missgen_load_tables(int16_t) {}
void missgen_generate_forces(int16_t) {}
void missgen_free() {}

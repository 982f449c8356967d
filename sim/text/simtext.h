// The sim's text tables.
#pragma once

#include <cstdint>

// Reads the sim's texts once per program run.
void simtext_load();
// Line k of the sim's first text table (145 lines); an empty text for a line that is not loaded.
const char* sim_text_line(int32_t k);

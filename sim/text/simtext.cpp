// The sim's text tables.
#include "sim/text/simtext.h"

// No sim texts are read yet: the tables stay empty.
void simtext_load() {}
const char* sim_text_line(int32_t) { return ""; }

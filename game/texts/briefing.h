// Mission briefing texts: the brief and objective templates of each mission type, generated for the
// flight's briefing screen.
#pragma once

#include <cstddef>

// Generates the brief and then the objective of the mission record at byte offset `record` of
// campaign_state as new texts (given back with genstr_text_free) and stores them through the outputs:
// 1 when the record's type has briefing templates, else 0 with both outputs unchanged.
int mission_brief_strings(size_t record, char** objective_out, char** brief_out);

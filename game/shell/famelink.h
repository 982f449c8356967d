// The hall of fame as the screen controller reads it: one entry, and freeing the table.
#pragma once

#include <cstdint>

// 1 with entry n's name (21 bytes), score and turn; 0 when there is no such entry.
int32_t fame_get_entry(int32_t n, char* name, int32_t* score, int32_t* turn);
// Frees the table when it is loaded.
void fame_free();

// The hall of fame as the screen controller reads it, until the hall of fame is built.
#include "game/shell/famelink.h"

// Stands for reading an entry of the hall of fame: it holds none.
int32_t fame_get_entry(int32_t, char*, int32_t*, int32_t*) { return 0; }

// Stands for freeing the hall-of-fame table: none is loaded.
void fame_free() {}

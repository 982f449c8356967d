// Intelligence texts: the text files of the intelligence screens' five text windows.
#pragma once

#include <cstdint>

// Shows text index of a group in that group's window: group 0 pirates, 1 inner planets, 2 the UPN's
// ships, 3 weapons, 4 aliens (whose file follows the detail level of the alien's on/off button).
// Any other group does nothing; an index outside the group's list sets no file but still reloads.
void intel_text_show(int32_t group, int32_t index);

// The file of an entry, or none (for tests and the screens).
const char* intel_text_file(int32_t group, int32_t index, int32_t detail);

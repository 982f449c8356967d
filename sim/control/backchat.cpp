// Radio chatter of the crew.
#include "sim/control/backchat.h"

// No radio lines are loaded yet: nothing to load or free.
void backchat_load_wso(uint16_t) {}
void backchat_load_wingman(int16_t) {}
void backchat_free_wso() {}
void backchat_free_wingman() {}
// No radio lines are loaded yet: a cued line is not heard.
void backchat_cue(int32_t) {}
// No radio lines are loaded yet: the line is not heard.
void backchat_play_now(int32_t) {}
// No radio lines are loaded yet: nothing is said.
void backchat_update(int32_t) {}
// No radio lines are loaded yet: no quip is drawn or heard.
void backchat_random_quip(int32_t) {}

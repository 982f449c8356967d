// Explosions: draw states shattered into flying pieces.
#pragma once

#include <cstdint>

struct ViewElement;

// Shatters a draw state into pieces (speed factor, spin, longest life in ms, the source object):
// 1 when the pieces could be made, else 0.
int32_t explode_shape(ViewElement* draw_state, int32_t speed, int32_t spin, int32_t life, int32_t source);
// Shows (1) or hides (0) the space dust.
void stardust_set_visible(int32_t flag);

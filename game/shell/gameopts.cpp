// The game's command-line choices of the screen, and the shell's screen-wide values that the player configuration keeps.
#include "game/shell/gameopts.h"

int32_t renderer_id = 0;
int32_t keep_framework_screen = 0;
int32_t gui_windowed = 0;

int32_t control_device = CONTROL_JOYSTICK;
int32_t midi_format = 0;
int32_t game_serial = 1;

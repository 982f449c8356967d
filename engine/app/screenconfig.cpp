// Screen configuration: the screen that the graphics set-up asks for, filled by the command line and the game.
#include "engine/app/screenconfig.h"

ScreenConfig screen_config;

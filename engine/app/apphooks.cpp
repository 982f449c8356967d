// Application hooks: the descriptor through which the framework calls the application's own code.
#include "engine/app/apphooks.h"

char app_title_buffer[APP_TITLE_SIZE] = "Teko Application Framework";

AppHooks app_hooks;

// The program's entry point and the application's registration function that it calls first.
#include "engine/app/winmain.h"

#include "engine/app/framework.h"

int WinMain(HINSTANCE instance, HINSTANCE, const char* command_line, int show_command)
{
    return app_run(app_register_hooks, instance, command_line, show_command);
}

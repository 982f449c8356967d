// The Graphics Troubleshooting dialog: the no-fog choice, kept in "frontend.dat".
#pragma once

#include "platform/dialog/dialogtypes.h"

// The no-fog flag: 0 at the start of every run; only the dialog loads the stored choice.
int startup_no_fog();
void startup_set_no_fog(int flag);

INT_PTR fog_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// The session launcher's Host Game and Join Game dialogs: their fields, the GO rules and the argument lists they start the network build with.
#pragma once

#include "platform/dialog/dialogtypes.h"

INT_PTR host_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR join_dialog_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

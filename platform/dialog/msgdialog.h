// A message box drawn as one of the program's own dialogs, for a desktop where the system's box cannot be shown.
#pragma once

#include "platform/dialog/dialogtypes.h"

// Shows the text under the caption with OK (or Retry and Cancel for MB_RETRYCANCEL) as a modal
// dialog of the owner and returns the button pressed: IDOK, IDRETRY or IDCANCEL (Escape and
// closing are Cancel for Retry/Cancel, OK otherwise); -1 when the dialog cannot be made.
int dialog_message_box(HWND owner, const char* text, const char* caption, UINT flags);
// Makes it MessageBoxA's fallback (msgbox.h): a program with dialogs of its own calls this at start.
void dialog_message_box_install();

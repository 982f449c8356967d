// Message boxes: an SDL message box on the desktop, a scripted answer on the headless backend.
#pragma once

#include <string>

#include "platform/win32/win32types.h"

// Shows a modal box and returns the button pressed (IDOK, IDRETRY, IDCANCEL). Both backends also
// write caption and text to standard error, so a box is never lost when no one can see it.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);

// Headless backend: the next answers (defaults: IDOK, or IDCANCEL for a Retry/Cancel box) and the
// last box shown.
struct MessageBoxRecord {
    std::string text;
    std::string caption;
    UINT flags = 0;
    int count = 0;  // boxes shown so far
};
void headless_msgbox_set_answer(int answer);  // 0: back to the defaults
const MessageBoxRecord& headless_msgbox_last();
// Forgets the last box and the count (tests leave no boxes behind).
void headless_msgbox_forget();

// Message boxes: an SDL message box on the desktop, a scripted answer on the headless backend.
#pragma once

#include <string>

#include "platform/win32/win32types.h"

// Shows a modal box and returns the button pressed (IDOK, IDRETRY, IDCANCEL). Both backends also
// write caption and text to standard error, so a box is never lost when no one can see it.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags);

// A box of the program's own, shown when the system's cannot be (no helper program and no fonts for
// one on a minimal desktop): the button pressed, or -1 when it could not be shown either. Without
// one, such a box answers its default with nothing on screen.
using MessageBoxFallback = int (*)(HWND owner, const char* text, const char* caption, UINT flags);
void msgbox_set_fallback(MessageBoxFallback fallback);  // none: no fallback

// A backend's answer when the system box could not be shown; a test scripts it on the headless
// backend to stand for a desktop without one.
constexpr int MSGBOX_NOT_SHOWN = -1;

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

// Inside the platform layer only: what a message-box backend provides (an SDL box or a scripted answer).
#pragma once

#include "platform/win32/win32types.h"

struct MsgBoxOps {
    // The button pressed; MSGBOX_NOT_SHOWN when the system box could not be shown.
    int (*show)(const char* text, const char* caption, UINT flags);
};

extern const MsgBoxOps msgbox_desktop_ops;
extern const MsgBoxOps msgbox_headless_ops;
void msgbox_use_ops(const MsgBoxOps* ops);

// The answer of a box nobody pressed a button in: IDCANCEL for Retry/Cancel, IDOK otherwise.
int msgbox_default_answer(UINT flags);

// Desktop: shows a box through show, and ends it when an interrupt or terminate signal comes that a
// handler of the program (SDL's) takes: the processes the box started are ended and the answer is
// the default. Once such a signal came, boxes answer the default without showing.
int msgbox_show_ending_on_quit(int (*show)(const char* text, const char* caption, UINT flags), const char* text,
                               const char* caption, UINT flags);
void msgbox_forget_quit();  // tests

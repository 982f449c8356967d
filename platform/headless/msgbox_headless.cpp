// Headless form of the message boxes (platform/win32/msgbox): the answer a test scripted, or the default.
#include "platform/win32/msgbox.h"
#include "platform/win32/msgbox_backend.h"

namespace {
struct HeadlessMsgBoxState {
    int scripted_answer = 0;
};
HeadlessMsgBoxState headless_msgbox;

int scripted_answer(const char*, const char*, UINT flags)
{
    return headless_msgbox.scripted_answer ? headless_msgbox.scripted_answer : msgbox_default_answer(flags);
}
}  // namespace

extern const MsgBoxOps msgbox_headless_ops = {scripted_answer};

void headless_msgbox_set_answer(int answer) { headless_msgbox.scripted_answer = answer; }

// Message boxes: an SDL message box on the desktop, a scripted answer on the headless backend.
//
// The boxes themselves are the backend's (platform/desktop/msgbox_desktop.cpp, platform/headless/msgbox_headless.cpp).
#include "platform/win32/msgbox.h"

#include <cstdio>
#include <string>

#include "platform/win32/msgbox_backend.h"

namespace {
struct MsgBoxState {
    const MsgBoxOps* ops = &msgbox_desktop_ops;
    MessageBoxFallback fallback = nullptr;
    MessageBoxRecord last;
};
MsgBoxState msgbox_state;

// A text as the terminal may be given it: a byte a damaged file put there (a control character, which
// the terminal would act on, or one from 0x7F up) is written as "\xNN"; line ends and tabs stay.
std::string terminal_safe(const char* text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char* c = text; *c; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if ((byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\t') {
            out += *c;
            continue;
        }
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}
}  // namespace

void msgbox_use_ops(const MsgBoxOps* ops) { msgbox_state.ops = ops; }

int msgbox_default_answer(UINT flags) { return (flags & 0xF) == MB_RETRYCANCEL ? IDCANCEL : IDOK; }

void msgbox_set_fallback(MessageBoxFallback fallback) { msgbox_state.fallback = fallback; }

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT flags)
{
    text = text ? text : "";
    caption = caption ? caption : "Error";
    std::fprintf(stderr, "%s: %s\n", terminal_safe(caption).c_str(), terminal_safe(text).c_str());
    std::fflush(stderr);
    msgbox_state.last.text = text;
    msgbox_state.last.caption = caption;
    msgbox_state.last.flags = flags;
    ++msgbox_state.last.count;
    const int answer = msgbox_state.ops->show(text, caption, flags);
    if (answer != MSGBOX_NOT_SHOWN)
        return answer;
    const int own = msgbox_state.fallback ? msgbox_state.fallback(owner, text, caption, flags) : -1;
    return own > 0 ? own : msgbox_default_answer(flags);
}

const MessageBoxRecord& headless_msgbox_last() { return msgbox_state.last; }

void headless_msgbox_forget() { msgbox_state.last = MessageBoxRecord{}; }

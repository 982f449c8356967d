// Message boxes: an SDL message box on the desktop, a scripted answer on the headless backend.
#include "platform/win32/msgbox.h"

#include <SDL.h>

#include <cstdio>

#include "platform/core/backend.h"

namespace {
struct MsgBoxState {
    int scripted_answer = 0;
    MessageBoxRecord last;
};
MsgBoxState msgbox_state;

int default_answer(UINT flags)
{
    return (flags & 0xF) == MB_RETRYCANCEL ? IDCANCEL : IDOK;
}

int show_sdl_box(const char* text, const char* caption, UINT flags)
{
    const bool retry_cancel = (flags & 0xF) == MB_RETRYCANCEL;
    const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
    const SDL_MessageBoxButtonData retry_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDRETRY, "Retry"}};
    const Uint32 kind = (flags & 0xF0) == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxData data = {kind,
                                     nullptr,
                                     caption,
                                     text,
                                     retry_cancel ? 2 : 1,
                                     retry_cancel ? retry_buttons : ok_buttons,
                                     nullptr};
    int button = default_answer(flags);
    if (SDL_ShowMessageBox(&data, &button) != 0)
        return default_answer(flags);
    return button;
}
}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT flags)
{
    text = text ? text : "";
    caption = caption ? caption : "Error";
    std::fprintf(stderr, "%s: %s\n", caption, text);
    std::fflush(stderr);
    msgbox_state.last.text = text;
    msgbox_state.last.caption = caption;
    msgbox_state.last.flags = flags;
    ++msgbox_state.last.count;
    if (platform_headless())
        return msgbox_state.scripted_answer ? msgbox_state.scripted_answer : default_answer(flags);
    return show_sdl_box(text, caption, flags);
}

void headless_msgbox_set_answer(int answer) { msgbox_state.scripted_answer = answer; }

const MessageBoxRecord& headless_msgbox_last() { return msgbox_state.last; }

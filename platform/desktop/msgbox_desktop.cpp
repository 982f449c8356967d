// Desktop form of the message boxes (platform/win32/msgbox): an SDL message box.
#include <SDL.h>

#include "platform/win32/msgbox_backend.h"

namespace {
int show_sdl_box(const char* text, const char* caption, UINT flags)
{
    const bool retry_cancel = (flags & 0xF) == MB_RETRYCANCEL;
    const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
    const SDL_MessageBoxButtonData retry_buttons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
                                                      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDRETRY, "Retry"}};
    const Uint32 kind = (flags & 0xF0) == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxData data = {
        kind, nullptr, caption, text, retry_cancel ? 2 : 1, retry_cancel ? retry_buttons : ok_buttons, nullptr};
    int button = msgbox_default_answer(flags);
    if (SDL_ShowMessageBox(&data, &button) != 0)
        return msgbox_default_answer(flags);
    return button;
}
}  // namespace

extern const MsgBoxOps msgbox_desktop_ops = {show_sdl_box};

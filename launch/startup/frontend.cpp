// The start-up front end's shared pieces: its window and instance, error boxes, centring and button making.
#include "launch/startup/frontend.h"

#include <map>
#include <string>

#include "launch/startup/startup_resources.h"
#include "platform/dialog/controls.h"
#include "platform/core/vfs.h"
#include "platform/dialog/resources.h"
#include "platform/win32/process.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/window.h"

namespace {
// Holds the window and instance that the other start-up code shares, and builds message boxes,
// centred windows and text controls on them. The instance must be set before texts are wanted,
// since startup_text loads strings from it. The main window serves as owner of the error boxes and
// may be null.
struct FrontendState {
    HWND main_window = nullptr;
    HINSTANCE instance = nullptr;
    std::map<int, std::string> texts;
};
FrontendState frontend_state;

constexpr int TEXT_SIZE = 256;
}  // namespace

HWND startup_main_window() { return frontend_state.main_window; }

void startup_set_main_window(HWND window) { frontend_state.main_window = window; }

HINSTANCE startup_instance() { return frontend_state.instance; }

void startup_set_instance(HINSTANCE instance) { frontend_state.instance = instance; }

const char* startup_text(int id)
{
    char text[TEXT_SIZE];
    LoadStringA(frontend_state.instance, static_cast<UINT>(id), text, TEXT_SIZE);
    // The map owns the copy, so the pointer outlives the local buffer. Loading the same id again
    // overwrites that string and may invalidate the earlier pointer; other ids are unaffected.
    return (frontend_state.texts[id] = text).c_str();
}

void startup_error_box(int kind, const std::string& detail)
{
    const int text = kind == ERROR_BOX_CD ? TEXT_CD_FILE_MISSING : TEXT_INSTALL_FILE_MISSING;
    const std::string message =
        detail.empty() ? std::string(startup_text(text)) : startup_text(text) + ("\n\n" + detail);
    const std::string caption = startup_text(TEXT_CAPTION);
    MessageBoxA(frontend_state.main_window, message.c_str(), caption.c_str(), MB_ICONHAND);
}

std::string startup_shown_name(const std::string& windows_name)
{
    // The host path is added only when there is one and it differs, so a name is not shown twice.
    const std::string host = vfs_host_path(windows_name.c_str());
    return host.empty() || host == windows_name ? windows_name : windows_name + " (" + host + ")";
}

const char* startup_start_failure(unsigned result)
{
    if (result == PROCESS_FILE_NOT_FOUND)
        return "there is no such program";
    if (result == PROCESS_BAD_FORMAT)
        return "it is not a program this system can run";
    return "the system did not start it";
}

POINT centred_position(int area_width, int area_height, const RECT& window)
{
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    // A 400 x 300 window in a 1024 x 768 area lands at 311, 233. A window larger than the area
    // gets a negative position: 800 in 640 gives -80.
    return {(area_width - width - 1) / 2, (area_height - height - 1) / 2};
}

void center_window(HWND window)
{
    RECT rect;
    if (!GetWindowRect(window, &rect))
        return;
    const POINT at = centred_position(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), rect);
    // The flags make the call ignore the null window and the zero sizes, so just the position
    // changes.
    SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

HWND create_text_button(const char* class_name, int text_id, DWORD style, int x, int y, int width, int height,
                        HWND parent, int command_id, HINSTANCE, void*)
{
    // The instance and the last parameter are unused; the text comes from the instance set for the
    // front end.
    const std::string text = startup_text(text_id);
    return control_create(parent, class_name, text.c_str(), style, x, y, width, height, command_id);
}

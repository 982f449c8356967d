// The session launcher: its window with Host Game, Join Game and Exit Game, and its start.
#include "launch/lobbyrun/lobbyrun.h"

#include <iterator>
#include <string>

#include "engine/base/memory.h"
#include "launch/lobbyrun/lobbydialogs.h"
#include "launch/lobbyrun/lobbyrun_resources.h"
#include "launch/lobbyrun/lobbysettings.h"
#include "launch/lobbyrun/netbrowse.h"
#include "launch/startup/frontend.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/msgdialog.h"
#include "platform/dialog/resources.h"
#include "platform/win32/gdi.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

// Shows the launcher window with a picture and three buttons, and runs it until it quits.
// launcher_win_main prepares settings and resources first, because creating the window calls
// launcher_wnd_proc at once, which builds the buttons and the picture from them. Host and Join
// open modal dialogs from the command handler, while Exit posts the quit message that ends the
// loop. The picture stays selected in a memory device context kept in one shared state object, and
// painting copies it from there.
const GUID LOBBY_APPLICATION_GUID = {0x498CB684, 0xEA8A, 0x11D1, {0x83, 0x89, 0x00, 0x60, 0x08, 0x2C, 0x6A, 0xA2}};

namespace {
struct ButtonRow {
    int command;
    int text;
    int y;
    int height;
};

// The rows stack: 245 + 45 = 290, where the second begins. The third stands 15 below the second
// and ends at 380, within the window's height of 410.
constexpr ButtonRow BUTTONS[] = {
    {COMMAND_HOST_GAME, TEXT_HOST_GAME, 245, 45},
    {COMMAND_JOIN_GAME, TEXT_JOIN_GAME, 290, 45},
    {COMMAND_EXIT_GAME, TEXT_EXIT_GAME, 350, 30},
};
constexpr int BUTTON_X = 5;
constexpr int BUTTON_WIDTH = 295;
// BS_NOTIFY makes the buttons report more than clicks, which is why launcher_wnd_proc lets only
// notification code 0 through.
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;
constexpr int PICTURE_X = 3;
constexpr int PICTURE_Y = 0;
constexpr int STOCK_LIGHT_GREY_BRUSH = 1;  // the inactive-border colour of the window background, as the front end
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

struct LauncherState {
    HWND buttons[std::size(BUTTONS)] = {};
    HBITMAP picture = nullptr;
    HGDIOBJ previous_bitmap = nullptr;
    HDC picture_dc = nullptr;
};
LauncherState launcher;

void delete_picture()
{
    // This runs on Exit and again after the message loop; the cleared handles make the second call
    // do nothing.
    if (launcher.picture_dc) {
        // A bitmap cannot be deleted while it is selected in a device context, so the earlier one
        // goes back in first.
        SelectObject(launcher.picture_dc, launcher.previous_bitmap);
        DeleteDC(launcher.picture_dc);
    }
    if (launcher.picture)
        DeleteObject(launcher.picture);
    launcher.picture_dc = nullptr;
    launcher.picture = nullptr;
}

void paint_step(HWND window)
{
    PAINTSTRUCT paint;
    // BeginPaint and EndPaint run even without a picture, since they mark the window as painted;
    // otherwise WM_PAINT would keep coming.
    HDC const dc = BeginPaint(window, &paint);
    // MERGECOPY combines the picture with the context's brush by AND; the default brush is white,
    // which leaves the picture unchanged.
    if (dc && launcher.picture_dc)
        BitBlt(dc, PICTURE_X, PICTURE_Y, LAUNCHER_PICTURE_WIDTH, LAUNCHER_PICTURE_HEIGHT, launcher.picture_dc, 0, 0,
               MERGECOPY);
    EndPaint(window, &paint);
}

void create_window_contents(HWND window)
{
    LobbySettings& s = lobby_settings();
    // This runs inside CreateWindowExA, before the caller has the handle, so the window is
    // recorded here.
    s.main_window = window;
    startup_set_main_window(window);
    center_window(window);
    for (size_t i = 0; i < std::size(BUTTONS); ++i)
        launcher.buttons[i] =
            create_text_button("Button", BUTTONS[i].text, BUTTON_STYLE, BUTTON_X, BUTTONS[i].y, BUTTON_WIDTH,
                               BUTTONS[i].height, window, BUTTONS[i].command, s.instance, nullptr);
    launcher.picture = LoadBitmapA(s.instance, MAKEINTRESOURCEA(BITMAP_LAUNCHER_PICTURE));
    HDC const screen = GetDC(nullptr);
    launcher.picture_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    launcher.previous_bitmap = SelectObject(launcher.picture_dc, launcher.picture);
    lobby::set_app_guid(&LOBBY_APPLICATION_GUID);
}

void run_command(HWND window, int command)
{
    const LobbySettings& s = lobby_settings();
    switch (command) {
    case COMMAND_HOST_GAME:
        DialogBoxParamA(s.instance, MAKEINTRESOURCEA(DIALOG_HOST), window, host_dialog_proc, 0);
        break;
    case COMMAND_JOIN_GAME:
        DialogBoxParamA(s.instance, MAKEINTRESOURCEA(DIALOG_JOIN), window, join_dialog_proc, 0);
        break;
    case COMMAND_EXIT_GAME:
        delete_picture();
        PostQuitMessage(0);
        break;
    default: break;
    }
}

LRESULT launcher_wnd_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: create_window_contents(window); return 0;
    case WM_PAINT: paint_step(window); return 0;
    case WM_COMMAND:
        if (HIWORD(wparam) == 0)
            run_command(window, LOWORD(wparam));
        // A dialog runs its own message loop, during which the window may have been destroyed, so
        // it is checked before painting.
        if (IsWindow(window))
            paint_step(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
}  // namespace

HWND launcher_main_window() { return lobby_settings().main_window; }

int launcher_win_main(HINSTANCE instance, const char* command_line, int show_command)
{
    lobby_settings_reset();
    launcher = LauncherState{};
    // The title below and the picture loaded during window creation come from these resources, so
    // they are added first.
    lobbyrun_add_resources();
    LobbySettings& s = lobby_settings();
    s.instance = instance;
    startup_set_instance(instance);
    // An interrupt or terminate signal ends the launcher with its tidy-up, whatever dialog is open.
    window_set_quit_ends_program(true);
    window_forget_quit_signal();
    // Where the system's message box cannot be shown, the launcher's own dialog shows the message.
    dialog_message_box_install();
    const std::string title = startup_text(TEXT_LAUNCHER_TITLE);
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = launcher_wnd_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_LAUNCHER));
    window_class.hIconSm = LoadIconA(instance, MAKEINTRESOURCEA(ICON_LAUNCHER_SMALL));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW_ID));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(STOCK_LIGHT_GREY_BRUSH));
    window_class.lpszClassName = title.c_str();
    RegisterClassExA(&window_class);
    HWND const window = CreateWindowExA(0, title.c_str(), title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, LAUNCHER_WIDTH,
                                        LAUNCHER_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 0;
    ShowWindow(window, show_command);
    UpdateWindow(window);
    // Set before the message loop starts, and so before a button can open a dialog whose GO reads
    // it.
    s.renderer = renderer_index_of(command_line);
    setup_memory();
    lobby::netplay_start();
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Closing the window arrives here with the picture still held and no window left, while Exit
    // has freed the picture but left the window. Both cases are covered before the class is
    // unregistered, which needs its windows gone.
    delete_picture();
    if (IsWindow(window))
        DestroyWindow(window);
    UnregisterClassA(title.c_str(), instance);
    lobby::netbrowse_tidy();
    lobby_settings_reset();
    startup_set_main_window(nullptr);
    // Ended by an interrupt or terminate signal: 128 + its number, as a shell tells such an end.
    return window_quit_signal() ? 128 + window_quit_signal() : static_cast<int>(msg.wParam);
}

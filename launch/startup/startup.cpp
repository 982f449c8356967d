// The start-up front end: its window, eight buttons and their enable rules, and the commands that start the game and its helpers.
#include "launch/startup/startup.h"

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "launch/startup/cdsearch.h"
#include "launch/startup/fogdialog.h"
#include "launch/startup/frontend.h"
#include "launch/startup/install.h"
#include "launch/startup/lineio.h"
#include "launch/startup/renderer.h"
#include "launch/startup/startup_resources.h"
#include "platform/dialog/controls.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/msgdialog.h"
#include "platform/core/vfs.h"
#include "platform/dialog/resources.h"
#include "platform/win32/drives.h"
#include "platform/win32/gdi.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/process.h"
#include "platform/win32/registry.h"
#include "platform/win32/window.h"

namespace {
struct ButtonRow {
    int command;
    int text;
    int y;
    int height;
};

// Top to bottom; all at x 5, 310 wide.
constexpr ButtonRow BUTTONS[] = {
    {COMMAND_CHANGE_DRIVER, TEXT_CHANGE_DRIVER, 245, 30},
    {COMMAND_PLAY, TEXT_PLAY, 275, 45},
    {COMMAND_NETWORK, TEXT_NETWORK, 320, 45},
    {COMMAND_INSTALL, TEXT_INSTALL, 365, 30},
    {COMMAND_INSTALL_DIRECTX, TEXT_INSTALL_DIRECTX, 395, 30},
    {COMMAND_UNINSTALL, TEXT_UNINSTALL, 425, 30},
    {COMMAND_TROUBLESHOOTING, TEXT_TROUBLESHOOTING, 455, 30},
    {COMMAND_EXIT, TEXT_EXIT, 485, 30},
};
constexpr int BUTTON_X = 5;
constexpr int BUTTON_WIDTH = 310;
constexpr DWORD BUTTON_STYLE = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_NOTIFY;

// The renderer options of the network launcher, by the key a choice file's first line begins with.
struct NetworkOption {
    const char* key;
    const char* option;
};
constexpr NetworkOption NETWORK_OPTIONS[] = {
    {"RAMP", "-arr"},          {"MMX", "-arm"},   {"PRIMARY_HAL", "-ar1"},
    {"SECONDARY_HAL", "-ar2"}, {"GLIDE", "-ar3"}, {"PENTIUM_RENDERER", "-arp"},
    {"K6_RENDERER", "-ark"},
};

constexpr char CHOICE_FILE[] = "drovexe.dat";
constexpr char NETWORK_LAUNCHER[] = "lobbyrun.exe";
constexpr char NO_FOG_OPTION[] = "-anf";
constexpr char INSTALLER[] = "setup.exe";
constexpr char DIRECTX_INSTALLER[] = "\\redist\\directx\\dxsetup.exe";
constexpr size_t CHOICE_LINE_SIZE = 128;
constexpr DWORD FOLDER_SIZE = 260;
constexpr int STOCK_LIGHT_GREY_BRUSH = 1;  // the inactive-border colour of the window background
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;

struct StartupState {
    HWND buttons[std::size(BUTTONS)] = {};
    HBITMAP picture = nullptr;
    HGDIOBJ previous_bitmap = nullptr;
    HDC picture_dc = nullptr;
    bool quitting = false;
};
StartupState startup_state;

HWND button(int command)
{
    for (size_t i = 0; i < std::size(BUTTONS); ++i)
        if (BUTTONS[i].command == command)
            return startup_state.buttons[i];
    return nullptr;
}

bool known_command(int command)
{
    for (const ButtonRow& row : BUTTONS)
        if (row.command == command)
            return true;
    return false;
}

void quit()
{
    if (startup_state.quitting)
        return;
    startup_state.quitting = true;
    if (startup_state.picture_dc) {
        SelectObject(startup_state.picture_dc, startup_state.previous_bitmap);
        DeleteDC(startup_state.picture_dc);
    }
    if (startup_state.picture)
        DeleteObject(startup_state.picture);
    startup_state.picture_dc = nullptr;
    startup_state.picture = nullptr;
    cd_search_reset();
    fileio_tidyup();
    PostQuitMessage(0);
}

void paint_step(HWND window)
{
    PAINTSTRUCT paint;
    HDC const dc = BeginPaint(window, &paint);
    if (dc && startup_state.picture_dc)
        BitBlt(dc, 0, 0, PICTURE_WIDTH, PICTURE_HEIGHT, startup_state.picture_dc, 0, 0, MERGECOPY);
    EndPaint(window, &paint);
    const bool installed = install_folder().installed;
    for (const int command : {COMMAND_CHANGE_DRIVER, COMMAND_PLAY, COMMAND_NETWORK, COMMAND_UNINSTALL})
        EnableWindow(button(command), installed ? TRUE : FALSE);
    EnableWindow(button(COMMAND_INSTALL), installed ? FALSE : TRUE);
    for (const int command : {COMMAND_INSTALL_DIRECTX, COMMAND_TROUBLESHOOTING, COMMAND_EXIT})
        EnableWindow(button(command), TRUE);
}

void create_window_contents(HWND window)
{
    startup_set_main_window(window);
    center_window(window);
    for (size_t i = 0; i < std::size(BUTTONS); ++i)
        startup_state.buttons[i] =
            create_text_button("Button", BUTTONS[i].text, BUTTON_STYLE, BUTTON_X, BUTTONS[i].y, BUTTON_WIDTH,
                               BUTTONS[i].height, window, BUTTONS[i].command, startup_instance(), nullptr);
    startup_state.picture = LoadBitmapA(startup_instance(), MAKEINTRESOURCEA(BITMAP_PICTURE));
    HDC const screen = GetDC(nullptr);
    startup_state.picture_dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    startup_state.previous_bitmap = SelectObject(startup_state.picture_dc, startup_state.picture);
}

// The drive root ("X:\") of the current folder when it is on a CD-ROM drive; empty otherwise, also
// when the current folder cannot be read (then there is no folder to start from).
std::string current_cd_root()
{
    char folder[FOLDER_SIZE] = {};
    const DWORD length = GetCurrentDirectoryA(FOLDER_SIZE, folder);
    if (length == 0 || length >= FOLDER_SIZE || std::strlen(folder) < 3)
        return {};
    const std::string root(folder, 3);
    return GetDriveTypeA(root.c_str()) == DRIVE_CDROM ? root : std::string();
}

// "X:" of the CD: the current folder's drive when it is a CD-ROM drive, else the CD search's.
// False when the search was cancelled.
bool cd_drive(std::string* drive, bool* from_current)
{
    const std::string root = current_cd_root();
    *from_current = !root.empty();
    if (*from_current) {
        *drive = root.substr(0, 2);
        return true;
    }
    if (!locate_cd())
        return false;
    *drive = std::string(cd_path()->name, 2);
    return true;
}

// Install Game; true when the front end quit.
bool install_game()
{
    std::string drive;
    bool from_current = false;
    if (!cd_drive(&drive, &from_current))
        return false;
    const std::string program = from_current ? std::string(INSTALLER) : drive + "\\" + INSTALLER;
    if (process_start({program}, SW_RESTORE) < 32) {
        startup_error_box(ERROR_BOX_CD);
        return false;
    }
    if (!install_folder().usable)
        return false;
    quit();
    return true;
}

void install_directx()
{
    std::string drive;
    bool from_current = false;
    if (!cd_drive(&drive, &from_current))
        return;
    if (process_start({drive + DIRECTX_INSTALLER}, SW_RESTORE) < 32)
        startup_error_box(ERROR_BOX_CD);
}

// Uninstall Game; true when the front end quit.
bool uninstall_game()
{
    const std::string command = install_uninstall_command();
    if (command.empty())
        return false;
    const UINT result = WinExec(command.c_str(), SW_RESTORE);
    if (result < 32) {
        startup_error_box(ERROR_BOX_INSTALLATION, "The uninstaller " + command +
                                                      " could not be started: " + startup_start_failure(result) + ".");
        return false;
    }
    if (install_folder().installed)
        return false;
    quit();
    return true;
}

// Why the usable installation folder cannot be used as one; empty when it can.
std::string folder_fault(const std::string& folder)
{
    if (vfs_folder_exists(folder.c_str()))
        return {};
    const std::string shown = "The installation folder " + startup_shown_name(folder) + ", named by the registry,";
    if (vfs_file_exists(folder.c_str()) || vfs_special_exists(folder.c_str()))
        return shown + " is not a folder.";
    return shown + " does not exist.";
}

// Why the choice file could not be read: it is not there, not a file, or holds fewer than two lines.
std::string choice_fault(const std::string& folder, bool opened, bool first)
{
    const std::string file = startup_shown_name(folder + "\\" + CHOICE_FILE);
    if (!opened) {
        const std::string name = folder + "\\" + CHOICE_FILE;
        if (vfs_file_exists(name.c_str()) && !vfs_unreadable_exists(name.c_str()))
            return file + " cannot be opened.";
        if (vfs_folder_exists(name.c_str()) || vfs_special_exists(name.c_str()) || vfs_unreadable_exists(name.c_str()))
            return file + ": " + vfs_not_a_file_why(name.c_str()) + ".";
        return file + " is missing.";
    }
    return file + (first ? " holds one line" : " is empty") +
           ", where it needs two: the renderer's key, then the game's command.";
}

// The installation folder when it is usable and there; otherwise reports which folder and what is wrong
// with it (when the game counts as installed) and gives none.
fileio_path* install_path_or_report(std::string* folder)
{
    const InstallFolder install = install_folder();
    if (!install.usable) {
        if (install.installed)
            startup_error_box(ERROR_BOX_INSTALLATION,
                              "The installation folder the registry names (the value Path of "
                              "App Paths\\drov.exe in " +
                                  registry_file() + ") is empty.");
        return nullptr;
    }
    fileio_path* const path = fileio_define_path(install.folder.c_str(), nullptr);
    if (!path) {
        const std::string fault = folder_fault(install.folder);
        startup_error_box(ERROR_BOX_INSTALLATION,
                          fault.empty()
                              ? "The installation folder " + startup_shown_name(install.folder) + " cannot be used."
                              : fault);
        return nullptr;
    }
    *folder = install.folder;
    return path;
}

// Steps 1 to 5 of Play: the usable folder, its path, the choice file's two lines (the first into
// key, the second into game); the current folder is then the installation folder and *previous the
// one before. False when any step fails; a failure of a step the installation should have passed is
// reported, naming the folder or file and what is wrong with it.
bool prepare_start(std::string* folder, std::string* key, std::string* game, std::string* previous)
{
    std::string install;
    fileio_path* const path = install_path_or_report(&install);
    if (!path)
        return false;
    // A choice file that is there but no file that can be read is reported as it is, not chosen over.
    const std::string choice = install + "\\" + CHOICE_FILE;
    if (vfs_folder_exists(choice.c_str()) || vfs_special_exists(choice.c_str()) ||
        vfs_unreadable_exists(choice.c_str())) {
        fileio_free_path(path);
        startup_error_box(ERROR_BOX_INSTALLATION, choice_fault(install, false, false));
        return false;
    }
    // The renderer choice reports its own failures (a cancelled choice is none).
    if (!startup_file_exists_in(path, CHOICE_FILE) && !choose_render_driver(install.c_str(), 1)) {
        fileio_free_path(path);
        return false;
    }
    fileio_file* const file = sfopen(path, CHOICE_FILE, "rb");
    char line[CHOICE_LINE_SIZE];
    const bool first = file && fileio_read_line(file, line, sizeof line);
    if (first)
        *key = line;
    const bool second = first && fileio_read_line(file, line, sizeof line);
    if (second)
        *game = line;
    if (file)
        sfclose(file);
    fileio_free_path(path);
    if (!second) {
        startup_error_box(ERROR_BOX_INSTALLATION, choice_fault(install, file != nullptr, first));
        return false;
    }
    char current[FOLDER_SIZE] = {};
    const DWORD length = GetCurrentDirectoryA(FOLDER_SIZE, current);
    *previous = length > 0 && length < FOLDER_SIZE ? current : "";
    SetCurrentDirectoryA(install.c_str());
    *folder = install;
    return true;
}

// Step 7 of Play: a start quits the front end; a failure goes back to the folder and reports, naming
// the program and why.
bool start_or_report(const std::vector<std::string>& arguments, const std::string& previous)
{
    const UINT result = process_start(arguments, SW_RESTORE);
    if (result >= 32) {
        quit();
        return true;
    }
    const std::string program = arguments.empty() ? std::string() : startup_shown_name(arguments[0]);
    if (!previous.empty())
        SetCurrentDirectoryA(previous.c_str());
    startup_error_box(ERROR_BOX_INSTALLATION,
                      program + " could not be started: " + startup_start_failure(result) + ".");
    return false;
}

bool play()
{
    std::string folder, key, game, previous;
    if (!prepare_start(&folder, &key, &game, &previous))
        return false;
    // The game command runs as an argument list: the folder (blanks and all) joined to its program,
    // then its own words.
    std::vector<std::string> arguments = process_split_command(game.c_str());
    if (arguments.empty())
        arguments.emplace_back();
    arguments[0] = folder + "\\" + arguments[0];
    if (startup_no_fog())
        arguments.emplace_back(NO_FOG_OPTION);
    return start_or_report(arguments, previous);
}

bool play_network()
{
    std::string folder, key, game, previous;
    if (!prepare_start(&folder, &key, &game, &previous))
        return false;
    std::vector<std::string> arguments = {folder + "\\" + NETWORK_LAUNCHER};
    const std::string option = network_renderer_option(key.c_str());
    if (!option.empty())
        arguments.push_back(option);
    return start_or_report(arguments, previous);
}

// Runs a command; true when the front end quit.
bool run_command(int command)
{
    switch (command) {
    case COMMAND_INSTALL: return install_game();
    case COMMAND_INSTALL_DIRECTX: install_directx(); return false;
    case COMMAND_UNINSTALL: return uninstall_game();
    case COMMAND_PLAY: return play();
    case COMMAND_NETWORK: return play_network();
    case COMMAND_CHANGE_DRIVER: {
        std::string folder;
        if (fileio_path* const path = install_path_or_report(&folder)) {
            fileio_free_path(path);
            choose_render_driver(folder.c_str(), 0);
        }
        return false;
    }
    case COMMAND_TROUBLESHOOTING:
        DialogBoxParamA(startup_instance(), MAKEINTRESOURCEA(DIALOG_FOG), startup_main_window(), fog_dialog_proc, 0);
        return false;
    case COMMAND_EXIT: quit(); return true;
    default: return false;
    }
}

// A registry file that cannot be read whole, or an installation folder too long to be read, leaves the
// game "not installed" with no word of why: the player is told which file and what is wrong with it.
void report_unreadable_registry(HWND window)
{
    if (install_folder().installed)
        return;
    std::string fault = registry_file_fault();
    const size_t length = install_folder_value_length();
    if (fault.empty() && length >= REGISTRY_VALUE_SIZE)
        fault = "its installation folder (the value Path of App Paths\\drov.exe) is " + std::to_string(length) +
                " characters long, longer than the " + std::to_string(REGISTRY_VALUE_SIZE - 1) + " the front end reads";
    if (fault.empty())
        return;
    const std::string text = "The registry file " + registry_file() + " cannot be read whole: " + fault +
                             ". Drovanthe counts as not installed.";
    const std::string caption = startup_text(TEXT_CAPTION);
    MessageBoxA(window, text.c_str(), caption.c_str(), MB_ICONHAND);
}

LRESULT startup_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CREATE: create_window_contents(window); return 0;
    case WM_PAINT: paint_step(window); return 0;
    case WM_COMMAND: {
        const int command = LOWORD(wparam);
        if (HIWORD(wparam) != 0) {
            paint_step(window);
            return 0;
        }
        if (!known_command(command)) {
            if (command >= COMMAND_INSTALL && command <= COMMAND_TROUBLESHOOTING)
                paint_step(window);
            return 0;
        }
        if (!run_command(command) && IsWindow(window))
            paint_step(window);
        return 0;
    }
    case WM_DESTROY:
        quit();
        startup_set_main_window(nullptr);
        return 0;
    default: return DefWindowProcA(window, message, wparam, lparam);
    }
}
}  // namespace

const char* network_renderer_option(const char* key)
{
    for (const NetworkOption& row : NETWORK_OPTIONS)
        if (key && std::strncmp(key, row.key, std::strlen(row.key)) == 0)
            return row.option;
    return "";
}

int startup_win_main(HINSTANCE instance, const char*, int show_command)
{
    startup_add_resources();
    const std::string class_name = startup_text(TEXT_STARTUP_CLASS);
    const std::string title = startup_text(TEXT_STARTUP_TITLE);
    const std::string game_class = startup_text(TEXT_GAME_CLASS);
    const std::string game_title = startup_text(TEXT_GAME_TITLE);
    if (FindWindowA(game_class.c_str(), game_title.c_str()) || FindWindowA(class_name.c_str(), title.c_str()))
        return 0;
    startup_state = StartupState{};
    startup_set_instance(instance);
    // An interrupt or terminate signal ends the front end with its tidy-up, whatever dialog is open.
    window_set_quit_ends_program(true);
    window_forget_quit_signal();
    // Where the system's message box cannot be shown, the launcher's own dialog shows the message.
    dialog_message_box_install();
    fileio_setup();
    WNDCLASSEXA window_class = {};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = startup_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(ICON_STARTUP));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW_ID));
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(STOCK_LIGHT_GREY_BRUSH));
    window_class.lpszClassName = class_name.c_str();
    RegisterClassExA(&window_class);
    HWND const window = CreateWindowExA(0, class_name.c_str(), title.c_str(), WS_CAPTION | WS_SYSMENU, 0, 0,
                                        STARTUP_WIDTH, STARTUP_HEIGHT, nullptr, nullptr, instance, nullptr);
    if (!window) {
        fileio_tidyup();
        return 0;
    }
    ShowWindow(window, show_command);
    report_unreadable_registry(window);
    MSG msg = {};
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (IsWindow(window))
        DestroyWindow(window);
    UnregisterClassA(class_name.c_str(), instance);
    // Ended by an interrupt or terminate signal: 128 + its number, as a shell tells such an end.
    return window_quit_signal() ? 128 + window_quit_signal() : static_cast<int>(msg.wParam);
}

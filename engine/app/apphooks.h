// Application hooks: the descriptor through which the framework calls the application's own code.
#pragma once

#include <cstdint>

#include "platform/win32/win32types.h"

struct ScreenConfig;

constexpr int APP_TITLE_SIZE = 28;

// The title buffer, holding "Teko Application Framework" until the application writes its own.
extern char app_title_buffer[APP_TITLE_SIZE];

// Filled by the application's registration function before anything else runs. Hooks left empty
// are not called.
struct AppHooks {
    char* app_title = app_title_buffer;  // a buffer of APP_TITLE_SIZE characters: window class name and caption
    int32_t large_icon_id = 101;
    int32_t small_icon_id = 103;
    // Command line: the text after the dash of an option the framework does not know, and every
    // word without a dash. A result of 0 ends parsing and start-up.
    int (*option_hook)(const char* text) = nullptr;
    int (*argument_hook)(const char* word) = nullptr;
    void (*init_hook)() = nullptr;
    void (*tidy_hook)() = nullptr;
    void (*config_hook)(ScreenConfig* config) = nullptr;
    int (*retry_hook)(ScreenConfig* config) = nullptr;  // nonzero: try the screen set-up again
    void (*start_hook)() = nullptr;
    void (*end_hook)() = nullptr;
    void (*idle_hook)() = nullptr;
    void (*frame_hook)() = nullptr;
    // Network play: both must be set for the option -N to take effect.
    const GUID* net_app_guid = nullptr;
    uint32_t net_app_value = 0;
    const char* menu_name = "";
    void (*message_hook)(UINT message, WPARAM wparam, LPARAM lparam) = nullptr;
    void (*menu_hook)() = nullptr;
    void (*menu_popup_hook)() = nullptr;
    void (*command_hook)(WPARAM wparam) = nullptr;
    int32_t no_splash = 0;
    void (*deactivate_hook)() = nullptr;
    void (*activate_hook)() = nullptr;
    void (*paint_inactive_hook)(HDC dc) = nullptr;
    void (*alt_enter_hook)() = nullptr;
    void (*paint_startup_hook)(HDC dc) = nullptr;
    void (*paint_quit_hook)(HDC dc) = nullptr;
    int32_t no_default_image = 0;
    HWND host_window = nullptr;
};

// The one descriptor, with its static defaults.
extern AppHooks app_hooks;

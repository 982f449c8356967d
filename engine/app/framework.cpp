// Application framework: start-up, the message-pumping main loop and shut-down around the application's hooks.
#include "engine/app/framework.h"

#include <cstdio>

#include "engine/app/apphooks.h"
#include "engine/app/appseams.h"
#include "engine/app/cmdline.h"
#include "engine/files/fileio.h"
#include "engine/base/frameclock.h"
#include "engine/base/framefunc.h"
#include "engine/app/mainwindow.h"
#include "engine/base/memory.h"
#include "engine/objects/objtable.h"
#include "engine/base/random.h"
#include "engine/app/screenconfig.h"
#include "engine/app/snapshot.h"
#include "engine/app/splash.h"
#include "engine/base/stop.h"
#include "engine/base/symbol.h"
#include "platform/core/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/window.h"

// Runs the program from registration to exit code. app_run lets the application fill app_hooks,
// parses the command line, has start_engine build modules, windows and screen, repeats
// main_loop_pass until it returns false, and leaves through shut_down. The hooks and app_seams do
// the work outside the framework, so their order here is what callers rely on. app_quit and a quit
// message both end the loop, and FrameworkState remembers which stages were reached so that the
// tidy-up undoes only those.
int32_t app_running = 0;
int32_t app_quit = 0;
uint32_t app_exit_code = 0;
HINSTANCE app_instance = nullptr;

namespace {
// Each flag is set after its step has returned, so a start hook that stops the program midway does
// not count as called.
struct FrameworkState {
    bool init_called = false;
    bool start_called = false;
    bool screen_set_up = false;
};
FrameworkState framework;

constexpr const char* graphics_failure =
    "Unable to initialise graphics system,\nplease check system configuration and ensure\n"
    "that the latest version of Direct X and drivers\nhave been installed.\n";

// Start-up step 1: the window-side hook fields start empty.
void clear_window_hooks()
{
    // This runs before registration, so what the registration function puts in these fields
    // survives; anything stored earlier is lost.
    app_hooks.message_hook = nullptr;
    app_hooks.menu_hook = nullptr;
    app_hooks.menu_popup_hook = nullptr;
    app_hooks.command_hook = nullptr;
    app_hooks.deactivate_hook = nullptr;
    app_hooks.activate_hook = nullptr;
    app_hooks.paint_inactive_hook = nullptr;
    app_hooks.alt_enter_hook = nullptr;
    app_hooks.paint_startup_hook = nullptr;
    app_hooks.paint_quit_hook = nullptr;
    app_hooks.no_default_image = 0;
    app_hooks.menu_name = "";
}

// Start-up step 8: the engine modules, in this order.
void set_up_engine_modules()
{
    setup_memory();
    read_wfm_mode();
    setup_symbols();
    reset_frame_clock();
    app_seams.devio_init();
    reset_object_system();
    reset_frame_clock();
    fileio_init();
    app_seams.image_buffers_alloc();
    setup_symbol_constants();
    setup_frame_functions();
    app_seams.devio_setup();
    fileio_setup();
}

void set_up_network()
{
    // The splash window is down while network play starts and returns only on success.
    destroy_splash_window(app_instance);
    if (!app_seams.netplay_init())
        stop("Unable to initialise network play\n%s", app_seams.netplay_error_text());
    create_splash_window(app_instance);
}

void set_up_menu()
{
    // The empty menu is attached first, so menu_hook can already find it on the main window.
    SetMenu(main_hwnd, CreateMenu());
    app_hooks.menu_hook();
    repaint_main_window();
}

void set_up_graphics_screen()
{
    // There is no limit on attempts: the loop ends on success, or stops the program when
    // retry_hook is empty or returns 0. The hook gets the configuration itself, so it can change
    // the mode before the next try.
    while (!app_seams.gfx_setup_screen(&screen_config)) {
        if (!app_hooks.retry_hook || !app_hooks.retry_hook(&screen_config))
            stop("%s", graphics_failure);
    }
}

// Clears the rows of the drawing buffer and presents, twice, so both buffers are blank.
void clear_screen_buffers()
{
    app_seams.clear_screen_buffers();
    app_seams.clear_screen_buffers();
}

// Steps 6 to 21; returns when the application is ready to run.
void start_engine(int show_command)
{
    if (!create_splash_window(app_instance))
        stop("Unable to create flash bitmap window");
    random_seed(static_cast<uint32_t>(platform_time_seconds()));
    set_up_engine_modules();
    if (app_hooks.init_hook) {
        app_hooks.init_hook();
        framework.init_called = true;
    }
    if (network_requested)
        set_up_network();
    if (!create_main_window(app_instance, show_command)) {
        // app_stop_tidy is not yet a stop hook here, so the splash window has to be taken down
        // before stopping.
        destroy_splash_window(app_instance);
        stop("Unable to initialise main game window");
    }
    destroy_splash_window(app_instance);
    repaint_main_window();
    app_seams.gfx_register_renderers();
    // Coming after the command line, the hook sees the options' results and can override them.
    if (app_hooks.config_hook)
        app_hooks.config_hook(&screen_config);
    if (app_hooks.menu_hook)
        set_up_menu();
    set_up_graphics_screen();
    clear_screen_buffers();
    // The size is read only now because config_hook, retry_hook and the screen set-up could all
    // change it. For 640 by 480 the call below gets 4, 4, 635, 475.
    const int width = static_cast<int>(screen_config.width);
    const int height = static_cast<int>(screen_config.height);
    app_seams.gfx_set_clip_and_view(4, 4, width - 5, height - 5);
    // Set before the stop hook is added, so a stop during the shape, world or start_hook steps
    // also tidies the screen.
    framework.screen_set_up = true;
    add_stop_hook(app_stop_tidy);
    app_seams.setup_shape("");
    app_seams.setup_world();
    if (app_hooks.start_hook) {
        app_hooks.start_hook();
        framework.start_called = true;
    }
}

// One pass of the main loop; false when the loop ends.
bool main_loop_pass()
{
    tick_frame_clock();
    // A quiet pass blocks until a message arrives and runs no hook, frame function or device
    // update.
    if (window_quiet()) {
        WaitMessage();
        if (dispatch_pending_messages())
            return false;
        return !app_quit;
    }
    if (app_hooks.idle_hook)
        app_hooks.idle_hook();
    // With neither hook set, the loop sleeps between messages instead of spinning.
    if (!app_hooks.idle_hook && !app_hooks.frame_hook)
        WaitMessage();
    if (dispatch_pending_messages())
        return false;
    // The state is tested again because idle_hook or the messages just dispatched may have changed
    // it since the top of the pass.
    if (app_active && !app_quit && !app_suspended && !app_menu_mode) {
        if (network_requested)
            app_seams.netplay_receive();
        update_frame_functions();
        app_seams.devio_update();
        if (app_hooks.frame_hook && app_seams.drv_drawable()) {
            // A failed restore leaves the flag at 1, so the next drawable frame tries again;
            // frame_hook runs either way.
            if (screen_restore_pending)
                screen_restore_pending = restore_screen_snapshot() ? 0 : 1;
            app_hooks.frame_hook();
        }
    }
    return !app_quit;
}

int shut_down()
{
    repaint_main_window();
    dispatch_pending_messages();
    app_running = 0;
    // end_hook runs while the screen and main window still exist, tidy_hook only after both are
    // gone.
    if (framework.start_called && app_hooks.end_hook)
        app_hooks.end_hook();
    if (framework.screen_set_up)
        app_seams.gfx_tidy_screen();
    destroy_app_menus();
    destroy_main_window(app_instance);
    free_snapshot_bitmaps();
    if (framework.init_called && app_hooks.tidy_hook)
        app_hooks.tidy_hook();
    if (network_requested)
        app_seams.deselect_connection();
    fileio_tidyup();
    app_seams.devio_tidyup();
    free_symbols();
    app_seams.image_buffers_free();
    destroy_splash_window(app_instance);
    // The dispatch that follows takes this quit message off the queue and reads the same exit code
    // back from it.
    PostQuitMessage(static_cast<int>(app_exit_code));
    dispatch_pending_messages();
    return static_cast<int>(app_exit_code);
}
}  // namespace

bool window_quiet() { return !app_active || app_suspended || app_menu_mode; }

int app_run(int (*register_hooks)(), HINSTANCE instance, const char* command_line, int show_command)
{
    clear_window_hooks();
    if (!register_hooks())
        return static_cast<int>(app_exit_code);
    if (find_running_instance()) {
        // One program of a title runs per desktop; the second one ends with exit code 0 but says why.
        std::fprintf(stderr, "%s is already running on this desktop: its window was brought to the front.\n",
                     app_hooks.app_title);
        return static_cast<int>(app_exit_code);
    }
    if (!parse_command_line(command_line ? command_line : ""))
        return static_cast<int>(app_exit_code);
    app_running = 0;
    app_instance = instance;
    start_engine(show_command);
    app_running = 1;
    // start_hook may already have set app_quit. Entering the loop then could block in WaitMessage
    // before the flag is tested.
    if (!app_quit) {
        while (main_loop_pass()) {
        }
    }
    return shut_down();
}

// The title doubles as the window class name, so this must follow registration and precede the
// creation of our own window.
int find_running_instance()
{
    HWND const window = FindWindowA(app_hooks.app_title, nullptr);
    if (!window)
        return 0;
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
    return 1;
}

// Returns 1 when the loop must end, 0 once the queue is empty. Peeking first keeps GetMessageA
// from blocking.
int dispatch_pending_messages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
        if (result == 0) {
            app_exit_code = static_cast<uint32_t>(msg.wParam);
            return 1;
        }
        if (result == -1) {
            app_exit_code = 0;
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}

// The short tidy-up for a stop: it calls neither end_hook nor tidy_hook and leaves files, devices
// and symbols alone.
void app_stop_tidy()
{
    app_running = 0;
    if (framework.screen_set_up)
        app_seams.gfx_tidy_screen();
    destroy_main_window(app_instance);
    destroy_splash_window(app_instance);
    free_snapshot_bitmaps();
    PostQuitMessage(static_cast<int>(app_exit_code));
    dispatch_pending_messages();
}

void app_reset_for_tests()
{
    framework = FrameworkState{};
    app_running = 0;
    app_quit = 0;
    app_exit_code = 0;
    app_instance = nullptr;
    app_hooks = AppHooks{};
    // Resetting the descriptor only points app_title back at this buffer; its text has to be
    // restored separately.
    std::snprintf(app_title_buffer, APP_TITLE_SIZE, "%s", "Teko Application Framework");
    screen_config = ScreenConfig{};
    network_requested = 0;
    main_window_reset_for_tests();
    splash_reset_for_tests();
    snapshot_reset_for_tests();
    frame_functions_reset_for_tests();
    app_seams_reset();
}

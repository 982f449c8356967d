// The host program's application: hooks, the sample world and its free camera, sound, the text line,
// headless runs from an input script with a screen grab, and stage timings.
#include "host/hostapp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/app/apphooks.h"
#include "engine/files/fileio.h"
#include "engine/files/filenote.h"
#include "engine/app/framework.h"
#include "engine/base/frameclock.h"
#include "engine/input/iomap.h"
#include "engine/app/mainwindow.h"
#include "engine/input/mouse.h"
#include "engine/app/screenconfig.h"
#include "engine/sound/sstage.h"
#include "engine/base/stop.h"
#include "engine/input/vbutton.h"
#include "engine/world/world.h"
#include "engine/world/worldfile.h"
#include "graphics/draw2d/bfont.h"
#include "graphics/core/driver.h"
#include "graphics/core/gfx.h"
#include "graphics/link/gfxlink.h"
#include "graphics/view/light.h"
#include "graphics/surface/palette.h"
#include "graphics/image/pcx.h"
#include "graphics/view/render.h"
#include "graphics/shape/shape.h"
#include "graphics/terrain/terrain.h"
#include "host/hostcamera.h"
#include "host/hostground.h"
#include "host/hostmovie.h"
#include "host/hostnet.h"
#include "engine/input/inputscript.h"
#include "host/hostthing.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/core/vfs.h"

namespace {
// Seconds on the monotonic wall clock: the timings' clock unless a benchmark sets a CPU clock.
double wall_seconds()
{
    // Only the difference between two readings means anything, as the clock's starting point is
    // arbitrary.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
using DrawPolygon = void (*)(int32_t count, const ScreenVertex* vertices);

constexpr const char* help_line =
    "Drov host: W A S D / arrows move, R F rise and sink, drag the mouse to look, "
    "Space chime, Esc quit";

// What the host keeps from hook to hook. There is one instance, and host_register_hooks replaces
// its contents whole, so its address stays the same and pointers into it remain good.
struct HostState {
    HostOptions options;
    std::vector<InputScriptEvent> script;
    HostCamera camera{{0, 2 * 1024, -12 * 1024}, 0, 0};
    HostControls held{};  // actions seen held since the last frame
    // Mouse movement added up since take_controls last emptied it.
    int32_t drag_x = 0, drag_y = 0;
    int32_t last_x = 0, last_y = 0;
    // Raised at the start of each drawn frame, so the first frame is number 1 and 0 means that
    // none was drawn.
    int32_t frames = 0;
    int32_t chime = 0;          // sample handle of the chime
    bool grab_written = false;  // the -HG grab: written at the last frame, else when the run ends
    bool timing = false;
    HostTimings timings{};
    double raster_seconds = 0;           // of the frame being drawn
    double (*seconds)() = wall_seconds;  // the timings' clock
    DrawPolygon draw_polygon = nullptr;  // the driver's entry behind the timing wrapper
};
HostState host;

double seconds_since(double start) { return host.seconds() - start; }

// Polygon calls are timed on the monotonic clock whatever clock times the frame: a call lasts
// microseconds, and a CPU-time clock costs a system call per reading, as much as a small polygon.
void timed_draw_polygon(int32_t count, const ScreenVertex* vertices)
{
    const double start = wall_seconds();
    host.draw_polygon(count, vertices);
    // Summed over the polygons of one view; render_view clears it before drawing and takes it out
    // of the render pass afterwards.
    host.raster_seconds += wall_seconds() - start;
}

// The wrapper goes back in after every screen change, which refills the driver table.
void wrap_draw_polygon()
{
    // The test keeps the wrapper from being saved as the driver's own entry, which would make
    // timed_draw_polygon call itself without end.
    if (driver_slots.drv_draw_polygon != timed_draw_polygon) {
        host.draw_polygon = driver_slots.drv_draw_polygon;
        driver_slots.drv_draw_polygon = timed_draw_polygon;
    }
}

// ---- options ----

int32_t parse_frames(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // The whole text must be a number from 1 to 1000000: "120" gives 120, while an empty text,
    // "12x", "0" and "1000001" stop the program. A number too big for long is clamped by strtol
    // and so fails the upper limit too.
    if (!*text || *end || value < 1 || value > 1000000)
        stop("Frame count not understood: -HF%s", text);
    return static_cast<int32_t>(value);
}

// ---- controls ----

void set_held(intptr_t data, int state)
{
    // A release is ignored and only take_controls clears the flag, so a key tapped between two
    // frames still counts for one. A key that stays down has to be reported again for each frame.
    if (state)
        *reinterpret_cast<bool*>(data) = true;
}

void play_chime(intptr_t, int)
{
    // No sample handle, no chime; the rest of the host runs on without it.
    if (!host.chime)
        return;
    if (const int32_t inst = sstage_make_inst(host.chime, SOUND_NON_POSITIONAL, 0, 1.0f, nullptr, 9, 0))
        sstage_play_inst(inst);
}

// Escape ends a movie that plays, and the program otherwise.
void request_quit(intptr_t, int)
{
    if (!host_movie_stop())
        PostMessageA(main_hwnd, WM_CLOSE, 0, 0);
}

void bind_actions()
{
    struct HeldAction {
        const char* name;
        bool* flag;
    };
    // The button map keeps the addresses of these flags as plain integers, so they must point into
    // the global state and not into a copy.
    HostControls& h = host.held;
    const HeldAction held[] = {
        {"forward", &h.forward}, {"back", &h.back},          {"left", &h.left},           {"right", &h.right},
        {"rise", &h.rise},       {"sink", &h.sink},          {"turn_left", &h.turn_left}, {"turn_right", &h.turn_right},
        {"look_up", &h.look_up}, {"look_down", &h.look_down}};
    for (const HeldAction& action : held)
        map_button(VBUTTON_HELD, action.name, set_held, reinterpret_cast<intptr_t>(action.flag));
    map_button(VBUTTON_PRESS, "chime", play_chime, 0);
    map_button(VBUTTON_PRESS, "quit", request_quit, 0);
}

// Dragging with the left button turns the camera.
void mouse_hook(const MouseMessage* message)
{
    const int32_t x = message->x, y = message->y;
    // Movement counts only while the left button is down: from x 100 to 130 adds 30 to drag_x, and
    // several messages in one frame add up.
    if (message->message == WM_MOUSEMOVE && (message->modifiers & MOUSE_MOD_LEFT)) {
        host.drag_x += x - host.last_x;
        host.drag_y += y - host.last_y;
    }
    // Kept up to date without the button as well, so a new drag starts from where the pointer is
    // and the view does not jump.
    host.last_x = x;
    host.last_y = y;
}

// ---- start-up ----

std::string read_host_file(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        stop("Cannot read input script %s", name.c_str());
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void load_script()
{
    // Without a script the event list stays empty.
    if (host.options.script.empty())
        return;
    std::string error;
    if (!input_script_parse(read_host_file(host.options.script), &host.script, &error)) {
        // Headless runs have nobody to read the message box: the text goes to the error output too.
        std::fprintf(stderr, "drovhost: %s\n", error.c_str());
        stop("%s", error.c_str());
    }
}

void set_up_lights()
{
    // A white sun from behind the start position: the hills ahead face it, and equal channels keep the
    // shading of the ground grey.
    set_sun_direction(-9000, 6000 + 32768);
    const uint8_t sun[4] = {255, 255, 255, 255};
    set_sun_colour(sun);
    const uint8_t sky[4] = {90, 50, 30, 255};
    gfx_set_clear_colour(1, sky);
}

void set_up_sound()
{
    sstage_init();
    sstage_activate();
    sstage_set_attenuation(2 * 1024, 40 * 1024);
    host.chime = sstage_open_adpcm_file("chime.wav", 16);
}

void host_start()
{
    // A missing palette is the first sign of a wrong working folder, hence the note about where to
    // run from before the stop.
    if (!load_palette(current_path, "COLS.FCD", 0, 255)) {
        file_note("COLS.FCD", "not in the current folder: the host runs from its data folder (data/host/)");
        stop("Palette %s not found", "COLS.FCD");
    }
    setup_shape("shapes");
    set_up_lights();
    set_up_sound();
    host_thing_declare();
    load_worldfile(current_path, "host.wld", nullptr);
    host_ground_start(&host.camera.position);
    ufont_init(fileio_define_path("fonts", current_root));
    if (!map_load(current_path, "host.iom"))
        stop("Input map %s not found", "host.iom");
    bind_actions();
    host_movie_start_up(host.options.movie);
    mouse_set_message_hook(mouse_hook);
    load_script();
    // Frame 1 gets its events here, because host_frame queues only for the frame after the one it
    // has just drawn. The script must be loaded by then.
    if (platform_headless())
        input_script_queue_frame(host.script, 1);
    std::printf("drovhost: started\n");
    // Flushed so that a program reading this output through a pipe sees the start at once and not
    // when the buffer fills.
    std::fflush(stdout);
    host_net_start();
}

// ---- the frame ----

HostControls take_controls()
{
    // Reading also empties: the flags and the drag are copied and then cleared, so each bit of
    // input is used by one frame only.
    HostControls controls = host.held;
    controls.drag_x = host.drag_x;
    controls.drag_y = host.drag_y;
    host.held = HostControls{};
    host.drag_x = host.drag_y = 0;
    return controls;
}

void place_listener()
{
    Matrix m;
    host_camera_matrix(&host.camera, &m);
    const int32_t position[3] = {host.camera.position.x, host.camera.position.y, host.camera.position.z};
    // Row 2 of the camera matrix is taken as the forward direction and row 1 as up, so the sound
    // follows the same view that render_view draws.
    const int32_t front[3] = {m.m[2][0], m.m[2][1], m.m[2][2]};
    const int32_t up[3] = {m.m[1][0], m.m[1][1], m.m[1][2]};
    sstage_set_listener(0, position, front, up, nullptr);
    sstage_update_replay();
}

void draw_text_line()
{
    static const uint8_t white[4] = {255, 255, 255, 255};
    ufont_draw_string(help_line, 8, static_cast<int32_t>(gfx_screen.height) - 16, white);
}

void render_view()
{
    Matrix m;
    host_camera_matrix(&host.camera, &m);
    move_viewer(&host.camera.position, &m);
    // Checked for every view, as a screen change since the last one may have put the driver's own
    // entry back.
    if (host.timing)
        wrap_draw_polygon();
    host.raster_seconds = 0;
    const double start = host.seconds();
    view_render(nullptr, nullptr);
    if (host.timing) {
        // The polygon time lies inside the measured pass and is subtracted from it, so the two
        // figures do not overlap: a pass of 10 ms with 6 ms of polygons adds 6 to raster and 4 to
        // render_pass.
        host.timings.raster += host.raster_seconds;
        host.timings.render_pass += seconds_since(start) - host.raster_seconds;
    }
}

// The grab name as a file-layer path and a file name: absolute host paths through their drive,
// relative names under the current folder.
void write_grab()
{
    const std::string& name = host.options.grab;
    // Looking at the first character relies on the callers, which come here only with a name that
    // is not empty.
    const std::string windows = name[0] == '/' ? vfs_windows_path(name.c_str()) : name;
    char drive[FILEIO_MAX_DRIVE], folder[FILEIO_MAX_DIR], base[FILEIO_MAX_FNAME], extension[FILEIO_MAX_EXT];
    fileio_split_path(windows.c_str(), drive, folder, base, extension);
    fileio_path* const path = drive[0] ? fileio_define_path((std::string(drive) + folder).c_str(), nullptr)
                                       : fileio_define_path(folder, current_root);
    const std::string file = std::string(base) + extension;
    if (path && screen_shot_pcx(path, file.c_str())) {
        std::printf("drovhost: grab written to %s\n", name.c_str());
    } else {
        std::printf("drovhost: grab %s could not be written\n", name.c_str());
        // A failed grab shows in the exit code, so a script that runs the host can notice it.
        app_exit_code = 1;
    }
    if (path)
        fileio_free_path(path);
    // Set after a failure too, so that host_end does not try the same grab a second time.
    host.grab_written = true;
}

void host_frame()
{
    host_draw_frame();
    // A limit of 0 means no limit. The test is for equality, so frames drawn while the close
    // message is still waiting do not count as last again.
    const bool last = host.options.frames > 0 && host.frames == host.options.frames;
    // Taken between drawing and presenting, so the picture is the frame just drawn and the flip
    // has not yet moved on from it.
    if (last && !host.options.grab.empty())
        write_grab();
    host_present_frame();
    flush_world_lists();
    if (last)
        PostMessageA(main_hwnd, WM_CLOSE, 0, 0);
    if (platform_headless()) {
        // The number is that of the next frame: after frame 5 the events of frame 6 are queued.
        input_script_queue_frame(host.script, host.frames + 1);
        Sleep(HOST_HEADLESS_FRAME_MS);
        host_net_keep_time(HOST_HEADLESS_FRAME_MS);
    } else {
        Sleep(2);
    }
}

// ---- other hooks ----

void host_config(ScreenConfig* config)
{
    // Only type 5 is replaced, by the software type in a window; any other type is left as
    // configured.
    if (config->screen_type == 5) {
        config->screen_type = SCREEN_TYPE_SOFTWARE;
        config->flags &= ~SCREEN_FULL_SCREEN;
    }
}

void print_timings()
{
    const HostTimings& t = host.timings;
    // Without a presented frame there is no average, and the division below would be by zero.
    if (t.frames == 0)
        return;
    // Turns total seconds into milliseconds per frame: with 100 frames the factor is 10, so a
    // total of 0.5 s prints as 5 ms.
    const double per = 1000.0 / static_cast<double>(t.frames);
    std::printf("drovhost: %lld frames: render pass %.3f ms, rasteriser %.3f ms, presenting %.3f ms per frame\n",
                static_cast<long long>(t.frames), t.render_pass * per, t.raster * per, t.present * per);
}

void host_end()
{
    // A run closed before its last frame (Escape, the window) grabs the frame it ended on.
    if (!host.options.grab.empty() && !host.grab_written && host.frames > 0)
        write_grab();
    // From here on the world is taken down, so the late grab above has to come first.
    host_ground_end();
    clear_world();
    host_movie_tidy();
    if (host.options.timings)
        print_timings();
    std::printf("drovhost: ended after %d frames\n", host.frames);
}

void host_tidy() { sstage_close(); }

// Closing the window ends the program.
void host_message(UINT message, WPARAM, LPARAM)
{
    // Only the flag is raised here. Escape and the last frame post this same message, so every end
    // the host asks for takes this one way out.
    if (message == WM_CLOSE)
        app_quit = 1;
}
}  // namespace

bool host_wants_headless(int argc, char** argv)
{
    // Looks at the raw arguments because the backend must be chosen before the framework reads its
    // command line. Both "-" and "/" open an option, in either case of the letter; an empty word
    // fails at its first character.
    for (int i = 1; i < argc; ++i) {
        const char* const word = argv[i];
        if ((word[0] == '-' || word[0] == '/') && (word[1] == 'H' || word[1] == 'h'))
            return true;
    }
    return false;
}

int host_option(const char* text)
{
    // The network options get the first look; only what they do not claim must begin with H.
    if (host_net_option(text))
        return 1;
    if (text[0] != 'H' && text[0] != 'h')
        stop("Unknown option on command line -%s", text);
    // The text comes without its dash: for "HF120" the second letter picks the option and the
    // value is "120". A bare "H" has its terminating zero as second letter and ends in the default
    // case, where the value is not read.
    const char* const value = text + 2;
    switch (text[1]) {
    case 'S':
    case 's': host.options.script = value; break;
    case 'F':
    case 'f': host.options.frames = parse_frames(value); break;
    case 'G':
    case 'g':
        // An empty name would mean "no grab" everywhere else, so it is refused here.
        if (!*value)
            stop("Grab file missing: -%s", text);
        host.options.grab = value;
        break;
    case 'M':
    case 'm': host.options.movie = true; break;
    case 'T':
    case 't':
        host.options.timings = true;
        host_start_timing();
        break;
    default: stop("Unknown option on command line -%s", text);
    }
    return 1;
}

const HostOptions& host_options() { return host.options; }

int host_register_hooks()
{
    // Must come first: the frame limit from the environment is written into this fresh state
    // further down, and the options arrive later through option_hook.
    host = HostState{};
    std::snprintf(app_hooks.app_title, APP_TITLE_SIZE, "%s", "Drov Host");
    app_hooks.option_hook = host_option;
    // Words that are not options are accepted and have no effect.
    app_hooks.argument_hook = [](const char*) { return 1; };
    app_hooks.config_hook = host_config;
    app_hooks.tidy_hook = host_tidy;
    app_hooks.init_hook = [] {};
    app_hooks.start_hook = host_start;
    app_hooks.end_hook = host_end;
    app_hooks.frame_hook = host_frame;
    app_hooks.message_hook = host_message;
    // Acts as a default for the frame limit: it is set before the command line is read, so a -HF
    // option overrides it. It is parsed by the same rules.
    if (const char* const frames = std::getenv("DROV_HOST_CLOSE_AFTER_FRAMES"))
        host.options.frames = parse_frames(frames);
    host_net_supply_values();
    return 1;
}

void host_link_modules() { gfx_link_framework(); }

void host_draw_frame()
{
    ++host.frames;
    // Taken before the movie check, so keys and drags made during a movie are dropped and do not
    // move the camera once it ends.
    const HostControls controls = take_controls();
    if (host_movie_frame())  // the movie covers the screen and the world waits
        return;
    host_camera_step(&host.camera, &controls, frame_ms);
    // Follows the step, because the ground height has to be that of the place the camera has just
    // moved to.
    host_camera_keep_above(&host.camera, ground_height_at(host.camera.position.x, host.camera.position.z));
    host_ground_update(&host.camera.position);
    draw_world();
    render_view();
    draw_text_line();
    host_movie_draw_anim();
    update_world();
    // The listener is placed from the camera's final position for this frame; while a movie covers
    // the screen it is not moved.
    place_listener();
}

void host_present_frame()
{
    const double start = host.seconds();
    gfx_flip();
    if (host.timing) {
        host.timings.present += seconds_since(start);
        // Counts every presented frame while timing is on, those of a movie too. They add no
        // render time and so lower the printed averages of the render pass and rasteriser.
        ++host.timings.frames;
    }
}

void host_start_timing()
{
    host.timing = true;
    // Totals start again from zero, so the averages cover only what follows this call.
    host.timings = HostTimings{};
}

// Null brings back the wall clock. A change between the two readings of one measurement would
// subtract times of different clocks, so set it outside a frame.
void host_set_timing_clock(double (*seconds)()) { host.seconds = seconds ? seconds : wall_seconds; }

const HostTimings& host_timings() { return host.timings; }

int32_t host_frame_number() { return host.frames; }

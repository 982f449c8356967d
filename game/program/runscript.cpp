// Scripted headless runs of the game: input events at given frames and an end after a frame count.
#include "game/program/runscript.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/stop.h"
#include "engine/input/inputscript.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"

namespace {
constexpr int32_t frame_limit = 1000000;
// The latest clock start a headless run takes (the last second of 2099).
constexpr long long clock_start_limit = 4102444799LL;

struct RunState {
    std::vector<InputScriptEvent> events;
    int32_t frames = 0;  // 0: no end
    int32_t frame = 0;   // the frame about to run
    void (*idle)() = nullptr;
};
RunState run;

// Runs before every pass's messages: the frame's events are queued, time moves on by one frame, and
// after the last frame the main loop is told to end.
void scripted_idle()
{
    if (run.idle)
        run.idle();
    ++run.frame;
    if (run.frames > 0 && run.frame > run.frames) {
        app_quit = 1;
        return;
    }
    input_script_queue_frame(run.events, run.frame);
    Sleep(RUN_FRAME_MS);
}

std::string read_script(const char* name)
{
    std::ifstream file(name, std::ios::binary);
    if (!file)
        stop("Cannot read input script %s", name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The wall-clock start of a headless run, in seconds since 1970: the random generator is seeded from it.
int64_t clock_start(const char* text)
{
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (!*text || *end || value < 0 || value > clock_start_limit)
        stop("Clock start not understood: DROV_GAME_CLOCK=%s", text);
    return value;
}

int32_t frame_count(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > frame_limit)
        stop("Frame count not understood: DROV_GAME_FRAMES=%s", text);
    return static_cast<int32_t>(value);
}
}  // namespace

void run_script_install()
{
    const char* const script = std::getenv("DROV_GAME_SCRIPT");
    const char* const frames = std::getenv("DROV_GAME_FRAMES");
    const char* const clock = std::getenv("DROV_GAME_CLOCK");
    if (!platform_headless())
        return;
    if (clock)
        headless_clock_set_time_seconds(clock_start(clock));
    if (!script && !frames)
        return;
    run = RunState{};
    if (frames)
        run.frames = frame_count(frames);
    if (script) {
        std::string error;
        if (!input_script_parse(read_script(script), &run.events, &error)) {
            // Headless runs have nobody to read the message box: the text goes to the error output too.
            std::fprintf(stderr, "drovsw: %s\n", error.c_str());
            stop("%s", error.c_str());
        }
    }
    run.idle = app_hooks.idle_hook;
    app_hooks.idle_hook = scripted_idle;
}

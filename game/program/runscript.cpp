// Scripted headless runs of the game: input events at given frames and an end after a frame count.
#include "game/program/runscript.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/app/apphooks.h"
#include "engine/app/framework.h"
#include "engine/base/stop.h"
#include "engine/input/iomap.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/win32/input.h"
#include "platform/win32/msgqueue.h"

namespace {
constexpr int32_t frame_limit = 1000000;

struct RunState {
    std::vector<RunEvent> events;
    int32_t frames = 0;  // 0: no end
    int32_t frame = 0;   // the frame about to run
    void (*idle)() = nullptr;
};
RunState run;

std::string strip_comment(const std::string& line)
{
    const size_t hash = line.find('#');
    return hash == std::string::npos ? line : line.substr(0, hash);
}

// A whole decimal word of at most nine digits.
bool parse_int(const std::string& word, int32_t* out)
{
    if (word.empty() || word.size() > 9)
        return false;
    int32_t value = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    *out = value;
    return true;
}

bool parse_key(std::istringstream& words, RunEvent* event)
{
    std::string name, state, extra;
    if (!(words >> name >> state) || words >> extra)
        return false;
    const int button = map_button_number(name.c_str());
    // Keys only: not the mouse buttons (1, 2, 4), the lock lights or the joystick buttons.
    if (button < 3 || button == 4 || button >= 256)
        return false;
    event->key = button;
    if (state == "down")
        event->kind = RunEventKind::key_down;
    else if (state == "up")
        event->kind = RunEventKind::key_up;
    else
        return false;
    return true;
}

bool parse_mouse(std::istringstream& words, RunEvent* event)
{
    std::string action, x, y, extra;
    if (!(words >> action >> x >> y) || words >> extra)
        return false;
    if (action == "move")
        event->kind = RunEventKind::mouse_move;
    else if (action == "press")
        event->kind = RunEventKind::mouse_press;
    else if (action == "release")
        event->kind = RunEventKind::mouse_release;
    else
        return false;
    return parse_int(x, &event->x) && parse_int(y, &event->y) && event->x < 65536 && event->y < 65536;
}

bool parse_line(const std::string& line, RunEvent* event)
{
    std::istringstream words(line);
    std::string frame, device;
    if (!(words >> frame >> device) || !parse_int(frame, &event->frame) || event->frame < 1)
        return false;
    if (device == "key")
        return parse_key(words, event);
    if (device == "mouse")
        return parse_mouse(words, event);
    return false;
}

UINT mouse_message(RunEventKind kind)
{
    switch (kind) {
    case RunEventKind::mouse_press: return WM_LBUTTONDOWN;
    case RunEventKind::mouse_release: return WM_LBUTTONUP;
    default: return WM_MOUSEMOVE;
    }
}

void queue_frame(int32_t frame)
{
    const DWORD now = GetTickCount();
    for (const RunEvent& event : run.events) {
        if (event.frame != frame)
            continue;
        if (event.kind == RunEventKind::key_down || event.kind == RunEventKind::key_up)
            headless_script_key(now, event.key, 0, false, event.kind == RunEventKind::key_down);
        else
            headless_script_mouse(now, mouse_message(event.kind), event.x, event.y);
    }
}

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
    queue_frame(run.frame);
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

int32_t frame_count(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (!*text || *end || value < 1 || value > frame_limit)
        stop("Frame count not understood: DROV_GAME_FRAMES=%s", text);
    return static_cast<int32_t>(value);
}
}  // namespace

bool run_script_parse(const std::string& text, std::vector<RunEvent>* events, std::string* error)
{
    events->clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    int32_t last_frame = 1;
    while (std::getline(lines, line)) {
        ++number;
        const std::string content = strip_comment(line);
        if (content.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        RunEvent event{};
        if (!parse_line(content, &event) || event.frame < last_frame) {
            *error = "Input script line " + std::to_string(number) + " not understood: " + content;
            events->clear();
            return false;
        }
        last_frame = event.frame;
        events->push_back(event);
    }
    return true;
}

void run_script_install()
{
    const char* const script = std::getenv("DROV_GAME_SCRIPT");
    const char* const frames = std::getenv("DROV_GAME_FRAMES");
    if (!platform_headless() || (!script && !frames))
        return;
    run = RunState{};
    if (frames)
        run.frames = frame_count(frames);
    if (script) {
        std::string error;
        if (!run_script_parse(read_script(script), &run.events, &error)) {
            // Headless runs have nobody to read the message box: the text goes to the error output too.
            std::fprintf(stderr, "drovsw: %s\n", error.c_str());
            stop("%s", error.c_str());
        }
    }
    run.idle = app_hooks.idle_hook;
    app_hooks.idle_hook = scripted_idle;
}

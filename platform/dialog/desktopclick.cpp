// Desktop smoke tests: a click on a control of a window, made through the window system's own mouse events, or a signal, once the window shows.
#include "platform/dialog/desktopclick.h"

#include <SDL.h>

#include <csignal>
#include <string>

#include "platform/core/backend.h"
#include "platform/dialog/controls.h"
#include "platform/win32/windowrecord.h"

namespace {
// One pending click request. The title and id are matched against live windows on each window
// event; done turns true once the click is queued, not once the control has reacted to it.
struct DesktopClickState {
    std::string title;
    int control_id = 0;
    // Stays true after the first request, so the event watch is registered only once.
    bool armed = false;
    bool done = false;
};
DesktopClickState click_state;

struct DesktopSignalState {
    std::string title;
    int signal_number = 0;
    bool armed = false;
    bool done = false;
};
DesktopSignalState signal_state;

// Queues one left-button event for the given window, with x and y relative to that window.
void push_button(Uint32 window_id, Uint32 type, int x, int y)
{
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = window_id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

// SDL calls this as an event is added to its queue and ignores the result. Any window event will
// do, so if the control does not exist yet, a later event tries again.
int watch(void*, SDL_Event* event)
{
    if (!click_state.armed || click_state.done || event->type != SDL_WINDOWEVENT)
        return 0;
    HWND const window = window_from_sdl_id(event->window.windowID);
    ControlState control = {};
    if (!window || window->title != click_state.title || !control_state(window, click_state.control_id, &control))
        return 0;
    // Set before pushing, because SDL_PushEvent runs the event watches again from inside this
    // call.
    click_state.done = true;
    // The middle of the control, in host client pixels: left 10 and right 90 give x = 50.
    const int x = (control.rect.left + control.rect.right) / 2;
    const int y = (control.rect.top + control.rect.bottom) / 2;
    push_button(event->window.windowID, SDL_MOUSEBUTTONDOWN, x, y);
    push_button(event->window.windowID, SDL_MOUSEBUTTONUP, x, y);
    return 0;
}

// Unlike the click, this waits for the shown event itself, so the title must already match at that
// moment.
int watch_for_signal(void*, SDL_Event* event)
{
    if (!signal_state.armed || signal_state.done || event->type != SDL_WINDOWEVENT ||
        event->window.event != SDL_WINDOWEVENT_SHOWN)
        return 0;
    HWND const window = window_from_sdl_id(event->window.windowID);
    if (!window || window->title != signal_state.title)
        return 0;
    // Set before raising, since a handler runs inside std::raise and may not return.
    signal_state.done = true;
    std::raise(signal_state.signal_number);
    return 0;
}
}  // namespace

// A later call replaces the request and clears done, reusing the registered watch. When headless
// or given a null title, it leaves the state as it was.
void desktop_click_when_shown(const char* window_title, int control_id)
{
    if (platform_headless() || !window_title)
        return;
    click_state.title = window_title;
    click_state.control_id = control_id;
    click_state.done = false;
    if (!click_state.armed)
        SDL_AddEventWatch(watch, nullptr);
    click_state.armed = true;
}

bool desktop_click_done() { return click_state.done; }

void desktop_signal_when_shown(const char* window_title, int signal_number)
{
    if (platform_headless() || !window_title)
        return;
    signal_state.title = window_title;
    signal_state.signal_number = signal_number;
    signal_state.done = false;
    if (!signal_state.armed)
        SDL_AddEventWatch(watch_for_signal, nullptr);
    signal_state.armed = true;
}

// True from just before the signal is raised, so a handler already sees it set.
bool desktop_signal_done() { return signal_state.done; }

// The message queue: posted messages, WM_QUIT and WM_PAINT, pumping, waiting and the headless script.
#include "platform/win32/msgqueue.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/win32/instance.h"
#include "platform/desktop/sdlwindow.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
enum class ScriptKind { message, activation, call };

struct ScriptedEvent {
    DWORD at_ms;
    ScriptKind kind;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    void (*function)(void*);
    void* data;
};

struct QueueState {
    std::deque<MSG> posted;
    bool quit_pending = false;
    WPARAM quit_code = 0;
    std::vector<ScriptedEvent> script;  // in time order
    int starve_code = HEADLESS_STARVED_QUIT_CODE;
    int wait_count = 0;
};
QueueState queue;

// Answers a second instance's requests about one of our windows (see FindWindowA).
char answer_instance(const char* class_name, char request);
bool message_available();

MSG make_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    MSG msg = {};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wparam;
    msg.lParam = lparam;
    msg.time = GetTickCount();
    return msg;
}

void add_scripted(const ScriptedEvent& event)
{
    const auto later = std::upper_bound(queue.script.begin(), queue.script.end(), event.at_ms,
                                        [](DWORD at, const ScriptedEvent& e) { return at < e.at_ms; });
    queue.script.insert(later, event);
}

void deliver(const ScriptedEvent& event)
{
    HWND const target = window_input_target();
    switch (event.kind) {
    case ScriptKind::message:
        if (target)
            PostMessageA(target, event.message, event.wparam, event.lparam);
        break;
    case ScriptKind::activation:
        if (!target)
            break;
        if (event.lparam)
            window_system_minimised(target, true);
        else if (event.wparam && IsIconic(target))
            window_system_minimised(target, false);
        else
            window_set_activation(target, event.wparam != 0, false);
        break;
    case ScriptKind::call:
        event.function(event.data);
        break;
    }
}

// Delivers the scripted events that are due; true when one was.
bool deliver_due_script()
{
    bool delivered = false;
    while (!queue.script.empty() && queue.script.front().at_ms <= GetTickCount()) {
        const ScriptedEvent event = queue.script.front();
        queue.script.erase(queue.script.begin());
        deliver(event);
        delivered = true;
    }
    return delivered;
}

// Turns due events into messages; true when any event arrived (a sent message counts too).
bool pump(int wait_ms)
{
    const bool any = platform_headless() ? deliver_due_script() : sdl_pump_events(wait_ms);
    if (instance_enabled())
        instance_poll(answer_instance);
    return any;
}

char answer_instance(const char* class_name, char request)
{
    HWND const window = FindWindowA(class_name, nullptr);
    if (!window || !IsWindow(window))
        return '0';
    switch (request) {
    case 'i':
        return IsIconic(window) ? '1' : '0';
    case 'r':
        ShowWindow(window, SW_RESTORE);
        return '1';
    case 'f':
        SetForegroundWindow(window);
        return '1';
    default:
        return '0';
    }
}

bool message_available()
{
    return !queue.posted.empty() || queue.quit_pending || window_needing_paint() != nullptr;
}

// The next message, removed when asked (WM_PAINT stays until the window is validated).
bool next_message(MSG* msg, bool remove)
{
    if (!queue.posted.empty()) {
        *msg = queue.posted.front();
        if (remove)
            queue.posted.pop_front();
        return true;
    }
    if (queue.quit_pending) {
        *msg = make_message(nullptr, WM_QUIT, queue.quit_code, 0);
        if (remove)
            queue.quit_pending = false;
        return true;
    }
    if (HWND const window = window_needing_paint()) {
        *msg = make_message(window, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

// Headless: jump the virtual clock to the next scripted event; with none left, quit.
void headless_wait()
{
    if (queue.script.empty()) {
        PostQuitMessage(queue.starve_code);
        return;
    }
    const DWORD due = queue.script.front().at_ms;
    if (due > GetTickCount())
        headless_clock_set_ms(due);
    deliver_due_script();
}
}  // namespace

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window == HWND_BROADCAST)
        return TRUE;
    if (message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(wparam));
        return TRUE;
    }
    if (window && !IsWindow(window))
        return FALSE;
    queue.posted.push_back(make_message(window, message, wparam, lparam));
    return TRUE;
}

void PostQuitMessage(int exit_code)
{
    queue.quit_pending = true;
    queue.quit_code = static_cast<WPARAM>(static_cast<uint32_t>(exit_code));
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    pump(0);
    MSG found;
    if (!next_message(&found, (remove & PM_REMOVE) != 0))
        return FALSE;
    if (msg)
        *msg = found;
    return TRUE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last)
{
    MSG found;
    while (!PeekMessageA(&found, window, first, last, PM_REMOVE))
        WaitMessage();
    if (msg)
        *msg = found;
    return found.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg || msg->message != WM_KEYDOWN)
        return FALSE;
    const WPARAM key = msg->wParam;
    if (key != VK_ESCAPE && key != VK_BACK && key != VK_RETURN && key != VK_TAB)
        return FALSE;
    queue.posted.push_front(make_message(msg->hwnd, WM_CHAR, key, msg->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg || msg->message == WM_QUIT || !IsWindow(msg->hwnd))
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    ++queue.wait_count;
    if (pump(0) || message_available())
        return TRUE;
    if (platform_headless()) {
        headless_wait();
        return TRUE;
    }
    // Messages posted by this thread cannot arrive while it waits, so a bounded wait is enough; the
    // bound also keeps the requests of a second instance answered.
    while (!pump(100) && !message_available()) {
    }
    return TRUE;
}

void headless_script_message(DWORD at_ms, UINT message, WPARAM wparam, LPARAM lparam)
{
    add_scripted({at_ms, ScriptKind::message, message, wparam, lparam, nullptr, nullptr});
}

void headless_script_activation(DWORD at_ms, bool active, bool minimised)
{
    add_scripted({at_ms, ScriptKind::activation, 0, active ? 1u : 0u, minimised ? 1 : 0, nullptr, nullptr});
}

void headless_script_call(DWORD at_ms, void (*function)(void* data), void* data)
{
    if (function)
        add_scripted({at_ms, ScriptKind::call, 0, 0, 0, function, data});
}

void headless_queue_set_starve_code(int code) { queue.starve_code = code; }

int headless_wait_count() { return queue.wait_count; }

int headless_script_pending() { return static_cast<int>(queue.script.size()); }

void headless_queue_reset()
{
    queue.posted.clear();
    queue.quit_pending = false;
    queue.quit_code = 0;
    queue.script.clear();
    queue.starve_code = HEADLESS_STARVED_QUIT_CODE;
    queue.wait_count = 0;
}

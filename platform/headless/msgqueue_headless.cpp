// Headless form of the message queue's events (platform/win32/msgqueue): the script of events due at
// virtual times, delivered when the queue is pumped; waiting jumps the virtual clock to the next one.
#include <algorithm>
#include <vector>

#include "platform/core/clock.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/msgqueue_backend.h"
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

struct HeadlessQueueState {
    std::vector<ScriptedEvent> script;  // in time order
    int starve_code = HEADLESS_STARVED_QUIT_CODE;
};
HeadlessQueueState headless_queue;

void add_scripted(const ScriptedEvent& event)
{
    const auto later = std::upper_bound(headless_queue.script.begin(), headless_queue.script.end(), event.at_ms,
                                        [](DWORD at, const ScriptedEvent& e) { return at < e.at_ms; });
    headless_queue.script.insert(later, event);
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
    case ScriptKind::call: event.function(event.data); break;
    }
}

// Delivers the scripted events that are due; true when one was.
bool deliver_due_script()
{
    bool delivered = false;
    while (!headless_queue.script.empty() && headless_queue.script.front().at_ms <= GetTickCount()) {
        const ScriptedEvent event = headless_queue.script.front();
        headless_queue.script.erase(headless_queue.script.begin());
        deliver(event);
        delivered = true;
    }
    return delivered;
}

bool pump_events(int) { return deliver_due_script(); }

// Headless: jump the virtual clock to the next scripted event; with none left, quit.
void wait_for_script()
{
    if (headless_queue.script.empty()) {
        PostQuitMessage(headless_queue.starve_code);
        return;
    }
    const DWORD due = headless_queue.script.front().at_ms;
    if (due > GetTickCount())
        headless_clock_set_ms(due);
    deliver_due_script();
}
}  // namespace

extern const MsgQueueOps msgqueue_headless_ops = {pump_events, wait_for_script};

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

void headless_queue_set_starve_code(int code) { headless_queue.starve_code = code; }

int headless_script_pending() { return static_cast<int>(headless_queue.script.size()); }

void headless_queue_reset()
{
    msgqueue_clear();
    headless_queue.script.clear();
    headless_queue.starve_code = HEADLESS_STARVED_QUIT_CODE;
}

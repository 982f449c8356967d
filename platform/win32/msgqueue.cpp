// The message queue: posted messages, WM_QUIT and WM_PAINT, pumping, waiting and the headless script.
//
// Window-system events and waiting are the backend's (platform/desktop/msgqueue_desktop.cpp,
// platform/headless/msgqueue_headless.cpp, which also keeps the script).
#include "platform/win32/msgqueue.h"

#include <deque>

#include "platform/core/clock.h"
#include "platform/win32/instance.h"
#include "platform/win32/msgqueue_backend.h"
#include "platform/win32/window.h"
#include "platform/win32/windowrecord.h"

namespace {
// Merges three sources into one message stream: posted messages, then the quit flag, then a window
// that needs painting. A peek first pumps the backend's events and other processes' instance
// requests, then picks from those sources; GetMessageA repeats peek and wait until something turns
// up. TranslateMessage feeds back into the same deque, and DispatchMessageA passes a message on to
// its window.
struct QueueState {
    std::deque<MSG> posted;
    bool quit_pending = false;
    WPARAM quit_code = 0;
    int wait_count = 0;
    const MsgQueueOps* ops = &msgqueue_desktop_ops;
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

char answer_instance(const char* class_name, char request)
{
    HWND const window = FindWindowA(class_name, nullptr);
    // The reply '0' stands for a missing window, an unknown request and a window that is not
    // minimised alike, so the asker cannot tell these apart.
    if (!window || !IsWindow(window))
        return '0';
    switch (request) {
    case 'i': return IsIconic(window) ? '1' : '0';
    case 'r': ShowWindow(window, SW_RESTORE); return '1';
    case 'f': SetForegroundWindow(window); return '1';
    default: return '0';
    }
}

bool message_available() { return !queue.posted.empty() || queue.quit_pending || window_needing_paint() != nullptr; }

// The next message, removed when asked (WM_PAINT stays until the window is validated).
bool next_message(MSG* msg, bool remove)
{
    if (!queue.posted.empty()) {
        *msg = queue.posted.front();
        if (remove)
            queue.posted.pop_front();
        return true;
    }
    // Reached only with the deque empty, so even messages posted after PostQuitMessage are
    // delivered before WM_QUIT.
    if (queue.quit_pending) {
        *msg = make_message(nullptr, WM_QUIT, queue.quit_code, 0);
        if (remove)
            queue.quit_pending = false;
        return true;
    }
    // The remove flag has no effect here: the same WM_PAINT comes back on each peek until
    // window_needing_paint stops returning the window.
    if (HWND const window = window_needing_paint()) {
        *msg = make_message(window, WM_PAINT, 0, 0);
        return true;
    }
    return false;
}

}  // namespace

void msgqueue_use_ops(const MsgQueueOps* ops) { queue.ops = ops; }

// Turns due events into messages; true when any event arrived (a sent message counts too).
bool msgqueue_pump(int wait_ms)
{
    const bool any = queue.ops->pump_events(wait_ms);
    // Requests are answered on every pump, but they do not count in the result, which tells of
    // backend events alone.
    if (instance_enabled())
        instance_poll(answer_instance);
    return any;
}

bool msgqueue_message_available() { return message_available(); }

void msgqueue_clear()
{
    queue.posted.clear();
    queue.quit_pending = false;
    queue.quit_code = 0;
    queue.wait_count = 0;
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (window == HWND_BROADCAST)
        return TRUE;
    // WM_QUIT never enters the deque; the window and lparam are dropped and only the code is kept.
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
    // Going through uint32_t keeps a negative code from being sign-extended where WPARAM is wider
    // than 32 bits: -1 is stored as 0xFFFFFFFF.
    queue.quit_code = static_cast<WPARAM>(static_cast<uint32_t>(exit_code));
}

BOOL PeekMessageA(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    // Pumping comes before the look at the queue, so an event that is due now can already be
    // returned by this peek.
    msgqueue_pump(0);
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
    // Pushed to the front so the character precedes whatever is already waiting: with a WM_KEYUP
    // queued, the next peeks give WM_CHAR, then WM_KEYUP.
    queue.posted.push_front(make_message(msg->hwnd, WM_CHAR, key, msg->lParam));
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* msg)
{
    // A window may be destroyed while its messages wait in the queue; those are dropped here with
    // result 0.
    if (!msg || msg->message == WM_QUIT || !IsWindow(msg->hwnd))
        return 0;
    return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL WaitMessage()
{
    ++queue.wait_count;
    // An event handled by the pump ends the wait even if it queued nothing, so a return does not
    // promise a message; GetMessageA therefore peeks again in a loop.
    if (msgqueue_pump(0) || message_available())
        return TRUE;
    queue.ops->wait();
    return TRUE;
}

int headless_wait_count() { return queue.wait_count; }

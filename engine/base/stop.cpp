// Fatal stop: runs the registered stop hooks once, shows the message and ends the process.
#include "engine/base/stop.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/list.h"
#include "platform/core/backend.h"
#include "platform/win32/msgbox.h"
#include "platform/core/streams.h"

namespace {
struct StopState {
    ListNode* hooks = nullptr;
    bool stopping = false;
};
StopState stop_state;

constexpr size_t message_size = 256;  // at most 255 characters and the terminator

void format_message(char (&buffer)[message_size], const char* format, va_list args)
{
    if (!format) {
        std::snprintf(buffer, sizeof buffer, "No Message");
        return;
    }
    std::vsnprintf(buffer, sizeof buffer, format, args);
}

// Runs every hook once per process, most recently registered first; a stop from inside a hook
// goes straight on to its own message.
void run_stop_hooks()
{
    if (stop_state.stopping)
        return;
    stop_state.stopping = true;
    if (!stop_state.hooks)
        return;
    ListNode* node = stop_state.hooks->next;
    while (node != stop_state.hooks) {
        ListNode* const next = node->next;
        reinterpret_cast<StopHook>(node->item)();
        node = next;
    }
}

// A failure must not look like success to whoever started the program: the exit code is 1.
[[noreturn]] void show_and_exit(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text, caption ? caption : "Fatal Error", MB_TASKMODAL | MB_ICONEXCLAMATION);
    platform_exit(1);
}
}  // namespace

void add_stop_hook(StopHook hook)
{
    if (!stop_state.hooks)
        stop_state.hooks = list_create();
    if (stop_state.hooks)
        list_push_front(reinterpret_cast<void*>(hook), stop_state.hooks);
}

void stop(const char* format, ...)
{
    char buffer[message_size];
    va_list args;
    va_start(args, format);
    format_message(buffer, format, args);
    va_end(args);
    run_stop_hooks();
    platform_close_all_streams();
    show_and_exit("Fatal Error", buffer);
}

void stop_titled(const char* caption, const char* format, ...)
{
    char buffer[message_size];
    va_list args;
    va_start(args, format);
    format_message(buffer, format, args);
    va_end(args);
    run_stop_hooks();
    show_and_exit(caption, buffer);
}

void stop_reset_for_tests()
{
    if (stop_state.hooks)
        list_destroy(stop_state.hooks);
    stop_state.hooks = nullptr;
    stop_state.stopping = false;
}

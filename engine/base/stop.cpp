// Fatal stop: runs the registered stop hooks once, shows the message and ends the process.
#include "engine/base/stop.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/list.h"
#include "platform/core/backend.h"
#include "platform/win32/msgbox.h"
#include "platform/core/streams.h"

namespace {
struct StopState {
    ListNode* hooks = nullptr;
    bool stopping = false;
    StopDetail detail = nullptr;
};
StopState stop_state;

constexpr size_t message_size = 256;  // at most 255 characters and the terminator
constexpr size_t detail_size = 1024;  // the lines under the message

// Source names in messages (a check's "%s %d" with the source file) are given from the top of the
// source tree: the folder the program was built in means nothing to the person who runs it.
void drop_build_folder(char (&buffer)[message_size])
{
#ifdef DROV_BUILD_SOURCE_DIR
    const std::string folder = std::string(DROV_BUILD_SOURCE_DIR) + "/";
    std::string text = buffer;
    for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.erase(at, folder.size());
    std::snprintf(buffer, sizeof buffer, "%s", text.c_str());
#else
    (void)buffer;
#endif
}

void format_message(char (&buffer)[message_size], const char* format, va_list args)
{
    if (!format) {
        std::snprintf(buffer, sizeof buffer, "No Message");
        return;
    }
    std::vsnprintf(buffer, sizeof buffer, format, args);
    drop_build_folder(buffer);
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

// The message and, on the lines under it, what the detail function adds (taken before the hooks run,
// which may end the reads it tells of).
std::string box_text(const char* message)
{
    std::string text = message;
    if (!stop_state.detail)
        return text;
    char detail[detail_size] = {};
    stop_state.detail(message, detail, sizeof detail);
    if (detail[0] != '\0')
        text += std::string("\n") + detail;
    return text;
}

// A failure must not look like success to whoever started the program: the exit code is 1.
[[noreturn]] void show_and_exit(const char* caption, const std::string& text)
{
    MessageBoxA(nullptr, text.c_str(), caption ? caption : "Fatal Error", MB_TASKMODAL | MB_ICONEXCLAMATION);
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
    const std::string text = box_text(buffer);
    run_stop_hooks();
    platform_close_all_streams();
    show_and_exit("Fatal Error", text);
}

void stop_titled(const char* caption, const char* format, ...)
{
    char buffer[message_size];
    va_list args;
    va_start(args, format);
    format_message(buffer, format, args);
    va_end(args);
    const std::string text = box_text(buffer);
    run_stop_hooks();
    show_and_exit(caption, text);
}

void set_stop_detail(StopDetail detail) { stop_state.detail = detail; }

void stop_reset_for_tests()
{
    if (stop_state.hooks)
        list_destroy(stop_state.hooks);
    stop_state.hooks = nullptr;
    stop_state.stopping = false;
}

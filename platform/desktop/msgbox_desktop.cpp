// Desktop form of the message boxes (platform/win32/msgbox): an SDL message box that a quit request ends.
//
// SDL shows its box in a process of its own (a helper program or a child of this one) and waits for
// it. An interrupt or terminate signal meanwhile reaches SDL's handler, which only notes a quit for
// the event queue nobody reads while the box is up, so the box would hold the process until
// answered. While a box is up, a handler of ours passes each such signal on to the one before it and
// wakes a watcher thread, which ends the processes the box started; the box then answers as if no
// button was pressed, and the quit reaches the program's message loop as usual.
#include <SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "platform/win32/msgbox.h"
#include "platform/win32/msgbox_backend.h"

namespace {
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM};
constexpr int SIGNAL_COUNT = 2;
constexpr int KILL_REPEAT_MS = 50;

struct MsgBoxDesktopState {
    std::atomic<int> wake_fd{-1};             // the watcher's pipe while a box is up
    std::atomic<bool> quit_requested{false};  // a quit came while a box was up
    struct sigaction previous[SIGNAL_COUNT] = {};
};
MsgBoxDesktopState box_state;

void on_quit_signal(int number)
{
    box_state.quit_requested = true;
    const int fd = box_state.wake_fd;
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        if (QUIT_SIGNALS[i] != number)
            continue;
        const struct sigaction& before = box_state.previous[i];
        if (before.sa_flags & SA_SIGINFO) {
            if (before.sa_sigaction)
                before.sa_sigaction(number, nullptr, nullptr);
        } else if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN && before.sa_handler) {
            before.sa_handler(number);
        }
    }
}

// The processes whose parent is this one.
std::set<pid_t> children()
{
    std::set<pid_t> found;
    DIR* const proc = ::opendir("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    while (const dirent* const entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end)
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE* const stat = std::fopen(path, "r");
        if (!stat)
            continue;
        char line[512] = {};
        const bool read = std::fgets(line, sizeof line, stat) != nullptr;
        std::fclose(stat);
        // "pid (name) state ppid ...": the name may hold blanks and parentheses, so read after the last ')'.
        const char* const close = read ? std::strrchr(line, ')') : nullptr;
        char state = 0;
        long parent = 0;
        if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self)
            found.insert(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return found;
}

// Waits until the box ends (a byte on done) or a quit signal comes (a byte on wake), then ends the
// processes started since the box opened.
void watch(int wake, int done, std::set<pid_t> before)
{
    pollfd entries[2] = {{wake, POLLIN, 0}, {done, POLLIN, 0}};
    while (::poll(entries, 2, -1) <= 0 || !(entries[0].revents & POLLIN)) {
        if (entries[1].revents & POLLIN)
            return;
    }
    // Until the box is gone, again and again: the box may not have started its process yet.
    pollfd finished = {done, POLLIN, 0};
    do {
        for (const pid_t child : children())
            if (!before.count(child))
                ::kill(child, SIGKILL);  // a box has nothing to tidy; its own handlers may be SDL's
    } while (::poll(&finished, 1, KILL_REPEAT_MS) <= 0 || !(finished.revents & POLLIN));
}

bool quit_pending()
{
    if (box_state.quit_requested)
        return true;
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    if (::gettid() == ::getpid())
        SDL_PumpEvents();  // the window system's events are the first thread's to take
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

int show_sdl_box(const char* text, const char* caption, UINT flags)
{
    const bool retry_cancel = (flags & 0xF) == MB_RETRYCANCEL;
    const SDL_MessageBoxButtonData ok_buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"}};
    const SDL_MessageBoxButtonData retry_buttons[] = {{SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
                                                      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDRETRY, "Retry"}};
    const Uint32 kind = (flags & 0xF0) == MB_ICONHAND ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    const SDL_MessageBoxData data = {
        kind, nullptr, caption, text, retry_cancel ? 2 : 1, retry_cancel ? retry_buttons : ok_buttons, nullptr};
    int button = msgbox_default_answer(flags);
    if (SDL_ShowMessageBox(&data, &button) != 0)
        return MSGBOX_NOT_SHOWN;  // neither a helper program nor the fonts for a box of SDL's own
    return button;
}

int show_desktop_box(const char* text, const char* caption, UINT flags)
{
    if (quit_pending())
        return msgbox_default_answer(flags);
    return msgbox_show_ending_on_quit(show_sdl_box, text, caption, flags);
}
}  // namespace

int msgbox_show_ending_on_quit(int (*show)(const char* text, const char* caption, UINT flags), const char* text,
                               const char* caption, UINT flags)
{
    if (box_state.quit_requested)
        return msgbox_default_answer(flags);
    int wake[2] = {-1, -1};
    int done[2] = {-1, -1};
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0)
        return show(text, caption, flags);
    if (::pipe2(done, O_CLOEXEC) != 0) {
        ::close(wake[0]);
        ::close(wake[1]);
        return show(text, caption, flags);
    }
    box_state.wake_fd = wake[1];
    struct sigaction ours = {};
    ours.sa_handler = on_quit_signal;
    sigemptyset(&ours.sa_mask);
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        ::sigaction(QUIT_SIGNALS[i], nullptr, &box_state.previous[i]);
    // A signal left at its default still ends the process at once; only handled ones need the watcher.
    bool handled[SIGNAL_COUNT] = {};
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        const struct sigaction& before = box_state.previous[i];
        handled[i] = (before.sa_flags & SA_SIGINFO) || (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN);
        if (handled[i])
            ::sigaction(QUIT_SIGNALS[i], &ours, nullptr);
    }
    std::thread watcher(watch, wake[0], done[0], children());
    const int answer = box_state.quit_requested ? msgbox_default_answer(flags) : show(text, caption, flags);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(done[1], &byte, 1);
    watcher.join();
    for (int i = 0; i < SIGNAL_COUNT; ++i)
        if (handled[i])
            ::sigaction(QUIT_SIGNALS[i], &box_state.previous[i], nullptr);
    box_state.wake_fd = -1;
    for (const int fd : {wake[0], wake[1], done[0], done[1]})
        ::close(fd);
    return box_state.quit_requested ? msgbox_default_answer(flags) : answer;
}

void msgbox_forget_quit() { box_state.quit_requested = false; }

extern const MsgBoxOps msgbox_desktop_ops = {show_desktop_box};

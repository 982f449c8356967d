// Single instance across processes: a local socket per window class and desktop under the user's runtime
// folder.
#include "platform/win32/instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/instance_backend.h"

namespace {
struct Claim {
    std::string class_name;
    std::string path;
    int listener;
    pid_t owner;  // a forked child inherits the claim but does not hold it
};

struct InstanceState {
    std::string folder;  // set by tests; empty: the user's runtime folder
    const InstanceOps* ops = &instance_desktop_ops;
    std::vector<Claim> claims;
};
InstanceState instance_state;

// A name reduced to letters, digits and '_' (letters in lower case).
std::string plain_name(const char* text)
{
    std::string name;
    for (const char* c = text; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? static_cast<char>(std::tolower(*c)) : '_';
    return name;
}

// The desktop a program shows on: its X display without the screen number (":1.0" is ":1") and its
// Wayland display; empty when neither is set. Games on two displays of one user are not the same
// desktop's.
std::string desktop_name()
{
    std::string x_display;
    if (const char* const display = std::getenv("DISPLAY")) {
        x_display = display;
        const size_t colon = x_display.rfind(':');
        const size_t dot = x_display.find('.', colon == std::string::npos ? 0 : colon);
        if (colon != std::string::npos && dot != std::string::npos)
            x_display.erase(dot);
    }
    const char* const wayland = std::getenv("WAYLAND_DISPLAY");
    std::string name = plain_name(x_display.c_str());
    if (wayland && *wayland)
        name += "-" + plain_name(wayland);
    return name;
}

// "<folder>/drov-<uid>[-<desktop>]-<class>.sock", the desktop and class names reduced to letters,
// digits and '_'.
std::string socket_path(const char* class_name)
{
    std::string folder = instance_state.folder;
    if (folder.empty()) {
        const char* const runtime = std::getenv("XDG_RUNTIME_DIR");
        folder = runtime && *runtime ? runtime : "/tmp";
    }
    const std::string desktop = desktop_name();
    return folder + "/drov-" + std::to_string(::getuid()) + (desktop.empty() ? "" : "-" + desktop) + "-" +
           plain_name(class_name) + ".sock";
}

bool make_address(const std::string& path, sockaddr_un* address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A connected socket to the holder of the class, or -1. A stale socket file is removed.
int connect_to(const char* class_name)
{
    const std::string path = socket_path(class_name);
    sockaddr_un address;
    if (!make_address(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const timeval timeout = {1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        return fd;
    }
    const int error = errno;
    ::close(fd);
    if (error == ECONNREFUSED)
        ::unlink(path.c_str());
    return -1;
}

void answer_one(int listener, char (*answer)(const char*, char), const std::string& class_name)
{
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    pollfd ready = {fd, POLLIN, 0};
    char request = 0;
    if (::poll(&ready, 1, 200) == 1 && ::read(fd, &request, 1) == 1) {
        const char reply = answer(class_name.c_str(), request);
        [[maybe_unused]] const ssize_t written = ::write(fd, &reply, 1);
    }
    ::close(fd);
}
}  // namespace

void instance_set_folder(const char* folder) { instance_state.folder = folder ? folder : ""; }

void instance_use_ops(const InstanceOps* ops) { instance_state.ops = ops; }

bool instance_enabled() { return instance_state.ops->enabled(!instance_state.folder.empty()); }

bool instance_claim(const char* class_name)
{
    if (!class_name || !*class_name)
        return false;
    const std::string path = socket_path(class_name);
    sockaddr_un address;
    if (!make_address(path, &address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // Left over from a process that ended without tidying: take it over unless someone answers.
        const int other = connect_to(class_name);
        if (other >= 0) {
            ::close(other);
            ::close(fd);
            return false;
        }
        ::unlink(path.c_str());
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
    }
    if (::listen(fd, 4) != 0) {
        ::close(fd);
        ::unlink(path.c_str());
        return false;
    }
    instance_state.claims.push_back({class_name, path, fd, ::getpid()});
    return true;
}

void instance_release(const char* class_name)
{
    auto& claims = instance_state.claims;
    for (auto it = claims.begin(); it != claims.end(); ++it) {
        if (it->class_name != class_name)
            continue;
        ::close(it->listener);
        if (it->owner == ::getpid())
            ::unlink(it->path.c_str());
        claims.erase(it);
        return;
    }
}

bool instance_find(const char* class_name)
{
    if (!class_name)
        return false;
    for (const Claim& claim : instance_state.claims)
        if (claim.class_name == class_name && claim.owner == ::getpid())
            return false;  // our own claim is not another instance
    const int fd = connect_to(class_name);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

char instance_request(const char* class_name, char request)
{
    const int fd = connect_to(class_name);
    if (fd < 0)
        return 0;
    char reply = 0;
    if (::write(fd, &request, 1) != 1 || ::read(fd, &reply, 1) != 1)
        reply = 0;
    ::close(fd);
    return reply;
}

void instance_poll(char (*answer)(const char* class_name, char request))
{
    for (size_t i = 0; i < instance_state.claims.size(); ++i) {
        const Claim claim = instance_state.claims[i];
        if (claim.owner != ::getpid())
            continue;
        pollfd ready = {claim.listener, POLLIN, 0};
        while (::poll(&ready, 1, 0) == 1 && (ready.revents & POLLIN))
            answer_one(claim.listener, answer, claim.class_name);
    }
}

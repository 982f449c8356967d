// Windows path namespace: drive letters, backslash folders and case-blind names over the host file system.
#include "platform/core/vfs.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "platform/core/streams.h"

namespace {
struct VfsState {
    std::array<std::string, 26> drives{};  // host folder per letter; empty: not mapped
    bool drives_ready = false;
    std::string program_file;  // Windows spelling; empty: the running executable
    int default_binary = 0;
    unsigned failures = VFS_FAIL_NONE;  // set by tests
};
VfsState vfs;

std::array<std::string, 26>& drive_map()
{
    if (!vfs.drives_ready) {
        vfs.drives['C' - 'A'].assign(1, '/');
        vfs.drives_ready = true;
    }
    return vfs.drives;
}

char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_blind(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (upper_ascii(*a) != upper_ascii(*b))
            return false;
    return *a == *b;
}

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Splits the text after a drive at separators, folding "." and ".." into parts.
void fold_components(const std::string& text, std::vector<std::string>& parts)
{
    size_t i = 0;
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && !is_separator(text[j]))
            ++j;
        const std::string part = text.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
}

std::string join_windows(char drive, const std::vector<std::string>& parts)
{
    std::string out{drive, ':', '\\'};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += '\\';
        out += parts[i];
    }
    return out;
}

bool host_is_dir(const std::string& host)
{
    struct stat info;
    return ::stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool host_is_file(const std::string& host)
{
    struct stat info;
    return ::stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// A link that leads to nothing: a loop of links, or one whose target is gone. Nothing opens through it,
// and taken for no file at all it would be passed over without a word.
bool host_is_dead_link(const std::string& host)
{
    struct stat info;
    return ::stat(host.c_str(), &info) != 0 && ::lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Something other than a regular file or a folder: a fifo, a device or a socket, whose open or
// read may wait for ever, or a link that leads to nothing.
bool host_is_special(const std::string& host)
{
    struct stat info;
    if (::stat(host.c_str(), &info) != 0)
        return host_is_dead_link(host);
    return !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

const char* special_why(const std::string& host)
{
    return host_is_dead_link(host) ? "a link that leads to no file: a loop of links, or its target is gone"
                                   : "not a regular file";
}

// Refuses a special file with one line naming it by its real path (the one the player can find), so that
// no open waits on it.
bool refuse_special(const std::string& host)
{
    if (!host_is_special(host))
        return false;
    std::fprintf(stderr, "drov: %s: %s: not opened\n", host.c_str(), special_why(host));
    std::fflush(stderr);
    errno = EINVAL;
    return true;
}

// A regular file that the system refuses to open for reading (its permissions, another user's file);
// errno is left as the refusal set it. Taken for no file at all it would be passed over in silence and
// then written over.
bool host_is_unreadable(const std::string& host)
{
    if (!host_is_file(host))
        return false;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

constexpr const char* unreadable_why = "a file that cannot be read: permission denied";

bool host_exists(const std::string& host)
{
    struct stat info;
    return ::lstat(host.c_str(), &info) == 0;
}

// The entry of a host folder that matches a name without regard to case; the first in sorted order.
std::string find_blind(const std::string& folder, const std::string& name)
{
    DIR* const dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    std::string best;
    while (const dirent* const entry = ::readdir(dir)) {
        if (same_blind(entry->d_name, name.c_str()) && (best.empty() || best > entry->d_name))
            best = entry->d_name;
    }
    ::closedir(dir);
    return best;
}

std::string host_child(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Window streams: reads of a byte range of a file through pread, positions relative to the range.
struct WindowCookie {
    int fd;
    uint64_t offset;
    uint64_t size;
    uint64_t position;
};

ssize_t window_read(void* cookie, char* buffer, size_t size)
{
    auto* const window = static_cast<WindowCookie*>(cookie);
    if (window->position >= window->size)
        return 0;
    const uint64_t left = window->size - window->position;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, left));
    const ssize_t got = ::pread(window->fd, buffer, wanted, static_cast<off_t>(window->offset + window->position));
    if (got > 0)
        window->position += static_cast<uint64_t>(got);
    return got;
}

ssize_t window_write(void*, const char*, size_t)
{
    errno = EBADF;
    return -1;
}

int window_seek(void* cookie, off64_t* offset, int whence)
{
    auto* const window = static_cast<WindowCookie*>(cookie);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(window->position);
    else if (whence == SEEK_END)
        base = static_cast<int64_t>(window->size);
    else if (whence != SEEK_SET)
        return -1;
    const int64_t target = base + *offset;
    if (target < 0) {
        errno = EINVAL;
        return -1;
    }
    window->position = static_cast<uint64_t>(target);
    *offset = target;
    return 0;
}

int window_close(void* cookie)
{
    auto* const window = static_cast<WindowCookie*>(cookie);
    const int result = ::close(window->fd);
    delete window;
    return result;
}

// Text streams: the Windows C library's text translation over a binary host stream. The stream is
// unbuffered above the host stream, so positions are the host file's byte positions.
struct TextCookie {
    FILE* host;
    bool ended;  // a 0x1A was met while reading
};

ssize_t text_read(void* cookie, char* buffer, size_t size)
{
    auto* const text = static_cast<TextCookie*>(cookie);
    size_t count = 0;
    while (count < size && !text->ended) {
        int c = std::fgetc(text->host);
        if (c == EOF)
            break;
        if (c == 0x1A) {
            std::ungetc(c, text->host);
            text->ended = true;
            break;
        }
        if (c == '\r') {
            const int next = std::fgetc(text->host);
            if (next == '\n')
                c = '\n';
            else if (next != EOF)
                std::ungetc(next, text->host);
        }
        buffer[count++] = static_cast<char>(c);
    }
    return std::ferror(text->host) ? -1 : static_cast<ssize_t>(count);
}

ssize_t text_write(void* cookie, const char* buffer, size_t size)
{
    auto* const text = static_cast<TextCookie*>(cookie);
    for (size_t i = 0; i < size; ++i) {
        if (buffer[i] == '\n' && std::fputc('\r', text->host) == EOF)
            return i ? static_cast<ssize_t>(i) : -1;
        if (std::fputc(static_cast<unsigned char>(buffer[i]), text->host) == EOF)
            return i ? static_cast<ssize_t>(i) : -1;
    }
    return static_cast<ssize_t>(size);
}

int text_seek(void* cookie, off64_t* offset, int whence)
{
    auto* const text = static_cast<TextCookie*>(cookie);
    if (std::fseek(text->host, static_cast<long>(*offset), whence) != 0)
        return -1;
    text->ended = false;
    const long position = std::ftell(text->host);
    if (position < 0)
        return -1;
    *offset = position;
    return 0;
}

int text_close(void* cookie)
{
    auto* const text = static_cast<TextCookie*>(cookie);
    const int result = std::fclose(text->host);
    delete text;
    return result;
}

// The host mode: the Windows mode without "t" (and with "b", which the host ignores).
std::string host_mode(const char* mode)
{
    std::string out;
    for (const char* c = mode; *c; ++c)
        if (*c != 't' && *c != 'b')
            out += *c;
    return out + "b";
}

FILE* open_text_stream(const std::string& host, const char* mode)
{
    FILE* const raw = std::fopen(host.c_str(), host_mode(mode).c_str());
    if (!raw)
        return nullptr;
    auto* const text = new TextCookie{raw, false};
    const cookie_io_functions_t functions{text_read, text_write, text_seek, text_close};
    std::string cookie_mode;
    for (const char* c = mode; *c; ++c)
        if (*c != 't' && *c != 'b')
            cookie_mode += *c;
    FILE* const stream = ::fopencookie(text, cookie_mode.c_str(), functions);
    if (!stream) {
        std::fclose(raw);
        delete text;
        return nullptr;
    }
    std::setvbuf(stream, nullptr, _IONBF, 0);
    if (cookie_mode[0] == 'a')
        std::fseek(stream, 0, SEEK_END);
    return stream;
}
}  // namespace

void vfs_map_drive(char letter, const char* host_folder)
{
    if (!is_drive_letter(letter))
        return;
    std::string folder = host_folder ? host_folder : "";
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    drive_map()[upper_ascii(letter) - 'A'] = folder;
}

std::string vfs_windows_path(const char* host_path)
{
    if (!host_path || host_path[0] != '/')
        return {};
    const std::string host = host_path;
    int best = -1;
    for (int i = 0; i < 26; ++i) {
        const std::string& folder = drive_map()[i];
        if (folder.empty())
            continue;
        const bool inside = folder == "/" || host == folder ||
                            (host.compare(0, folder.size(), folder) == 0 && host[folder.size()] == '/');
        if (inside && (best < 0 || folder.size() > drive_map()[best].size()))
            best = i;
    }
    if (best < 0)
        return {};
    const std::string& folder = drive_map()[best];
    const std::string rest = folder == "/" ? host.substr(1) : host.substr(std::min(host.size(), folder.size() + 1));
    std::vector<std::string> parts;
    fold_components(rest, parts);
    return join_windows(static_cast<char>('A' + best), parts);
}

std::string vfs_current_folder()
{
    char buffer[4096];
    if (!::getcwd(buffer, sizeof buffer))
        return {};
    return vfs_windows_path(buffer);
}

std::string vfs_full_path(const char* name)
{
    if (!name || !*name)
        return {};
    const std::string text = name;
    if (is_separator(text[0]) && text.size() > 1 && is_separator(text[1]))
        return {};  // network names have no host folder
    const std::string current = vfs_current_folder();
    char drive = current.empty() ? 'C' : current[0];
    std::vector<std::string> parts;
    std::string rest = text;
    if (text.size() >= 2 && is_drive_letter(text[0]) && text[1] == ':') {
        const char named = upper_ascii(text[0]);
        rest = text.substr(2);
        if (!(rest.size() && is_separator(rest[0])) && named == drive && !current.empty())
            fold_components(current.substr(3), parts);
        drive = named;
    } else if (!is_separator(text[0])) {
        if (current.empty())
            return {};
        fold_components(current.substr(3), parts);
    }
    fold_components(rest, parts);
    std::string full = join_windows(drive, parts);
    if (full.size() > VFS_MAX_PATH)
        return {};
    return full;
}

std::string vfs_host_path(const char* name)
{
    const std::string full = vfs_full_path(name);
    if (full.empty())
        return {};
    std::string host = drive_map()[full[0] - 'A'];
    if (host.empty())
        return {};
    std::vector<std::string> parts;
    fold_components(full.substr(3), parts);
    bool missing = false;
    for (const std::string& part : parts) {
        std::string child = host_child(host, part);
        if (!missing && !host_exists(child)) {
            const std::string found = find_blind(host, part);
            if (found.empty())
                missing = true;
            else
                child = host_child(host, found);
        }
        host = child;
    }
    return host;
}

int vfs_set_current_folder(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && ::chdir(host.c_str()) == 0;
}

int vfs_folder_exists(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && host_is_dir(host);
}

int vfs_file_exists(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && host_is_file(host);
}

int vfs_special_exists(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && host_is_special(host);
}

int vfs_unreadable_exists(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && host_is_unreadable(host);
}

const char* vfs_not_a_file_why(const char* name)
{
    const std::string host = vfs_host_path(name);
    if (!host.empty() && host_is_dir(host))
        return "a folder, not a file";
    if (!host.empty() && host_is_unreadable(host))
        return unreadable_why;
    return host.empty() ? "not a regular file" : special_why(host);
}

int vfs_make_folder(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
}

std::string vfs_program_file()
{
    if (!vfs.program_file.empty())
        return vfs.program_file;
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    buffer[length] = '\0';
    return vfs_windows_path(buffer);
}

void vfs_set_program_file(const char* name) { vfs.program_file = name ? name : ""; }

void vfs_set_default_binary(int binary) { vfs.default_binary = binary ? 1 : 0; }

int vfs_default_binary() { return vfs.default_binary; }

int vfs_mode_is_binary(const char* mode)
{
    for (const char* c = mode; *c; ++c) {
        if (*c == 'b' || *c == 'B')
            return 1;
        if (*c == 't' || *c == 'T')
            return 0;
    }
    return vfs.default_binary;
}

namespace {
// A write stream that accepts no bytes, as a full disk: every write fails with ENOSPC.
ssize_t full_write(void*, const char*, size_t)
{
    errno = ENOSPC;
    return -1;
}

FILE* open_full_stream()
{
    const cookie_io_functions_t functions{nullptr, full_write, nullptr, nullptr};
    FILE* const stream = ::fopencookie(nullptr, "w", functions);
    if (stream)
        ::setvbuf(stream, nullptr, _IONBF, 0);
    platform_track_stream(stream);
    return stream;
}

bool mode_writes(const char* mode) { return std::strpbrk(mode, "wa+") != nullptr; }

// Flushes the folder that holds a host path to the disk, so that a name just renamed into it stays.
bool sync_folder_of(const std::string& host)
{
    if (vfs.failures & VFS_FAIL_SYNCS)
        return false;
    const size_t separator = host.find_last_of('/');
    const std::string folder = separator == std::string::npos ? "." : separator == 0 ? "/" : host.substr(0, separator);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
}  // namespace

void vfs_set_failures_for_tests(unsigned failures) { vfs.failures = failures; }

int vfs_replace_file(const char* from, const char* to)
{
    if (vfs.failures & VFS_FAIL_RENAMES)
        return 0;
    const std::string host_from = vfs_host_path(from);
    const std::string host_to = vfs_host_path(to);
    if (host_from.empty() || host_to.empty() || ::rename(host_from.c_str(), host_to.c_str()) != 0)
        return 0;
    // The new file is in place whatever follows; a folder that cannot be flushed is only said.
    if (!sync_folder_of(host_to)) {
        std::fprintf(stderr, "drov: %s: in place, but its folder could not be flushed to the disk\n", host_to.c_str());
        std::fflush(stderr);
    }
    return 1;
}

int vfs_sync_stream(FILE* stream)
{
    if (!stream || std::fflush(stream) != 0)
        return 0;
    if (vfs.failures & VFS_FAIL_SYNCS) {
        errno = EIO;
        return 0;
    }
    const int fd = ::fileno(stream);
    // A stream of the file layer's own (a text stream, a test's full disk) has no descriptor to flush.
    return fd < 0 || ::fsync(fd) == 0 ? 1 : 0;
}

int vfs_remove_file(const char* name)
{
    const std::string host = vfs_host_path(name);
    return !host.empty() && ::unlink(host.c_str()) == 0;
}

FILE* vfs_fopen(const char* name, const char* mode)
{
    if (!name || !mode || !*mode)
        return nullptr;
    const std::string host = vfs_host_path(name);
    if (host.empty() || refuse_special(host))
        return nullptr;
    if (host_is_dir(host)) {
        std::fprintf(stderr, "drov: %s: a folder, not a file: not opened\n", host.c_str());
        std::fflush(stderr);
        errno = EISDIR;
        return nullptr;
    }
    if ((vfs.failures & VFS_FAIL_WRITES) && mode_writes(mode))
        return open_full_stream();
    if (!mode_writes(mode) && host_is_unreadable(host)) {
        std::fprintf(stderr, "drov: %s: %s: not opened\n", host.c_str(), unreadable_why);
        std::fflush(stderr);
        errno = EACCES;
        return nullptr;
    }
    if (vfs_mode_is_binary(mode))
        return platform_fopen_host(host.c_str(), host_mode(mode).c_str());
    FILE* const stream = open_text_stream(host, mode);
    platform_track_stream(stream);
    return stream;
}

FILE* vfs_fopen_window(const char* name, uint64_t offset, uint64_t size)
{
    const std::string host = vfs_host_path(name);
    if (host.empty() || refuse_special(host))
        return nullptr;
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    auto* const window = new WindowCookie{fd, offset, size, 0};
    const cookie_io_functions_t functions{window_read, window_write, window_seek, window_close};
    FILE* const stream = ::fopencookie(window, "r", functions);
    if (!stream) {
        ::close(fd);
        delete window;
        return nullptr;
    }
    platform_track_stream(stream);
    return stream;
}

int64_t vfs_file_size(FILE* stream)
{
    struct stat info;
    const int fd = stream ? ::fileno(stream) : -1;
    if (fd < 0 || ::fstat(fd, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

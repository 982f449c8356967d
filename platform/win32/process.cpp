// Starting programs: argument lists handed to the system without a shell, started alone or waited for.
#include "platform/win32/process.h"

#include <signal.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/backend.h"
#include "platform/core/vfs.h"

// Starts programs through posix_spawn with an argument vector, so no shell interprets the words.
// Each start reaps old children, records its arguments, then goes to the headless hook if one is
// set, or else to spawn. Children that no caller waits for any longer go into a shared list that
// the next start reaps; a child handed out by process_start_waitable stays off that list and is
// collected through process_wait. Command lines are split first, with a file lookup deciding where
// an unquoted program name ends.
extern char** environ;

namespace {
struct ProcessState {
    std::vector<std::vector<std::string>> started;
    std::vector<pid_t> running;  // started without waiting, reaped when they end
    ProcessStartHook hook = nullptr;
    void* hook_data = nullptr;
};
ProcessState process_state;

constexpr char EXE_SUFFIX[] = ".exe";
constexpr size_t EXE_SUFFIX_LENGTH = sizeof EXE_SUFFIX - 1;
// Five milliseconds between waitpid tries, so the end of a child may be noticed about that much
// late.
constexpr long WAIT_STEP_NS = 5'000'000;

// The regular-file test matters because directories usually carry the execute permission too and
// would pass access alone.
bool runnable(const std::string& host)
{
    struct stat info;
    return !host.empty() && ::stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(host.c_str(), X_OK) == 0;
}

void reap_finished()
{
    auto& running = process_state.running;
    for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        // Zero means still running. Both a reaped child and an error (no such child any more)
        // remove the entry. Waiting for listed ids one by one, not for any child, leaves the exit
        // status of a process_start_waitable child to process_wait.
        if (::waitpid(*it, &status, WNOHANG) != 0)
            it = running.erase(it);
        else
            ++it;
    }
}

// Starts the program; the child's id, or -1 with *result set.
pid_t spawn(const std::vector<std::string>& arguments, UINT* result)
{
    const std::string program = arguments.empty() ? std::string() : process_program_file(arguments[0]);
    if (program.empty()) {
        *result = PROCESS_FILE_NOT_FOUND;
        return -1;
    }
    std::vector<char*> argv;
    // The pointers borrow from program and arguments, which both outlive the spawn call. The child
    // sees the resolved host path as its argv[0], not the Windows name it was asked for by.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < arguments.size(); ++i)
        argv.push_back(const_cast<char*>(arguments[i].c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    // posix_spawn returns the error number itself, hence the comparison with 0.
    if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        *result = PROCESS_BAD_FORMAT;
        return -1;
    }
    *result = PROCESS_STARTED;
    return child;
}

// The monotonic clock keeps deadlines right when the system's time of day is changed during a
// wait.
long long now_ms()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Splits at blanks; double quotes keep blanks inside one word and are dropped.
std::vector<std::string> split_words(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool in_word = false;
    for (const char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // A quote alone starts a word, so an empty pair of quotes yields an empty argument: a
            // "" b gives three words.
            in_word = true;
        } else if (is_blank(c) && !quoted) {
            if (in_word)
                words.push_back(word);
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    // The last word has no blank after it; an unclosed quote also ends here, with its blanks kept.
    if (in_word)
        words.push_back(word);
    return words;
}
}  // namespace

std::string process_program_file(const std::string& name)
{
    if (name.empty())
        return {};
    const std::string host = vfs_host_path(name.c_str());
    // The name as given wins: for tool.exe, a host file tool.exe is taken before tool is tried.
    if (runnable(host))
        return host;
    // Strictly longer than the suffix, so a name that is just ".exe" is not cut down to an empty
    // one. The comparison ignores case, so TOOL.EXE becomes TOOL.
    if (name.size() > EXE_SUFFIX_LENGTH &&
        strcasecmp(name.c_str() + name.size() - EXE_SUFFIX_LENGTH, EXE_SUFFIX) == 0) {
        const std::string bare = vfs_host_path(name.substr(0, name.size() - EXE_SUFFIX_LENGTH).c_str());
        if (runnable(bare))
            return bare;
    }
    return {};
}

UINT process_start(const std::vector<std::string>& arguments, int)
{
    reap_finished();
    // Recorded before the outcome is known, so failed starts appear in process_started as well.
    process_state.started.push_back(arguments);
    if (platform_headless() && process_state.hook)
        return process_state.hook(arguments, process_state.hook_data);
    UINT result = PROCESS_FILE_NOT_FOUND;
    const pid_t child = spawn(arguments, &result);
    if (child > 0)
        process_state.running.push_back(child);
    return result;
}

UINT process_run_and_wait(const std::vector<std::string>& arguments, int timeout_ms, bool* finished, int* exit_code)
{
    if (finished)
        *finished = false;
    reap_finished();
    process_state.started.push_back(arguments);
    if (platform_headless() && process_state.hook) {
        const UINT result = process_state.hook(arguments, process_state.hook_data);
        // The hook's result follows the WinExec rule: 33 counts as started and finished, 2 as a
        // failed start.
        if (finished)
            *finished = result >= 32;
        if (exit_code)
            *exit_code = 0;
        return result;
    }
    UINT result = PROCESS_FILE_NOT_FOUND;
    const pid_t child = spawn(arguments, &result);
    if (child <= 0)
        return result;
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (finished)
                *finished = true;
            // A child ended by a signal has no exit code and gives -1. On a failed start or a
            // timeout *exit_code is left untouched.
            if (exit_code)
                *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        if (done < 0 && errno != EINTR)
            return result;
        // Tested after waitpid, so a timeout of 0 still notices a child that has already ended.
        if (now_ms() >= deadline) {
            process_state.running.push_back(child);  // left running; reaped later
            return result;
        }
        const timespec step = {0, WAIT_STEP_NS};
        ::nanosleep(&step, nullptr);
    }
}

UINT process_start_waitable(const std::vector<std::string>& arguments, ProcessId* child)
{
    *child = 0;
    reap_finished();
    process_state.started.push_back(arguments);
    if (platform_headless() && process_state.hook)
        return process_state.hook(arguments, process_state.hook_data);
    UINT result = PROCESS_FILE_NOT_FOUND;
    const pid_t started = spawn(arguments, &result);
    // Kept out of the running list on purpose: reap_finished in a later start would otherwise
    // consume the status and process_wait would lose the exit code. When the hook takes the start,
    // *child stays 0.
    if (started > 0)
        *child = started;
    return result;
}

bool process_wait(ProcessId child, int timeout_ms, int* exit_code)
{
    if (exit_code)
        *exit_code = 0;
    // An id of 0, from a failed or hooked start, counts as ended with code 0.
    if (child <= 0)
        return true;
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        int status = 0;
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (exit_code)
                *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return true;
        }
        // An id that was already collected makes waitpid fail; it is reported as ended, with the
        // code left at 0.
        if (done < 0 && errno != EINTR)
            return true;
        // The child stays uncollected on a timeout, so the caller can call again with the same id.
        if (now_ms() >= deadline)
            return false;
        const timespec step = {0, WAIT_STEP_NS};
        ::nanosleep(&step, nullptr);
    }
}

std::vector<std::string> process_split_command(const char* command_line)
{
    const std::string line = command_line ? command_line : "";
    size_t start = 0;
    while (start < line.size() && is_blank(line[start]))
        ++start;
    if (start == line.size())
        return {};
    std::string program;
    size_t rest = line.size();
    if (line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        // Without a closing quote the whole remainder is the program and no arguments follow.
        program = line.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
        rest = close == std::string::npos ? line.size() : close + 1;
    } else {
        size_t end = start;
        size_t first_end = std::string::npos;
        // Tries each prefix that ends at a blank or at the line's end. For my tool.exe a, the
        // prefix "my" is looked up first, then "my tool.exe"; if that exists it is the program and
        // "a" the argument. If no prefix names a program, first_end stays at 2, so "my" is the
        // program and the other two words are arguments.
        while (end <= line.size()) {
            if (end == line.size() || is_blank(line[end])) {
                if (first_end == std::string::npos)
                    first_end = end;
                if (!process_program_file(line.substr(start, end - start)).empty()) {
                    first_end = end;
                    break;
                }
            }
            ++end;
        }
        program = line.substr(start, first_end - start);
        rest = first_end;
    }
    std::vector<std::string> arguments{program};
    for (std::string& word : split_words(rest < line.size() ? line.substr(rest) : std::string()))
        arguments.push_back(std::move(word));
    return arguments;
}

UINT WinExec(const char* command_line, UINT show)
{
    const std::vector<std::string> arguments = process_split_command(command_line);
    if (arguments.empty()) {
        // A blank command line is recorded too, as an empty list, so that process_started shows
        // the attempt.
        process_state.started.push_back(arguments);
        return PROCESS_FILE_NOT_FOUND;
    }
    return process_start(arguments, static_cast<int>(show));
}

const std::vector<std::vector<std::string>>& process_started() { return process_state.started; }

void process_forget_started() { process_state.started.clear(); }

void headless_process_set_hook(ProcessStartHook hook, void* data)
{
    process_state.hook = hook;
    process_state.hook_data = data;
}

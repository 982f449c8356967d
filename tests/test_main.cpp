// Test entry: every test runs on the headless backend with the exit seam turned into an exception.
//
// "--isolate=test" (or "--isolate=suite") runs each selected test (or each suite) in a child process
// of its own, forked before any test has run: as isolated as starting the program once per test,
// without paying each time for the program's start (loading its hundred-odd shared libraries). A
// child that runs longer than DROV_TEST_SECONDS (default 300) is stopped and counts as failed. Only
// the output of the children that failed is shown, then the list of those that failed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/backend.h"
#include "test_support.h"

namespace {
[[noreturn]] void throw_exit(int code) { throw ProcessExit{code}; }

enum class Isolation { none, test, suite };

// Takes "--isolate=test" or "--isolate=suite" out of the arguments.
Isolation take_isolation_flag(int& argc, char** argv)
{
    Isolation isolation = Isolation::none;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--isolate=test") == 0)
            isolation = Isolation::test;
        else if (std::strcmp(argv[i], "--isolate=suite") == 0)
            isolation = Isolation::suite;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    return isolation;
}

// GoogleTest's wildcard match: '?' any one character, '*' any run of them.
bool matches_pattern(const char* pattern, const char* name)
{
    for (;; ++pattern, ++name) {
        if (*pattern == '*') {
            for (const char* rest = name;; ++rest) {
                if (matches_pattern(pattern + 1, rest))
                    return true;
                if (*rest == '\0')
                    return false;
            }
        }
        if (*pattern == '\0' || *pattern == ':')
            return *name == '\0';
        if (*name == '\0' || (*pattern != '?' && *pattern != *name))
            return false;
    }
}

bool matches_any(const std::string& patterns, const std::string& name)
{
    for (size_t start = 0;;) {
        if (matches_pattern(patterns.c_str() + start, name.c_str()))
            return true;
        const size_t colon = patterns.find(':', start);
        if (colon == std::string::npos)
            return false;
        start = colon + 1;
    }
}

// GoogleTest's filter: positive patterns, then after a '-' the negative ones.
bool selected_by_filter(const std::string& filter, const std::string& name)
{
    const size_t dash = filter.find('-');
    const std::string positive = dash == std::string::npos ? filter : filter.substr(0, dash);
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    return matches_any(positive.empty() ? "*" : positive, name) && (negative.empty() || !matches_any(negative, name));
}

// The filters of the child runs: one test each, or the selected tests of one suite each.
std::vector<std::string> child_filters(Isolation isolation)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    std::vector<std::string> filters;
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *unit.GetTestSuite(s);
        std::string suite_filter;
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (!selected_by_filter(filter, name))
                continue;
            if (isolation == Isolation::test)
                filters.push_back(name);
            else
                suite_filter += (suite_filter.empty() ? "" : ":") + name;
        }
        if (!suite_filter.empty())
            filters.push_back(suite_filter);
    }
    return filters;
}

// Each child's time limit: DROV_TEST_SECONDS, else 300 seconds.
int child_time_limit()
{
    const char* text = std::getenv("DROV_TEST_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 300;
}

long long monotonic_nanoseconds()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time.tv_sec * 1000000000LL + time.tv_nsec;
}

// Waits for the child up to `seconds`; a child that takes longer is killed with its process group
// (the programs it started), as a test runner's time limit would. Returns how it ended: empty when it
// passed.
std::string wait_for_child(pid_t child, int seconds)
{
    sigset_t chld;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    const long long deadline = monotonic_nanoseconds() + seconds * 1000000000LL;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            if (WIFSIGNALED(status))
                return "signal " + std::to_string(WTERMSIG(status));
            return WEXITSTATUS(status) == 0 ? "" : "exit " + std::to_string(WEXITSTATUS(status));
        }
        if (done < 0 && errno != EINTR)
            return std::string("waitpid: ") + std::strerror(errno);
        const long long left = deadline - monotonic_nanoseconds();
        const timespec wait{static_cast<time_t>(left > 0 ? left / 1000000000LL : 0),
                            static_cast<long>(left > 0 ? left % 1000000000LL : 0)};
        if (left <= 0 || (sigtimedwait(&chld, nullptr, &wait) < 0 && errno == EAGAIN)) {
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return "no end after " + std::to_string(seconds) + " s";
        }
    }
}

// Copies a failed child's output to the runner's.
void show_output(std::FILE* output)
{
    std::rewind(output);
    char buffer[4096];
    size_t size = 0;
    while ((size = std::fread(buffer, 1, sizeof buffer, output)) > 0)
        std::fwrite(buffer, 1, size, stdout);
    std::fflush(stdout);
}

// Runs the tests one child per filter, the children one after another; lists those that failed.
int run_isolated(Isolation isolation)
{
    const std::vector<std::string> filters = child_filters(isolation);
    const int seconds = child_time_limit();
    // SIGCHLD stays blocked in the runner so that it can wait for it with a time limit.
    sigset_t chld, before;
    sigemptyset(&chld);
    sigaddset(&chld, SIGCHLD);
    sigprocmask(SIG_BLOCK, &chld, &before);
    std::vector<std::string> failed;
    std::vector<std::pair<long long, std::string>> times;  // milliseconds, filter
    for (const std::string& filter : filters) {
        std::cout.flush();
        std::fflush(nullptr);
        // A child's output is kept aside and shown only when it fails, so that a failure is not lost in
        // thousands of lines of passing tests.
        std::FILE* const output = std::tmpfile();
        if (!output) {
            std::perror("tmpfile");
            return 1;
        }
        const pid_t child = fork();
        if (child < 0) {
            std::perror("fork");
            return 1;
        }
        if (child == 0) {
            setpgid(0, 0);
            sigprocmask(SIG_SETMASK, &before, nullptr);
            dup2(fileno(output), STDOUT_FILENO);
            dup2(fileno(output), STDERR_FILENO);
            GTEST_FLAG_SET(filter, filter);
            const int status = RUN_ALL_TESTS();
            // The child's output and the temporary folders it made are all that is left to see to: the
            // program's exit handlers and destructors, run once in the runner, would only unmap what the
            // fork shared.
            std::cout.flush();
            std::fflush(nullptr);
            remove_own_temp_dirs();
            _exit(status);
        }
        const long long start = monotonic_nanoseconds();
        const std::string how = wait_for_child(child, seconds);
        times.emplace_back((monotonic_nanoseconds() - start) / 1000000, filter);
        if (!how.empty()) {
            failed.push_back(filter + " (" + how + ")");
            show_output(output);
        }
        std::fclose(output);
    }
    std::cout << "[ISOLATED] " << filters.size() << (isolation == Isolation::test ? " tests" : " suites")
              << ", each in a process of its own; " << failed.size() << " failed\n";
    // The slowest children, for whoever looks for where a run's time goes.
    const size_t shown = std::min<size_t>(times.size(), 5);
    std::partial_sort(times.begin(), times.begin() + shown, times.end(), std::greater<>());
    for (size_t i = 0; i < shown; ++i)
        std::cout << "[ISOLATED] slow " << times[i].first << " ms " << times[i].second.substr(0, 100) << "\n";
    for (const std::string& name : failed)
        std::cout << "[ISOLATED] FAILED " << name << "\n";
    return failed.empty() ? 0 : 1;
}
}  // namespace

int main(int argc, char** argv)
{
    platform_select_backend(PlatformBackend::headless);
    platform_set_exit_handler(throw_exit);
    const Isolation isolation = take_isolation_flag(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    run_shared_dir_claim();
    const int status =
        isolation == Isolation::none || GTEST_FLAG_GET(list_tests) ? RUN_ALL_TESTS() : run_isolated(isolation);
    run_shared_dir_remove();
    return status;
}

// Shared helpers for the tests: the headless backend, catching fatal stops, fixture paths.
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/win32/msgbox.h"

std::string expect_exit(const std::function<void()>& fn, int* code)
{
    try {
        fn();
    } catch (const ProcessExit& exit) {
        if (code)
            *code = exit.code;
        return headless_msgbox_last().text;
    }
    ADD_FAILURE() << "expected the process to end";
    return {};
}

std::string source_path(const std::string& relative)
{
    const char* const root = std::getenv("DROV_SOURCE_DIR");
    return std::string(root ? root : DROV_SOURCE_DIR_FALLBACK) + "/" + relative;
}

namespace {
// The temporary folders this process made: removed when it exits, so that a test that does not clean
// up after itself leaves nothing behind. A forked child inherits the list and removes only its own.
struct TempFolder {
    pid_t maker;
    std::filesystem::path path;
};
std::vector<TempFolder>& temp_folders()
{
    static std::vector<TempFolder> folders;
    return folders;
}
}  // namespace

void remove_own_temp_dirs()
{
    std::error_code ignored;
    for (const TempFolder& folder : temp_folders())
        if (folder.maker == ::getpid())
            std::filesystem::remove_all(folder.path, ignored);
}

std::string make_temp_dir()
{
    static int counter = 0;
    // The list is made before the removal is registered, so that it is destroyed after the removal runs.
    static const bool removal_registered = (temp_folders(), std::atexit(remove_own_temp_dirs) == 0);
    (void)removal_registered;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("drovtest-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    temp_folders().push_back({::getpid(), dir});
    return dir.string();
}

namespace {
pid_t run_pid = 0;  // the test entry's process; forked children inherit it

std::filesystem::path run_shared_path()
{
    return std::filesystem::temp_directory_path() /
           ("drovtest-" + std::to_string(run_pid ? run_pid : ::getpid()) + "-shared");
}
}  // namespace

std::string run_shared_dir()
{
    const std::filesystem::path dir = run_shared_path();
    std::filesystem::create_directories(dir);
    return dir.string();
}

void run_shared_dir_claim() { run_pid = ::getpid(); }

void run_shared_dir_remove()
{
    std::error_code ignored;
    std::filesystem::remove_all(run_shared_path(), ignored);
}

namespace {
uint64_t fnv1a(uint64_t hash, const std::string& bytes)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// A fingerprint of the command and of every generator source it may run or import.
uint64_t generator_fingerprint(const std::string& command)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(source_path("tools")))
        if (entry.is_regular_file())
            sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    uint64_t hash = fnv1a(14695981039346656037ull, command);
    for (const auto& source : sources) {
        std::ifstream in(source, std::ios::binary);
        hash = fnv1a(hash, source.filename().string());
        hash = fnv1a(hash, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return hash;
}

std::string with_output(std::string command, const std::string& folder)
{
    const std::string mark = "{out}";
    for (size_t at = command.find(mark); at != std::string::npos; at = command.find(mark, at + folder.size()))
        command.replace(at, mark.size(), folder);
    return command;
}
}  // namespace

std::string generate_once(const std::string& command)
{
    namespace fs = std::filesystem;
    const fs::path cache = fs::temp_directory_path() / ("drovtest-generated-" + std::to_string(::getuid()));
    const fs::path done = cache / std::to_string(generator_fingerprint(command));
    if (fs::is_directory(done))
        return done.string();
    // Made beside the cache entry and renamed into place, so that a test process running the same
    // generator at the same time never sees a half-written folder.
    fs::create_directories(cache);
    const fs::path work = cache / ("making-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string line = with_output(command, "'" + work.string() + "'");
    if (std::system(line.c_str()) != 0) {
        fs::remove_all(work);
        ADD_FAILURE() << "generator failed: " << line;
        return {};
    }
    std::error_code taken;
    fs::rename(work, done, taken);
    if (taken)  // another process finished first: its folder holds the same files
        fs::remove_all(work);
    return done.string();
}

void copy_folder(const std::string& from, const std::string& to)
{
    std::filesystem::create_directories(to);
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

bool built_with_sanitizers()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

bool have_program(const char* name)
{
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

void run_unprivileged(const std::string& folder, const std::function<void()>& fn)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* const nobody = ::getpwnam("nobody");
            if (!nobody)
                ::_exit(3);
            std::error_code ignored;
            if (::lchown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                ::_exit(3);
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored))
                if (::lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                    ::_exit(3);
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(3);
        }
        fn();
        std::fflush(nullptr);
        remove_own_temp_dirs();
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "1: a check failed in the child (see above); 3: it "
                                                                  "could not become the user nobody";
}

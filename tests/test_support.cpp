// Shared helpers for the tests: the headless backend, catching fatal stops, fixture paths.
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

std::string make_temp_dir()
{
    static int counter = 0;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("drovtest-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

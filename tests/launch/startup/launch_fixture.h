// Shared set-up of the launcher tests: a fresh installation folder (with a blank in its name), registry file and headless state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/fileio.h"
#include "launch/startup/cdsearch.h"
#include "launch/startup/fogdialog.h"
#include "platform/core/vfs.h"
#include "platform/dialog/dialogbox.h"
#include "platform/dialog/resources.h"
#include "platform/win32/drives.h"
#include "platform/win32/msgbox.h"
#include "platform/win32/msgqueue.h"
#include "platform/win32/process.h"
#include "platform/win32/registry.h"
#include "platform/win32/window.h"
#include "test_support.h"

// Gives each test a temporary root that holds an installation folder and the name of a registry
// file, and catches program starts in a hook. Derived fixtures call SetUp() here first, because
// folder_ and host_folder_ are filled in it. A test then steers the hook through profile_,
// starts_result_ and on_start_, and reads back files with read(). TearDown() undoes the global
// settings before it deletes the root.
class LaunchTest : public testing::Test {
protected:
    static constexpr const char* APP_KEY = "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\App Paths\\drov.exe";
    static constexpr const char* UNINSTALL_KEY = "SOFTWARE\\MICROSOFT\\Windows\\CurrentVersion\\Uninstall\\Drovanthe";

    void SetUp() override
    {
        root_ = make_temp_dir();
        host_folder_ = root_ + "/My Games/drov";
        std::filesystem::create_directories(host_folder_);
        folder_ = vfs_windows_path(host_folder_.c_str());
        registry_set_file((root_ + "/registry.ini").c_str());
        previous_folder_ = vfs_current_folder();
        reset_headless();
        starts_result_ = PROCESS_STARTED;
        profile_.clear();
        headless_process_set_hook(record_start, this);
    }

    void TearDown() override
    {
        reset_headless();
        // The hook holds a pointer to this fixture, so it must go before the object does.
        headless_process_set_hook(nullptr, nullptr);
        registry_set_file(nullptr);
        // A session can leave the current folder inside root_, so it is put back before root_ is
        // removed.
        vfs_set_current_folder(previous_folder_.c_str());
        std::filesystem::remove_all(root_);
    }

    // Also called between sessions inside one test. It leaves the registry file, the process hook,
    // starts_result_, profile_ and on_start_ as they are; a test that changed those puts them back
    // itself.
    static void reset_headless()
    {
        headless_dialog_reset();
        headless_windows_reset();
        headless_queue_reset();
        headless_msgbox_set_answer(0);
        headless_drives_set_query_hook(nullptr, nullptr);
        drives_forget_cdroms();
        cd_search_reset();
        startup_set_no_fog(0);
        process_forget_started();
        resources_forget();
    }

    void set_app_path(const std::string& value)
    {
        ASSERT_EQ(registry_set_value(HKEY_LOCAL_MACHINE, APP_KEY, "Path", value.c_str()), ERROR_SUCCESS);
    }

    void write(const std::string& name, const std::string& text)
    {
        // Binary mode keeps the line ends exactly as given. The temporary stream closes at the end
        // of the statement, so the file is complete when the code under test opens it.
        std::ofstream(host_folder_ + "/" + name, std::ios::binary) << text;
    }

    // A file that does not exist reads as an empty string.
    std::string read(const std::string& name) const
    {
        std::ifstream file(host_folder_ + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The process hook: the profiler writes profile_ into the file of its second argument; every
    // start answers starts_result_ (the profiler's always starts when a profile is set).
    static UINT record_start(const std::vector<std::string>& arguments, void* data)
    {
        auto* const self = static_cast<LaunchTest*>(data);
        // The comparison covers the last 12 characters, the length of "mprofile.exe", so the
        // folder in front does not matter. The size check keeps the subtraction from wrapping.
        const bool profiler = !arguments.empty() && arguments[0].size() >= 12 &&
                              arguments[0].compare(arguments[0].size() - 12, 12, "mprofile.exe") == 0;
        // With profile_ empty the profiler is treated like any other program, which is how a test
        // lets it fail or write nothing.
        if (profiler && !self->profile_.empty() && arguments.size() == 2) {
            std::ofstream(vfs_host_path(arguments[1].c_str()), std::ios::binary) << self->profile_;
            return PROCESS_STARTED;
        }
        // Runs before the start is answered, so a test can change the registry as an installer or
        // uninstaller would.
        if (self->on_start_)
            self->on_start_(arguments);
        return self->starts_result_;
    }

    std::string root_;
    std::string host_folder_;
    std::string folder_;  // Windows spelling
    std::string previous_folder_;
    UINT starts_result_ = PROCESS_STARTED;
    std::string profile_;
    std::function<void(const std::vector<std::string>&)> on_start_;
};

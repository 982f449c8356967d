// Program starts: command lines split without a shell, programs found by their Windows names, arguments passed whole.
#include "platform/win32/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/vfs.h"
#include "test_support.h"

namespace {
// Splits Windows command lines, finds the programs they name on the host's file system, and starts
// them. Each test works in its own temporary folder, known both by its host path and by its
// Windows path: commands use the Windows form, and results are checked against the host form. The
// list of started programs and the start hook are shared by the whole process, so the fixture
// clears them around each test.
class ProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        folder_ = make_temp_dir();
        std::filesystem::create_directories(folder_ + "/My Games");
        // This program sits in a folder with a space in its name and has the .exe suffix; the
        // other one, plain, lacks the suffix. The tests rely on both differences.
        std::ofstream(folder_ + "/My Games/run.exe") << "#!/bin/sh\n";
        std::filesystem::permissions(folder_ + "/My Games/run.exe", std::filesystem::perms::owner_all);
        std::ofstream(folder_ + "/plain") << "#!/bin/sh\n";
        std::filesystem::permissions(folder_ + "/plain", std::filesystem::perms::owner_all);
        windows_folder_ = vfs_windows_path(folder_.c_str());
        process_forget_started();
    }
    void TearDown() override
    {
        headless_process_set_hook(nullptr, nullptr);
        process_forget_started();
        std::filesystem::remove_all(folder_);
    }
    std::string folder_;
    std::string windows_folder_;
};

// Stands in for a start and has it fail with code 2, which the caller should get back unchanged.
UINT refuse(const std::vector<std::string>&, void*) { return 2; }
}  // namespace

TEST_F(ProcessTest, CommandLinesSplitAsWindowsDoesWithoutAShell)
{
    const std::string f = windows_folder_;
    struct Case {
        std::string line;
        std::vector<std::string> arguments;
    };
    // An unquoted path with a space stays whole when a program is found there; a missing program
    // ends at the first space. Shell characters are ordinary text, so "$(touch x);" just splits at
    // its space. Runs of blanks add no empty arguments.
    const Case cases[] = {
        {f + "\\My Games\\run.exe -arp -anf", {f + "\\My Games\\run.exe", "-arp", "-anf"}},
        {"\"" + f + "\\My Games\\run.exe\" a \"b c\"", {f + "\\My Games\\run.exe", "a", "b c"}},
        {f + "\\plain.exe $(touch x); ls|wc", {f + "\\plain.exe", "$(touch", "x);", "ls|wc"}},
        {"missing.exe  one   two ", {"missing.exe", "one", "two"}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(process_split_command(c.line.c_str()), c.arguments) << c.line;
}

TEST_F(ProcessTest, ProgramsAreFoundByWindowsNamesWithTheExeSuffixDroppedWhenTheFileLacksIt)
{
    EXPECT_EQ(process_program_file(windows_folder_ + "\\my games\\RUN.EXE"), folder_ + "/My Games/run.exe");
    EXPECT_EQ(process_program_file(windows_folder_ + "\\plain.exe"), folder_ + "/plain");
    EXPECT_EQ(process_program_file(windows_folder_ + "\\absent.exe"), "");
    EXPECT_EQ(process_program_file(""), "");
}

TEST_F(ProcessTest, ARecordingProgramGetsEveryArgumentWholeAndRunsInTheCurrentFolder)
{
    const std::string log = folder_ + "/log.txt";
    // Copied without a suffix but started as recorder.exe, so the name search takes part in a real
    // start as well.
    std::filesystem::copy_file(DROV_RECORD_ARGS_PROGRAM, folder_ + "/My Games/recorder");
    ::setenv("DROV_RECORD_ARGS", log.c_str(), 1);
    // The current folder belongs to the whole process, so it is put back before the results are
    // checked.
    const std::string before = vfs_current_folder();
    ASSERT_TRUE(vfs_set_current_folder((windows_folder_ + "\\My Games").c_str()));
    bool finished = false;
    int code = -1;
    const UINT result =
        process_run_and_wait({windows_folder_ + "\\My Games\\recorder.exe", "a b", "", "*;|"}, 20000, &finished, &code);
    vfs_set_current_folder(before.c_str());
    ::unsetenv("DROV_RECORD_ARGS");
    EXPECT_EQ(result, PROCESS_STARTED);
    EXPECT_TRUE(finished);
    EXPECT_EQ(code, 0);
    std::ifstream file(log);
    std::stringstream text;
    text << file.rdbuf();
    // The empty argument keeps a line of its own, and "*;|" arrives neither expanded nor split.
    // The last line but one shows the folder that the child inherited.
    EXPECT_EQ(text.str(), "run\narg a b\narg \narg *;|\ncwd " + folder_ + "/My Games\nend\n");
}

TEST_F(ProcessTest, MissingProgramsAndTheHeadlessHookAreReportedAsWinExecDoes)
{
    EXPECT_EQ(process_start({windows_folder_ + "\\absent.exe"}, 9), PROCESS_FILE_NOT_FOUND);
    EXPECT_EQ(WinExec("", 9), PROCESS_FILE_NOT_FOUND);
    headless_process_set_hook(refuse, nullptr);
    EXPECT_EQ(WinExec((windows_folder_ + "\\plain.exe x").c_str(), 9), 2u);
    // Starts that failed are recorded too: the absent program, the empty command and the one the
    // hook refused make three.
    ASSERT_EQ(process_started().size(), 3u);
    EXPECT_EQ(process_started()[2], (std::vector<std::string>{windows_folder_ + "\\plain.exe", "x"}));
}

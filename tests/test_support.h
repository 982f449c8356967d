// Shared helpers for the tests: the headless backend, catching fatal stops, fixture paths.
#pragma once

#include <functional>
#include <string>

// Thrown by the exit seam in tests in place of ending the process.
struct ProcessExit {
    int code;
};

// Runs fn, which must end through the exit seam; returns the last message box's text, and the exit
// code through *code when given. Fails the current test when fn returns normally.
std::string expect_exit(const std::function<void()>& fn, int* code = nullptr);

// True in a build with AddressSanitizer: checks whose code under test is not this build's (a Python
// generator, say) run in the normal build only.
bool built_with_sanitizers();

// Folder of the source tree (for checked-in fixtures) and a fresh temporary folder per call (removed,
// with what is in it, when the process that made it exits).
std::string source_path(const std::string& relative);
std::string make_temp_dir();
// Removes the temporary folders this process made: for a forked child that ends with _exit, which
// runs no exit handlers.
void remove_own_temp_dirs();

// A folder shared by every process of one test run (the test entry and the children it forks), made
// on first use and removed when the run ends: for what one test may hand to the next.
std::string run_shared_dir();
// Called by the test entry before it runs anything: this process is the run.
void run_shared_dir_claim();
// Called by the test entry when the run ends.
void run_shared_dir_remove();

// Runs a fixture generator once per command and per state of the generators' sources (tools/):
// "{out}" in the command names the folder it writes. Later calls, in this test process or another,
// find the folder made before. Returns the folder, which callers copy from and never change.
std::string generate_once(const std::string& command);
// Copies every file and folder in `from` into `to` (made when missing).
void copy_folder(const std::string& from, const std::string& to);
// Runs fn in a forked child to which a file of mode 000 is closed: when this process is root (which reads
// every file) the child first hands the folder, with all in it, to the user "nobody" and becomes that
// user. Fails the current test when fn fails in the child or the child cannot become that user.
void run_unprivileged(const std::string& folder, const std::function<void()>& fn);
// Whether a program of this name is found on the search path.
bool have_program(const char* name);

// Starting programs: argument lists handed to the system without a shell, started alone or waited for.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/win32types.h"

// Results of a start, as WinExec gives them: at least 32 means started.
constexpr UINT PROCESS_STARTED = 33;
constexpr UINT PROCESS_FILE_NOT_FOUND = 2;
constexpr UINT PROCESS_BAD_FORMAT = 11;

// Starts a program and does not wait. arguments[0] is the program's Windows name (relative names
// from the current folder; a ".exe" the host file lacks is dropped); the others reach it unchanged,
// one argument each, blanks included. The program runs in the current folder.
UINT process_start(const std::vector<std::string>& arguments, int show);
// Starts a program and waits for it at most timeout_ms; the result as process_start. *finished
// tells whether it ended in time and *exit_code (when it did) its code.
UINT process_run_and_wait(const std::vector<std::string>& arguments, int timeout_ms, bool* finished, int* exit_code);

// Starts a program to be waited for in steps (a window can go on answering meanwhile); the result
// as process_start, and through *child what process_wait takes (0 when nothing runs: not started, or
// taken by the headless hook, which counts as ended at once with code 0).
using ProcessId = int;
UINT process_start_waitable(const std::vector<std::string>& arguments, ProcessId* child);
// Waits at most timeout_ms for a child of process_start_waitable; true when it has ended (*exit_code
// then holds its code). A child that has ended is forgotten.
bool process_wait(ProcessId child, int timeout_ms, int* exit_code);

// Splits a Windows command line: a program in double quotes, else the shortest prefix ending at a
// blank that names an existing program (else the first word); the rest splits at blanks, double
// quotes holding blanks in one argument.
std::vector<std::string> process_split_command(const char* command_line);
// WinExec: process_start of the split command line.
UINT WinExec(const char* command_line, UINT show);

// The host file a program name stands for; empty when there is none.
std::string process_program_file(const std::string& name);

// Every start of this process, in order (tests read it).
const std::vector<std::vector<std::string>>& process_started();
void process_forget_started();

// Headless backend: a hook that takes each start in place of the system and gives its result (a
// waited start then counts as finished with code 0). None: programs are really started.
using ProcessStartHook = UINT (*)(const std::vector<std::string>& arguments, void* data);
void headless_process_set_hook(ProcessStartHook hook, void* data);

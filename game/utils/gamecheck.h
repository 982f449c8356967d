// Fatal checks of the game's modules: "%s %d" with the source's name below the game folder and the line.
#pragma once

#include <string>

struct fileio_file;
struct fileio_path;

// The name the game's messages give a source file: its path below the game folder, without
// extension, with backslashes ("utils\readdata" for .../game/utils/readdata.cpp).
std::string game_source_name(const char* source_file);

// Stops with "%s %d", the source's name and the line.
[[noreturn]] void game_check_failed(const char* source_file, int line);
#define GAME_CHECK_FAILED() game_check_failed(__FILE__, __LINE__)
// As game_check_failed for a check about a file: a second line of the message names the file and says
// what is wrong with it ("genstr.dat: missing"), so that the box the player sees tells what to mend.
[[noreturn]] void game_check_failed_on(const char* source_file, int line, const char* file, const char* why);
#define GAME_CHECK_FAILED_ON(file, why) game_check_failed_on(__FILE__, __LINE__, file, why)

// As game_check_failed for a check met while a file is being read (file_reading_begin): says first what is
// wrong with that file (a printf format), so that the box names the file and the fault under the check.
[[noreturn]] void game_check_failed_reading(const char* source_file, int line, const char* why_format, ...)
    __attribute__((format(printf, 3, 4)));
#define GAME_CHECK_FAILED_READING(...) game_check_failed_reading(__FILE__, __LINE__, __VA_ARGS__)

// A word read from a file as a message may show it: printable characters only, at most 24 of them.
std::string game_shown_word(const char* word);

// The real name of a folder or file given by its Windows name: what the player finds on the disk.
std::string game_real_name(const std::string& windows_name);

// Opens a data file through a path, or stops with "Can't open file %s in %s at %d".
fileio_file* game_open_or_stop(const fileio_path* path, const char* name, const char* mode, const char* source_file,
                               int line);
#define GAME_OPEN_OR_STOP(path, name, mode) game_open_or_stop(path, name, mode, __FILE__, __LINE__)

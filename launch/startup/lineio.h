// Text lines of the launcher files on file-layer handles, and the launchers' small file helpers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct fileio_file;
struct fileio_path;

// Reads one line into buffer (at most size - 1 characters, always terminated). CR LF, LF CR, CR and
// LF each end one line. A line longer than the buffer stops with a full buffer; the next character
// stays in the file, so the next read goes on from it. 1 when a line was read (maybe empty), 0 at
// the end of the file with nothing read or without a file.
int fileio_read_line(fileio_file* file, char* buffer, size_t size);
// Writes the text and the line end (CR LF on binary handles, LF otherwise); 1 when all was written.
int fileio_write_line(fileio_file* file, const char* text);

// 1 when the file opens for reading on the path.
int startup_file_exists_in(const fileio_path* path, const char* name);
// Writes the lines (each with CR LF) into a temporary file beside the named one and renames it over
// it; 1 on success.
int startup_write_lines(const fileio_path* path, const char* name, const std::vector<std::string>& lines);

// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged; and the files being read, named with what is wrong with them in the box of a fatal stop
// whose message may not name them.
#pragma once

#include <cstddef>

#include "engine/files/stream.h"

// Writes "drov: <file>: <why>" as one line on the error output; the why part is a printf format.
void file_note(const char* file, const char* why_format, ...) __attribute__((format(printf, 2, 3)));

// Marks a file as being read until the matching file_reading_end (readers nest: a world file reads
// shapes, a shape its textures). A fatal stop meanwhile names every file being read on the lines under
// its message, the innermost first, unless the message names it already.
void file_reading_begin(const char* file);
void file_reading_end();
// What is wrong with the innermost file being read, for the stop that follows (a printf format): the
// box then says "<file>: <why>". Without it the box says the file is not as the program expects it.
void file_reading_fault(const char* why_format, ...) __attribute__((format(printf, 1, 2)));

// After a text reader that began at position start failed on the innermost file being read: its fault
// says where in the file (a row, an item) and why (sfread_failure): "<where>: <why>".
void file_reading_token_fault(fileio_file* file, long start, const char* where, TokenKind kind, size_t field_size);

// Marks a file as being read for the life of the object.
class FileReading {
public:
    explicit FileReading(const char* file) { file_reading_begin(file); }
    ~FileReading() { file_reading_end(); }
    FileReading(const FileReading&) = delete;
    FileReading& operator=(const FileReading&) = delete;
};

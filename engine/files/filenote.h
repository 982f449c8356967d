// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged; and the files being read, named with what is wrong with them in the box of a fatal stop
// whose message may not name them.
#pragma once

#include <cstddef>
#include <cstdint>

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

// The token reads of a reader whose failures stop the program. The reader derives from
// FileTokens<Reader>, holds the open `file` and answers fail(start, kind, size) with its stop, after
// noting with file_reading_token_fault where it was; each read passes where its token began and the
// field it was read into (0: none).
template <typename Reader>
class FileTokens {
public:
    long position() const
    {
        long at = 0;
        sfgetpos(reader().file, &at);
        return at;
    }
    void text(char* field, size_t size) const
    {
        const long start = position();
        if (!sfread_string(reader().file, field, size))
            reader().fail(start, TokenKind::text, size);
    }
    void word(char* field, size_t size) const
    {
        const long start = position();
        if (!sfread_word(reader().file, field, size))
            reader().fail(start, TokenKind::word, size);
    }
    uint32_t number() const
    {
        const long start = position();
        uint32_t value = 0;
        if (!sfread_uint(reader().file, &value))
            reader().fail(start, TokenKind::number, 0);
        return value;
    }
    int32_t signed_number() const
    {
        const long start = position();
        int32_t value = 0;
        if (!sfread_int(reader().file, &value))
            reader().fail(start, TokenKind::number, 0);
        return value;
    }

private:
    const Reader& reader() const { return static_cast<const Reader&>(*this); }
};

// Marks a file as being read for the life of the object.
class FileReading {
public:
    explicit FileReading(const char* file) { file_reading_begin(file); }
    ~FileReading() { file_reading_end(); }
    FileReading(const FileReading&) = delete;
    FileReading& operator=(const FileReading&) = delete;
};

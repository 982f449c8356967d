// Reading the campaign's text data files token by token; a file that does not match its reader stops the
// program naming the file and the item being read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/files/stream.h"

struct StrategyFile {
    fileio_file* file;
    const char* name;
    int item;  // the item being read, from 1

    // Stops with "%s %d", the file's name and the item; the lines under it name the file with the item
    // and why (a printf format). The file is marked as being read (FileReading) while it is read.
    [[noreturn]] void fail(const char* why_format, ...) const __attribute__((format(printf, 2, 3)));
    // As fail, after a token reader that began at position start failed: why (sfread_failure).
    [[noreturn]] void fail_token(long start, TokenKind kind, size_t size) const;
    long position() const;
    // A word cut to a field of size bytes.
    void word(char* field, size_t size) const;
    // A quoted string of at most size - 1 characters.
    void text(char* buffer, size_t size) const;
    int32_t number() const;
    uint32_t unsigned_number() const;
    // A number from 0 to limit.
    int32_t count(int32_t limit) const;
};

// A copy of a text in block memory; "%s - can't block_alloc string at line %d" when none can be had.
char* strategy_copy_text(const char* text, const char* source_file, int line);
#define STRATEGY_COPY_TEXT(text) strategy_copy_text(text, __FILE__, __LINE__)
// Frees such a copy and forgets it.
void strategy_free_text(char*& text);

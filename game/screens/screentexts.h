// Screen text tables: blocks of three quoted lines per entry, as the crew and weapon description files
// hold them, read in order into fixed-size lines.
#pragma once

#include <cstdint>

struct fileio_file;
struct fileio_path;

constexpr int SCREEN_TEXT_LINES = 3;
constexpr int SCREEN_TEXT_LINE_SIZE = 60;  // 59 characters and the NUL

struct screen_text_block {
    char line[SCREEN_TEXT_LINES][SCREEN_TEXT_LINE_SIZE];
};

// Reads up to count blocks of three quoted strings (backslash escapes) in order; a longer line is cut
// to 59 characters. Reading ends at the first item that is not a whole quoted string; the lines not
// read stay empty. Returns the number of strings read.
int screen_texts_read(fileio_file* file, screen_text_block* blocks, int count);

// Opens the file through the path (a missing file stops the program with "Can't open file %s in %s at
// %d" naming the caller's source and line) and reads it as above.
int screen_texts_load(const fileio_path* path, const char* name, screen_text_block* blocks, int count,
                      const char* source_file, int line);

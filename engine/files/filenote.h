// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged, or the files being read when a fatal stop whose message may not name them ends the program.
#pragma once

// Writes "drov: <file>: <why>" as one line on the error output; the why part is a printf format.
void file_note(const char* file, const char* why_format, ...) __attribute__((format(printf, 2, 3)));

// Marks a file as being read until the matching file_reading_end (readers nest: a world file reads
// shapes, a shape its textures). A fatal stop meanwhile first notes every file being read, the
// innermost first.
void file_reading_begin(const char* file);
void file_reading_end();

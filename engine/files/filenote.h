// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged, or the file that a fatal stop which does not name it is about.
#pragma once

// Writes "drov: <file>: <why>" as one line on the error output; the why part is a printf format.
void file_note(const char* file, const char* why_format, ...) __attribute__((format(printf, 2, 3)));

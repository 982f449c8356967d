// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged, or the file that a fatal stop which does not name it is about.
#include "engine/files/filenote.h"

#include <cstdarg>
#include <cstdio>

namespace {
constexpr size_t note_size = 512;  // longer notes are cut
}  // namespace

void file_note(const char* file, const char* why_format, ...)
{
    char why[note_size];
    va_list args;
    va_start(args, why_format);
    std::vsnprintf(why, sizeof why, why_format, args);
    va_end(args);
    std::fprintf(stderr, "drov: %s: %s\n", file ? file : "(no name)", why);
    std::fflush(stderr);
}

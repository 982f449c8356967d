// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged, or the files being read when a fatal stop whose message may not name them ends the program.
#include "engine/files/filenote.h"

#include <cstdarg>
#include <cstdio>

#include "engine/base/stop.h"

namespace {
constexpr size_t note_size = 512;  // longer notes are cut
constexpr int reading_depth = 8;   // deeper nesting is not recorded
constexpr size_t name_size = 261;

struct FileNoteState {
    char reading[reading_depth][name_size] = {};
    int depth = 0;  // may exceed reading_depth; only the outer names are kept
    bool hook_added = false;
};
FileNoteState notes;

void note_files_being_read()
{
    for (int i = (notes.depth < reading_depth ? notes.depth : reading_depth) - 1; i >= 0; --i)
        file_note(notes.reading[i], "being read when the program stopped");
    // The stop ends every read (a caught stop, in tests, goes on without the reads it broke off).
    notes.depth = 0;
}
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

void file_reading_begin(const char* file)
{
    if (!notes.hook_added) {
        add_stop_hook(note_files_being_read);
        notes.hook_added = true;
    }
    if (notes.depth < reading_depth)
        std::snprintf(notes.reading[notes.depth], name_size, "%s", file ? file : "(no name)");
    ++notes.depth;
}

void file_reading_end()
{
    if (notes.depth > 0)
        --notes.depth;
}

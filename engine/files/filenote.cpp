// Notes about data files on the error output: one line naming a file that is skipped, cut short or
// damaged; and the files being read, named with what is wrong with them in the box of a fatal stop.
#include "engine/files/filenote.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/stop.h"

namespace {
constexpr size_t note_size = 512;  // longer notes are cut
constexpr int reading_depth = 8;   // deeper nesting is not recorded
constexpr size_t name_size = 261;
constexpr size_t fault_size = 400;
constexpr const char* unknown_fault = "not as the program expects it (it was being read when the program stopped)";
constexpr const char* outer_reading = "being read when the program stopped";

struct FileReadingEntry {
    char name[name_size];
    char fault[fault_size];  // empty until a reader says what is wrong
};

struct FileNoteState {
    FileReadingEntry reading[reading_depth] = {};
    int depth = 0;  // may exceed reading_depth; only the outer names are kept
    bool detail_set = false;
};
FileNoteState notes;

int recorded_depth() { return notes.depth < reading_depth ? notes.depth : reading_depth; }

// The lines under a stop's message: each file being read, the innermost first, with what is wrong with it;
// a file the message names already is left out unless its reader said what is wrong.
void describe_files_being_read(const char* message, char* out, size_t size)
{
    std::string lines;
    const int innermost = recorded_depth() - 1;
    for (int i = innermost; i >= 0; --i) {
        const FileReadingEntry& entry = notes.reading[i];
        if (!entry.fault[0] && std::strstr(message, entry.name))
            continue;
        const char* const why = entry.fault[0] ? entry.fault : i == innermost ? unknown_fault : outer_reading;
        if (!lines.empty())
            lines += '\n';
        lines += std::string(entry.name) + ": " + why;
    }
    std::snprintf(out, size, "%s", lines.c_str());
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
    if (!notes.detail_set) {
        set_stop_detail(describe_files_being_read);
        notes.detail_set = true;
    }
    if (notes.depth < reading_depth) {
        FileReadingEntry& entry = notes.reading[notes.depth];
        std::snprintf(entry.name, sizeof entry.name, "%s", file ? file : "(no name)");
        entry.fault[0] = '\0';
    }
    ++notes.depth;
}

void file_reading_end()
{
    if (notes.depth > 0)
        --notes.depth;
}

void file_reading_fault(const char* why_format, ...)
{
    if (notes.depth == 0 || notes.depth > reading_depth)
        return;
    FileReadingEntry& entry = notes.reading[notes.depth - 1];
    va_list args;
    va_start(args, why_format);
    std::vsnprintf(entry.fault, sizeof entry.fault, why_format, args);
    va_end(args);
}

void file_reading_token_fault(fileio_file* file, long start, const char* where, TokenKind kind, size_t field_size)
{
    const std::string why = sfread_failure(file, start, kind, field_size);
    file_reading_fault("%s: %s", where ? where : "", why.c_str());
}
